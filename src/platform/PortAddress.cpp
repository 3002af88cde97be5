/*
 * Turns the name a port is mapped to into a PortAddress, or into a text that says why it is none,
 * and words addresses for display. parsePortAddress has the speed checked first and then looks for
 * a scheme. Without a scheme the name is a device path; with one, the rest is split into host,
 * port and, for gpsd, a device path. The functions share no state, and errors come back as the
 * string alternative of a variant.
 */
#include "platform/PortAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/PortSettings.h"

namespace orvek {

namespace {

struct Scheme {
    std::string_view prefix;
    PortKind kind;
};
// No prefix here begins another, so the order of the entries does not matter to the search in
// parsePortAddress.
constexpr Scheme kSchemes[] = {{"tcp://", PortKind::tcp},
                               {"udp://", PortKind::udp},
                               {"gpsd://", PortKind::gpsd},
                               {"tcp-listen://", PortKind::tcpListen}};

bool validPortNumber(std::string_view text) {
    // The length is limited before std::stoi runs, so the conversion cannot overflow: "99999" is
    // converted and fails the range, "123456" fails here. Leading zeros count towards the five
    // characters.
    if (text.empty() || text.size() > 5) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int value = std::stoi(std::string(text));
    return value >= 1 && value <= 65535;
}

// Splits "HOST:PORT", "[V6]:PORT", "HOST" or "[V6]" into host and port
// (port empty when absent). False when the brackets do not close.
bool splitHostPort(std::string_view text, std::string& host, std::string& port, bool& hasPort) {
    hasPort = false;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return false;
        // For "[::1]:2947" close is 4, so the host is the three characters "::1" and rest is
        // ":2947". The brackets are not kept; hostAndPort puts them back.
        host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (rest.empty()) return true;
        if (rest.front() != ':') return false;
        hasPort = true;
        port = std::string(rest.substr(1));
        return true;
    }
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        host = std::string(text);
        return host.find_first_of("[]") == std::string::npos;
    }
    host = std::string(text.substr(0, colon));
    // More than one colon without brackets is an IPv6 address written bare.
    if (host.find(':') != std::string::npos) return false;
    if (host.find_first_of("[]") != std::string::npos) return false;
    // Set even when nothing follows the colon, so that "host:" counts as a port that was given,
    // though empty.
    hasPort = true;
    port = std::string(text.substr(colon + 1));
    return true;
}

bool isNetworkForm(std::string_view name) {
    return name.find("://") != std::string_view::npos;
}

// A device may also be faster than any settings text can say: the GNSS
// modules that talk at 230400 bit/s and more.
bool isDeviceSpeed(int bitsPerSecond) {
    return isPortSpeed(bitsPerSecond) || bitsPerSecond == 230400 || bitsPerSecond == 460800 ||
           bitsPerSecond == 921600;
}

// The speed after the last "@" of a device name, or why it is none.
std::variant<PortSpeed, std::string> speedOf(std::string_view text) {
    if (text == "auto") return PortSpeed{PortSpeed::Kind::hunt, 0};
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must reach the end of the text, so "9600x" is refused although from_chars reads
    // 9600 from it.
    if (!text.empty() && ec == std::errc{} && end == text.data() + text.size() &&
        isDeviceSpeed(value))
        return PortSpeed{PortSpeed::Kind::fixed, value};
    return "bad speed '" + std::string(text) +
           "' (a speed in bit/s such as 4800, 9600, 38400 or 115200, or auto)";
}

}  // namespace

std::optional<std::string> portSpeedError(std::string_view name) {
    // The last "@" starts the speed, so "/dev/a@b@9600" is the path "/dev/a@b" at 9600.
    const auto at = name.rfind('@');
    if (at == std::string_view::npos) return std::nullopt;
    std::string why = "'";
    why.append(name).append("': ");
    if (isNetworkForm(name)) return why.append("a network form takes no speed");
    const auto speed = speedOf(name.substr(at + 1));
    if (const auto* bad = std::get_if<std::string>(&speed)) return why.append(*bad);
    return std::nullopt;
}

