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

// The block numbers the error screens show for the port steps of a function.
struct PortBlocks {
    int open;
    int wait;
    int read;
    int redrive;
};
inline constexpr PortBlocks kSerialInputBlocks{170, 180, 190, 200};

class InputSources {
  public:
    InputSources(Records& records, Platform& platform, EventPump& pump, Screen& screen,
                 Keyboard& keyboard, Prompts& prompts, Tones& tones, ErrorHandling& errors);

    void openPorts(const PortBlocks& blocks = kSerialInputBlocks);
    void closePorts();
    void waitForData();
    void readPortSentence();
    void readFileSentence();
    void replayDelay();
    void promptInputFile();
    // The prompt window (under the caller's windowTitle) with the append
    // question: A (either case) appends, N or an empty answer writes the
    // file anew, any other answer opens nothing.
    std::optional<FileMode> askAppendOrNew();
    // Whether dataFile is used up; a failing test counts as the end.
    bool dataFileAtEnd(int block);

    enum class PortLine { read, dataLoss, leave };
    // The next line from portStream into currentSentence, unfiltered and
    // forwarded by redrive, within the data-loss timer. `leave` when the
    // active unit's handler asked for the menu or a restart (errorFlag 5, 6).
    PortLine readPortLine(const PortBlocks& blocks = kSerialInputBlocks);

    // The data-loss alarm; ends at the main menu.
    [[noreturn]] void dataLossAlarm();
    // Its first half: log timer off, whole screen, bells and tones, and the
    // message in statusLineText.
    void announceDataLoss();

  private:
    enum class Wait { ready, timedOut, leave };
    // When the data-loss timer started now runs out; none when it is off.
    std::optional<double> dataLossDeadline();
    // Waits, serving events, until `ready` holds or the deadline passes. A
    // failing device is tried again after a pause.
    Wait awaitPort(std::optional<double> deadline, int block, const std::function<bool()>& ready);
    void redriveLine(int block);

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
