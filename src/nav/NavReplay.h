/*
 * Plays a recorded file through the same navigation record, computations and instrument screens
 * that live navigation uses. replayNavigation asks for the kind of file, has it opened and loops:
 * one line read, one key polled, one call of replayLine. All collaborators are held by reference,
 * so they must outlive this object.
 */
#pragma once
// NAV mode's replay: a capture decoded like live sentences, or a log parsed
// back into the navigation data record.
#include "decode/Decoder.h"
#include "input/InputDialogs.h"
#include "input/ReplayFile.h"
#include "nav/InstrumentsScreen.h"
#include "nav/LogReader.h"
#include "nav/NavComputations.h"
#include "nav/NavDisplay.h"
#include "nav/WaypointFile.h"
#include "records/InputState.h"
#include "records/NavData.h"
#include "records/NavState.h"
#include "records/ScreenTexts.h"
#include "runtime/EventPump.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

class NavReplay {
  public:
    NavReplay(NavData& nav, NavState& navState, InputState& input, ScreenTexts& texts,
              Screen& screen, Keyboard& keyboard, Prompts& prompts, EventPump& pump,
              Decoder& decoder, LogReader& reader, InputDialogs& dialogs, ReplayFile& replay,
              NavComputations& computations, NavDisplay& display, WaypointFile& waypoints,
              InstrumentsScreen& instruments)
        : nav_(nav),
          navState_(navState),
          input_(input),
          texts_(texts),
          screen_(screen),
          keyboard_(keyboard),
          prompts_(prompts),
          pump_(pump),
          decoder_(decoder),
          reader_(reader),
          dialogs_(dialogs),
          replay_(replay),
          computations_(computations),
          display_(display),
          waypoints_(waypoints),
          instruments_(instruments) {}

    // Ends by going to the main menu (throws ToMainMenu).
    [[noreturn]] void replayNavigation();

  private:
    // Works on the line just read. It saves the waypoint identifier before decoding, because
    // comparing it afterwards is how a new waypoint is noticed. The caller must reset errorFlag
    // before reading, or an old flag would keep statusMessage from being cleared.
    void replayLine();

    NavData& nav_;
    NavState& navState_;
    // replayType is one less than the number on the prompt: entering 1 or lower stores 0
    // (capture), 2 or higher stores 1 (log).
    InputState& input_;
    ScreenTexts& texts_;
    Screen& screen_;
    Keyboard& keyboard_;
    Prompts& prompts_;
    EventPump& pump_;
    Decoder& decoder_;
    LogReader& reader_;
    InputDialogs& dialogs_;
    ReplayFile& replay_;
    NavComputations& computations_;
    NavDisplay& display_;
    WaypointFile& waypoints_;
    InstrumentsScreen& instruments_;
};

}  // namespace orvek
