function check_near (got, want, tol)
  % Fails unless got has the shape of want and every value is within tol of it.
  if (! isequal (size (got), size (want)))
    error ("check_near: size %s, want %s", mat2str (size (got)), mat2str (size (want)));
  end
  if (any (abs (got(:) - want(:)) > tol))
    error ("check_near: got %s, want %s", mat2str (got, 17), mat2str (want, 17));
  end
end
