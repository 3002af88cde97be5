#include "platform/real/SignalWatch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <stdexcept>

namespace orvek {

// Blocked before anything else starts threads (the sound library may), so
// that the signals reach only the descriptor.
SignalWatch::SignalWatch() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_BLOCK, &set, &previous_);
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot watch for termination signals");
}

SignalWatch::~SignalWatch() {
    // A signal still pending (the kernel's SIGHUP to a session leader whose
    // terminal closed, after the program already ended for the lost
    // terminal) is taken here, or unblocking it would kill the process.
    signalfd_siginfo info;
    while (::read(fd_, &info, sizeof info) == ssize_t(sizeof info)) {
    }
    ::close(fd_);
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool SignalWatch::requested() {
    signalfd_siginfo info;
    while (!requested_ && ::read(fd_, &info, sizeof info) == ssize_t(sizeof info)) {
        requested_ = true;
        // Ctrl-C ends the program as the shell expects of an interrupted one.
        if (info.ssi_signo == SIGINT) status_ = 128 + SIGINT;
    }
    return requested_;
}

}  // namespace orvek
