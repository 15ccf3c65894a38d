/*
 * Runs a Python script as a child process and talks to it over two pipes, one text line per
 * message. The constructor spawns it and waits for a greeting; after that, setup and run each send
 * one request and block for one reply, so calls must not overlap. When either exchange fails, the
 * child is shut down and later calls fail at once on the null streams.
 */
#include "bench/harness/python_peers.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace harness {

PythonPeers::PythonPeers(const std::string& python, const std::string& script) {
    signal(SIGPIPE, SIG_IGN);  // a peer that ends early shows as a failed write, not our end
    int to_peer[2], from_peer[2];
    if (pipe(to_peer) != 0 || pipe(from_peer) != 0) {
        status_ = "no pipe for the Python peers";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_peer[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_peer[1], 1);
    // The child must not keep the write end of its own stdin, or it would never see end of file
    // when we close ours.
    posix_spawn_file_actions_addclose(&actions, to_peer[1]);
    posix_spawn_file_actions_addclose(&actions, from_peer[0]);
    // With -u Python does not buffer stdout, so replies reach the pipe without an explicit flush.
    std::vector<char*> argv = {const_cast<char*>(python.c_str()), const_cast<char*>("-u"),
                               const_cast<char*>(script.c_str()), nullptr};
    // One thread for every library the peers use, as for ours.
    setenv("OMP_NUM_THREADS", "1", 1);
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_peer[0]);
    // With our copy of the write end closed, receive gets EOF once the child exits instead of
    // blocking.
    close(from_peer[1]);
    if (failed != 0) {
        close(to_peer[1]);
        close(from_peer[0]);
        // posix_spawnp returns the error number rather than setting errno.
        status_ = "cannot start " + python + ": " + std::strerror(failed);
        return;
    }
    pid_ = pid;
    out_ = fdopen(to_peer[1], "w");
    in_ = fdopen(from_peer[0], "r");
    std::string hello;
    if (!receive(&hello) || hello.rfind("hello ", 0) != 0) {
        stop(python + " " + script + " did not start (is it the right interpreter?)");
        return;
    }
    status_ = hello.substr(6);
}

PythonPeers::~PythonPeers() {
    if (out_) send("quit");
    stop(status_);
}

void PythonPeers::stop(const std::string& why) {
    // Closing the pipes comes before waitpid, since a child still reading stdin needs the EOF to
    // finish.
    if (out_) fclose(out_);
    if (in_) fclose(in_);
    out_ = in_ = nullptr;
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    status_ = why;
}

bool PythonPeers::send(const std::string& line) {
    if (!out_) return false;
    if (std::fputs((line + "\n").c_str(), out_) < 0 || std::fflush(out_) != 0) return false;
    return true;
}

bool PythonPeers::receive(std::string* line) {
    if (!in_) return false;
    line->clear();
    int c;
    while ((c = std::fgetc(in_)) != EOF && c != '\n') line->push_back(static_cast<char>(c));
    // A last line cut off by EOF counts as failure, though its text stays in *line.
    return c == '\n';
}

int PythonPeers::setup(const std::string& request, std::string* label_or_reason, double* first) {
    const int handle = next_++;
    std::string reply;
    if (!send("setup " + std::to_string(handle) + " " + request) || !receive(&reply)) {
        stop("the Python peer process ended");
        *label_or_reason = status_;
        return -1;
    }
    if (reply.rfind("ok ", 0) == 0) {
        // For "ok 0.25 abc", strtod stops at the second space, giving *first 0.25 and the label
        // "abc".
        char* end = nullptr;
        *first = std::strtod(reply.c_str() + 3, &end);
        *label_or_reason = *end ? std::string(end + 1) : std::string();
        return handle;
    }
    *label_or_reason = reply.rfind("skip ", 0) == 0 ? reply.substr(5) : reply;
    return -1;
}

double PythonPeers::run(int handle, long iterations) {
    std::string reply;
    if (!send("run " + std::to_string(handle) + " " + std::to_string(iterations)) || !receive(&reply)) {
        stop("the Python peer process ended");
        return -1;
    }
    // -1 also marks a reply that isn't a time, but then the child stays up.
    if (reply.rfind("t ", 0) != 0) return -1;
    return std::strtod(reply.c_str() + 2, nullptr);
}

// No reply is read, so any answer would be mistaken for the next request's.
void PythonPeers::drop(int handle) { send("drop " + std::to_string(handle)); }

}  // namespace harness
