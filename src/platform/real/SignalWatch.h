#pragma once
// SIGTERM and SIGHUP as a file descriptor: the program learns of them at its
// check points and ends in order, and a wait wakes up for them.
#include <signal.h>

namespace orvek {

class SignalWatch {
  public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    bool requested();
    int descriptor() const { return fd_; }

  private:
    sigset_t previous_{};
    int fd_ = -1;
    bool requested_ = false;
};

}  // namespace orvek
