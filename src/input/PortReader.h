#pragma once
// Sentences from the serial ports: opening and closing them, the waits for
// a line within the data-loss timer, and redrive. No screen of its own.
#include <functional>
#include <optional>

#include "errors/ErrorHandling.h"
#include "platform/SerialPorts.h"
#include "records/Configuration.h"
#include "records/InputState.h"
#include "records/NavData.h"
#include "runtime/EventPump.h"

namespace orvek {

// The block numbers the error screens show for the port steps of a function.
struct PortBlocks {
    int open;
    int wait;
    int read;
    int redrive;
};
inline constexpr PortBlocks kSerialInputBlocks{170, 180, 190, 200};

// What readPortSentence does when the data-loss timer runs out.
class DataLossAlarm {
  public:
    virtual ~DataLossAlarm() = default;
    // Ends at the main menu.
    [[noreturn]] virtual void dataLossAlarm() = 0;
};

class PortReader {
  public:
    PortReader(const Configuration& config, InputState& input, NavData& nav, SerialPorts& serial,
               EventPump& pump, ErrorHandling& errors, DataLossAlarm& alarm)
        : config_(config),
          input_(input),
          nav_(nav),
          serial_(serial),
          pump_(pump),
          errors_(errors),
          alarm_(alarm) {}

    // `leave` when the active unit's handler asked for the menu or a restart.
    StepResult openPorts(const PortBlocks& blocks = kSerialInputBlocks);
    void closePorts();
    // The next accepted sentence into currentSentence; a data loss ends at
    // the main menu through the alarm.
    void readPortSentence();

    enum class PortLine { read, dataLoss, leave, noDevice };
    // The next line from portStream into currentSentence, unfiltered and
    // forwarded by redrive, within the data-loss timer. `leave` when the
    // active unit's handler asked for the menu or a restart. `noDevice`,
    // with currentSentence empty, when the device failed (noted by the
    // handler) or is still gone after a while, so that the caller can serve
    // its keys; the data-loss timer then goes on at the next call.
    PortLine readPortLine(const PortBlocks& blocks = kSerialInputBlocks);

  private:
    enum class Wait { ready, timedOut, leave, deviceFailed, deviceGone };
    // When the data-loss timer started now runs out; none when it is off.
    std::optional<double> dataLossDeadline();
    // Waits, serving events, until `ready` holds, the deadline passes, the
    // device fails, or it has been gone for a while.
    Wait awaitPort(std::optional<double> deadline, int block, const std::function<bool()>& ready);
    StepResult redriveLine(int block);

    const Configuration& config_;
    InputState& input_;
    NavData& nav_;
    SerialPorts& serial_;
    EventPump& pump_;
    ErrorHandling& errors_;
    DataLossAlarm& alarm_;
    // The data-loss timer of a line read that gave up for a missing device.
    std::optional<std::optional<double>> pendingDeadline_;
};

}  // namespace orvek
