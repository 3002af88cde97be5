/*
 * Runs a program on a virtual machine whose time is the single number now_. The clock, terminal,
 * sound and serial backends refer to that number, and it moves only when a tone plays or a wait
 * jumps ahead. A test scripts keys, serial bytes and failures; each wait then goes to the earliest
 * deadline or event, and the program collects what has come due by polling. Files live in a
 * temporary directory that is removed with the platform.
 */
#include "platform/sim/SimPlatform.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/EscapeDigitKeys.h"
#include "platform/sim/SimFileSystem.h"

namespace orvek::sim {

namespace {

constexpr double kSecondsPerDay = 86400;
// A program that waits this often in a row with nothing to wait for and no
// time passing is spinning; the scenario fails instead of hanging.
constexpr int kIdleWaitLimit = 100000;

class SimClock : public Clock {
  public:
    explicit SimClock(const double& now) : now_(now) {}
    double now() override { return now_; }

    std::string date() override {
        using namespace std::chrono;
        // Rounding down also holds for times below zero. At now_ 90000 the quotient 1.04 gives one
        // day, so the date is 06-16-2026.
        const sys_days day =
            sys_days(year{2026} / June / 15) + days{long(std::floor(now_ / kSecondsPerDay))};
        const year_month_day ymd(day);
        char text[16];
        std::snprintf(text, sizeof text, "%02u-%02u-%04d", unsigned(ymd.month()),
                      unsigned(ymd.day()), int(ymd.year()));
        return text;
    }

    std::string timeOfDay() override {
        // Fractions are cut off, not rounded: 3661.9 seconds show as 01:01:01.
        const long s = long(std::floor(secondsSinceMidnight()));
        char text[32];
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
        return text;
    }

  private:
    const double& now_;
};

class SimSound : public Sound {
  public:
    SimSound(double& now, std::vector<ToneRecord>& tones) : now_(now), tones_(tones) {}
    // A tone takes its time, as it does on the real machine.
    void tone(int hertz, double ticks) override {
        // Recorded before the clock moves, so that the record holds the start of the tone.
        tones_.push_back({now_, hertz, ticks});
        if (ticks > 0) now_ += ticks * kTickSeconds;
    }
    void bell() override { tones_.push_back({now_, 0, 0}); }

  private:
    double& now_;
    std::vector<ToneRecord>& tones_;
};

struct ScriptedKey {
    std::string key;
    double at;
};

class SimTerminal : public Terminal {
  public:
    SimTerminal(const double& now, CellGrid& presented, int& count, Sound& sound)
        : now_(now), presented_(presented), count_(count), sound_(sound) {}

    void present(const CellGrid& grid) override {
        presented_ = grid;
        ++count_;
    }
    std::optional<std::string> readKey() override {
        takeDueKeys();
        return translated_.take(now_);
    }
    void bell() override { sound_.bell(); }

    // Keys keep their order: one typed "as soon as polled" follows the one before.
    void type(const std::string& key, std::optional<double> at) {
        // Times in the queue never decrease, which lets the other methods look at the front alone.
        // After a key at 10, one asked for at 8 is also set to 10, while one at 12 keeps its time.
        // In an empty queue a key without a time gets minus infinity and is due at once.
        double t = keys_.empty() ? -std::numeric_limits<double>::infinity() : keys_.back().at;
        if (at && *at > t) t = *at;
        keys_.push_back({key, t});
    }
    bool keyDue() {
        takeDueKeys();
        return translated_.ready(now_);
    }
    // The next scripted key, or the moment a held Escape is let go.
    std::optional<double> nextKey() const {
        // Without the release time, a held Escape with no keys after it would look like the end of
        // the script.
        std::optional<double> next = translated_.releaseTime();
        if (!keys_.empty() && (!next || keys_.front().at < *next)) next = keys_.front().at;
        return next;
    }

  private:
    // Scripted keys reach the program as the real terminal's do, through
    // the same Escape-digit translation.
    void takeDueKeys() {
        while (!keys_.empty() && keys_.front().at <= now_) {
            // Passed on with the current time, not the scripted one: a key that came due during a
            // long tone counts as typed when it is polled.
            translated_.push(keys_.front().key, now_);
            keys_.pop_front();
        }
    }

    const double& now_;
    CellGrid& presented_;
    int& count_;
    Sound& sound_;
    std::deque<ScriptedKey> keys_;
    EscapeDigitKeys translated_;
};

std::filesystem::path makeTemporaryDirectory() {
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvek-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    return pattern;
}

// An empty time means never, so the other one wins; two empty ones stay empty.
std::optional<double> earliest(std::optional<double> a, std::optional<double> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

}  // namespace

// Binds the backends to the platform's own members, so what they record can be read from the
// platform directly. The terminal shares the sound, which puts its bell among the recorded tones.
struct SimPlatform::Impl {
    Impl(SimPlatform& p)
        : clock(p.now_),
          sound(p.now_, p.tones_),
          terminal(p.now_, p.presented_, p.presentCount_, sound),
          serial(p.now_),
          files(p.dir_) {}

