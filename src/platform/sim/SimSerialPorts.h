#pragma once
// Serial ports fed from a script at virtual times, recording what is sent.
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/BufferedSerialPorts.h"

namespace orvek::sim {

struct PortOpening {
    std::string settings;
    PortDirection direction;
    double at;
};

class SimSerialPorts : public BufferedSerialPorts {
  public:
    explicit SimSerialPorts(const double& now) : now_(now) {}

    int open(const std::string& settingsText, PortDirection direction) override;
    void feed(int port, const std::string& bytes, double at);
    void failOpen(int port, int code) { openFailure_.at(port - 1) = code; }
    // The first read at or after `at` fails with the code.
    void failRead(int port, int code, double at) {
        readFailure_.at(port - 1) = ReadFailure{code, at};
    }
    // The device vanishes at `from` and can be opened again from `until`.
    void vanish(int port, double from, double until) { outage_.at(port - 1) = {from, until}; }
    // When the next scripted bytes reach an open input port, a device
    // vanishes or a failed one is due to be opened again.
    std::optional<double> nextArrival() const;
    const std::string& output(int port) const { return output_.at(port - 1); }
    const std::vector<PortOpening>& openings() const { return openings_; }
    struct DataLoss {
        int port;
        double seconds;
        double at;
    };
    // Every data loss the reader reported, in order.
    const std::vector<DataLoss>& dataLosses() const { return dataLosses_; }

  protected:
    void openDevice(const PortSettings& settings, PortDirection direction) override;
    void closeDevice(int port) override;
    bool receive(int port, ReceiveBuffer& buffer) override;
    void send(int port, std::string_view bytes) override;
    double monotonicNow() const override { return now_; }
    void dropIfSilent(int port, double seconds) override {
        dataLosses_.push_back({port, seconds, now_});
    }

  private:
    struct Outage {
        double from;
        double until;
    };
    bool gone(int i) const;
    struct Batch {
        double at;
        std::string bytes;
    };
    // Bytes that came while nobody listened are gone.
    void dropBefore(int port, double t, bool inclusive);

    const double& now_;
    std::array<std::deque<Batch>, 2> script_;
    std::array<std::optional<int>, 2> openFailure_;
    struct ReadFailure {
        int code;
        double at;
    };
    std::array<std::optional<ReadFailure>, 2> readFailure_;
    std::array<std::optional<Outage>, 2> outage_;
    std::array<std::optional<PortDirection>, 2> direction_;
    std::array<std::string, 2> output_;
    std::vector<PortOpening> openings_;
    std::vector<DataLoss> dataLosses_;
};

}  // namespace orvek::sim
