#pragma once
// All program-wide records, created afresh for every run (and every test).
#include "records/Configuration.h"
#include "records/InputState.h"
#include "records/Instruments.h"
#include "records/NavData.h"
#include "records/NavState.h"
#include "records/ScreenTexts.h"
#include "records/SettingsTexts.h"
#include "records/ShellState.h"

namespace orvek {

struct Records {
    Configuration config;
    NavData nav;
    NavState navState;
    InputState input;
    ScreenTexts texts;
    SettingsTexts settingsTexts;
    ShellState shell;
    Instruments instruments;
};

}  // namespace orvek
