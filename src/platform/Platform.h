#pragma once
#include <optional>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/SerialPorts.h"
#include "platform/Sound.h"
#include "platform/Terminal.h"

namespace orvek {

// Everything the program needs from the machine: the real one, or the
// simulated one of the tests.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual Terminal& terminal() = 0;
    virtual SerialPorts& serial() = 0;
    virtual FileSystem& files() = 0;
    virtual Clock& clock() = 0;
    virtual Sound& sound() = 0;
    // Blocks until a key is typed, data arrives on an open port, the program
    // is asked to end, or the deadline (a Clock::now() value) passes. Without
    // a deadline it waits for activity alone.
    virtual void waitForActivity(std::optional<double> deadline) = 0;
    // SIGTERM, SIGHUP or SIGINT arrived: the program is to end as on F10.
    virtual bool terminationRequested() = 0;
    // The exit status a termination request ends the program with.
    virtual int terminationStatus() { return 0; }

    FailedDevice& failedDevice() { return failedDevice_; }

  private:
    FailedDevice failedDevice_;
};

}  // namespace orvek
