#pragma once
// OPT1: the options screen.
#include <memory>

#include "errors/ErrorHandling.h"
#include "options/ConfigurationFile.h"
#include "platform/FileSystem.h"
#include "records/Configuration.h"
#include "records/ScreenTexts.h"
#include "records/SettingsTexts.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

class OptionsMenu {
  public:
    OptionsMenu(Configuration& config, ScreenTexts& texts, SettingsTexts& shown, Screen& screen,
                Keyboard& keyboard, Prompts& prompts, Tones& tones, FileSystem& files,
                ErrorHandling& errors, ConfigurationFile& configFile);
    ~OptionsMenu();
    // Returns; the caller then tests errorFlag (6 restart, else main menu).
    void optionsMenu();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvek
