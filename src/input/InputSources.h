#pragma once
// Sentences in and out: serial ports, the wait for data, the data-loss timer,
// redrive, file replay with its delay, the input file prompt.
#include <functional>
#include <optional>
#include <string>

#include "errors/ErrorHandling.h"
#include "platform/Platform.h"
#include "records/Records.h"
#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

class InputSources {
  public:
    InputSources(Records& records, Platform& platform, EventPump& pump, Screen& screen,
                 Keyboard& keyboard, Prompts& prompts, Tones& tones, ErrorHandling& errors);

    void openPorts();
    void closePorts();
    void waitForData();
    void readPortSentence();
    void readFileSentence();
    void replayDelay();
    void promptInputFile();

    // The data-loss alarm; ends at the main menu (also used by the dump).
    [[noreturn]] void dataLossAlarm();

  private:
    // When the data-loss timer started now runs out; none when it is off.
    std::optional<double> dataLossDeadline();
    // Waits, serving events, until `ready` holds; a deadline passing first
    // is data loss. A failing device is tried again after a pause.
    void awaitPort(std::optional<double> deadline, int block, const std::function<bool()>& ready);
    void redriveLine();

    Records& records_;
    Platform& platform_;
    EventPump& pump_;
    Screen& screen_;
    Keyboard& keyboard_;
    Prompts& prompts_;
    Tones& tones_;
    ErrorHandling& errors_;
};

// A line is a sentence when its first comma stands at position 7 or later.
bool passesSentenceFilter(const std::string& line);

}  // namespace orvek
