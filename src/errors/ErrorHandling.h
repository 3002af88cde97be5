#pragma once
// Run-time error handling: one table of codes, messages and reactions for the
// four program units (main program, decoder, dump, options screen).
#include <functional>
#include <string>
#include <utility>

#include "platform/IoError.h"
#include "records/NavData.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Screen.h"

namespace orvek {

enum class Unit { main, decoder, dump, options };

// What became of a guarded step: it ran to its end, the reaction skipped it
// (continue, a waypoint hand-over), or the dump or options unit must end
// (its handler asked for the main menu or a restart; errorFlag 5 or 6 says which).
// Ordered: of two steps taken as one, the greater result tells.
enum class StepResult { done, skipped, leave };

// A variable that holds a value for the scope's lifetime and gets its old
// value back at the end of it, however the scope is left.
template <class T>
class ScopedValue {
  public:
    ScopedValue(T& variable, T value)
        : variable_(variable), saved_(std::exchange(variable, value)) {}
    ~ScopedValue() { variable_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

  private:
    T& variable_;
    T saved_;
};

class ErrorHandling {
  public:
    ErrorHandling(Screen& screen, Keyboard& keyboard, Tones& tones, NavData& nav,
                  FailedDevice& failedDevice);

    // Closes every file and port (set by the shell); the general error
    // screen and code 68 run it before their message.
    void setCloseAll(std::function<void()> closeAll) { closeAll_ = std::move(closeAll); }

    // Makes a unit's handler the active one for the scope's lifetime. Once
    // the handler has asked the unit to end, every further guarded step in
    // the scope says so too.
    class UnitScope {
      public:
        UnitScope(ErrorHandling& errors, Unit unit)
            : unit_(errors.unit_, unit), leave_(errors.leaveWanted_, false) {}

      private:
        ScopedValue<Unit> unit_;
        ScopedValue<bool> leave_;
    };
    Unit activeUnit() const { return unit_; }

    // Steps on ORVEK.CFG: while the scope lives the main and options
    // handlers show the configuration form of their messages, until a
    // reaction leaves the step.
    class ConfigFileSteps {
      public:
        ConfigFileSteps(ErrorHandling& errors, int block)
            : errors_(errors), block_(block), busy_(errors.configFileBusy_, true) {}

        template <class Step>
        StepResult guarded(Step&& step) {
            return errors_.guarded(block_, std::forward<Step>(step));
        }

      private:
        ErrorHandling& errors_;
        int block_;
        ScopedValue<bool> busy_;
    };
    bool configFileBusy() const { return configFileBusy_; }

    // A waypoint lookup: while the scope lives the main handler hands the
    // waypoint file's failures (52, 53, 62, 64, 71, 72) to it instead of
    // showing them.
    class WaypointHandOver {
      public:
        WaypointHandOver(ErrorHandling& errors, int block)
            : errors_(errors), block_(block), active_(errors.handOver_, this) {}

        // Runs the step guarded; the code handed over, 0 when there was none.
        template <class Step>
        int guarded(Step&& step) {
            code_ = 0;
            errors_.guarded(block_, std::forward<Step>(step));
            return code_;
        }

      private:
        friend class ErrorHandling;
        ErrorHandling& errors_;
        int block_;
        ScopedValue<WaypointHandOver*> active_;
        int code_ = 0;
    };
    bool waypointLookupActive() const { return handOver_ != nullptr; }

    enum class Outcome { retry, skip, leave };
    // Applies the active unit's reaction to a failure in the given block:
    // shows its screen, sets errorFlag / statusMessage, and either asks for
    // the step to be retried, lets it be skipped, asks the unit to end, or
    // throws ToMainMenu, Restart or EndProgram.
    Outcome handle(const IoError& error, int block);
    Outcome raise(int code, int block) { return handle(IoError{code, {}}, block); }

    // Runs one fallible step under the active handler and says what became
    // of it; callers act on that alone.
    template <class Step>
    StepResult guarded(int block, Step&& step) {
        for (;;) {
            try {
                step();
                return leaveWanted_ ? StepResult::leave : StepResult::done;
            } catch (const IoError& error) {
                switch (handle(error, block)) {
                    case Outcome::retry:
                        continue;
                    case Outcome::skip:
                        return leaveWanted_ ? StepResult::leave : StepResult::skipped;
                    case Outcome::leave:
                        return StepResult::leave;
                }
            }
        }
    }

  private:
    std::string messageFor(const IoError& error, bool& beep) const;
    // The menu form, or with keepScreen the retry form (screen saved and
    // restored around it).
    void showMessage(const IoError& error, const char* prompt, bool keepScreen);
    void showGeneralError(const IoError& error, int block);
    void closeAllFiles();

    Screen& screen_;
    Keyboard& keyboard_;
    Tones& tones_;
    NavData& nav_;
    FailedDevice& failedDevice_;
    std::function<void()> closeAll_;
    Unit unit_ = Unit::main;
    bool leaveWanted_ = false;
    bool configFileBusy_ = false;
    WaypointHandOver* handOver_ = nullptr;
};

}  // namespace orvek
