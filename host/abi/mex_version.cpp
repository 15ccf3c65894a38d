// The second export every plug-in carries: the interface revision it was built for.
extern "C" const char* mexVersion() { return "MATLAB R14 native"; }
