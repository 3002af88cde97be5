#pragma once
// The whole program on the simulated platform, built afresh for one fuzz
// input, with its steps run until they return or jump.
#include "platform/sim/SimPlatform.h"
#include "runtime/ControlTransfer.h"
#include "shell/Orvek.h"
#include "shell/OrvekParts.h"

namespace orvek::fuzz {

// A broken invariant: the fuzzer reports the input that led here.
[[noreturn]] inline void broken() {
    __builtin_trap();
}
inline void require(bool holds) {
    if (!holds) broken();
}

struct FuzzProgram {
    sim::SimPlatform platform;
    Orvek program{platform};

    Orvek::Parts& parts() { return program.parts(); }

    // True when the step returned; false when it went to the menu, restarted,
    // ended the program or waited for keys that were not typed.
    template <class Step>
    bool run(Step&& step) {
        try {
            step();
            return true;
        } catch (const ToMainMenu&) {
        } catch (const Restart&) {
        } catch (const EndProgram&) {
        } catch (const sim::ScriptExhausted&) {
        }
        return false;
    }
};

}  // namespace orvek::fuzz
