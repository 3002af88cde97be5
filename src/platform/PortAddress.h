#pragma once
// What COM1 or COM2 is mapped to: a device path, or one of the network forms
// tcp://HOST:PORT, udp://[ADDR]:PORT, gpsd://HOST[:PORT][/DEVICE] and
// tcp-listen://[ADDR]:PORT. An IPv6 address is written in brackets ([::1]).
// A device path may end in its speed: PATH@38400, or PATH@auto to find it
// ("@" because the names under /dev/serial/by-path hold colons).
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvek {

enum class PortKind { device, tcp, udp, gpsd, tcpListen };

// The speed a device address names.
struct PortSpeed {
    enum class Kind {
        settings,  // none named: the settings text's
        fixed,     // bitsPerSecond, whatever the settings text says
        hunt,      // @auto: the first of kHuntedSpeeds at which sentences arrive
    };
    Kind kind = Kind::settings;
    int bitsPerSecond = 0;
    bool operator==(const PortSpeed&) const = default;
};

// The speeds @auto tries, in this order: NMEA 0183, the faster receivers,
// AIS, and the fastest GNSS receivers.
inline constexpr int kHuntedSpeeds[] = {4800, 9600, 38400, 115200};

struct PortAddress {
    PortKind kind = PortKind::device;
    std::string host;      // may be empty for udp and tcp-listen (every address)
    std::string port;      // decimal, 1 to 65535
    std::string device;    // the device path; for gpsd the device it is asked for
    PortSpeed speed = {};  // devices only
    bool operator==(const PortAddress&) const = default;
};

inline constexpr const char* kGpsdDefaultPort = "2947";

// The address of a name, or why the name is not one.
std::variant<PortAddress, std::string> parsePortAddress(std::string_view name);

// What is wrong with the speed a name gives (a speed that is no speed, a
// network form with one); nothing when it gives none or a good one. A wrong
// speed is a usage error, where any other wrong name is a port that does
// not open.
std::optional<std::string> portSpeedError(std::string_view name);

// "HOST:PORT", with brackets around an IPv6 host.
std::string hostAndPort(const PortAddress& address);

// How --ports names what the port is mapped to.
std::string describePortAddress(const PortAddress& address);

}  // namespace orvek
