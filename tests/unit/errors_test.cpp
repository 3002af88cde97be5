// The four units' reactions to each error code, and the message forms.
#include <gtest/gtest.h>

#include <optional>

#include "support/World.h"

namespace orvek {
namespace {

// Feeds I/O errors into ErrorHandling inside a simulated World and checks what the operator would
// see, hear and be sent to. A UnitScope selects the unit whose rules apply; then handle() or
// guarded() either returns or leaves the step, and World::runStep turns such an exit into a word
// like "main menu". Enter is typed ahead where a message screen will wait for it, since the wait
// happens inside the call. Afterwards the tests read the screen rows, the flags in nav() and the
// count of tones.
struct Case {
    Unit unit;
    int code;
    // Nonzero opens a ConfigFileSteps scope around the call. Code 53 in main then reads
    // CONFIGURATION FILE NOT FOUND instead of FILE NOT FOUND, while dump keeps the short form even
    // with 1.
    int configBusy;
    std::string outcome;  // "retry", "skip", "main menu", "restart", "end"
    std::string row10;    // message at row 10, column 10 ("" when nothing is shown)
    std::string row13;    // prompt at row 13, column 10
    // In these rows 5 and 6 appear when dump or options gives up after a message screen, 6 being
    // the value for code 68.
    double errorFlag;
    std::string statusMessage;
    int bells;
};

const char* kMenu = "PRESS ENTER TO RETURN TO MENU";
const char* kRetry = "FIX & PRESS ENTER TO RETRY";

TEST(ErrorHandling, ReactionsByUnitAndCode) {
    const Case cases[] = {
        {Unit::main, 53, 0, "main menu", "FILE NOT FOUND", kMenu, 0, "", 1},
        {Unit::main, 53, 1, "main menu", "CONFIGURATION FILE NOT FOUND", kMenu, 0, "", 1},
        {Unit::main, 52, 0, "main menu", "BAD FILE NAME, ERR#=52.", kMenu, 0, "", 1},
        {Unit::main, 62, 1, "main menu", "CONFIGURATION FILE INPUT PAST END", kMenu, 0, "", 1},
        {Unit::main, 61, 1, "main menu", "CONFIGURATION FILE DISK FULL", kMenu, 0, "", 0},
        {Unit::main, 76, 0, "main menu", "PATH NOT FOUND", kMenu, 0, "", 1},
        {Unit::main, 70, 0, "retry", "DISK WRITE PROTECTED", kRetry, 0, "", 1},
        {Unit::main, 71, 1, "retry", "CONFIGURATION DISK NOT READY", kRetry, 0, "", 1},
        {Unit::main, 57, 0, "skip", "", "", 1, "DEVICE I/O ERROR", 1},
        {Unit::main, 69, 0, "retry", "", "", 1, "COM PORT OVERRUN", 1},
        {Unit::main, 68, 0, "restart", "DEVICE COM1 UNAVAILABLE", kMenu, 0, "", 1},
        {Unit::decoder, 250, 0, "skip", "", "", 2, "", 1},
        {Unit::decoder, 69, 0, "skip", "", "", 1, "COM PORT OVERRUN", 1},
        {Unit::decoder, 53, 0, "skip", "", "", 0, "", 0},
        {Unit::decoder, 68, 0, "end", "DEVICE COM1 UNAVAILABLE",
         "FATAL ERROR PRESS ENTER TO RETURN TO DOS", 0, "", 1},
        {Unit::dump, 53, 1, "skip", "FILE NOT FOUND", kMenu, 5, "", 1},
        {Unit::dump, 68, 0, "skip", "DEVICE COM1 UNAVAILABLE", kMenu, 6, "", 1},
        {Unit::dump, 70, 0, "retry", "DISK WRITE PROTECTED", kRetry, 0, "", 1},
        {Unit::options, 70, 1, "retry", "CONFIGURATION DISK WRITE PROTECTED", kRetry, 0, "", 1},
        {Unit::options, 61, 1, "skip", "CONFIGURATION FILE DISK FULL", kMenu, 5, "", 0},
        {Unit::options, 68, 0, "skip", "DEVICE COM1 UNAVAILABLE", kMenu, 6, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << int(c.unit) << " code " << c.code);
        test::World w;
        auto& errors = w.parts().errors;
        std::optional<ErrorHandling::ConfigFileSteps> busy;
        // The scope stays open until the iteration ends, so the later check that configFileBusy()
        // is false proves that handle() cleared the state itself, not the scope's destructor.
        if (c.configBusy) busy.emplace(errors, 8000);
        // A sentence must be present beforehand, or the check for the decoder dropping it would
        // pass without proof.
        w.nav().currentSentence = "$GPGLL,1";
        w.parts().screen.print("BEFORE");
        w.platform.typeKey(key::enter);
        ErrorHandling::UnitScope scope(errors, c.unit);
        std::string handled;
        // runStep answers "returned" when the lambda ran to its end; the verdict is then taken
        // from handled. If handle() left by another way, handled stays empty and the name of the
        // exit is compared.
        std::string outcome = w.runStep([&] {
            const auto o = errors.handle(IoError{c.code, "COM1"}, 8000);
            handled = o == ErrorHandling::Outcome::retry ? "retry" : "skip";
        });
        if (outcome == "returned") outcome = handled;
        EXPECT_EQ(outcome, c.outcome);
        // The message screen as the operator saw it while Enter was awaited.
        EXPECT_EQ(w.platform.row(10).substr(9, c.row10.size()), c.row10);
        // Columns count from 1 on the screen and from 0 in the string, so column 10 is index 9.
        // The length comes from the expected text, so what follows it in the row doesn't matter.
        EXPECT_EQ(w.platform.row(13).substr(9, c.row13.size()), c.row13);
        EXPECT_EQ(w.nav().errorFlag, c.errorFlag);
        if (c.outcome != "retry") {
            EXPECT_FALSE(w.parts().errors.configFileBusy());
        }
        // The decoder discards the sentence it was working on when it skips, even for code 53,
        // which shows nothing. Code 68 ends the program instead and leaves the sentence in place.
        const bool dropped = c.unit == Unit::decoder && c.code != 68;
        EXPECT_EQ(w.nav().currentSentence.empty(), dropped);
        EXPECT_EQ(w.nav().statusMessage, c.statusMessage);
        EXPECT_EQ(w.countTones(0), c.bells);
    }
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST(ErrorHandling, AGuardedStepSaysWhatBecameOfIt) {
    struct Case {
        Unit unit;
        int code;  // 0: the step succeeds
        StepResult result;
        // How often the step's body ran: 2 means that guarded() called it again after a retry.
        int runs;
    };
    const Case cases[] = {
        {Unit::main, 0, StepResult::done, 1},      {Unit::main, 57, StepResult::skipped, 1},
        {Unit::main, 70, StepResult::done, 2},  // retried after Enter, then it succeeds
        {Unit::dump, 57, StepResult::skipped, 1},  {Unit::dump, 53, StepResult::leave, 1},
        {Unit::dump, 68, StepResult::leave, 1},    {Unit::options, 61, StepResult::leave, 1},
        {Unit::options, 99, StepResult::leave, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << int(c.unit) << " code " << c.code);
        test::World w;
        w.platform.typeKey(key::enter);
        ErrorHandling& errors = w.parts().errors;
        ErrorHandling::UnitScope scope(errors, c.unit);
        int runs = 0;
        EXPECT_EQ(errors.guarded(100,
                                 [&] {
                                     // Throws on the first run alone, so a retried step can
                                     // succeed. With code 70 in main, run 1 throws, Enter is read,
                                     // run 2 passes, and the result is done with runs at 2.
                                     if (++runs == 1 && c.code != 0) throw IoError{c.code, "X"};
                                 }),
                  c.result);
        EXPECT_EQ(runs, c.runs);
        // Once the unit was asked to end, its later steps say so as well.
        EXPECT_EQ(errors.guarded(100, [] {}) == StepResult::leave, c.result == StepResult::leave);
    }
}

TEST(ErrorHandling, TheLeaveRequestEndsWithItsUnit) {
    test::World w;
    w.platform.typeKey(key::enter);
    ErrorHandling& errors = w.parts().errors;
    {
        // The inner block matters: this scope has to close, and take its leave request with it,
        // before the options scope opens.
        ErrorHandling::UnitScope dump(errors, Unit::dump);
        EXPECT_EQ(errors.guarded(100,
                                 [] {
                                     throw IoError{code::fileNotFound, "X"};
                                 }),
                  StepResult::leave);
    }
    ErrorHandling::UnitScope options(errors, Unit::options);
    // The same harmless step would answer leave inside the dump scope above; done shows that the
    // request did not carry over.
    EXPECT_EQ(errors.guarded(100, [] {}), StepResult::done);
}

TEST(ErrorHandling, RetryFormRestoresTheScreenAndKeepsTheViewport) {
    test::World w;
    auto& p = w.parts();
    p.screen.viewport(3, 20);
    p.screen.locate(7, 12);
    // Seven characters printed from column 12 leave the cursor at column 19, the position expected
    // after the message screen has come and gone.
    p.screen.print("KEEP ME");
    w.platform.typeKey(key::enter);
    EXPECT_EQ(p.errors.handle(IoError{code::writeProtected, "X"}, 7000),
              ErrorHandling::Outcome::retry);
    EXPECT_EQ(w.row(7).substr(11, 7), "KEEP ME");
    EXPECT_EQ(p.screen.cursorRow(), 7);
    EXPECT_EQ(p.screen.cursorCol(), 19);
    EXPECT_EQ(p.screen.viewportTop(), 3);
}

TEST(ErrorHandling, GeneralScreenShowsCodeBlockAndTheLastFailingDevice) {
    test::World w;
    bool closed = false;
    // The callback stands in for closing the open files and lets the test see that it ran by the
    // time the restart was requested.
    w.parts().errors.setCloseAll([&] { closed = true; });
    // The device named is the last one that failed, not a file whose name
    // was wrong, nor the step that fails now.
    w.parts().errors.handle(IoError{code::deviceIoError, "COM2"}, 200);
    // An empty device name must not wipe out the remembered COM2. Neither of these two calls needs
    // a typed Enter, since code 57 in main is skipped without a message screen.
    w.parts().errors.handle(IoError{code::deviceIoError, ""}, 200);
    w.platform.typeKey(key::enter);
    EXPECT_EQ(w.runStep([&] {
        w.parts().errors.handle(IoError{53, "WAYPOINT.CFG"}, 4100);
    }),
              "main menu");
    w.platform.typeKey(key::enter);
    // Code 6 has no message of its own, so the general screen appears. OTHER is the device of this
    // very failure and must not be shown; 755 is the block number passed in.
    EXPECT_EQ(w.runStep([&] { w.parts().errors.handle(IoError{6, "OTHER"}, 755); }), "restart");
    EXPECT_TRUE(closed);
    EXPECT_EQ(w.row(10).substr(9, 15), "ERROR CODE=  6 ");
    EXPECT_EQ(w.row(12).substr(9, 20), "ERROR MODULE #=  755");
    EXPECT_EQ(w.row(14).substr(9, 24), "ERROR DEVICE= COM2      ");
    EXPECT_EQ(w.row(16).substr(9, 37), "UNKNOWN ERROR  PRESS ENTER TO RESTART");
}

TEST(ErrorHandling, WaypointFileFailuresAreHandedToTheLookup) {
    for (int code : {52, 53, 62, 64, 71, 72}) {
        test::World w;
        // While this object guards the step, the error code comes back as a plain return value.
        // Without it, code 53 in main would sound a tone and go to the main menu.
        ErrorHandling::WaypointHandOver handOver(w.parts().errors, 4100);
        bool ran = false;
        const int handedOver = handOver.guarded([&] {
            ran = true;
            throw IoError{code, "WAYPOINT.CFG"};
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(handedOver, code);
        EXPECT_EQ(w.countTones(0), 0) << "nothing is shown";
    }
}

}  // namespace
}  // namespace orvek
