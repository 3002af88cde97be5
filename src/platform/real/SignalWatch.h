#pragma once
// SIGTERM, SIGHUP and SIGINT as a file descriptor: the program learns of them
// at its check points and ends in order, and a wait wakes up for them.
#include <signal.h>

namespace orvek {

class SignalWatch {
  public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    bool requested();
    // The exit status the request asks for: 130 for SIGINT, else 0.
    int status() const { return status_; }
    int descriptor() const { return fd_; }

  private:
    sigset_t previous_{};
    int fd_ = -1;
    bool requested_ = false;
    int status_ = 0;
};

}  // namespace orvek
