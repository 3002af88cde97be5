/*
 * Wraps the notice greedily: a piece joins the current line while it fits with its blank,
 * otherwise that line is stored and a new one begins. The row count appears in the text but does
 * not limit the lines.
 */
#include "platform/SizeNotice.h"

#include "platform/CellGrid.h"

namespace orvek {

namespace {
std::string size(int cols, int rows) {
    return std::to_string(cols) + " x " + std::to_string(rows);
}
}  // namespace

std::vector<std::string> sizeNoticeLines(int rows, int cols) {
    // A size stays on one line, so that it reads as one.
    const std::vector<std::string> pieces = {"ORVEK", "needs", "a",     "terminal",
                                             "of",    "at",    "least", size(kCols, kRows) + ";",
                                             "this",  "one",   "is",    size(cols, rows) + "."};
    // At least 1, since a negative width would convert to a huge one.
    const std::size_t width = cols > 0 ? std::size_t(cols) : 1;
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& piece : pieces) {
        // At width 10, "ORVEK needs" would take 5 + 1 + 5 = 11, so "needs" starts a new line.
        if (!line.empty() && line.size() + 1 + piece.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += piece.substr(0, width);
    }
    lines.push_back(line);
    return lines;
}

}  // namespace orvek
