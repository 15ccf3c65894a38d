% Every plug-in's help is shown by Octave's help, and Contents lists every plug-in.
plugins = dir (fullfile (fileparts (which ("CircDecompose")), "*.mex"));
% One plug-in for every gateway source of the checkout.
sources = dir (fullfile (fileparts (mfilename ("fullpath")), "..", "..", "plugins", "*.cpp"));
assert (numel (sources) > 0, "no gateway sources found beside the tests");
assert (numel (plugins) == numel (sources), sprintf ("%d plug-ins, want %d", numel (plugins), numel (sources)));
contents = evalc ("help Contents");
for k = 1:numel (plugins)
  name = plugins(k).name(1:end-4);
  text = evalc (["help " name]);
  assert (! isempty (strfind (text, upper (name))), [name ": help lacks its H1 line"]);
  assert (! isempty (strfind (text, "Example")), [name ": help lacks an example"]);
  assert (! isempty (strfind (contents, name)), ["Contents does not list " name]);
end
disp ("help shown for every plug-in");
