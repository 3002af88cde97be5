/*
 * Runs the program until it ends or its key script is used up, and reads the resulting text,
 * attributes and tones back for the tests.
 */
#include "support/World.h"

namespace orvek::test {

std::optional<int> World::run() {
    try {
        return program.run();
    } catch (const sim::ScriptExhausted&) {
        return std::nullopt;
    }
}

std::string World::row(int r) const {
    const CellGrid& grid = program.parts().screen.grid();
    std::string text;
    // Columns count from 1 but the string from 0, so column 10 ends up at index 9.
    for (int c = 1; c <= kCols; ++c) text += char(grid.at(r, c).ch);
    return text;
}

bool World::screenHas(const std::string& text) const {
    for (int r = 1; r <= kRows; ++r)
        if (row(r).find(text) != std::string::npos) return true;
    return false;
}

int World::attr(int r, int c) const {
    return program.parts().screen.grid().at(r, c).attr;
}

int World::countTones(int hertz) const {
    int n = 0;
    for (const auto& t : platform.tones()) n += t.hertz == hertz;
    return n;
}

}  // namespace orvek::test
