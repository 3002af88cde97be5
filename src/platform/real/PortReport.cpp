#include "platform/real/PortReport.h"

#include <variant>

#include "platform/PortAddress.h"
#include "platform/real/RealSerialPorts.h"

namespace orvek {

namespace {

// A connection is given this long, lookup and all.
constexpr double kNetworkPortLimit = 5.0;

}  // namespace

int reportPorts(const std::string& com1, const std::string& com2, std::ostream& out) {
    RealSerialPorts ports({com1, com2});
    const struct {
        const std::string& name;
        const char* settings;
        PortDirection direction;
        const char* use;
    } uses[] = {{com1, "COM1:4800,n,8,1,RB9600", PortDirection::input, "input"},
                {com2, "COM2:4800,n,8,1,RB9600", PortDirection::output, "output"}};
    int status = 0;
    for (const auto& u : uses) {
        const auto parsed = parsePortAddress(u.name);
        const auto* address = std::get_if<PortAddress>(&parsed);
        const std::string port(u.settings, 4);
        out << port << ": " << (address ? describePortAddress(*address) : u.name) << '\n';
        try {
            const int port = ports.open(u.settings, u.direction);
            const std::string answered = ports.settle(port, kNetworkPortLimit);
            ports.close(port);
            out << "      opens for " << u.use;
            if (!answered.empty()) out << ", " << answered << " answered";
            out << '\n';
        } catch (const IoError& e) {
            out << "      does not open for " << u.use << ": "
                << (e.reason.empty() ? "unavailable" : e.reason) << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace orvek
