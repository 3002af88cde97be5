#pragma once
// Everything below the four functions (NAV, dump, simulator, options), in
// one bundle that their classes take.
#include "decode/Decoder.h"
#include "errors/ErrorHandling.h"
#include "input/InputSources.h"
#include "platform/Platform.h"
#include "records/Records.h"
#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

struct Context {
    Records& records;
    Platform& platform;
    EventPump& pump;
    Screen& screen;
    Keyboard& keyboard;
    Prompts& prompts;
    Tones& tones;
    ErrorHandling& errors;
    Decoder& decoder;
    InputSources& input;
};

}  // namespace orvek
