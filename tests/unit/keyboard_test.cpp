// The keyboard input kinds and the F10 trap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/World.h"

namespace orvek {
namespace {

// Queues keystrokes on a simulated platform, runs one keyboard input call, and checks the value it
// returns together with the text it leaves on the screen. A World holds the key queue, the clock
// and the screen, so the cases that loop build a new one per case and start from an empty display.
// Keys are queued and the cursor placed before the call, because the call consumes both. The F10
// tests run the input inside runStep, which reports how the step ended.
struct NumberCase {
    std::string typed;
    double value;
    int redos;      // how many "Redo from start" lines came first
    bool overflow;  // whether "Overflow" was shown
};

TEST(InputNumber, RefusesWrongAnswersUntilOneFits) {
    for (const NumberCase& c : {
             // A bare Enter is accepted as 0, D serves as an exponent letter (1D3 is 1000), and
             // &H1F is 1 * 16 + 15 = 31. In the last case 12x is refused, and the backspace then
             // finds an empty line. Had the refused text been kept, it would leave 12 rather than
             // 0.
             NumberCase{"\r", 0, 0, false},
             NumberCase{"  15.7 \r", 15.7, 0, false},
             NumberCase{"-.5\r", -0.5, 0, false},
             NumberCase{"1D3\r", 1000, 0, false},
             NumberCase{"&H1F\r", 31, 0, false},
             NumberCase{"abc\r2\r", 2, 1, false},
             NumberCase{"1 2\r3\r", 3, 1, false},
             NumberCase{"1E999\r4\r", 4, 1, true},
             NumberCase{"12x\r\b\r", 0, 1, false},
         }) {
        test::World w;
        w.platform.typeText(c.typed);
        auto& p = w.parts();
        p.screen.locate(5, 1);
        EXPECT_EQ(p.keyboard.inputNumber("N", true), c.value) << c.typed;
        int redos = 0;
        bool overflow = false;
        for (int r = 1; r <= 25; ++r) {
            // rfind with position 0 can match only at the row's first column, so this is a
            // starts-with test, and its bool adds 0 or 1 to the count.
            redos += w.row(r).rfind("Redo from start", 0) == 0;
            overflow |= w.row(r).rfind("Overflow", 0) == 0;
        }
        EXPECT_EQ(redos, c.redos) << c.typed;
        EXPECT_EQ(overflow, c.overflow) << c.typed;
    }
}

// A locale whose numbers have a decimal comma, as a user's LC_NUMERIC may
// bring it; generated with localedef when the machine has none. Restores the
// C locale when it ends.
class DecimalCommaLocale {
  public:
    DecimalCommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (use(name)) return;
        // The process id keeps parallel test runs out of one another's directory. dir_ is set
        // before the command runs, so the destructor also removes what a failed attempt left
        // behind.
        dir_ = testing::TempDir() + "orvek-locales-" + std::to_string(::getpid());
        const std::string make = "mkdir -p '" + dir_ + "' && localedef -i de_DE -f UTF-8 '" + dir_ +
                                 "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        ::setenv("LOCPATH", dir_.c_str(), 1);
        // LOCPATH must already be set here, since setlocale looks there for the generated locale.
        use("de_DE.UTF-8");
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, "C");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    bool active() const { return active_; }

