/*
 * Holds the records and the subsystems as plain members of one object, so that they can refer to
 * one another for as long as it lives. Declaration order is the wiring order: a part stands below
 * those its constructor takes, and destruction runs the other way, from the shell back to the
 * records.
 */
#pragma once
// What Orvek is made of, in the order the parts are built.
#include "decode/Decoder.h"
#include "dump/Dump.h"
#include "errors/ErrorHandling.h"
#include "input/InputDialogs.h"
#include "input/PortReader.h"
#include "input/PortScreens.h"
#include "input/ReplayFile.h"
#include "nav/InstrumentsScreen.h"
#include "nav/LogFile.h"
#include "nav/LogReader.h"
#include "nav/NavComputations.h"
#include "nav/NavDisplay.h"
#include "nav/NavReplay.h"
#include "nav/Navigator.h"
#include "nav/WaypointFile.h"
#include "options/ConfigurationFile.h"
#include "options/OptionsMenu.h"
#include "records/Records.h"
#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"
#include "shell/DecoderErrors.h"
#include "shell/Orvek.h"
#include "shell/Shell.h"
#include "simulate/Simulator.h"

namespace orvek {

struct Orvek::Parts {
    explicit Parts(Platform& platform);

    Platform& platform;
    // Kept in place for the whole run: a restart assigns new contents to this object, and the
    // references the other parts hold to it stay valid.
    Records records;
    Screen screen;
    Tones tones;
    EventPump pump;
    Keyboard keyboard;
    Prompts prompts;
    // Stands above the decoder and the input side because both are given it at construction.
    ErrorHandling errors;
    DecoderErrors decoderErrors;
    Decoder decoder;
    // The input side
    ReplayFile replay;
    InputDialogs dialogs;
    WaitingScreen waiting;
    DataLossScreen dataLoss;
    PortReader ports;
    // NAV mode
    NavComputations computations;
    NavDisplay display;
    WaypointFile waypoints;
    LogFile log;
    LogReader logReader;
    InstrumentsScreen instruments;
    NavReplay navReplay;
    Navigator navigator;
    // The other functions
    ConfigurationFile configFile;
    Dump dump;
    Simulator simulator;
    OptionsMenu options;
    // Last, since it takes the navigator, dump, simulator and options; it is also the first to be
    // destroyed.
    Shell shell;
};

}  // namespace orvek
