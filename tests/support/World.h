#pragma once
// The whole program on the simulated platform, for unit tests of one part
// and for scenarios run from the title screen on.
#include <optional>
#include <string>

#include "platform/sim/SimPlatform.h"
#include "runtime/ControlTransfer.h"
#include "shell/Orvek.h"
#include "shell/OrvekParts.h"

namespace orvek::test {

struct World {
    explicit World(double startSecondsSinceMidnight = 12 * 3600.0)
        : platform(startSecondsSinceMidnight), program(platform) {}

    sim::SimPlatform platform;
    Orvek program;

    Orvek::Parts& parts() { return program.parts(); }
    Records& records() { return parts().records; }
    Configuration& config() { return parts().records.config; }
    NavData& nav() { return parts().records.nav; }

    // Runs the program from its start: the exit status when it ended, or
    // nothing when it waited with the script used up.
    std::optional<int> run();
    // Runs one step of the program (a member call) until it returns, jumps
    // (the jump is caught and named) or the script runs out.
    template <class Step>
    std::string runStep(Step&& step);

    // Characters of a row of the program's screen model (1-based).
    std::string row(int r) const;
    // Whether any row of the screen model contains the text.
    bool screenHas(const std::string& text) const;
    // Attribute of a cell of the screen model.
    int attr(int r, int c) const;
    int countTones(int hertz) const;
};

template <class Step>
std::string World::runStep(Step&& step) {
    try {
        step();
        return "returned";
    } catch (const ToMainMenu&) {
        return "main menu";
    } catch (const Restart&) {
        return "restart";
    } catch (const EndProgram&) {
        return "end";
    } catch (const sim::ScriptExhausted&) {
        return "script exhausted";
    }
}

}  // namespace orvek::test
