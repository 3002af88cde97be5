// Escape and a digit for the function keys of terminals that have none, and
// the notice of a terminal too small for the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EscapeDigitKeys.h"
#include "platform/SizeNotice.h"
#include "platform/Terminal.h"

namespace orvek {
namespace {

// Checks two helpers without a real terminal: the key queue that holds an Escape back for a second
// in case a digit makes it a function key, and the wrapping of the notice for small screens. Times
// are plain seconds passed in with each call, so no test has to wait. Typed keys go in by push and
// come out by take, which gives nothing while an Escape is held.
struct Typed {
    std::string key;
    double at;
};

// Keys pushed at their times, then everything taken at `readAt`.
std::vector<std::string> translate(const std::vector<Typed>& typed, double readAt) {
    EscapeDigitKeys keys;
    std::vector<std::string> out;
    // Taking after each push lets an Escape stay held until the next key or `readAt` settles it.
    for (const auto& t : typed) {
        keys.push(t.key, t.at);
        while (auto k = keys.take(t.at)) out.push_back(*k);
    }
    while (auto k = keys.take(readAt)) out.push_back(*k);
    return out;
}

TEST(EscapeDigitKeys, AnEscapeAndADigitWithinASecondAreAFunctionKey) {
    const std::string esc = key::escape;
    // The limit of one second is inclusive on both sides. A digit pushed at 1.0 still makes F10,
    // but with no digit in the queue a take at 1.0 gives the Escape up.
    struct Case {
        const char* what;
        std::vector<Typed> typed;
        double readAt;
        std::vector<std::string> expected;
    } cases[] = {
        {"Esc 1 is F1", {{esc, 0}, {"1", 0.2}}, 0.2, {key::f1}},
        {"Esc 5 is F5", {{esc, 0}, {"5", 0.9}}, 0.9, {key::f5}},
        {"Esc 8 is F8", {{esc, 0}, {"8", 0.01}}, 0.01, {key::f8}},
        {"Esc 0 is F10", {{esc, 0}, {"0", 1.0}}, 1.0, {key::f10}},
        {"a digit after the second is a digit", {{esc, 0}, {"0", 1.2}}, 1.2, {esc, "0"}},
        {"Esc alone comes out after the second", {{esc, 0}}, 1.0, {esc}},
        {"Esc and a letter stay both", {{esc, 0}, {"a", 0.1}}, 0.1, {esc, "a"}},
        {"Esc Esc 0: the second Escape takes the digit",
         {{esc, 0}, {esc, 0.1}, {"0", 0.2}},
         0.2,
         {esc, key::f10}},
        {"a digit without Escape is a digit", {{"0", 0}, {"1", 0}}, 0, {"0", "1"}},
        {"Esc and Enter stay both", {{esc, 0}, {key::enter, 0.5}}, 0.5, {esc, key::enter}},
        {"a real function key passes", {{key::f10, 0}}, 0, {key::f10}},
    };
    for (const auto& c : cases) EXPECT_EQ(translate(c.typed, c.readAt), c.expected) << c.what;
}

TEST(EscapeDigitKeys, AHeldEscapeIsNotReadyBeforeItsSecondAndSaysWhenItIs) {
    EscapeDigitKeys keys;
    // A key in front of the Escape is not held up by it. Once "x" is taken, the Escape pushed at
    // 10 blocks the queue until 11.
    keys.push("x", 10);
    keys.push(key::escape, 10);
    EXPECT_TRUE(keys.ready(10));
    EXPECT_EQ(keys.take(10), "x");
    EXPECT_FALSE(keys.ready(10.5)) << "the Escape waits for its digit";
    EXPECT_EQ(keys.take(10.5), std::nullopt);
    EXPECT_EQ(keys.releaseTime(), 11.0);
    EXPECT_TRUE(keys.ready(11));
    EXPECT_EQ(keys.take(11), key::escape);
    EXPECT_EQ(keys.releaseTime(), std::nullopt);
}

TEST(EscapeDigitKeys, AHeldEscapeIsReadyAtTheMomentItsReleaseTimeSays) {
    // At times with fractions too: a wait that wakes at releaseTime() finds the
    // Escape ready, and never waits again for a moment already past.
    for (double at : {0.1, 43210.3, 86399.7, 1e6 + 0.123}) {
        EscapeDigitKeys keys;
        keys.push(key::escape, at);
        // Adding a second to a fractional time rounds, so ready() and releaseTime() must agree to
        // the last bit. Otherwise a wait that ends at this moment would find nothing to take.
        const double release = *keys.releaseTime();
        EXPECT_TRUE(keys.ready(release)) << at;
        EXPECT_EQ(keys.take(release), key::escape) << at;
    }
}

TEST(SizeNotice, NamesBothSizesAndFitsEveryWidthDownTo20Columns) {
    // The pairs are rows first, while the notice names columns first: {24, 80} reads "80 x 24".
    for (const auto& [rows, cols] : {std::pair{24, 80}, {25, 40}, {30, 20}, {10, 79}}) {
        const auto lines = sizeNoticeLines(rows, cols);
        std::string joined;
        for (const auto& line : lines) {
            EXPECT_LE(int(line.size()), cols) << line;
            // Joining with single blanks must give the full sentence again, which proves that
            // wrapping breaks only at blanks and loses nothing.
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, "ORVEK needs a terminal of at least 80 x 25; this one is " +
                              std::to_string(cols) + " x " + std::to_string(rows) + ".")
            << cols << " columns";
    }
    // The first line has 34 characters, so "80 x" alone would still fit into 40. The size is kept
    // in one piece, and "80 x 25;" would need 43.
    EXPECT_EQ(sizeNoticeLines(24, 40),
              (std::vector<std::string>{"ORVEK needs a terminal of at least",
                                        "80 x 25; this one is 40 x 24."}));
}

}  // namespace
}  // namespace orvek
