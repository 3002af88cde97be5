#pragma once
// The texts the screen routines take from their callers.
#include <string>

namespace orvek {

struct ScreenTexts {
    std::string windowTitle;
    std::string promptText;
    std::string statusLineText;
};

}  // namespace orvek
