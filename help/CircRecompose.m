%CIRCRECOMPOSE  Inverse periodic orthogonal wavelet transform.
%   X = CircRecompose(Y, L, H) rebuilds the signal from coefficients Y laid out as
%   CircDecompose(X, L, H) writes them (coarse values first, then the details of levels
%   L .. J-1), with the low-pass filter H. With an orthonormal filter it returns X up to
%   rounding.
%
%   Y  a vector of n = 2^J coefficients, or a matrix with one set per column.
%   L  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies Y.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   X has the shape of Y.
%
%   Errors, in the order of the checks: "CircRecompose requires three input arguments.",
%   "CircRecompose requires one output argument." (also when the result is not
%   assigned), "CircRecompose requires dyadic length" (n not a power of two, or empty),
%   "CircRecompose requires full double arrays" (any input of another class, or sparse),
%   "CircRecompose requires a nonempty level" (L = []), "CircRecompose requires a numeric
%   level" (L is NaN), "CircRecompose requires arrays of fewer than 2^31 elements" (a
%   filter or Y of 2^31 values or more, or columns of 2^30 values, whose scratch is twice
%   that).
%
%   Example:
%     h = [1 1]/sqrt(2);
%     x = CircRecompose(CircDecompose([1 2 3 4], 0, h), 0, h)   % 1 2 3 4
%
%   See also CircDecompose, CircRecompose2D.

%!shared h
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));   % 4-tap Daubechies
%!test
%! h2 = [1 1] / sqrt (2);
%! x = CircRecompose (CircDecompose ([1 2 3 4], 0, h2), 0, h2);
%! assert (x, [1 2 3 4], 1e-14);
%! assert (CircRecompose ([5 2 1/sqrt(2) 1/sqrt(2)], 0, h2), [1 2 3 4], 1e-14);
%!test   # round trip from random coefficients, the filter wrapping round the 2 coarsest values
%! rand ("seed", 2); y = rand (32, 2);
%! for L = [-2 0 1 3]
%!   assert (CircDecompose (CircRecompose (y, L, h), L, h), y, 1e-13);
%! end
%!test   # at or above J the coefficients are copied; a level below 0 acts as 0
%! y = [4 -1 2 0.5 3 1 -2 7];
%! assert (CircRecompose (y, 3, h), y);
%! assert (CircRecompose (y, 2.5, h), y);
%! assert (CircRecompose (y, -3, h), CircRecompose (y, 0, h));
%! assert (CircRecompose (y, 0.4, h), CircRecompose (y, 0, h));
%!error <CircRecompose requires three input arguments\.> CircRecompose ([1 2 3 4])
%!error <CircRecompose requires one output argument\.> CircRecompose ([1 2 3 4], 0, [1 1])
%!error <CircRecompose requires dyadic length> y = CircRecompose (1:12, 0, [1 1])
%!error <CircRecompose requires full double arrays> y = CircRecompose ([1 2], int32 (0), [1 1])
%!error <CircRecompose requires full double arrays> y = CircRecompose (sparse ([1 2]), 0, [1 1])
%!error <CircRecompose requires a nonempty level> y = CircRecompose ([1 2], zeros (1, 0), [1 1])
%!error <CircRecompose requires a numeric level> y = CircRecompose ([1 2], NaN, [1 1])