std::variant<PortAddress, std::string> parsePortAddress(std::string_view name) {
    if (const auto why = portSpeedError(name)) return *why;
    if (name.empty()) return std::string("no device named");
    const auto scheme =
        std::find_if(std::begin(kSchemes), std::end(kSchemes),
                     [&](const Scheme& s) { return name.substr(0, s.prefix.size()) == s.prefix; });
    if (scheme == std::end(kSchemes)) {
        if (isNetworkForm(name))
            return "unknown form (use tcp://, udp://, gpsd:// or tcp-listen://)";
        PortAddress device{PortKind::device, {}, {}, std::string(name)};
        if (const auto at = name.rfind('@'); at != std::string_view::npos) {
            // portSpeedError has already refused a bad speed at the top, so the variant holds a
            // PortSpeed and std::get does not throw. Without that earlier check it would.
            device.speed = std::get<PortSpeed>(speedOf(name.substr(at + 1)));
            // The path ends before the "@"; the name "@9600" leaves nothing and so names no
            // device.
            device.device.resize(at);
            if (device.device.empty()) return std::string("no device named");
        }
        return device;
    }
    PortAddress address;
    address.kind = scheme->kind;
    std::string_view rest = name.substr(scheme->prefix.size());
    if (address.kind == PortKind::gpsd) {
        // The device path starts at the first slash after the host.
        const auto bracket = rest.starts_with('[') ? rest.find(']') : std::string_view::npos;
        // The search starts at the closing bracket of an IPv6 host, or at the front without one.
        // "[::1]:2947/dev/ttyUSB0" gives the device "/dev/ttyUSB0", its slash kept, and leaves
        // "[::1]:2947" for splitHostPort.
        const auto slash = rest.find('/', bracket == std::string_view::npos ? 0 : bracket);
        if (slash != std::string_view::npos) {
            address.device = std::string(rest.substr(slash));
            rest = rest.substr(0, slash);
        }
    }
    bool hasPort = false;
    if (!splitHostPort(rest, address.host, address.port, hasPort))
        return std::string("bad address (write an IPv6 address as [ADDR]:PORT)");
    const bool hostNeeded = address.kind == PortKind::tcp || address.kind == PortKind::gpsd;
    if (hostNeeded && address.host.empty()) return std::string("no host given");
    if (address.kind == PortKind::gpsd && !hasPort)
        address.port = kGpsdDefaultPort;
    else if (!hasPort)
        return std::string("no port number given");
    if (!validPortNumber(address.port)) return "bad port number \"" + address.port + "\"";
    return address;
}

std::string hostAndPort(const PortAddress& address) {
    // In an address from parsePortAddress a colon in the host means IPv6, since splitHostPort
    // refuses one outside brackets.
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
}

std::string describePortAddress(const PortAddress& a) {
    switch (a.kind) {
        case PortKind::device:
            switch (a.speed.kind) {
                case PortSpeed::Kind::settings:
                    return "device " + a.device;
                case PortSpeed::Kind::fixed:
                    return "device " + a.device + " at " + std::to_string(a.speed.bitsPerSecond) +
                           " bit/s";
                case PortSpeed::Kind::hunt:
                    return "device " + a.device + ", speed found by trying";
            }
            return {};
        case PortKind::tcp:
            return "TCP connection to " + hostAndPort(a);
        case PortKind::udp:
            return "UDP " + (a.host.empty() ? "port " + a.port : hostAndPort(a));
        case PortKind::gpsd:
            return "gpsd at " + hostAndPort(a) + (a.device.empty() ? "" : ", device " + a.device);
        case PortKind::tcpListen:
            return "TCP server on " + (a.host.empty() ? "port " + a.port : hostAndPort(a));
    }
    return {};
}

}  // namespace orvek
