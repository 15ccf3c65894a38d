% The trigonometric plug-ins in GNU Octave, against transforms built from their definitions.
rand ("state", 7);  % the same inputs on every run
n = 64;
[k, j] = ndgrid (0:n-1, 0:n-1);
ck = ones (n, 1); ck(1) = 1 / sqrt (2);
dk = ones (n, 1); dk(n) = 1 / sqrt (2);
C2 = sqrt (2 / n) * diag (ck) * cos (pi * (2*j + 1) .* k / (2*n));
S2 = sqrt (2 / n) * diag (dk) * sin (pi * (2*j + 1) .* (k + 1) / (2*n));
C4 = sqrt (2 / n) * cos (pi * (2*j + 1) .* (2*k + 1) / (4*n));
x = rand (n, 1) - 0.5;
% The Hartley-based four use angle constants about 1e-9 off pi: agreement is to about 1e-9.
check_near (CosineTransform2 (x), C2 * x, 3e-9);
check_near (CosineTransform3 (x), C2' * x, 3e-9);
check_near (SineTransform2 (x), S2 * x, 3e-9);
check_near (SineTransform3 (x), S2' * x, 3e-9);
check_near (CosineTransform4 (x), C4 * x, 1e-14);
check_near (CosineTransform3 (CosineTransform2 (x')), x', 4e-9);
check_near (SineTransform3 (SineTransform2 (x')), x', 4e-9);
check_near (CosineTransform4 (CosineTransform4 (x')), x', 1e-14);

c = 0.707106781186547;
for name = {"CosineTransform2", "CosineTransform3", "SineTransform2", "SineTransform3"}
  f = str2func (name{1});
  assert (isequal (f ([1 0]), [c c]));
  assert (isequal (f (-2.5), -2.5));
  M = f ([x(1:8), ones(8, 2)]);
  assert (isequal (size (M), [8 3]) && all (all (M(:, 2:3) == 0)));
  assert (isequal (M(:, 1), f (x(1:8))));
  check_error ([name{1} ": " name{1} " requires one input argument."], f, x, x);
  check_error ([name{1} ": " name{1} " requires dyadic length"], f, 1:6);
  check_error ([name{1} ": " name{1} " requires dyadic length"], f, []);
end
check_near (CosineTransform2 (ones (1, 8)), [sqrt(8) zeros(1, 7)], 1e-14);
check_near (CosineTransform4 ([1 0 0 0]), sqrt (0.5) * cos (pi * (1:2:7) / 16), 1e-15);
M = CosineTransform4 ([x(1:8), ones(8, 2)]);
assert (isequal (size (M), [8 3]) && all (all (M(:, 2:3) == 0)));
check_near (CosineTransform2 (x + 3i), CosineTransform2 (x), 0);
check_error ("CosineTransform4: CosineTransform4 requires one input arguments.", @CosineTransform4, x, x);
check_error ("CosineTransform4: CosineTransform4 requires dyadic length", @CosineTransform4, 1:3);
check_error ("SineTransform2: SineTransform2 requires full double arrays", @SineTransform2, single (x));
try
  CosineTransform4 (x);
  error ("no error for a call that assigns no result");
catch err
  assert (strcmp (err.message, "CosineTransform4: CosineTransform4 requires one output argument."));
end
disp ("all checks passed");
