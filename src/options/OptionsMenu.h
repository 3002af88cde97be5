#pragma once
// OPT1: the options screen.
#include "input/Context.h"
#include "options/ConfigurationFile.h"

namespace orvek {

class OptionsMenu {
public:
    OptionsMenu(Context& context, ConfigurationFile& configFile);
    ~OptionsMenu();
    // Returns; the caller then tests errorFlag (6 restart, else main menu).
    void optionsMenu();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvek
