#include <gtest/gtest.h>

#include <vector>

#include "platform/PortAddress.h"

namespace orvek {
namespace {

// `expected` lists the kind, host, port and device path in that order. Parts that the name does
// not give are empty, except for the default port of gpsd.
struct GoodCase {
    const char* name;
    PortAddress expected;
    const char* described;
};

TEST(PortAddress, EveryFormIsRead) {
    // A name without "://" is a device, even with a colon in it, as in the by-id path. The
    // brackets of an IPv6 address are dropped from the host and put back in the description. An
    // empty "[]" counts as no host. For gpsd a missing port becomes 2947, and the device path
    // keeps its leading slash.
    const GoodCase cases[] = {
        {"/dev/ttyS0", {PortKind::device, "", "", "/dev/ttyS0"}, "device /dev/ttyS0"},
        {"/dev/serial/by-id/usb-FTDI:x",
         {PortKind::device, "", "", "/dev/serial/by-id/usb-FTDI:x"},
         "device /dev/serial/by-id/usb-FTDI:x"},
        {"com1", {PortKind::device, "", "", "com1"}, "device com1"},
        {"tcp://127.0.0.1:10110",
         {PortKind::tcp, "127.0.0.1", "10110", ""},
         "TCP connection to 127.0.0.1:10110"},
        {"tcp://[::1]:10110", {PortKind::tcp, "::1", "10110", ""}, "TCP connection to [::1]:10110"},
        {"tcp://localhost:1",
         {PortKind::tcp, "localhost", "1", ""},
         "TCP connection to localhost:1"},
        {"udp://:10110", {PortKind::udp, "", "10110", ""}, "UDP port 10110"},
        {"udp://127.0.0.1:65535", {PortKind::udp, "127.0.0.1", "65535", ""}, "UDP 127.0.0.1:65535"},
        {"udp://[::1]:10110", {PortKind::udp, "::1", "10110", ""}, "UDP [::1]:10110"},
        {"udp://[]:10110", {PortKind::udp, "", "10110", ""}, "UDP port 10110"},
        {"gpsd://localhost", {PortKind::gpsd, "localhost", "2947", ""}, "gpsd at localhost:2947"},
        {"gpsd://127.0.0.1:3000",
         {PortKind::gpsd, "127.0.0.1", "3000", ""},
         "gpsd at 127.0.0.1:3000"},
        {"gpsd://localhost/dev/ttyUSB0",
         {PortKind::gpsd, "localhost", "2947", "/dev/ttyUSB0"},
         "gpsd at localhost:2947, device /dev/ttyUSB0"},
        {"gpsd://host:2948/dev/ttyUSB0",
         {PortKind::gpsd, "host", "2948", "/dev/ttyUSB0"},
         "gpsd at host:2948, device /dev/ttyUSB0"},
        {"gpsd://[::1]:2947/dev/x",
         {PortKind::gpsd, "::1", "2947", "/dev/x"},
         "gpsd at [::1]:2947, device /dev/x"},
        {"tcp-listen://:10110", {PortKind::tcpListen, "", "10110", ""}, "TCP server on port 10110"},
        {"tcp-listen://127.0.0.1:10110",
         {PortKind::tcpListen, "127.0.0.1", "10110", ""},
         "TCP server on 127.0.0.1:10110"},
        {"tcp-listen://[::1]:10110",
         {PortKind::tcpListen, "::1", "10110", ""},
         "TCP server on [::1]:10110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parsePortAddress(c.name);
        // The message is read only if the assertion fails, when the variant does hold a string.
        // Read after a good parse, it would throw.
        ASSERT_TRUE(std::holds_alternative<PortAddress>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<PortAddress>(parsed), c.expected);
        EXPECT_EQ(describePortAddress(std::get<PortAddress>(parsed)), c.described);
    }
}

TEST(PortAddress, BadFormsSayWhy) {
    // Ports run from 1 to 65535, so both 0 and 65536 are refused. Without brackets the colons of
    // ::1 cannot be told from the one before the port. tcp and gpsd need a host, while udp and
    // tcp-listen need only a port. Schemes are matched in lower case only, and an unknown one is
    // an error, not a device name. For gpsd the port ends at the slash, so the message quotes just
    // "x".
    const std::pair<const char*, const char*> cases[] = {
        {"", "no device named"},
        {"tcp://127.0.0.1", "no port number given"},
        {"tcp://:10110", "no host given"},
        {"tcp://127.0.0.1:", "bad port number \"\""},
        {"tcp://127.0.0.1:0", "bad port number \"0\""},
        {"tcp://127.0.0.1:65536", "bad port number \"65536\""},
        {"tcp://127.0.0.1:10a", "bad port number \"10a\""},
        {"tcp://127.0.0.1:-1", "bad port number \"-1\""},
        {"tcp://127.0.0.1:1000000", "bad port number \"1000000\""},
        {"tcp://::1:10110", "bad address (write an IPv6 address as [ADDR]:PORT)"},
        {"tcp://[::1:10110", "bad address (write an IPv6 address as [ADDR]:PORT)"},
        {"tcp://[::1]10110", "bad address (write an IPv6 address as [ADDR]:PORT)"},
        {"gpsd://a]b", "bad address (write an IPv6 address as [ADDR]:PORT)"},
        {"tcp://a[b:1", "bad address (write an IPv6 address as [ADDR]:PORT)"},
        {"udp://", "no port number given"},
        {"udp://127.0.0.1", "no port number given"},
        {"gpsd://", "no host given"},
        {"gpsd://:2947", "no host given"},
        {"gpsd://localhost:x/dev/ttyUSB0", "bad port number \"x\""},
        {"tcp-listen://", "no port number given"},
        {"serial://dev/ttyS0", "unknown form (use tcp://, udp://, gpsd:// or tcp-listen://)"},
        {"TCP://127.0.0.1:1", "unknown form (use tcp://, udp://, gpsd:// or tcp-listen://)"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        const auto parsed = parsePortAddress(name);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), why);
    }
}

TEST(PortAddress, ADevicePathMayNameItsSpeedAfterTheLastAt) {
    using Kind = PortSpeed::Kind;
    const GoodCase cases[] = {
        {"/dev/ttyUSB0@38400",
         {PortKind::device, "", "", "/dev/ttyUSB0", {Kind::fixed, 38400}},
         "device /dev/ttyUSB0 at 38400 bit/s"},
        {"/dev/ttyACM0@921600",
         {PortKind::device, "", "", "/dev/ttyACM0", {Kind::fixed, 921600}},
         "device /dev/ttyACM0 at 921600 bit/s"},
        {"/dev/ttyUSB0@4800",
         {PortKind::device, "", "", "/dev/ttyUSB0", {Kind::fixed, 4800}},
         "device /dev/ttyUSB0 at 4800 bit/s"},
        {"/dev/ttyUSB0@115200",
         {PortKind::device, "", "", "/dev/ttyUSB0", {Kind::fixed, 115200}},
         "device /dev/ttyUSB0 at 115200 bit/s"},
        {"/dev/ttyUSB0@auto",
         {PortKind::device, "", "", "/dev/ttyUSB0", {Kind::hunt, 0}},
         "device /dev/ttyUSB0, speed found by trying"},
        // By-path names hold colons; only the last "@" starts the speed.
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0@9600",
         {PortKind::device,
          "",
          "",
          "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0",
          {Kind::fixed, 9600}},
         "device /dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0 at 9600 bit/s"},
        {"/tmp/a@b@4800",
         {PortKind::device, "", "", "/tmp/a@b", {Kind::fixed, 4800}},
         "device /tmp/a@b at 4800 bit/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(portSpeedError(c.name), std::nullopt);
        const auto parsed = parsePortAddress(c.name);
        ASSERT_TRUE(std::holds_alternative<PortAddress>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<PortAddress>(parsed), c.expected);
        EXPECT_EQ(describePortAddress(std::get<PortAddress>(parsed)), c.described);
    }
    EXPECT_EQ(portSpeedError("/dev/ttyS0"), std::nullopt);
    EXPECT_EQ(portSpeedError("tcp://127.0.0.1:10110"), std::nullopt);
}

TEST(PortAddress, ASpeedThatIsNoSpeedOrOnANetworkFormIsTold) {
    const std::string bad = "' (a speed in bit/s such as 4800, 9600, 38400 or 115200, or auto)";
    const std::pair<const char*, std::string> cases[] = {
        {"/dev/ttyUSB0@9601", "'/dev/ttyUSB0@9601': bad speed '9601" + bad},
        {"/dev/ttyUSB0@1000000", "'/dev/ttyUSB0@1000000': bad speed '1000000" + bad},
        {"/dev/ttyUSB0@", "'/dev/ttyUSB0@': bad speed '" + bad},
        {"/dev/ttyUSB0@Auto", "'/dev/ttyUSB0@Auto': bad speed 'Auto" + bad},
        {"/dev/ttyUSB0@-4800", "'/dev/ttyUSB0@-4800': bad speed '-4800" + bad},
        {"/dev/ttyUSB0@4800x", "'/dev/ttyUSB0@4800x': bad speed '4800x" + bad},
        {"/dev/ttyUSB0@99999999999", "'/dev/ttyUSB0@99999999999': bad speed '99999999999" + bad},
        {"tcp://127.0.0.1:10110@4800",
         "'tcp://127.0.0.1:10110@4800': a network form takes no speed"},
        {"gpsd://localhost/dev/ttyUSB0@auto",
         "'gpsd://localhost/dev/ttyUSB0@auto': a network form takes no speed"},
        {"udp://:10110@9600", "'udp://:10110@9600': a network form takes no speed"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(portSpeedError(name), why);
        const auto parsed = parsePortAddress(name);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), why);
    }
    const auto empty = parsePortAddress("@4800");
    ASSERT_TRUE(std::holds_alternative<std::string>(empty));
    EXPECT_EQ(std::get<std::string>(empty), "no device named");
}

}  // namespace
}  // namespace orvek

