#pragma once
// The text screen: cells, cursor, colours, viewport, and the window routine.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/CellGrid.h"

namespace orvek {

// The frame styles of a window.
enum class Border : std::uint8_t {
    none,                 // blanks in the window's colours
    single,               // single lines
    doubled,              // double lines
    doubledSides,         // double vertical, single horizontal lines
    doubledTopAndBottom,  // single vertical, double horizontal lines
};

// A window for makeWind, written with designated initialisers. The frame
// lies around the interior rows top..bottom and columns left..right; the
// interior is blanked in the frame's colours (unless given, light grey on
// black). explode opens the window from its centre outwards; shadow draws a
// black band below and to the left of it, only without explode. A title is
// shown in brackets in the middle of the top line when it fits.
struct Window {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    Border border = Border::none;
    int foreground = 7;
    int background = 0;
    bool explode = false;
    bool shadow = false;
    std::string_view title = {};
};

// The frame around the status line on row 24.
inline constexpr Window kStatusRowFrame{
    .top = 24, .left = 2, .bottom = 24, .right = 79, .border = Border::doubled};

class Screen {
  public:
    const CellGrid& grid() const { return grid_; }

    // Text output at the cursor in the current colours.
    void locate(int row, int col);
    int cursorRow() const { return grid_.cursorRow; }
    int cursorCol() const { return grid_.cursorCol; }
    // The terminal shows the cursor only where something is typed.
    void showCursor(bool visible);
    bool cursorVisible() const { return grid_.cursorVisible; }
    // Foreground 0-31 (16 and above blink); background 0-7. A negative
    // argument leaves that colour as it is.
    void color(int foreground, int background = -1);
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    // Prints the text; a line feed inside it acts as a line end. With
    // lineEnd the cursor then moves to column 1 of the next row. Moving
    // below the viewport scrolls it.
    void print(std::string_view text, bool lineEnd = false);
    // Blanks the character before the cursor and moves back onto it, also
    // from column 1 back to column 80 of the row above (line input editing).
    void eraseBack();
    // A number as an item of a line: number text and one blank.
    void printNumber(double value, bool lineEnd = false);
    // Blanks the viewport in the current colours; cursor to its first row.
    void cls();
    // Scrolling region rows top..bottom; resetViewport() makes it 1..25.
    void viewport(int top, int bottom);
    void resetViewport() { viewport(1, kRows); }
    int viewportTop() const { return viewTop_; }
    int viewportBottom() const { return viewBottom_; }

    // Writes the characters straight into the cells from (row, col) on,
    // continuing on the next row after column 80; nothing else changes.
    void writeCells(std::string_view text, int row, int col, int attribute);

    // MAKEWIND: draws the window; the cursor, the current colours and the
    // viewport stay as they are.
    void makeWind(const Window& window);

    // Runs after each drawing step of an opening window, so that the
    // terminal can show the effect (set by the program; none in tests).
    void setOpeningStep(std::function<void()> step) { openingStep_ = std::move(step); }

    void saveScreen();
    void restoreScreen();

    // The attribute byte of the current colours.
    int attribute() const;

  private:
    void putChar(unsigned char ch);
    void newLine();
    void scrollViewport();
    void touch() { ++grid_.version; }

    std::function<void()> openingStep_;
    CellGrid grid_;
    int foreground_ = 7;
    int background_ = 0;
    int viewTop_ = 1;
    int viewBottom_ = 24;
    // The last character went into column 80; the next one starts a new line.
    bool pendingWrap_ = false;

    struct Saved {
        std::array<Cell, kRows * kCols> cells{};
        int row = 1;
        int col = 1;
        bool pendingWrap = false;
    } saved_;
};

}  // namespace orvek
