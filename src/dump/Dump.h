#pragma once
// DUMPIT3: every received line to the screen, optionally captured to a file.
#include "input/Context.h"

namespace orvek {

class Dump {
public:
    explicit Dump(Context& context);
    ~Dump();
    // Returns; the caller then tests errorFlag (6 restart, else main menu).
    // The space bar on the waiting screen goes to the main menu directly.
    void dumpAndCapture();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvek
