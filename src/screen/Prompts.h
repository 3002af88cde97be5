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
    // The row-24 message with its tones, blinking in the given colour, then
    // Enter; with lineEnd the message ends its line before the answer.
    void waitEnterBlinking(int foreground, bool lineEnd = false);

  private:
    Screen& screen_;
    Keyboard& keyboard_;
    Tones& tones_;
    ScreenTexts& texts_;
    const Configuration& config_;
};

}  // namespace orvek
