#pragma once

namespace orvek {

// Throws, with a one-line reason, when standard input and output are not a
// terminal that can place the cursor; writes nothing to the terminal.
void requireFullScreenTerminal();

}  // namespace orvek
