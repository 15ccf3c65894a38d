function post_install (desc)
  % Octave shows a MEX function's help from the .m file beside it, and `test NAME` and
  % `demo NAME` read their blocks from that file: move every help file from the package's
  % m-file folder next to the installed plug-ins, in the architecture folder. Moving, not
  % copying, leaves one copy of each, so `pkg test` runs every file's tests once.
  plugins = dir (fullfile (desc.archprefix, "*", "*.mex"));
  if (isempty (plugins))
    error ("cascade: no plug-in was installed under %s", desc.archprefix);
  end
  archdir = plugins(1).folder;
  helps = dir (fullfile (desc.dir, "*.m"));
  for k = 1:numel (helps)
    [ok, message] = movefile (fullfile (desc.dir, helps(k).name), archdir);
    if (! ok)
      error ("cascade: cannot move %s to %s: %s", helps(k).name, archdir, message);
    end
  end
end
