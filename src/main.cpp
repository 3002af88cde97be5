// ORVEK on the real machine: ncurses terminal, termios ports, POSIX files.
#include "platform/real/RealPlatform.h"
#include "shell/Orvek.h"

int main() {
    orvek::RealPlatform platform;
    orvek::Orvek program(platform);
    return program.run();
}
