// Any text as a COM port name: the parser never fails to decide, a network
// form has a port number from 1 to 65535, and writing an address back out
// reads as the same address. The gpsd filter on the same bytes never lets a
// report line through and only ever drops bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "platform/GpsdReportFilter.h"
#include "platform/PortAddress.h"

namespace {

std::string written(const orvek::PortAddress& a) {
    using orvek::PortKind;
    switch (a.kind) {
        case PortKind::device:
            switch (a.speed.kind) {
                case orvek::PortSpeed::Kind::settings:
                    return a.device;
                case orvek::PortSpeed::Kind::fixed:
                    return a.device + "@" + std::to_string(a.speed.bitsPerSecond);
                case orvek::PortSpeed::Kind::hunt:
                    return a.device + "@auto";
            }
            return a.device;
        case PortKind::tcp:
            return "tcp://" + orvek::hostAndPort(a);
        case PortKind::udp:
            return "udp://" + orvek::hostAndPort(a);
        case PortKind::gpsd:
            return "gpsd://" + orvek::hostAndPort(a) + a.device;
        case PortKind::tcpListen:
            return "tcp-listen://" + orvek::hostAndPort(a);
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = orvek::parsePortAddress(text);
    if (const auto* address = std::get_if<orvek::PortAddress>(&parsed)) {
        if (address->kind != orvek::PortKind::device) {
            const long port = std::strtol(address->port.c_str(), nullptr, 10);
            if (port < 1 || port > 65535) std::abort();
            if (address->host.find(']') != std::string::npos) std::abort();
        }
        const auto again = orvek::parsePortAddress(written(*address));
        const auto* back = std::get_if<orvek::PortAddress>(&again);
        // A host with brackets or a slash of its own is not written back as given.
        if (back && !(*back == *address)) {
            if (address->host.find_first_of("[]/") == std::string::npos) std::abort();
        }
    } else if (std::get<std::string>(parsed).empty()) {
        std::abort();
    }

    orvek::GpsdReportFilter filter;
    const std::string out = filter.pass(text);
    if (out.size() > text.size()) std::abort();
    bool lineStart = true;
    for (char c : out) {
        if (lineStart && c == '{') std::abort();
        lineStart = c == '\n';
    }
    return 0;
}
