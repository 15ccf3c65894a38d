function check_error (want, f, varargin)
  % Fails unless calling f(varargin{:}) for one output raises exactly the message want,
  % as Octave reports it for a MEX function: "NAME: " followed by the plug-in's text.
  try
    y = f (varargin{:});
  catch err
    if (! strcmp (err.message, want))
      error ("check_error: got '%s', want '%s'", err.message, want);
    end
    return;
  end
  error ("check_error: no error, want '%s'", want);
end
