#pragma once
// The 80 x 25 text screen as cells of code page 437 characters and attributes.
#include <array>
#include <cstdint>

namespace orvek {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
    bool operator==(const Cell&) const = default;
};

struct CellGrid {
    std::array<Cell, kRows * kCols> cells{};
    int cursorRow = 1;  // 1-based
    int cursorCol = 1;
    // Shown only while a line or a number is typed.
    bool cursorVisible = false;
    // Bumped on every change, so a view can tell whether it is up to date.
    std::uint64_t version = 0;

    Cell& at(int row, int col) { return cells[(row - 1) * kCols + (col - 1)]; }
    const Cell& at(int row, int col) const { return cells[(row - 1) * kCols + (col - 1)]; }
};

}  // namespace orvek