    SimClock clock;
    SimSound sound;
    SimTerminal terminal;
    SimSerialPorts serial;
    SimFileSystem files;
};

// impl_ is declared last in the class, so the directory and the members the backends refer to
// exist before Impl is built.
SimPlatform::SimPlatform(double startSecondsSinceMidnight)
    : now_(startSecondsSinceMidnight),
      dir_(makeTemporaryDirectory()),
      impl_(std::make_unique<Impl>(*this)) {}

SimPlatform::~SimPlatform() {
    // The backends go while their directory still exists. The error code keeps a failed removal
    // from throwing out of the destructor.
    impl_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

Terminal& SimPlatform::terminal() {
    return impl_->terminal;
}
SerialPorts& SimPlatform::serial() {
    return impl_->serial;
}
FileSystem& SimPlatform::files() {
    return impl_->files;
}
Clock& SimPlatform::clock() {
    return impl_->clock;
}
Sound& SimPlatform::sound() {
    return impl_->sound;
}

// The virtual clock jumps to the first thing that can happen: the deadline,
// the next scripted key or the next bytes for an open port.
void SimPlatform::waitForActivity(std::optional<double> deadline) {
    Impl& s = *impl_;
    // A due key ends the wait before the ports are asked, and neither case moves the clock.
    if (s.terminal.keyDue() || s.serial.receiveAll()) {
        idleWaits_ = 0;
        return;
    }
    auto wake = earliest(deadline, earliest(s.terminal.nextKey(), s.serial.nextArrival()));
    if (!wake) {
        // Emptied before it runs, so that the step can set its own successor without having it
        // wiped out afterwards.
        if (const auto step = std::exchange(atScriptEnd_, nullptr)) step();
        // The deadline is left out here because it was empty if this point is reached; only
        // something newly scripted can wake the program.
        wake = earliest(s.terminal.nextKey(), s.serial.nextArrival());
        if (!wake) throw ScriptExhausted{};
    }
    if (*wake > now_) {
        // At time 100 with a deadline of 105 and a key at 103, the clock goes to 103. The key
        // itself is fetched by the program's next poll.
        now_ = *wake;
        idleWaits_ = 0;
    } else if (++idleWaits_ > kIdleWaitLimit) {
        throw std::logic_error("the program keeps waiting for a deadline that has passed");
    }
}

// Each port keeps one outage; a second call replaces the first.
void SimPlatform::vanishPort(int port, double from, double until) {
    impl_->serial.vanish(port, from, until);
}

void SimPlatform::typeKey(const std::string& key, std::optional<double> at) {
    impl_->terminal.type(key, at);
}

void SimPlatform::typeText(const std::string& text, std::optional<double> at) {
    // With a time given, all characters share it and the queue keeps their order.
    for (char c : text) typeKey(std::string(1, c), at);
}

void SimPlatform::feedSerial(int port, const std::string& bytes, double at) {
    impl_->serial.feed(port, bytes, at);
}

void SimPlatform::failPortOpen(int port, int code) {
    impl_->serial.failOpen(port, code);
}
void SimPlatform::failPortRead(int port, int code, double at) {
    impl_->serial.failRead(port, code, at);
}
// One failure is held per file and kind, so arming again before it strikes replaces it.
void SimPlatform::failFileOpen(const std::string& name, int code) {
    impl_->files.failOpen(name, code);
}
void SimPlatform::failFileWrite(const std::string& name, int code, std::size_t bytesWritten) {
    impl_->files.failWrite(name, code, bytesWritten);
}
void SimPlatform::failFileRead(const std::string& name, int code) {
    impl_->files.failRead(name, code);
}

const std::string& SimPlatform::serialOutput(int port) const {
    return impl_->serial.output(port);
}

const std::vector<PortOpening>& SimPlatform::portOpenings() const {
    return impl_->serial.openings();
}

std::string SimPlatform::row(int r) const {
    std::string text;
    // Columns count from 1, and blanks at the end of the row are kept.
    for (int c = 1; c <= kCols; ++c) text += char(presented_.at(r, c).ch);
    return text;
}

std::string SimPlatform::readFile(const std::string& name) const {
    // Reads past the simulated file system, so an armed read failure is neither raised nor used
    // up.
    std::ifstream in(dir_ / name, std::ios::binary);
    if (!in) throw std::runtime_error("no file " + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void SimPlatform::writeFile(const std::string& name, const std::string& bytes) const {
    // Replaces an existing file whole, and leaves armed write failures for the program's own
    // writes.
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + name);
}

bool SimPlatform::fileExists(const std::string& name) const {
    return std::filesystem::exists(dir_ / name);
}

}  // namespace orvek::sim
