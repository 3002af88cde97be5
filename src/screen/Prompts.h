#pragma once
// The row-24 routines and the prompt window.
#include "records/Configuration.h"
#include "records/ScreenTexts.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Screen.h"

namespace orvek {

class Prompts {
  public:
    Prompts(Screen& screen, Keyboard& keyboard, Tones& tones, ScreenTexts& texts,
            const Configuration& config)
        : screen_(screen), keyboard_(keyboard), tones_(tones), texts_(texts), config_(config) {}

    void showStatusLine();
    void messageWaitEnter();
    void alarmWaitEnter();
    void openPromptWindow();

  private:
    void waitEnterBlinking(int foreground);

    Screen& screen_;
    Keyboard& keyboard_;
    Tones& tones_;
    ScreenTexts& texts_;
    const Configuration& config_;
};

}  // namespace orvek
