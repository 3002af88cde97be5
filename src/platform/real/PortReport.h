#pragma once
// orvek --ports: what COM1 and COM2 are mapped to, whether they open, and
// what the receiver on COM1 sends.
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace orvek {

struct PortReportOptions {
    // The ports named by the command line or the environment; a default
    // that does not open (COM2's /dev/ttyS1 on a machine without one) is
    // reported but is no failure. COM1 always counts.
    std::array<bool, 2> named = {true, true};
    // Whether a heard sentence is of the GPS list and the classic rules do
    // not read it whole (the decoder's answer; none: not asked).
    std::function<bool(std::string_view sentence)> needsModernReceiver;
};

// Seconds the report listens to COM1 once it knows the speed.
inline constexpr double kListenSeconds = 2;

// Opens COM1 for input and COM2 for output, as NAV with redrive does, and
// says how it went; while COM1 is open it listens and names the sentences
// it hears. 1 when COM1 or a named COM2 did not open, else 0. No terminal
// is used.
int reportPorts(const std::string& com1, const std::string& com2, std::ostream& out,
                const PortReportOptions& options = {});

}  // namespace orvek
