#pragma once
// The device simulator: a file's lines out of the serial port.
#include "input/Context.h"

namespace orvek {

class Simulator {
public:
    explicit Simulator(Context& context);
    ~Simulator();
    // Ends by going to the main menu (throws ToMainMenu).
    [[noreturn]] void simulateDevice();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvek
