function post_install (desc)
  % Octave shows a MEX function's help from the .m file beside it: put a copy of every help
  % file next to the installed plug-ins, in the architecture folder.
  plugins = dir (fullfile (desc.archprefix, "*", "*.mex"));
  if (isempty (plugins))
    return;
  end
  archdir = plugins(1).folder;
  helps = dir (fullfile (desc.dir, "*.m"));
  for k = 1:numel (helps)
    copyfile (fullfile (desc.dir, helps(k).name), archdir);
  end
end
