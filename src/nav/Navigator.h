#pragma once
// NAV mode: entry, the live loop and its refresh; replay is NavReplay's.
#include "decode/Decoder.h"
#include "errors/ErrorHandling.h"
#include "input/PortReader.h"
#include "input/PortScreens.h"
#include "nav/InstrumentsScreen.h"
#include "nav/LogFile.h"
#include "nav/NavComputations.h"
#include "nav/NavDisplay.h"
#include "nav/NavReplay.h"
#include "nav/WaypointFile.h"
#include "records/Configuration.h"
#include "records/InputState.h"
#include "records/NavData.h"
#include "records/NavState.h"
#include "records/ScreenTexts.h"
#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

class Navigator {
  public:
    Navigator(const Configuration& config, NavData& nav, NavState& navState, InputState& input,
              ScreenTexts& texts, Screen& screen, Keyboard& keyboard, Prompts& prompts,
              Tones& tones, EventPump& pump, ErrorHandling& errors, Decoder& decoder,
              PortReader& ports, WaitingScreen& waiting, NavComputations& computations,
              NavDisplay& display, WaypointFile& waypoints, LogFile& log, NavReplay& replay,
              InstrumentsScreen& instruments);

    // Ends by going to the main menu (throws ToMainMenu).
    [[noreturn]] void navigate();

  private:
    [[noreturn]] void liveLoop();
    void followChanges();
    void refreshNavScreen();
    void switchScreen();

    bool logging() const { return navState_.logIntervalSeconds > 0; }
    void startLogTimer();
    // Runs the step with the log timer held (when logging); a firing that
    // fell into the hold is served right after it.
    template <class Step>
    void withLogTimerHeld(Step&& step);
    [[noreturn]] void leave();

    const Configuration& config_;
    NavData& nav_;
    NavState& navState_;
    InputState& input_;
    ScreenTexts& texts_;
    Screen& screen_;
    Keyboard& keyboard_;
    Prompts& prompts_;
    Tones& tones_;
    EventPump& pump_;
    ErrorHandling& errors_;
    Decoder& decoder_;
    PortReader& ports_;
    WaitingScreen& waiting_;
    NavComputations& computations_;
    NavDisplay& display_;
    WaypointFile& waypoints_;
    LogFile& log_;
    NavReplay& replay_;
    InstrumentsScreen& instruments_;
};

}  // namespace orvek
