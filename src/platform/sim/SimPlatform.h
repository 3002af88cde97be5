#pragma once
// The simulated machine of the tests: a virtual clock that jumps straight to
// the next deadline or scripted event, keys and serial data scripted at
// virtual times, recorded tones and serial output, and real files in a
// temporary directory with failures that can be injected.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sim/SimSerialPorts.h"

namespace orvek::sim {

// Thrown when the program waits with nothing left that could wake it: the
// scenario's script has run out.
struct ScriptExhausted {};

struct ToneRecord {
    double at;  // virtual time (Clock::now()) when it started
    int hertz;  // 0 for the bell
    double ticks;
};

class SimPlatform : public Platform {
  public:
    // Starts the virtual clock at the given time of day on 06-15-2026 and
    // works in a fresh temporary directory (made the current directory for
    // the platform's files; removed on destruction).
    explicit SimPlatform(double startSecondsSinceMidnight = 12 * 3600.0);
    ~SimPlatform() override;

    Terminal& terminal() override;
    SerialPorts& serial() override;
    FileSystem& files() override;
    Clock& clock() override;
    Sound& sound() override;
    void waitForActivity(std::optional<double> deadline) override;
    bool terminationRequested() override { return false; }

    // --- script ---
    // A key (see key:: in Terminal.h) typed at the virtual time `at`, or as
    // soon as the program polls when `at` is omitted (after earlier keys).
    void typeKey(const std::string& key, std::optional<double> at = {});
    // Each character of the text as a key (Enter is "\r").
    void typeText(const std::string& text, std::optional<double> at = {});
    // Bytes arriving on COM1/COM2 at virtual time `at` (delivered only while
    // the port is open; bytes for a closed port are lost, as on a real line).
    void feedSerial(int port, const std::string& bytes, double at);
    // The next open of the device fails with the code.
    void failPortOpen(int port, int code);
    // The next read of the port's buffer (from virtual time `at` on) fails
    // with the code (57, 69).
    void failPortRead(int port, int code, double at = 0);
    // The port's device vanishes at `from` (a pulled USB adapter, a dropped
    // connection) and can be opened again from `until`.
    void vanishPort(int port, double from, double until);
    // The next open (mode) of the named file fails with the code; write
    // and read failures hit the next write or line read of that file. A
    // failing write may first put some of its bytes into the file.
    void failFileOpen(const std::string& name, int code);
    void failFileWrite(const std::string& name, int code, std::size_t bytesWritten = 0);
    void failFileRead(const std::string& name, int code);
    // Runs once when the program waits with the script used up: a test looks
    // at what the program holds while it waits, and may change files, script
    // more keys or set the next such step. With nothing new scripted the
    // wait gives up.
    void atScriptEnd(std::function<void()> step) { atScriptEnd_ = std::move(step); }

    // --- observation ---
    double now() const { return now_; }
    const std::vector<ToneRecord>& tones() const { return tones_; }
    // Everything written to the port since the start.
    const std::string& serialOutput(int port) const;
    // Every opening of a port, in order.
    const std::vector<PortOpening>& portOpenings() const;
    // The last grid presented and how often the screen was presented.
    const CellGrid& presented() const { return presented_; }
    int presentCount() const { return presentCount_; }
    // Row text (1-based) of the last presented grid, characters only.
    std::string row(int r) const;
    std::filesystem::path directory() const { return dir_; }
    // Reads / writes a file of the temporary directory directly.
    std::string readFile(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& bytes) const;
    bool fileExists(const std::string& name) const;

    // Public for the backends in SimPlatform.cpp.
    struct Impl;

  private:
    double now_;
    int idleWaits_ = 0;
    std::vector<ToneRecord> tones_;
    CellGrid presented_;
    int presentCount_ = 0;
    std::filesystem::path dir_;
    std::function<void()> atScriptEnd_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvek::sim
