// Serial ports: settings texts, the receive buffer, and a real pseudo
// terminal standing in for the receiver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "platform/IoError.h"
#include "platform/PortSettings.h"
#include "platform/ReceiveBuffer.h"
#include "platform/real/TermiosSerialPorts.h"
#include "records/Configuration.h"

namespace orvek {
namespace {

int failureCode(auto&& step) {
    try {
        step();
    } catch (const IoError& e) {
        return e.code;
    }
    return 0;
}

TEST(PortSettings, TheProgramsTextsAndOthers) {
    const struct {
        std::string text;
        int port, speed;
        char parity;
        int dataBits, stopBits;
        bool rts;
        std::size_t buffer;
    } cases[] = {
        {com1OpenString, 1, 4800, 'n', 8, 1, true, 9600},
        {com2OpenString, 2, 4800, 'n', 8, 1, true, 9600},
        {"COM1:38400,e,7,2", 1, 38400, 'e', 7, 2, false, 512},
        {"com2:9600,O,8,1,CS,DS1000,CD,RB256", 2, 9600, 'o', 8, 1, false, 256},
        {"COM1:,,,", 1, 300, 'e', 7, 1, false, 512},
        {"COM2:", 2, 300, 'e', 7, 1, false, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto s = parsePortSettings(c.text);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->port, c.port);
        EXPECT_EQ(s->bitsPerSecond, c.speed);
        EXPECT_EQ(s->parity, c.parity);
        EXPECT_EQ(s->dataBits, c.dataBits);
        EXPECT_EQ(s->stopBits, c.stopBits);
        EXPECT_EQ(s->requestToSendSuppressed, c.rts);
        EXPECT_EQ(s->receiveBufferSize, c.buffer);
    }
}

TEST(PortSettings, TextsThatAreNotUnderstoodAreRefused) {
    for (const char* text :
         {"", "COM1", "COM3:4800,n,8,1", "LPT1:", "COM1:4801,n,8,1", "COM1:4800,x,8,1",
          "COM1:4800,n,9,1", "COM1:4800,n,8,3", "COM1:4800,n,8,1,zz", "COM1:4800,n,8,1,RB0",
          "COM1:4800,n,8,1,RBx", "COM1:4800,n,8,cs"})
        EXPECT_FALSE(parsePortSettings(text)) << text;
}

TEST(ReceiveBuffer, LinesEndAtCarriageReturnKeepLineFeedsAndDropNuls) {
    ReceiveBuffer b(100);
    b.append(std::string("$GPGLL,1\r\n$GP\0", 15));
    EXPECT_EQ(b.takeLine(), "$GPGLL,1");
    EXPECT_EQ(b.takeLine(), std::nullopt) << "no CR yet";
    b.append("GLL,2\r");
    EXPECT_EQ(b.takeLine(), "\n$GPGLL,2");
    EXPECT_EQ(b.size(), 0u);
}

// An overflow loses the oldest lines whole, so the reader never gets the
// broken tail of a sentence, and is reported once.
TEST(ReceiveBuffer, OverflowLosesTheOldestLinesWhole) {
    ReceiveBuffer b(20);
    b.append("$GPGLL,1\r\n$GPGLL,2\r\n");  // exactly full
    EXPECT_FALSE(b.takeOverrun());
    b.append("$GPGLL,33\r");
    EXPECT_TRUE(b.takeOverrun());
    EXPECT_FALSE(b.takeOverrun());
    EXPECT_LE(b.size(), 20u);
    EXPECT_EQ(b.takeLine(), "\n$GPGLL,33");
    EXPECT_EQ(b.takeLine(), std::nullopt);

    ReceiveBuffer exact(20);
    exact.append("$GPGLL,1\r\n$GPGLL,2\r\n");
    exact.append("$GPGLL,3\r");  // the cut falls on a line end
    EXPECT_TRUE(exact.takeOverrun());
    EXPECT_EQ(exact.takeLine(), "\n$GPGLL,2");
    EXPECT_EQ(exact.takeLine(), "\n$GPGLL,3");
}

// A pseudo terminal behaves as the receiver's serial line would.
class PseudoTerminal : public ::testing::Test {
  protected:
    PseudoTerminal() {
        char name[256];
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        ports.emplace(std::array<std::string, 2>{name, "/nonexistent/com2"});
    }
    ~PseudoTerminal() override {
        ports.reset();
        if (master >= 0) close(master);
        close(slave);
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::string received() {
        char buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        return n > 0 ? std::string(buf, std::size_t(n)) : "";
    }

    int master = -1;
    int slave = -1;
    std::optional<TermiosSerialPorts> ports;
};

TEST_F(PseudoTerminal, ASettingsTextIsAppliedAsARawLine) {
    // A pseudo terminal keeps speed and stop bits but always has 8 data
    // bits without parity, so those are not seen here.
    ASSERT_EQ(ports->open("COM1:38400,n,8,2,cs,ds,cd,rs,RB9600", PortDirection::input), 1);
    termios t{};
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    EXPECT_EQ(cfgetispeed(&t), B38400);
    EXPECT_EQ(cfgetospeed(&t), B38400);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
}

TEST_F(PseudoTerminal, ArrivingDataWakesTheWaitAndIsReadAsLines) {
    ASSERT_EQ(ports->open(com1OpenString, PortDirection::input), 1);
    EXPECT_FALSE(ports->wait({}, 0)) << "nothing has arrived";
    send("$GPGLL,1\r\n$GP");
    EXPECT_TRUE(ports->wait({}, 5000));
    EXPECT_TRUE(ports->receiveAll());
    EXPECT_EQ(ports->waiting(1), 13u);
    EXPECT_EQ(ports->takeLine(1), "$GPGLL,1");
    EXPECT_EQ(ports->takeLine(1), std::nullopt);
    // What the buffer holds does not wake the wait again: only new data does.
    EXPECT_FALSE(ports->wait({}, 50));
    send("GLL,2\r");
    EXPECT_TRUE(ports->wait({}, 5000));
    EXPECT_EQ(ports->takeLine(1), "\n$GPGLL,2");
}

TEST_F(PseudoTerminal, WrittenBytesGoOutUnchanged) {
    ASSERT_EQ(ports->open(com1OpenString, PortDirection::output), 1);
    ports->write(1, "\n$GPGGA,1\r");
    EXPECT_EQ(received(), "\n$GPGGA,1\r");
}

TEST_F(PseudoTerminal, AVanishedDeviceIsAnIoErrorAtEveryReadAndNoLongerWakes) {
    ASSERT_EQ(ports->open(com1OpenString, PortDirection::input), 1);
    close(master);
    master = -1;
    ports->wait({}, 5000);
    ports->receiveAll();
    for (int i = 0; i < 2; ++i) {
        try {
            ports->waiting(1);
            ADD_FAILURE() << "no failure reported";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code, 57);
            EXPECT_EQ(e.device, "COM1");
        }
    }
    EXPECT_EQ(failureCode([&] { ports->takeLine(1); }), 57);
    EXPECT_FALSE(ports->wait({}, 50)) << "a failed port must not wake every wait";
    ports->close(1);
    EXPECT_FALSE(ports->isOpen(1));
}

TEST(SerialDevices, AMissingOrNonSerialDeviceIsUnavailable) {
    for (const char* path : {"/nonexistent/ttyS9", "/dev/null"}) {
        TermiosSerialPorts ports({"/nonexistent/com1", path});
        try {
            ports.open(com2OpenString, PortDirection::input);
            ADD_FAILURE() << path << " opened";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code, 68) << path;
            EXPECT_EQ(e.device, "COM2");
        }
        EXPECT_FALSE(ports.isOpen(2));
    }
    TermiosSerialPorts ports({"/nonexistent/com1", "/nonexistent/com2"});
    EXPECT_EQ(failureCode([&] { ports.open("COM3:4800,n,8,1", PortDirection::input); }), 64);
    EXPECT_EQ(failureCode([&] { ports.waiting(1); }), 52) << "a port that is not open";
}

}  // namespace
}  // namespace orvek
