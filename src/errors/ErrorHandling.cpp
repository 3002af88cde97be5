/*
 * Turns a failed file or device step into a message, a flag or a jump out of the step. The class's
 * guarded() catches an IoError and passes it to handle(), which picks a reaction by code and
 * active unit from one table. The reaction answers with retry, skip or leave, or throws to abandon
 * the step. Results for the caller go into the shared NavData, while the scopes held by callers
 * decide which column and which wording apply.
 */
#include "errors/ErrorHandling.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/NumberText.h"
#include "runtime/ControlTransfer.h"

namespace orvek {

namespace {

// What a unit's handler does with a code.
enum class Reaction {
    waypointOrMenu,   // hand-over while a waypoint lookup runs, else menu form + menu
    waypointOrRetry,  // hand-over while a waypoint lookup runs, else retry form + retry
    menu,             // menu form, then the main menu
    retry,            // retry form, then the step again
    flagMenu,         // menu form, errorFlag 5, continue
    flagRestart,      // menu form, errorFlag 6, continue
    deviceRestart,    // files closed, menu form, restart
    deviceFatal,      // files closed, menu form with the fatal prompt, end
    deviceMessage,    // beep, statusMessage, errorFlag 1, continue
    overrunRetry,     // beep, statusMessage, errorFlag 1, retry
    overrunDrop,      // as overrunRetry, but the sentence is dropped and decoding goes on
    sentenceError,    // beep, errorFlag 2, sentence dropped, continue
    dropSentence,     // sentence dropped, continue, nothing shown
    generalRestart,   // general error screen, restart
    generalFlag,      // general error screen, errorFlag 6, continue
};

// Codes in one row share its four reactions: code 70 retries in main, dump and options but drops
// the sentence in the decoder.
struct Row {
    std::array<int, 5> codes;  // 0 ends the list
    Reaction main, decoder, dump, options;
};

constexpr Reaction G = Reaction::generalFlag;
// The "other" row applies to every code not listed.
constexpr std::array<Row, 8> kReactions{{
    {{52, 53, 62, 64, 72},
     Reaction::waypointOrMenu,
     Reaction::dropSentence,
     Reaction::flagMenu,
     Reaction::flagMenu},
    {{61, 76}, Reaction::menu, Reaction::dropSentence, Reaction::flagMenu, Reaction::flagMenu},
    {{70}, Reaction::retry, Reaction::dropSentence, Reaction::retry, Reaction::retry},
    {{71}, Reaction::waypointOrRetry, Reaction::dropSentence, Reaction::retry, Reaction::retry},
    {{57}, Reaction::deviceMessage, Reaction::deviceMessage, Reaction::deviceMessage, G},
    {{68},
     Reaction::deviceRestart,
     Reaction::deviceFatal,
     Reaction::flagRestart,
     Reaction::flagRestart},
    {{69}, Reaction::overrunRetry, Reaction::overrunDrop, Reaction::overrunRetry, G},
    {{250}, Reaction::generalRestart, Reaction::sentenceError, Reaction::generalFlag, G},
}};
// A code 5, for instance, lands here: it restarts from main, drops the sentence in the decoder and
// sets errorFlag 6 in dump and options.
constexpr Row kOther{{},
                     Reaction::generalRestart,
                     Reaction::dropSentence,
                     Reaction::generalFlag,
                     Reaction::generalFlag};

// Starts from the fallback row and replaces it when a row holds the code. The search does not stop
// at a hit, so a code entered in two rows would take the later one.
Reaction reactionFor(int code, Unit unit) {
    const Row* row = &kOther;
    for (const Row& r : kReactions)
        if (std::find(r.codes.begin(), r.codes.end(), code) != r.codes.end()) row = &r;
    switch (unit) {
        case Unit::main:
            return row->main;
        case Unit::decoder:
            return row->decoder;
        case Unit::dump:
            return row->dump;
        case Unit::options:
            return row->options;
    }
    return row->main;
}

struct Message {
    int code;
    const char* plain;
    const char* config;  // nullptr: no configuration form
};

// Covers the ten codes whose reactions call showMessage(). Another code given a menu or retry
// reaction needs an entry here too, or its prompt appears under an empty message.
constexpr std::array<Message, 10> kMessages{{
    {52, "BAD FILE NAME, ERR#=52.", "BAD CONFIGURATION FILE NAME, ERR=52"},
    {53, "FILE NOT FOUND", "CONFIGURATION FILE NOT FOUND"},
    {61, "DISK FULL", "CONFIGURATION FILE DISK FULL"},
    {62, "INPUT PAST END", "CONFIGURATION FILE INPUT PAST END"},
    {64, "BAD FILE NAME", "BAD CONFIGURATION FILE NAME"},
    {68, "DEVICE ", nullptr},
    {70, "DISK WRITE PROTECTED", "CONFIGURATION DISK WRITE PROTECTED"},
    {71, "DISK NOT READY", "CONFIGURATION DISK NOT READY"},
    {72, "DISK MEDIA ERROR", "CONFIGURATION DISK MEDIA ERROR"},
    {76, "PATH NOT FOUND", "CONFIGURATION FILE PATH NOT FOUND"},
}};

const char* const kMenuPrompt = "PRESS ENTER TO RETURN TO MENU";
const char* const kRetryPrompt = "FIX & PRESS ENTER TO RETRY";
const char* const kFatalPrompt = "FATAL ERROR PRESS ENTER TO RETURN TO DOS";
const char* const kGeneralPrompt = "UNKNOWN ERROR  PRESS ENTER TO RESTART";

}  // namespace

ErrorHandling::ErrorHandling(Screen& screen, Keyboard& keyboard, Tones& tones, NavData& nav,
                             FailedDevice& failedDevice)
    : screen_(screen), keyboard_(keyboard), tones_(tones), nav_(nav), failedDevice_(failedDevice) {}

// Returns the wording and tells through beep whether the bell goes with it. During a configuration
// step in main, code 61 gives "CONFIGURATION FILE DISK FULL" without a bell; in the dump unit it
// gives "DISK FULL" with one.
std::string ErrorHandling::messageFor(const IoError& error, bool& beep) const {
    const bool configForm = configFileBusy_ && (unit_ == Unit::main || unit_ == Unit::options);
    beep = !(configForm && error.code == code::diskFull);
    for (const Message& m : kMessages) {
        if (m.code != error.code) continue;
        // The device name completes the text: a failure on LPT1 reads "DEVICE LPT1 UNAVAILABLE".
        if (m.code == code::deviceUnavailable) return m.plain + error.device + " UNAVAILABLE";
        return configForm && m.config ? m.config : m.plain;
    }
    return {};
}

// The line entered at the prompt is ignored. The retry form saves the screen before clearing it
// and restores it afterwards, so the repeated step gets its display back; the menu form resets the
// viewport instead, as its callers do not return to the old screen.
void ErrorHandling::showMessage(const IoError& error, const char* prompt, bool keepScreen) {
    bool beep = true;
    const std::string message = messageFor(error, beep);
    if (keepScreen) {
        screen_.saveScreen();
    } else {
        screen_.resetViewport();
    }
    screen_.cls();
    screen_.locate(10, 10);
    if (beep) tones_.bell();
    screen_.print(message);
    screen_.locate(13, 10);
    screen_.print(prompt);
    keyboard_.inputLine();
    if (keepScreen) screen_.restoreScreen();
}

// Relies on handle() having reported this error to failedDevice_, whose name it prints. Files are
// closed before the prompt, so they do not wait on the user pressing Enter.
void ErrorHandling::showGeneralError(const IoError& error, int block) {
    screen_.resetViewport();
    screen_.cls();
    closeAllFiles();
    screen_.locate(10, 10);
    tones_.bell();
    screen_.print("ERROR CODE= " + numberText(error.code));
    screen_.locate(12, 10);
    screen_.print("ERROR MODULE #= " + numberText(block));
    screen_.locate(14, 10);
    screen_.print("ERROR DEVICE= " + failedDevice_.name());
    screen_.locate(16, 10);
    screen_.print(kGeneralPrompt);
    keyboard_.inputLine();
}

// Calling an empty std::function throws, so until setCloseAll() has run this does nothing.
void ErrorHandling::closeAllFiles() {
    if (closeAll_) closeAll_();
}

ErrorHandling::Outcome ErrorHandling::handle(const IoError& error, int block) {
    // Must come before the reactions, because the general error screen reads the device name back
    // from failedDevice_.
    failedDevice_.report(error);
    NavData& nav = nav_;
    // A reaction that leaves the step also ends any step on ORVEK.CFG.
    auto configStepLeft = [&] { configFileBusy_ = false; };
    // Stores the code in the active lookup scope, whose own guarded() returns it to the caller; no
    // screen is shown.
    auto handOver = [&] {
        handOver_->code_ = error.code;
        return Outcome::skip;
    };
    // leaveWanted_ outlasts this failure: later guarded steps in the same UnitScope also report
    // leave, even when they succeed.
    auto flag = [&](double value) {
        nav.errorFlag = value;
        configStepLeft();
        leaveWanted_ = true;
        return Outcome::leave;
    };
    const bool lookingUpWaypoint = handOver_ != nullptr;

    switch (reactionFor(error.code, unit_)) {
        case Reaction::waypointOrMenu:
            if (lookingUpWaypoint) return handOver();
            [[fallthrough]];
        case Reaction::menu:
            // The message has to come before configStepLeft(), since messageFor() reads the flag
            // which that clears.
            showMessage(error, kMenuPrompt, false);
            configStepLeft();
            throw ToMainMenu{};
        case Reaction::waypointOrRetry:
            if (lookingUpWaypoint) return handOver();
            [[fallthrough]];
        case Reaction::retry:
            // configFileBusy_ stays set, so a repeated failure keeps its configuration wording.
            showMessage(error, kRetryPrompt, true);
            return Outcome::retry;
        case Reaction::flagMenu:
            showMessage(error, kMenuPrompt, false);
            return flag(errorFlag::wantMenu);
        case Reaction::flagRestart:
            closeAllFiles();
            showMessage(error, kMenuPrompt, false);
            return flag(errorFlag::wantRestart);
        case Reaction::deviceRestart:
            closeAllFiles();
            showMessage(error, kMenuPrompt, false);
            configStepLeft();
            throw Restart{};
        case Reaction::deviceFatal:
            closeAllFiles();
            showMessage(error, kFatalPrompt, false);
            configStepLeft();
            throw EndProgram{1};
        case Reaction::deviceMessage:
            tones_.bell();
            nav.statusMessage = "DEVICE I/O ERROR";
            nav.errorFlag = errorFlag::deviceMessage;
            return Outcome::skip;
        case Reaction::overrunRetry:
        case Reaction::overrunDrop:
            tones_.bell();
            nav.statusMessage = "COM PORT OVERRUN";
            nav.errorFlag = errorFlag::deviceMessage;
            // Outside the decoder, guarded() runs the step again. The decoder gives up the partial
            // sentence and moves on.
            if (unit_ != Unit::decoder) return Outcome::retry;
            nav.currentSentence.clear();
            return Outcome::skip;
        case Reaction::sentenceError:
            tones_.bell();
            nav.errorFlag = errorFlag::sentenceRejected;
            nav.currentSentence.clear();
            return Outcome::skip;
        case Reaction::dropSentence:
            nav.currentSentence.clear();
            return Outcome::skip;
        case Reaction::generalRestart:
            showGeneralError(error, block);
            configStepLeft();
            throw Restart{};
        case Reaction::generalFlag:
            showGeneralError(error, block);
            return flag(errorFlag::wantRestart);
    }
    return Outcome::skip;
}

}  // namespace orvek