  private:
    // setlocale has to succeed first, because localeconv describes the locale in force. A locale
    // that loads but has another decimal point counts as inactive, and the next name replaces it.
    bool use(const char* name) {
        active_ =
            std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',';
        return active_;
    }
    bool active_ = false;
    std::string dir_;
};

TEST(InputNumber, ReadsAndShowsNumbersTheSameUnderADecimalCommaLocale) {
    DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    // Under a decimal comma strtod stops at the point and returns 0. This proves the locale is
    // really in force; without it the cases below could pass while testing nothing.
    ASSERT_EQ(std::strtod(".25", nullptr), 0) << "the C library reads with a comma now";
    for (const NumberCase& c : {
             NumberCase{".25\r", 0.25, 0, false}, NumberCase{"-1.5E2\r", -150, 0, false},
             NumberCase{"1,5\r2.5\r", 2.5, 1, false},  // a comma is no decimal point
         }) {
        test::World w;
        w.platform.typeText(c.typed);
        auto& p = w.parts();
        p.screen.locate(5, 1);
        EXPECT_EQ(p.keyboard.inputNumber("N", true), c.value) << c.typed;
        int redos = 0;
        for (int r = 1; r <= 25; ++r) redos += w.row(r).rfind("Redo from start", 0) == 0;
        EXPECT_EQ(redos, c.redos) << c.typed;
    }
    test::World w;
    w.parts().screen.locate(1, 1);
    w.parts().screen.printNumber(-2.75);
    EXPECT_EQ(w.row(1).substr(0, 7), "-2.75  ");
}

TEST(InputLine, EchoesAndEditsAtTheCursor) {
    test::World w;
    w.platform.typeText("AB\bC\r");
    auto& p = w.parts();
    p.screen.locate(3, 10);
    EXPECT_EQ(p.keyboard.inputLine("NAME: "), "AC");
    // The prompt fills columns 10 to 15, A lands in 16, and C takes the place of the erased B in
    // 17. The blank expected in 18 shows that nothing is left over.
    EXPECT_EQ(w.row(3).substr(9, 9), "NAME: AC ");
    EXPECT_EQ(p.screen.cursorRow(), 4);
}

TEST(InputLine, BackspaceErasesWhatItRemovesAcrossTheRowEnd) {
    struct Case {
        const char* typed;
        const char* line;
        std::string row3;  // columns 75..80
        char row4;         // column 1
    };
    for (const Case& c : {
             // Six cells remain from column 75, so f sits in column 80 and g wraps to column 1 of
             // row 4. Erasing g and then f has to step back up a row.
             Case{"abcdef\b\r", "abcde", "abcde ", ' '},  // the last cell of the row
             Case{"abcdefg\b\r", "abcdef", "abcdef", ' '},
             Case{"abcdefg\b\b\r", "abcde", "abcde ", ' '},  // back onto the row above
             Case{"abcdef\bXY\r", "abcdeXY", "abcdeX", 'Y'},
         }) {
        test::World w;
        w.platform.typeText(c.typed);
        auto& p = w.parts();
        p.screen.locate(3, 75);
        EXPECT_EQ(p.keyboard.inputLine({}, true), c.line) << c.typed;
        EXPECT_EQ(w.row(3).substr(74), c.row3) << c.typed;
        EXPECT_EQ(w.row(4)[0], c.row4) << c.typed;
    }
}

TEST(F10, ConsumedByTheTrapNeverSeenByPolls) {
    test::World w;
    bool exited = false;
    w.parts().pump.setExitHandler([&] { exited = true; });
    w.platform.typeKey(key::f10);
    EXPECT_EQ(w.runStep([&] { w.parts().keyboard.pollKey(); }), "end");
    EXPECT_TRUE(exited);
}

TEST(F10, DuringALineTakesEffectWhenTheLineEnds) {
    test::World w;
    std::string typed;
    w.platform.typeText("AB");
    w.platform.typeKey(key::f10);
    w.platform.typeText("C\r");
    // F10 arrives between B and C, yet C is still taken and echoed; the step ends only after
    // Enter.
    EXPECT_EQ(w.runStep([&] { typed = w.parts().keyboard.inputLine(); }), "end");
    EXPECT_TRUE(w.screenHas("ABC"));
}

TEST(WaitKey, BlocksUntilTheKeysTime) {
    test::World w;
    const double start = w.platform.now();
    w.platform.typeKey("x", start + 90);
    EXPECT_EQ(w.parts().keyboard.waitKey(), "x");
    EXPECT_DOUBLE_EQ(w.platform.now(), start + 90);
}

}  // namespace
}  // namespace orvek
