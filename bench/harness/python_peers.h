// The Python peers (PyWavelets, scipy.fft, numpy) in a process of their own that stays up for
// the whole run and times one batch at a time on request, so that its batches alternate
// with ours. The conversation is one line each way:
//
//   setup H KIND ARGS ->  ok SECONDS LABEL    | skip REASON   (SECONDS: its first call, untimed)
//   run H ITERATIONS  ->  t SECONDS            (the batch, timed inside the peer)
//   drop H            ->  (nothing)
//   quit
#pragma once

#include <cstdio>
#include <string>

namespace harness {

class PythonPeers {
  public:
    // Starts `python script`; when that fails, available() is false and status() says why.
    PythonPeers(const std::string& python, const std::string& script);
    ~PythonPeers();
    PythonPeers(const PythonPeers&) = delete;
    PythonPeers& operator=(const PythonPeers&) = delete;

    bool available() const { return in_ != nullptr; }
    // The versions the peer process reported, or why there is none.
    const std::string& status() const { return status_; }
    // Its process id (for pinning it as this process is pinned), or -1.
    int pid() const { return pid_; }

    // A handle for the peer a request names ("KIND ARGS": its kind and sizes), or -1 with the
    // reason it is skipped; *first is the time its first call took.
    int setup(const std::string& request, std::string* label_or_reason, double* first);
    // Seconds for ITERATIONS calls of the peer, or a negative value when it failed.
    double run(int handle, long iterations);
    void drop(int handle);

  private:
    bool send(const std::string& line);
    bool receive(std::string* line);
    void stop(const std::string& why);

    int pid_ = -1;
    FILE* in_ = nullptr;   // the peer's standard output
    FILE* out_ = nullptr;  // its standard input
    int next_ = 0;
    std::string status_;
};

}  // namespace harness
