// ORVEK on the real machine: ncurses terminal, termios ports, POSIX files.
#include <cstdio>
#include <exception>

#include "platform/real/RealPlatform.h"
#include "shell/Orvek.h"

int main() {
    try {
        orvek::RealPlatform platform;
        orvek::Orvek program(platform);
        return program.run();
    } catch (const std::exception& e) {
        // Reached only when the machine itself is unusable (no terminal);
        // the platform has restored the terminal on its way out.
        std::fprintf(stderr, "orvek: %s\n", e.what());
        return 1;
    }
}
