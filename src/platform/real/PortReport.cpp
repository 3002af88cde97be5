/*
 * Tries the two port mappings in turn and writes to a stream whether each one opens, and for the
 * input port also what arrives on it. reportPorts opens a port, waits for it to settle, hands COM1
 * to a Listener and closes it before going on to COM2. The Listener alternates between reading and
 * waiting until it has heard enough or its time is up, then prints its findings. An IoError from
 * opening can change the returned status, while one raised during the listening loop is only
 * printed.
 */
#include "platform/real/PortReport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <variant>
#include <vector>

#include "platform/PortAddress.h"
#include "platform/real/RealSerialPorts.h"
#include "platform/real/TermiosDevice.h"

namespace orvek {

namespace {

using Clock = std::chrono::steady_clock;

// The address field of a sentence line ("GNRMC" of "$GNRMC,..."), or
// nothing for a line that is no sentence (the tail the port opened into,
// line noise).
std::optional<std::string_view> sentenceName(std::string_view line) {
    // A line feed left at the front would hide the '$' or '!' behind it.
    if (line.starts_with('\n')) line.remove_prefix(1);
    if (line.empty() || (line.front() != '$' && line.front() != '!')) return std::nullopt;
    // The first character is already known to be no delimiter, so the subtraction cannot wrap. In
    // "$GNRMC,1" the comma is at 6, which gives the 5 characters "GNRMC"; with no delimiter the
    // count is huge and substr stops at the end of the line.
    const std::string_view name = line.substr(1, line.find_first_of(",*") - 1);
    const bool plain =
        !name.empty() && name.size() <= 8 && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    // A plain name is not enough: "$GNRMC*5A" has no comma and is refused.
    if (!plain || line.find(',') == std::string_view::npos) return std::nullopt;
    return name;
}

void addOnce(std::vector<std::string>& names, std::string_view name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text.append(text.empty() ? "" : " ").append(name);
    return text;
}

// What COM1 says while it is open: the sentence names as they first come,
// until the first comes round again after others (one whole cycle of the
// receiver) or the time is up.
class Listener {
  public:
    Listener(RealSerialPorts& ports, const PortReportOptions& options, std::ostream& out)
        : ports_(ports), options_(options), out_(out) {}

    void listen() {
        // A hunt that still reports 0 has a value too, so this tells whether the port hunts at
        // all, not whether it has succeeded.
        const bool hunting = ports_.speedFound(1).has_value();
        // The hunt may try every speed before it finds one.
        const auto huntEnd =
            Clock::now() + std::chrono::milliseconds(
                               int(std::size(kHuntedSpeeds)) * kHuntSecondsPerSpeed * 1000 + 500);
        // Stays empty while the hunt reports 0, so that hunting does not use up the listening
        // time; until then huntEnd is the limit.
        std::optional<Clock::time_point> end;
        try {
            for (;;) {
                const auto found = ports_.speedFound(1);
                if (!end && (!found || *found != 0))
                    end = Clock::now() + std::chrono::milliseconds(int(kListenSeconds * 1000));
                // Reading comes before the deadline check, so what arrived during the last wait is
                // still heard.
                ports_.receiveAll();
                while (auto line = ports_.takeLine(1)) hear(*line);
                if (cycleHeard_) break;
                const auto until = end ? *end : huntEnd;
                const auto left = until - Clock::now();
                if (left <= Clock::duration::zero()) break;
                // Rounded up, since 0.4 ms cut down to 0 would make the loop spin without waiting
                // until the deadline.
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
                ports_.wait({}, int(ms));
            }
            // Bytes that never completed a line count as heard too.
            otherBytes_ = otherBytes_ || ports_.waiting(1) > 0;
        } catch (const IoError&) {
            failed_ = true;
        }
        tell(hunting);
    }

  private:
    void hear(std::string_view line) {
        const auto name = sentenceName(line);
        if (!name) {
            otherBytes_ = otherBytes_ || !line.empty();
            return;
        }
        // With RMC, GGA, RMC the second RMC ends the cycle; with RMC, RMC, GGA it does not, as
        // only one name is known by then.
        if (!names_.empty() && *name == names_.front() && names_.size() > 1) cycleHeard_ = true;
        addOnce(names_, *name);
        // sentenceName trimmed only its own copy of the view, so the line feed is dropped again
        // before the line is passed on.
        if (line.starts_with('\n')) line.remove_prefix(1);
        if (options_.needsModernReceiver && options_.needsModernReceiver(line))
            addOnce(modern_, *name);
    }

    void tell(bool hunting) {
        const std::string indent = "      ";
        if (failed_) out_ << indent << "failed while it was listened to\n";
        const auto found = ports_.speedFound(1);
        if (hunting && found && *found == 0) {
            out_ << indent << "no speed found: no sentences at 4800, 9600, 38400 or 115200 bit/s\n";
            return;
        }
        if (hunting && found) out_ << indent << "speed found: " << *found << " bit/s\n";
        if (names_.empty()) {
            out_ << indent << "nothing heard in 2 s"
                 << (otherBytes_ ? " but bytes that are no sentences (another speed? try @auto)"
                                 : "")
                 << '\n';
            return;
        }
        out_ << indent << "heard: " << joinedNames(names_) << '\n';
        if (!modern_.empty())
            out_ << indent << "run with --receiver=modern: the classic rules do not read "
                 << joinedNames(modern_) << " whole\n";
    }

    RealSerialPorts& ports_;
    const PortReportOptions& options_;
    std::ostream& out_;
    std::vector<std::string> names_;
    std::vector<std::string> modern_;
    bool cycleHeard_ = false;
    bool otherBytes_ = false;
    bool failed_ = false;
};

// A connection is given this long, lookup and all.
constexpr double kNetworkPortLimit = 5.0;

}  // namespace

int reportPorts(const std::string& com1, const std::string& com2, std::ostream& out,
                const PortReportOptions& options) {
    RealSerialPorts ports({com1, com2});
    const struct {
        const std::string& name;
        const char* settings;
        PortDirection direction;
        const char* use;
    } uses[] = {{com1, "COM1:4800,n,8,1,RB9600", PortDirection::input, "input"},
                {com2, "COM2:4800,n,8,1,RB9600", PortDirection::output, "output"}};
    int status = 0;
    for (std::size_t i = 0; i < std::size(uses); ++i) {
        const auto& u = uses[i];
        // A name that does not parse is printed as given, and opening it is still tried.
        const auto parsed = parsePortAddress(u.name);
        const auto* address = std::get_if<PortAddress>(&parsed);
        const std::string port(u.settings, 4);
        out << port << ": " << (address ? describePortAddress(*address) : u.name) << '\n';
        try {
            const int opened = ports.open(u.settings, u.direction);
            // open may only have started a network connection, so "opens" is written after settle
            // has returned.
            const std::string answered = ports.settle(opened, kNetworkPortLimit);
            out << "      opens for " << u.use;
            if (!answered.empty()) out << ", " << answered << " answered";
            out << '\n';
            if (u.direction == PortDirection::input) Listener(ports, options, out).listen();
            ports.close(opened);
        } catch (const IoError& e) {
            out << "      does not open for " << u.use << ": "
                << (e.reason.empty() ? "unavailable" : e.reason) << '\n';
            // A failure of COM1 always counts; one of COM2 counts only if options.named[1] is set.
            if (i == 0 || options.named[i]) status = 1;
        }
    }
    return status;
}

}  // namespace orvek
