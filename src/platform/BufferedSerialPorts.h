#pragma once
// What every serial backend shares: settings texts, receive buffers, line
// reading, failure reports, and opening a failed device again. A backend
// supplies the device itself.
#include <array>
#include <optional>

#include "platform/IoError.h"
#include "platform/PortSettings.h"
#include "platform/ReceiveBuffer.h"
#include "platform/SerialPorts.h"

namespace orvek {

class BufferedSerialPorts : public SerialPorts {
  public:
    int open(const std::string& settingsText, PortDirection direction) override;
    void close(int port) override;
    bool isOpen(int port) const override;
    std::size_t waiting(int port) override;
    bool failing(int port) const override;
    std::optional<std::string> takeLine(int port) override;
    void write(int port, std::string_view bytes) override;
    bool hasInput(int port) override;
    void dataLost(int port, double seconds) override;

    // Takes in what has arrived on every open input port and opens failed
    // devices that are due again; true when bytes arrived or a port failed.
    bool receiveAll();
    // When the next attempt to open a failed device is due (monotonicNow()
    // units); a wait must not outlast it.
    std::optional<double> nextReopen() const;

    // The pauses between attempts to open a failed device: doubling from
    // the first to the longest.
    static constexpr double kFirstReopenPause = 0.25;
    static constexpr double kLongestReopenPause = 4.0;

  protected:
    // Opens the device of the port (IoError 68 when it cannot).
    virtual void openDevice(const PortSettings& settings, PortDirection direction) = 0;
    // Opens the device of a failed port again, without waiting for it.
    virtual void reopenDevice(const PortSettings& settings, PortDirection direction) {
        openDevice(settings, direction);
    }
    // Closes the device; called once for each successful openDevice.
    virtual void closeDevice(int port) = 0;
    // Moves the bytes that have arrived into the buffer; true when there were any.
    virtual bool receive(int port, ReceiveBuffer& buffer) = 0;
    // Sends all the bytes (IoError 57 when the device fails).
    virtual void send(int port, std::string_view bytes) = 0;
    // Seconds on a clock that never goes back.
    virtual double monotonicNow() const = 0;
    // Whether the device's connection is still being made.
    virtual bool settling(int /*port*/) const { return false; }
    // Gives up the device's connection if it delivered nothing for `seconds`.
    virtual void dropIfSilent(int port, double seconds) = 0;

    // The next read of the port reports the failure (once).
    void failReads(int port, int code);
    // The device is gone: it is closed and opened again later. The failure
    // is reported once, and not again until the device has worked again.
    void deviceFailed(int port);
    // The device that the port's opening started could not be opened after
    // all (a connection that never stood): the port stays one without data,
    // nothing is reported, and the device is looked for again like a failed
    // one.
    void deviceUnavailable(int port);
    bool failed(int port) const;

  private:
    struct Port {
        Port(const PortSettings& s, PortDirection d)
            : settings(s), direction(d), buffer(s.receiveBufferSize) {}
        PortSettings settings;
        PortDirection direction;
        ReceiveBuffer buffer;
        std::optional<int> failure;
        bool down = false;   // the device is closed and waits to be opened again
        bool worked = true;  // since it was last opened: a new failure is news
        double reopenAt = 0;
        double pause = kFirstReopenPause;
    };
    Port& openPort(int port);
    // Takes in arrivals, then throws a pending failure or overrun.
    ReceiveBuffer& readable(int port);
    bool receiveInto(int port, Port& p);
    // Opens the device of a failed port when it is due; true when it is up.
    bool reopenIfDue(int port, Port& p);
    // Marks the port failed; true when the failure is to be reported.
    bool markDown(int port, Port& p);
    // The next attempt after the pause, and a longer pause after that.
    static void scheduleReopen(Port& p, double now);

    std::array<std::optional<Port>, 2> ports_;
    // A port closed while its device was gone opens in that state again.
    std::array<bool, 2> closedWhileDown_{};
};

}  // namespace orvek
