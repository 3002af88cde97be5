#pragma once
// The jumps of the program, caught only by the shell's top loop.

namespace orvek {

struct ToMainMenu {};
struct Restart {};
struct EndProgram {
    int status = 0;
};

}  // namespace orvek
