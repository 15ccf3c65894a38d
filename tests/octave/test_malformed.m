% Malformed calls of every plug-in in GNU Octave: each must end with a result or a clear error
% message, and Octave must survive them all.
plugins = dir (fullfile (fileparts (which ("CircDecompose")), "*.mex"));
names = cellfun (@(f) f(1:end-4), {plugins.name}, "UniformOutput", false);
bad = {{}, {[]}, {[], [], []}, {NaN, NaN, NaN}, {Inf, -Inf, Inf, Inf}, ...
       {int8([1 2 3 4]), 1, [1 1]}, {single([1 2 3 4]), 1, [1 1]}, {sparse([1 2 3 4]), 1, [1 1]}, ...
       {true(1, 4), 1, [1 1]}, {"abcd", 1, [1 1]}, {ones(8, 0), 1, [1 1]}, {ones(0, 9), 1, 1}, ...
       {[1 2 3 4], [], [1 1]}, {[1 2 3 4], NaN, [1 1]}, {[1 2 3 4], 1e300, [1 1]}, ...
       {[1 2 3 4], -1e300, [1 1]}, {[1 2 3 4], 2^31, [1 1]}, {ones(9, 1), 2^31, 2}, ...
       {ones(27, 1), 1, 2, 3}, {ones(27, 1), 1e10, 2}, {ones(27, 1), 1, 1e10}, {ones(8, 8), -1, []}, ...
       {ones(4, 4) + 1i, 1, [1 1]}, {ones(16, 40), 0, 1}, {1:6, 1, 1}, {ones(1, 3), 2}, {[], 2}};
calls = 0;
messages = 0;
for k = 1:numel (names)
  f = str2func (names{k});
  for b = 1:numel (bad)
    calls++;
    try
      y = f (bad{b}{:});
      assert (isreal (y) && isa (y, "double"));
    catch err
      messages++;
      if (isempty (err.message))
        error ("%s gave an empty error message", names{k});
      end
    end
  end
end
printf ("%d malformed calls of %d plug-ins: %d error messages, Octave still running\n", ...
        calls, numel (names), messages);
