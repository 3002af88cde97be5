#pragma once
// What Orvek is made of, in the order the parts are built.
#include "decode/Decoder.h"
#include "dump/Dump.h"
#include "errors/ErrorHandling.h"
#include "input/Context.h"
#include "input/InputSources.h"
#include "nav/Navigator.h"
#include "options/ConfigurationFile.h"
#include "options/OptionsMenu.h"
#include "records/Records.h"
#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"
#include "shell/Orvek.h"
#include "shell/Shell.h"
#include "simulate/Simulator.h"

namespace orvek {

struct Orvek::Parts {
    explicit Parts(Platform& platform);

    Platform& platform;
    Records records;
    Screen screen;
    Tones tones;
    EventPump pump;
    Keyboard keyboard;
    Prompts prompts;
    ErrorHandling errors;
    Decoder decoder;
    InputSources input;
    Context context;
    ConfigurationFile configFile;
    Navigator navigator;
    Dump dump;
    Simulator simulator;
    OptionsMenu options;
    Shell shell;
};

}  // namespace orvek
