#pragma once
// The whole program on a platform: every record and every subsystem, built
// afresh by main and by every test.
#include <memory>

#include "decode/Receiver.h"
#include "platform/Platform.h"

namespace orvek {

struct CpaAlarmLimits;

class Orvek {
  public:
    explicit Orvek(Platform& platform, Receiver receiver = Receiver::classic);
    ~Orvek();
    Orvek(const Orvek&) = delete;
    Orvek& operator=(const Orvek&) = delete;

    // Runs from the start-up sequence until the program ends; returns the
    // exit status.
    int run();

    // The collision alarm's limits (--cpa-alarm); they hold across restarts.
    void setCpaAlarm(const CpaAlarmLimits& limits);

    // For tests: the records and the screen as the program left them.
    struct Parts;
    Parts& parts() { return *parts_; }
    const Parts& parts() const { return *parts_; }

  private:
    std::unique_ptr<Parts> parts_;
};

}  // namespace orvek