#include "platform/GpsdReportFilter.h"

namespace orvek {
namespace {

// A line is judged by how it begins: with a brace it is dropped up to and including its line end,
// and a brace further on changes nothing. An LF alone also ends a report, so the two reports of
// the last case leave nothing behind.
TEST(GpsdReportFilter, OnlyNmeaLinesPass) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"{\"class\":\"VERSION\"}\r\n$GPGGA,1*00\r\n"}, "$GPGGA,1*00\r\n"},
        {{"$GPGGA,1\r\n{\"class\":\"TPV\",\"a\":{}}\r\n$GPRMC,2\r\n"}, "$GPGGA,1\r\n$GPRMC,2\r\n"},
        // A report or a sentence cut between reads.
        {{"{\"class\":", "\"DEVICES\"}\r\n$GP", "RMC,2\r\n"}, "$GPRMC,2\r\n"},
        // A brace inside a sentence is no report.
        {{"$GPTXT,{x}\r\n"}, "$GPTXT,{x}\r\n"},
        {{"{\"a\":1}\n{\"b\":2}\n"}, ""},
    };
    for (const auto& [chunks, expected] : cases) {
        // One filter takes all the chunks of a case, because it must remember between calls
        // whether it is inside a report. In the third case the report begun in the first chunk
        // ends in the second, and the "$GP" after it belongs to a sentence finished by the third.
        GpsdReportFilter filter;
        std::string out;
        // Only the joined output is compared, so a cut sentence may be passed on in pieces or held
        // until it is complete.
        for (const auto& chunk : chunks) out += filter.pass(chunk);
        EXPECT_EQ(out, expected) << chunks.front();
    }
}

}  // namespace
}  // namespace orvek
