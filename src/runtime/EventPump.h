#pragma once
// The one place where the program's events are served and where it waits.
//
// F10 (and SIGTERM/SIGHUP), data arriving on a watched port and NAV mode's
// log timer are checked at every check point: every key poll, every wait,
// and the steps that call checkPoint() themselves. Waiting blocks in the
// platform until the earliest deadline or some activity; it never spins.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "records/InputState.h"

namespace orvek {

class EventPump {
  public:
    EventPump(Platform& platform, const CellGrid& grid, InputState& input);

    // Runs the exit routine; set by the shell. It ends by throwing EndProgram
    // with exitStatus().
    void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }
    // The status the exit being served ends with: 0 for F10, the platform's
    // for a termination request (130 for Ctrl-C).
    int exitStatus() const { return exitStatus_; }
    // Writes one log record; set by NAV mode.
    void setLogHandler(std::function<void()> handler) { logHandler_ = std::move(handler); }

    // Serves pending events: F10 or a termination request runs the exit
    // handler, a watched port with data runs onPortData, a due log timer
    // firing runs the log handler. Presents the screen at most ~60 times a
    // second.
    void checkPoint();
    // One key ("" when none), F10 consumed by the trap. Serves events first.
    std::string pollKey();
    // Whether a key waits to be polled.
    bool keyWaiting() const { return !keys_.empty(); }
    // Presents the screen and blocks until activity or the deadline
    // (Clock::now() units), then serves events.
    void waitUntil(std::optional<double> deadline);
    // Waits the given seconds with events served; 0 or less returns at once.
    void sleepFor(double seconds);
    // Shows the screen now.
    void present();

    double now();

    // While a keyboard line is typed, F10 is remembered; it acts at the
    // first check point after the scope ends. A termination request acts at once.
    class LineInputScope {
      public:
        explicit LineInputScope(EventPump& pump) : pump_(pump) { ++pump.lineInputDepth_; }
        ~LineInputScope() { --pump_.lineInputDepth_; }
        LineInputScope(const LineInputScope&) = delete;
        LineInputScope& operator=(const LineInputScope&) = delete;

      private:
        EventPump& pump_;
    };

    // Data-arrival notification (onPortData): armed for COM1 and/or COM2,
    // fires once, then disarms both.
    void armDataArrival(bool com1, bool com2);
    void disarmDataArrival();

    // NAV mode's log timer. A firing while held is remembered and served
    // once when the timer is enabled again; while disabled firings are lost.
    void startLogTimer(double periodSeconds);  // starts enabled
    void holdLogTimer();
    void enableLogTimer();
    void disableLogTimer();
    bool logTimerRunning() const { return logState_ != LogTimerState::disabled; }

  private:
    enum class LogTimerState { disabled, enabled, held };

    void drainKeys();
    void serveExit();
    void onPortData();
    void serveLogTimer();
    std::optional<double> earliestDeadline(std::optional<double> deadline) const;

    Platform& platform_;
    const CellGrid& grid_;
    InputState& input_;
    std::function<void()> exitHandler_;
    std::function<void()> logHandler_;

    std::deque<std::string> keys_;
    bool exitPending_ = false;
    int lineInputDepth_ = 0;
    bool inExit_ = false;
    int exitStatus_ = 0;

    bool watchCom1_ = false;
    bool watchCom2_ = false;

    LogTimerState logState_ = LogTimerState::disabled;
    double logPeriod_ = 0;
    double nextLogFiring_ = 0;
    bool logFiringPending_ = false;
    bool inLogHandler_ = false;

    std::uint64_t presentedVersion_ = ~std::uint64_t{0};
    double lastPresent_ = -1e9;
};

}  // namespace orvek
