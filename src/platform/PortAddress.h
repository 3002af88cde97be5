#pragma once
// What COM1 or COM2 is mapped to: a device path, or one of the network forms
// tcp://HOST:PORT, udp://[ADDR]:PORT, gpsd://HOST[:PORT][/DEVICE] and
// tcp-listen://[ADDR]:PORT. An IPv6 address is written in brackets ([::1]).
#include <string>
#include <string_view>
#include <variant>

namespace orvek {

enum class PortKind { device, tcp, udp, gpsd, tcpListen };

struct PortAddress {
    PortKind kind = PortKind::device;
    std::string host;    // may be empty for udp and tcp-listen (every address)
    std::string port;    // decimal, 1 to 65535
    std::string device;  // the device path; for gpsd the device it is asked for
    bool operator==(const PortAddress&) const = default;
};

inline constexpr const char* kGpsdDefaultPort = "2947";

// The address of a name, or why the name is not one.
std::variant<PortAddress, std::string> parsePortAddress(std::string_view name);

// "HOST:PORT", with brackets around an IPv6 host.
std::string hostAndPort(const PortAddress& address);

// How --ports names what the port is mapped to.
std::string describePortAddress(const PortAddress& address);

}  // namespace orvek
