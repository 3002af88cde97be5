/*
 * Draws text and windows into an in-memory grid of cells. print works through putChar and newLine
 * with the current colours, cursor and viewport, while makeWind goes through writeCells and uses
 * none of them. touch raises the grid's version, and the event pump presents only when that number
 * has changed. After a character in column 80 the cursor stays there with pendingWrap_ set, so
 * code that moves the cursor must also settle that flag.
 */
#include "screen/Screen.h"

#include <algorithm>
#include <string>

#include "common/NumberText.h"
#include "common/Rounding.h"

namespace orvek {

namespace {

struct BorderChars {
    Border border;
    unsigned char topLeft, horizontalTop, topRight, vertical, bottomLeft, horizontalBottom,
        bottomRight;
};

constexpr BorderChars kBorders[] = {
    {Border::none, ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {Border::single, 218, 196, 191, 179, 192, 196, 217},
    {Border::doubled, 201, 205, 187, 186, 200, 205, 188},
    {Border::doubledSides, 214, 196, 183, 186, 211, 196, 189},
    {Border::doubledTopAndBottom, 213, 205, 184, 179, 212, 205, 190},
};

const BorderChars& borderChars(Border border) {
    for (const BorderChars& b : kBorders)
        if (b.border == border) return b;
    // The first entry is the fallback for a style not in the table, so keep none there.
    return kBorders[0];
}

std::string frameLine(unsigned char left, unsigned char fill, unsigned char right, int width) {
    // The width counts the interior only: 76 gives a line of 78 with its two ends.
    std::string line(static_cast<std::size_t>(width + 2), static_cast<char>(fill));
    line.front() = static_cast<char>(left);
    line.back() = static_cast<char>(right);
    return line;
}

}  // namespace

void Screen::showCursor(bool visible) {
    if (grid_.cursorVisible == visible) return;
    grid_.cursorVisible = visible;
    touch();
}

void Screen::locate(int row, int col) {
    grid_.cursorRow = std::clamp(row, 1, kRows);
    grid_.cursorCol = std::clamp(col, 1, kCols);
    pendingWrap_ = false;
    touch();
}

void Screen::color(int foreground, int background) {
    if (foreground >= 0) foreground_ = foreground & 31;
    if (background >= 0) background_ = background & 7;
}

int Screen::attribute() const {
    // Blink moves from foreground bit 4 to bit 7: foreground 23 on background 1 gives 0x10 + 0x07
    // + 0x80 = 0x97.
    return ((background_ & 7) << 4) | (foreground_ & 15) | (foreground_ >= 16 ? 0x80 : 0);
}

void Screen::print(std::string_view text, bool lineEnd) {
    for (char c : text) {
        if (c == '\n')
            newLine();
        else
            putChar(static_cast<unsigned char>(c));
    }
    if (lineEnd) newLine();
    touch();
}

void Screen::eraseBack() {
    if (pendingWrap_) {
        pendingWrap_ = false;  // the cursor still stands on the last character
    } else if (grid_.cursorCol > 1) {
        --grid_.cursorCol;
    } else if (grid_.cursorRow > viewTop_) {
        --grid_.cursorRow;
        grid_.cursorCol = kCols;
    } else {
        // At the viewport's first row and column 1 there is nothing to go back to.
        return;
    }
    grid_.at(grid_.cursorRow, grid_.cursorCol) = Cell{' ', static_cast<std::uint8_t>(attribute())};
    touch();
}

void Screen::printNumber(double value, bool lineEnd) {
    print(numberText(value) + " ", lineEnd);
}

void Screen::putChar(unsigned char ch) {
    // Wrapping this late lets a full 80-column line stand on the viewport's last row without
    // scrolling it.
    if (pendingWrap_) newLine();
    grid_.at(grid_.cursorRow, grid_.cursorCol) = Cell{ch, static_cast<std::uint8_t>(attribute())};
    if (grid_.cursorCol == kCols)
        pendingWrap_ = true;  // the cursor wraps when the next character comes
    else
        ++grid_.cursorCol;
}

void Screen::newLine() {
    // A line end after column 80 counts once: 80 characters and a line end move down one row, not
    // two.
    pendingWrap_ = false;
    grid_.cursorCol = 1;
    // Only the viewport's last row scrolls. Below it, where locate may put the cursor, a line end
    // moves down, and on the grid's last row it just returns to column 1.
    if (grid_.cursorRow == viewBottom_) {
        scrollViewport();
    } else if (grid_.cursorRow < kRows) {
        ++grid_.cursorRow;
    }
}

void Screen::scrollViewport() {
    auto row = [&](int r) { return grid_.cells.begin() + (r - 1) * kCols; };
    // The target begins before the source, so this forward copy may overlap. With viewport 1 to
    // 24, rows 2 to 24 land on 1 to 23 and row 24 is blanked.
    std::copy(row(viewTop_ + 1), row(viewBottom_ + 1), row(viewTop_));
    std::fill(row(viewBottom_), row(viewBottom_ + 1),
              Cell{' ', static_cast<std::uint8_t>(attribute())});
}

void Screen::cls() {
    auto first = grid_.cells.begin() + (viewTop_ - 1) * kCols;
    auto last = grid_.cells.begin() + viewBottom_ * kCols;
    std::fill(first, last, Cell{' ', static_cast<std::uint8_t>(attribute())});
    grid_.cursorRow = viewTop_;
    grid_.cursorCol = 1;
    pendingWrap_ = false;
    touch();
}

void Screen::viewport(int top, int bottom) {
    viewTop_ = std::clamp(top, 1, kRows);
    // A bottom above the top gives a viewport of one row, so the scroll and clear ranges are never
    // inverted.
    viewBottom_ = std::clamp(bottom, viewTop_, kRows);
    if (grid_.cursorRow < viewTop_ || grid_.cursorRow > viewBottom_) {
        grid_.cursorRow = viewTop_;
        grid_.cursorCol = 1;
        pendingWrap_ = false;
    }
}

void Screen::writeCells(std::string_view text, int row, int col, int attribute) {
    const long start = static_cast<long>(row - 1) * kCols + (col - 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long index = start + static_cast<long>(i);
        // Skips instead of stopping, so a text starting before the first cell still shows its
        // later part.
        if (index < 0 || index >= kRows * kCols) continue;
        grid_.cells[static_cast<std::size_t>(index)] =
            Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(attribute)};
    }
    if (!text.empty()) touch();
}

void Screen::makeWind(const Window& window) {
    // The foreground is added as it stands and must be 0 to 15; 16 would raise the background
    // here, not blink as in color().
    const int attr = ((window.background & 7) * 16 + window.foreground) & 0xFF;
    const BorderChars& b = borderChars(window.border);
    const std::string_view title = window.title;

    auto draw = [&](int t, int l, int bottom, int r, bool withShadow) {
        const int w = r - l + 1;
        std::string top = frameLine(b.topLeft, b.horizontalTop, b.topRight, w);
        const std::string middle = frameLine(b.vertical, ' ', b.vertical, w);
        const std::string base = frameLine(b.bottomLeft, b.horizontalBottom, b.bottomRight, w);
        const int n = static_cast<int>(title.size());
        if (n > 0 && n <= w - 3) {
            // Centres the title with its brackets: for w = 76 and 10 letters, 67 / 2 = 33.5 rounds
            // to 34, so '[' is at index 33, the title at 34 to 43 and ']' at 44.
            const int p = static_cast<int>(roundHalfEven((w + 1 - n) / 2.0));
            const auto at = static_cast<std::size_t>(p);
            top[at - 1] = '[';
            top.replace(at, title.size(), title);
            top[at + title.size()] = ']';
        }
        if (withShadow) {
            const std::string blanks(static_cast<std::size_t>(w + 2), ' ');
            // Drawn before the frame, which then covers most of it. What remains is two columns on
            // the left and one row below.
            for (int row = t; row <= bottom + 2; ++row) writeCells(blanks, row, l - 3, 0);
        }
        writeCells(top, t - 1, l - 1, attr);
        for (int row = t; row <= bottom; ++row) writeCells(middle, row, l - 1, attr);
        writeCells(base, bottom + 1, l - 1, attr);
    };

    const int topRow = window.top, leftCol = window.left;
    const int bottomRow = window.bottom, rightCol = window.right;
    // An inverted rectangle cannot grow into its target: draw it at once.
    if (!window.explode || topRow > bottomRow || leftCol > rightCol) {
        draw(topRow, leftCol, bottomRow, rightCol, !window.explode && window.shadow);
        return;
    }
    // Both sides start at the middle: columns 10 to 20 give l = r = 15, then 12 and 18, then 10
    // and 20.
    int l = leftCol + (rightCol - leftCol) / 2;
    int r = rightCol - (rightCol - leftCol) / 2;
    int t = topRow + (bottomRow - topRow) / 2;
    int bottom = bottomRow - (bottomRow - topRow) / 2;
    do {
        // The clamp makes each edge land exactly on its target, which the loop's end condition
        // needs.
        if (leftCol < l) l = std::max(l - 3, leftCol);
        if (rightCol > r) r = std::min(r + 3, rightCol);
        if (topRow < t) --t;
        if (bottomRow > bottom) ++bottom;
        draw(t, l, bottom, r, false);
        if (openingStep_) openingStep_();
    } while (l != leftCol || r != rightCol || t != topRow || bottom != bottomRow);
}

// There is one slot, so a second save replaces the first. Colours, viewport and cursor visibility
// are not kept.
void Screen::saveScreen() {
    saved_.row = grid_.cursorRow;
    saved_.col = grid_.cursorCol;
    saved_.pendingWrap = pendingWrap_;
    saved_.cells = grid_.cells;
}

void Screen::restoreScreen() {
    // Only the cells are copied back, not the whole grid, because the version must move forward
    // for the restored screen to be presented.
    grid_.cells = saved_.cells;
    grid_.cursorRow = saved_.row;
    grid_.cursorCol = saved_.col;
    pendingWrap_ = saved_.pendingWrap;
    touch();
}

}  // namespace orvek
