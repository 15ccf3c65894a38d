% Every plug-in's help is shown by Octave's help, and Contents lists every plug-in.
plugins = dir (fullfile (fileparts (which ("CircDecompose")), "*.mex"));
assert (numel (plugins) == 27, sprintf ("%d plug-ins, want 27", numel (plugins)));
contents = evalc ("help Contents");
for k = 1:numel (plugins)
  name = plugins(k).name(1:end-4);
  text = evalc (["help " name]);
  assert (! isempty (strfind (text, upper (name))), [name ": help lacks its H1 line"]);
  assert (! isempty (strfind (text, "Example")), [name ": help lacks an example"]);
  assert (! isempty (strfind (contents, name)), ["Contents does not list " name]);
end
disp ("help shown for every plug-in");
