#pragma once
// The port side's two screens: waiting for a receiver to start talking, and
// the data-loss alarm when it stops.
#include "input/PortReader.h"
#include "platform/Clock.h"
#include "records/Configuration.h"
#include "records/InputState.h"
#include "records/ScreenTexts.h"
#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

class WaitingScreen {
  public:
    WaitingScreen(const Configuration& config, InputState& input, ScreenTexts& texts,
                  Screen& screen, Keyboard& keyboard, EventPump& pump)
        : config_(config),
          input_(input),
          texts_(texts),
          screen_(screen),
          keyboard_(keyboard),
          pump_(pump) {}

    // Returns once characters have arrived on the (open) port, with the
    // screen cleared; the space bar goes to the main menu instead.
    void waitForData();

  private:
    const Configuration& config_;
    InputState& input_;
    ScreenTexts& texts_;
    Screen& screen_;
    Keyboard& keyboard_;
    EventPump& pump_;
};

class DataLossScreen : public DataLossAlarm {
  public:
    DataLossScreen(const Configuration& config, ScreenTexts& texts, Screen& screen,
                   Prompts& prompts, Tones& tones, EventPump& pump, Clock& clock)
        : config_(config),
          texts_(texts),
          screen_(screen),
          prompts_(prompts),
          tones_(tones),
          pump_(pump),
          clock_(clock) {}

    // The alarm of NAV mode; ends at the main menu.
    [[noreturn]] void dataLossAlarm() override;
    // Its first half, also the dump's: log timer off, whole screen, bells and
    // tones, and the message in statusLineText.
    void announceDataLoss();

  private:
    const Configuration& config_;
    ScreenTexts& texts_;
    Screen& screen_;
    Prompts& prompts_;
    Tones& tones_;
    EventPump& pump_;
    Clock& clock_;
};

}  // namespace orvek
