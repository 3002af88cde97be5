/*
 * Plain holder of a revision text, a menu key and a number.
 */
#pragma once
#include <string>

namespace orvek {

struct ShellState {
    std::string revision;
    std::string menuKey;
    float menuChoice = 0;
};

}  // namespace orvek
