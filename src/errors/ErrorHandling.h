#pragma once
// Run-time error handling: one table of codes, messages and reactions for the
// four program units (main program, decoder, dump, options screen).
#include <functional>
#include <string>

#include "platform/IoError.h"
#include "records/Records.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Screen.h"

namespace orvek {

enum class Unit { main, decoder, dump, options };

class ErrorHandling {
  public:
    ErrorHandling(Screen& screen, Keyboard& keyboard, Tones& tones, Records& records);

    // Closes every file and port (set by the shell); the general error
    // screen and code 68 run it before their message.
    void setCloseAll(std::function<void()> closeAll) { closeAll_ = std::move(closeAll); }

    // Makes a unit's handler the active one for the scope's lifetime.
    class UnitScope {
      public:
        UnitScope(ErrorHandling& errors, Unit unit) : errors_(errors), saved_(errors.unit_) {
            errors.unit_ = unit;
        }
        ~UnitScope() { errors_.unit_ = saved_; }
        UnitScope(const UnitScope&) = delete;
        UnitScope& operator=(const UnitScope&) = delete;

      private:
        ErrorHandling& errors_;
        Unit saved_;
    };
    Unit activeUnit() const { return unit_; }

    enum class Outcome { retry, skip };
    // Applies the active unit's reaction to a failure in the given block:
    // shows its screen, sets errorFlag / statusMessage, and either asks for
    // the step to be retried, lets it be skipped, or throws ToMainMenu,
    // Restart or EndProgram.
    Outcome handle(const IoError& error, int block);
    void raise(int code, int block) { handle(IoError{code, {}}, block); }

    // Runs one fallible step under the active handler. Returns true when the
    // step completed, false when the reaction skipped it (continue, a
    // waypoint hand-over, or errorFlag 5/6 in the dump and options units).
    template <class Step>
    bool guarded(int block, Step&& step) {
        for (;;) {
            try {
                step();
                return true;
            } catch (const IoError& error) {
                if (handle(error, block) == Outcome::retry) continue;
                return false;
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
    Records& records_;
    std::function<void()> closeAll_;
    Unit unit_ = Unit::main;
};

}  // namespace orvek
