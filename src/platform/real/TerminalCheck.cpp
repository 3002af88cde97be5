#include "platform/real/TerminalCheck.h"

// term.h defines macros for every capability name; it stays in this file.
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace orvek {

// Refuses, before anything is written, a terminal the program cannot work
// with: none at all (a script, cron, a service), or one without cursor
// addressing. The terminal is left exactly as it was.
void requireFullScreenTerminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("needs a terminal, and standard input or output is not one");
    const char* term = std::getenv("TERM");
    if (!term || !*term) throw std::runtime_error("needs a terminal type, and TERM is not set");
    int status = 0;
    if (setupterm(term, STDOUT_FILENO, &status) != OK)
        throw std::runtime_error(std::string("the terminal type \"") + term +
                                 "\" (TERM) is not known here");
    const char* cup = tigetstr("cup");
    const bool addressable = cup && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!addressable)
        throw std::runtime_error(std::string("the terminal type \"") + term +
                                 "\" (TERM) cannot place the cursor; a full-screen "
                                 "terminal is needed");
}

}  // namespace orvek
