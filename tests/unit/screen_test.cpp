// The screen model: windows, cell writes, printing, status line, save/restore.
#include "screen/Screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/World.h"

namespace orvek {
namespace {

// Rows and columns of the grid count from 1, the returned string from 0, so column 32 is index 31.
// Codes above 127 may turn negative in a plain char, which is why the tests cast border characters
// to unsigned char before comparing.
std::string rowText(const Screen& s, int r) {
    std::string t;
    for (int c = 1; c <= kCols; ++c) t += char(s.grid().at(r, c).ch);
    return t;
}

// Every drawing step writes the top line, each interior row and the bottom
// line as one run of cells, so the number of runs tells the steps apart.
std::uint64_t cellRuns(int top, int left, int bottom, int right) {
    Screen s;
    // The grid's version goes up by one for each run of cells written. Reading it after
    // construction leaves out whatever setting up the screen counted.
    const auto before = s.grid().version;
    s.makeWind({.top = top,
                .left = left,
                .bottom = bottom,
                .right = right,
                .border = Border::doubled,
                .background = 1,
                .explode = true});
    return s.grid().version - before;
}

// A step with n interior rows costs n + 2 runs. The menu box has 15 interior rows, reached by
// steps of 3, 5, up to 15, which gives 5 + 7 + ... + 17 = 77. The full frame has 21: ten steps
// give 5 + 7 + ... + 23 = 140, and the three that only widen it add 3 * 23 = 69, together 209.
TEST(MakeWind, OpeningStepsMatchTheWindowsProportions) {
    // Main menu box: 7 steps of 2k+1 interior rows (k = 1..7).
    EXPECT_EQ(cellRuns(4, 8, 18, 50), 77u);
    // Full-screen frame: 10 steps growing rows, then 3 more at 21 rows.
    EXPECT_EQ(cellRuns(2, 2, 22, 79), 209u);
}

TEST(MakeWind, MainMenuTitleStartsInColumn32) {
    Screen s;
    s.makeWind({.top = 2,
                .left = 2,
                .bottom = 22,
                .right = 79,
                .border = Border::doubled,
                .title = "ORVEK: MAIN MENU"});
    // The coordinates given to makeWind are those of the interior, and the frame lies one cell
    // outside, here on rows 1 and 23 and columns 1 and 80. The title with its brackets takes 18 of
    // the 80 columns, which leaves 31 on each side.
    const std::string top = rowText(s, 1);
    EXPECT_EQ(top.find('['), 31u);
    EXPECT_EQ(top.substr(31, 18), "[ORVEK: MAIN MENU]");
    EXPECT_EQ((unsigned char)top[0], 201);
    EXPECT_EQ((unsigned char)top[79], 187);
    EXPECT_EQ((unsigned char)rowText(s, 23)[0], 200);
}

TEST(MakeWind, TitlesThatDoNotFitAreLeftOut) {
    struct Case {
        std::string title;
        bool shown;
    };
    // Interior width 10: a title of up to 7 characters fits.
    for (const Case& c : {Case{"", false}, Case{"ABCDEFG", true}, Case{"ABCDEFGH", false}}) {
        Screen s;
        s.makeWind({.top = 3,
                    .left = 3,
                    .bottom = 5,
                    .right = 12,
                    .border = Border::single,
                    .title = c.title});
        // Cuts out the frame's top line, columns 2 to 13 of row 2. The seven-letter title takes 9
        // of its 12 cells, and of the 3 left over one goes before it and two after.
        const std::string top = rowText(s, 2).substr(1, 12);
        EXPECT_EQ(top.find('[') != std::string::npos, c.shown) << c.title;
        if (c.title.size() == 7) {
            // Exactly width - 3: "[" at position 2, one fill and the corner stay.
            EXPECT_EQ(top.substr(1, 9), "[ABCDEFG]");
            EXPECT_EQ((unsigned char)top[0], 218);
            EXPECT_EQ((unsigned char)top[10], 196);
            EXPECT_EQ((unsigned char)top[11], 191);
        }
    }
}

TEST(MakeWind, BorderStyles) {
    struct Case {
        Border style;
        int topLeft, top, topRight, side, bottomLeft, bottom, bottomRight;
    };
    for (const Case& c : {Case{Border::none, ' ', ' ', ' ', ' ', ' ', ' ', ' '},
                          Case{Border::single, 218, 196, 191, 179, 192, 196, 217},
                          Case{Border::doubled, 201, 205, 187, 186, 200, 205, 188},
                          Case{Border::doubledSides, 214, 196, 183, 186, 211, 196, 189},
                          Case{Border::doubledTopAndBottom, 213, 205, 184, 179, 212, 205, 190}}) {
        Screen s;
        // Fills row 4 first, so that blanks written by makeWind can be told from cells it did not
        // touch. With Border::none the side cell must still turn from 'x' to a blank: a window
        // without a border covers the same area as one with a border.
        s.writeCells(std::string(80, 'x'), 4, 1, 7);
        s.makeWind({.top = 4,
                    .left = 4,
                    .bottom = 4,
                    .right = 8,
                    .border = c.style,
                    .foreground = 14,
                    .background = 1});
        const auto& g = s.grid();
        EXPECT_EQ(g.at(3, 3).ch, c.topLeft) << int(c.style);
        EXPECT_EQ(g.at(3, 5).ch, c.top) << int(c.style);
        EXPECT_EQ(g.at(3, 9).ch, c.topRight) << int(c.style);
        EXPECT_EQ(g.at(4, 3).ch, c.side) << int(c.style);
        EXPECT_EQ(g.at(4, 6).ch, ' ') << int(c.style);  // interior blanked
        EXPECT_EQ(g.at(5, 3).ch, c.bottomLeft) << int(c.style);
        EXPECT_EQ(g.at(5, 5).ch, c.bottom) << int(c.style);
        EXPECT_EQ(g.at(5, 9).ch, c.bottomRight) << int(c.style);
        // The background is in the high four bits and the foreground in the low four: 1 and 14
        // give 0x1E.
        EXPECT_EQ(g.at(4, 6).attr, 0x1E) << int(c.style);
        EXPECT_EQ(g.at(4, 10).ch, 'x') << "outside the window";
    }
}

TEST(MakeWind, ShadowBandLeftAndBelow) {
    Screen s;
    // 2000 characters fill all 25 rows of 80, so any cell that is no longer 'x' was written by the
    // window or its shadow.
    s.writeCells(std::string(2000, 'x'), 1, 1, 0x07);
    s.makeWind({.top = 4,
                .left = 6,
                .bottom = 6,
                .right = 10,
                .border = Border::single,
                .background = 1,
                .shadow = true});
    const auto& g = s.grid();
    // The window covers rows 3..7, columns 5..11.
    EXPECT_EQ(g.at(3, 3).ch, 'x');  // no shadow beside the top line
    // The shadow is the window's outline moved two columns left and one row down: columns 3 to 9,
    // rows 4 to 8. The window hides the rest of it, leaving two columns at the left and one row
    // below.
    for (int r = 4; r <= 8; ++r) {
        EXPECT_EQ(g.at(r, 3), (Cell{' ', 0})) << r;
        EXPECT_EQ(g.at(r, 4), (Cell{' ', 0})) << r;
    }
    EXPECT_EQ(g.at(8, 9), (Cell{' ', 0}));
    EXPECT_EQ(g.at(8, 10).ch, 'x');  // the band below ends two columns short
    EXPECT_EQ(g.at(9, 5).ch, 'x');

    Screen exploding;
    exploding.writeCells(std::string(2000, 'x'), 1, 1, 0x07);
    exploding.makeWind({.top = 4,
                        .left = 6,
                        .bottom = 6,
                        .right = 10,
                        .border = Border::single,
                        .background = 1,
                        .explode = true,
                        .shadow = true});
    EXPECT_EQ(exploding.grid().at(8, 4).ch, 'x') << "no shadow with the opening effect";
}

TEST(MakeWind, LeavesCursorColoursAndViewportAlone) {
    Screen s;
    // The cursor position and colours differ from those used for the window, so a value that
    // makeWind changed and did not put back would show.
    s.locate(20, 30);
    s.color(14, 2);
    s.makeWind({.top = 2,
                .left = 2,
                .bottom = 22,
                .right = 79,
                .border = Border::doubled,
                .background = 1,
                .explode = true,
                .title = "T"});
    EXPECT_EQ(s.cursorRow(), 20);
    EXPECT_EQ(s.cursorCol(), 30);
    EXPECT_EQ(s.foreground(), 14);
    EXPECT_EQ(s.background(), 2);
    EXPECT_EQ(s.viewportBottom(), 24);
}

TEST(WriteCells, RunsPastColumn80IntoTheNextRow) {
    Screen s;
    s.locate(7, 7);
    // Columns 78 to 80 take "ABC" and the rest goes on in column 1 of row 4. The cursor set before
    // the call stays where it was, as cells are written without it.
    s.writeCells("ABCDE", 3, 78, 0x4F);
    EXPECT_EQ(rowText(s, 3).substr(77), "ABC");
    EXPECT_EQ(rowText(s, 4).substr(0, 2), "DE");
    EXPECT_EQ(s.grid().at(4, 2).attr, 0x4F);
    EXPECT_EQ(s.cursorRow(), 7);
    s.writeCells("ZZ", 25, 80, 7);  // past the last cell: dropped, no scrolling
    EXPECT_EQ(s.grid().at(25, 80).ch, 'Z');
}

TEST(Print, LineFeedsScrollTheViewportOnly) {
    Screen s;
    s.writeCells("STATUS", 25, 1, 7);
    // Row 25 is outside the viewport, so both cls and the scrolling below must leave its text in
    // place.
    s.viewport(2, 4);
    s.cls();
    // Three rows get four lines, so the last line feed pushes "one" out at the top. The row that
    // comes free must be blanked, or "four" written over "three" would read "foure".
    s.print("one\ntwo\nthree\nfour");
    EXPECT_EQ(rowText(s, 2).substr(0, 5), "two  ");
    EXPECT_EQ(rowText(s, 3).substr(0, 5), "three");
    EXPECT_EQ(rowText(s, 4).substr(0, 5), "four ");
    EXPECT_EQ(rowText(s, 25).substr(0, 6), "STATUS");
    // A foreground of 16 or more means blinking: 28 is 16 + 12, which sets the top bit 0x80 and
    // keeps colour 12. Background 1 adds 0x10.
    s.color(28, 1);
    EXPECT_EQ(s.attribute(), 0x80 | 0x10 | 12);
}

TEST(Print, NumbersAsItemsOfALine) {
    Screen s;
    s.locate(1, 1);
    // A number prints with a place for its sign, a blank if it is not negative, and a blank after
    // it. A zero before the point is left out, so "-.25 " and " 30 " stand side by side.
    s.printNumber(-0.25);
    s.printNumber(30);
    EXPECT_EQ(rowText(s, 1).substr(0, 10), "-.25  30  ");
}

TEST(SaveRestore, BringsBackCellsAndCursor) {
    Screen s;
    s.print("hello");
    s.locate(5, 6);
    s.saveScreen();
    s.cls();
    s.makeWind(
        {.top = 2, .left = 2, .bottom = 22, .right = 79, .border = Border::doubled, .title = "X"});
    s.locate(20, 20);
    s.restoreScreen();
    EXPECT_EQ(rowText(s, 1).substr(0, 5), "hello");
    EXPECT_EQ(s.cursorRow(), 5);
    EXPECT_EQ(s.cursorCol(), 6);
}

TEST(SaveRestore, AFullRowStillWrapsAfterTheRestore) {
    Screen s;
    s.locate(3, 1);
    // The 80th character fills the row, but the move to the next row waits until another character
    // comes. That pending wrap is part of the cursor's state and has to be saved with it;
    // otherwise "X" would land on row 3.
    s.print(std::string(80, 'a'));
    s.saveScreen();
    s.locate(20, 20);
    s.restoreScreen();
    s.print("X");
    EXPECT_EQ(rowText(s, 3), std::string(80, 'a'));
    EXPECT_EQ(rowText(s, 4)[0], 'X');
}

TEST(StatusLine, CutAndPaddedTo70OnRow24) {
    for (const std::string& text : {std::string(80, 'a'), std::string()}) {
        test::World w;
        auto& p = w.parts();
        w.records().texts.statusLineText = text;
        p.prompts.showStatusLine();
        // The stored text itself is brought to 70 characters, not just what is drawn, so code that
        // reads the record afterwards sees the cut or padded form.
        EXPECT_EQ(w.records().texts.statusLineText.size(), 70u);
        // Index 4 is column 5, so the text fills columns 5 to 74. The blank checked next, in
        // column 75, shows that nothing of the 80-letter text ran over.
        EXPECT_EQ(w.row(24).substr(4, 70), std::string(70, text.empty() ? ' ' : 'a'));
        EXPECT_EQ(w.row(24)[74], ' ');
        EXPECT_EQ(w.attr(24, 5), 0x70);
        EXPECT_EQ(p.screen.foreground(), 7);
        EXPECT_EQ(p.screen.background(), 0);
    }
}

TEST(AlarmLine, BlinksRedOnlyWithColourDisplay) {
    for (double colour : {1.0, 2.0}) {
        test::World w;
        auto& p = w.parts();
        w.config().colorDisplay = colour;
        w.records().texts.statusLineText = " 30 SEC DATA LOSS";
        // Enter has to be queued beforehand, because alarmWaitEnter does not return until it reads
        // it.
        w.platform.typeKey(key::enter);
        p.prompts.alarmWaitEnter();
        // Both cases set the blink bit 0x80. The colour is 12 when colorDisplay is 1 and plain 7
        // when it is 2.
        EXPECT_EQ(w.attr(24, 5), colour == 1 ? 0x80 | 12 : 0x80 | 7);
        EXPECT_EQ(w.countTones(1500), 1);
    }
}

}  // namespace
}  // namespace orvek
