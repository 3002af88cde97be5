#pragma once
// What a terminal smaller than the screen shows until it is resized.
#include <string>
#include <vector>

namespace orvek {

// The notice for a terminal of `rows` x `cols`, broken at blanks into lines
// of at most `cols` characters (a word longer than that is cut).
std::vector<std::string> sizeNoticeLines(int rows, int cols);

}  // namespace orvek
