#pragma once
// The settings text of a serial port, e.g. "COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600":
// the port, then bits per second, parity, data bits and stop bits by
// position (an empty item keeps the default), then options in any order.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

struct PortSettings {
    int port = 1;  // 1 = COM1, 2 = COM2
    int bitsPerSecond = 300;
    char parity = 'e';  // n none, e even, o odd, m mark, s space
    int dataBits = 7;
    int stopBits = 1;
    // rs: the request-to-send line stays off.
    bool requestToSendSuppressed = false;
    // pe: received characters with a parity error are flagged.
    bool parityChecked = false;
    // RB<n>: characters the receive buffer holds.
    std::size_t receiveBufferSize = 512;
};

// The settings of a valid text; nothing when the text names no port or has
// an item that is not understood. Letters may be in either case. The modem
// line items cs, ds and cd (with or without a time) are accepted: the lines
// are never waited for. tb, op, lf, asc and bin are accepted and ignored.
std::optional<PortSettings> parsePortSettings(std::string_view text);

// Whether the bits per second are a speed a serial port can be set to.
bool isPortSpeed(long bitsPerSecond);

// "COM1" or "COM2", the name a port is reported by.
std::string portName(int port);

}  // namespace orvek
