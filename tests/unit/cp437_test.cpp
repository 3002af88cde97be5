// Code page 437 on a Unicode terminal.
#include "common/Cp437.h"

#include <gtest/gtest.h>

namespace orvek {
namespace {

TEST(Cp437, BoxDrawingAndTextShowTheirPcGlyphs) {
    const std::pair<int, char32_t> glyphs[] = {
        {'A', U'A'}, {' ', U' '}, {'~', U'~'}, {179, U'│'}, {186, U'║'}, {191, U'┐'}, {192, U'└'},
        {196, U'─'}, {201, U'╔'}, {205, U'═'}, {213, U'╒'}, {217, U'┘'}, {218, U'┌'}, {176, U'░'},
        {219, U'█'}, {130, U'é'}, {248, U'°'}, {1, U'☺'},   {27, U'←'},  {127, U'⌂'}, {0, U' '},
    };
    for (auto [ch, cp] : glyphs) EXPECT_EQ(cp437ToUnicode(std::uint8_t(ch)), cp) << ch;
}

// Received bytes reach the terminal only as glyphs: no code is a control.
TEST(Cp437, NoCharacterBecomesATerminalControl) {
    for (int ch = 0; ch < 256; ++ch) {
        const char32_t cp = cp437ToUnicode(std::uint8_t(ch));
        EXPECT_TRUE(cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0)) << ch;
    }
}

TEST(Cp437, TypedCharactersMapBack) {
    for (int ch = 1; ch < 256; ++ch)
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(std::uint8_t(ch))), std::uint8_t(ch)) << ch;
    EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
}

}  // namespace
}  // namespace orvek
