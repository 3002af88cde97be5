// Escape sequences no terminal description knows: read to their final byte
// (CSI and SS3 forms, the Linux console's ESC [ [ x), never further, and an
// Escape with anything else after it is no sequence at all.
#include <gtest/gtest.h>

#include <string>

#include "platform/EscapeSequence.h"

namespace orvek {
namespace {

// How many characters after the Escape the sequence takes, and what became
// of the character after them: "done" (the sequence ended at its final
// byte), "alone" (no sequence: the Escape stands alone) or "outside" (the
// sequence ended before it).
struct Outcome {
    std::size_t taken;
    std::string end;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.taken << " " << o.end;
}

Outcome feed(const std::u32string& after) {
    EscapeSequence sequence;
    for (std::size_t i = 0; i < after.size(); ++i) {
        switch (sequence.take(after[i])) {
            case EscapeSequence::Step::more:
                continue;
            case EscapeSequence::Step::done:
                return {i + 1, "done"};
            case EscapeSequence::Step::notSequence:
                return {i, "alone"};
            case EscapeSequence::Step::outside:
                return {i, "outside"};
        }
    }
    return {after.size(), "more"};
}

TEST(EscapeSequence, IsReadToItsFinalByteAndNoFurther) {
    struct Case {
        const char* what;
        std::u32string after;  // what follows the Escape
        Outcome expected;
    } cases[] = {
        {"F10 as CSI 21 ~, then a 2", U"[21~2", {4, "done"}},
        {"an arrow, then Enter", U"[A\r", {2, "done"}},
        {"Ctrl-Up CSI 1;5A", U"[1;5Ax", {5, "done"}},
        {"an intermediate byte", U"[1 qz", {4, "done"}},
        {"SS3 F1", U"OP1", {2, "done"}},
        {"SS3 with a modifier", U"O2Q", {3, "done"}},
        {"the Linux console's F1", U"[[A1", {3, "done"}},
        {"Escape and a digit", U"1", {0, "alone"}},
        {"Escape and a letter", U"x", {0, "alone"}},
        {"Escape Escape", U"\x1b[A", {0, "alone"}},
        {"a control character ends a CSI", U"[12\r", {3, "outside"}},
        {"a control character ends an SS3", U"O\r", {1, "outside"}},
        {"an unended CSI", U"[123", {4, "more"}},
        {"a CSI too long is cut off", U"[" + std::u32string(40, U'1'), {32, "outside"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(feed(c.after), c.expected);
    }
}

}  // namespace
}  // namespace orvek
