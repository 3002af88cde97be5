// Serial ports: settings texts, the receive buffer, and a real pseudo
// terminal standing in for the receiver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/IoError.h"
#include "platform/PortSettings.h"
#include "platform/ReceiveBuffer.h"
#include "platform/real/RealSerialPorts.h"
#include "records/Configuration.h"
#include "support/IoFailure.h"

namespace orvek {
namespace {

using test::failureCode;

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
    std::optional<RealSerialPorts> ports;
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

// A receiver unplugged and plugged in again at the same path (a link, as
// /dev/serial/by-id/... is): one failure report, no busy wake-ups while it
// is gone, and reading goes on by itself when it is back.
TEST(SerialDevices, AVanishedDeviceIsReportedOnceAndOpenedAgainAtItsPath) {
    char dirTemplate[] = "/tmp/orvek-serial-XXXXXX";
    ASSERT_TRUE(mkdtemp(dirTemplate));
    const std::string link = std::string(dirTemplate) + "/gps";
    auto plugIn = [&](int& master, int& slave) {
        char name[256];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        unlink(link.c_str());
        ASSERT_EQ(symlink(name, link.c_str()), 0);
    };
    int master = -1, slave = -1;
    plugIn(master, slave);
    RealSerialPorts ports({link, "/dev/null"});
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    close(slave);
    close(master);
    unlink(link.c_str());
    ports.wait({}, 5000);
    ports.receiveAll();
    EXPECT_EQ(failureCode([&] { ports.waiting(1); }), 57);
    EXPECT_TRUE(ports.failing(1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(failureCode([&] { ports.waiting(1); }), 0) << "reported once per failure";
        EXPECT_EQ(ports.takeLine(1), std::nullopt);
    }
    // While it is gone a wait only wakes to look for the device again.
    int wakeUps = 0;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
         std::chrono::steady_clock::now() < until;) {
        ports.receiveAll();
        ports.wait({}, 50);
        ++wakeUps;
    }
    EXPECT_LE(wakeUps, 14) << "a missing device must not be looked for without pause";

    plugIn(master, slave);
    for (int i = 0; i < 100 && ports.failing(1); ++i) {
        ports.receiveAll();
        ports.wait({}, 100);
    }
    ASSERT_FALSE(ports.failing(1));
    ASSERT_EQ(::write(master, "$GPGLL,2\r", 9), 9);
    std::optional<std::string> line;
    for (int i = 0; i < 50 && !line; ++i) {
        ports.wait({}, 100);
        line = ports.takeLine(1);
    }
    EXPECT_EQ(line, "$GPGLL,2");
    // A second failure is news again.
    close(slave);
    close(master);
    ports.wait({}, 5000);
    EXPECT_EQ(failureCode([&] { ports.waiting(1); }), 57);
    ports.close(1);
    unlink(link.c_str());
    rmdir(dirTemplate);
}

TEST(SerialDevices, AMissingOrNonSerialDeviceIsUnavailable) {
    for (const char* path : {"/nonexistent/ttyS9", "/dev/null"}) {
        RealSerialPorts ports({"/nonexistent/com1", path});
        try {
            ports.open(com2OpenString, PortDirection::input);
            ADD_FAILURE() << path << " opened";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code, 68) << path;
            EXPECT_EQ(e.device, "COM2");
        }
        EXPECT_FALSE(ports.isOpen(2));
    }
    RealSerialPorts ports({"/nonexistent/com1", "/nonexistent/com2"});
    EXPECT_EQ(failureCode([&] { ports.open("COM3:4800,n,8,1", PortDirection::input); }), 64);
    EXPECT_EQ(failureCode([&] { ports.waiting(1); }), 52) << "a port that is not open";
}

}  // namespace
}  // namespace orvek

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace orvek {
namespace {

// A server that stops answering (its queue full, so the connection stays
// under way) must not hold the program while it is connected to again.
TEST(NetworkPorts, AReconnectThatHangsNeverHoldsTheProgram) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string name = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    RealSerialPorts ports({name, "/dev/null"});
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    const int served = accept(listener, nullptr, nullptr);
    ASSERT_GE(served, 0);
    // Fill the queue: further connections are not answered.
    std::vector<int> queued;
    for (int i = 0; i < 3; ++i) {
        const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address);
        queued.push_back(c);
    }
    close(served);
    ports.wait({}, 2000);
    ports.receiveAll();
    EXPECT_EQ(failureCode([&] { ports.waiting(1); }), 57);
    const auto start = std::chrono::steady_clock::now();
    double longest = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
        const auto before = std::chrono::steady_clock::now();
        ports.receiveAll();
        ports.waiting(1);
        longest = std::max(
            longest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        ports.wait({}, 100);
    }
    EXPECT_TRUE(ports.failing(1));
    EXPECT_LT(longest, 0.1) << "a connection under way was waited for";
    ports.close(1);
    for (int c : queued) close(c);
    close(listener);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

int freeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

int connectLoopback(int port) {
    const int c = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return c;
}

// A TCP server as COM1 input: its clients' lines arrive whole, never mixed,
// and closing and opening the port keeps the clients but drops what they
// sent meanwhile.
TEST(NetworkPorts, AServersClientsAreMergedLineByLine) {
    const int port = freeLoopbackPort();
    RealSerialPorts ports({"tcp-listen://127.0.0.1:" + std::to_string(port), "/dev/null"});
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    const int a = connectLoopback(port);
    const int b = connectLoopback(port);
    auto pump = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            ports.receiveAll();
            ports.wait({}, 20);
        }
    };
    pump(5);  // both accepted
    ASSERT_EQ(write(a, "$GPAAA,", 7), 7);
    pump(3);
    ASSERT_EQ(write(b, "$GPBBB,2\r\n", 10), 10);
    pump(3);
    ASSERT_EQ(write(a, "1\r\n", 3), 3);
    pump(3);
    EXPECT_EQ(ports.takeLine(1), "$GPBBB,2");
    EXPECT_EQ(ports.takeLine(1), "$GPAAA,1");

    ports.close(1);
    ASSERT_EQ(write(a, "$GPLOST,1\r\n", 11), 11);
    pump(3);
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    ASSERT_EQ(write(b, "$GPKEPT,1\r\n", 11), 11);
    std::optional<std::string> line;
    for (int i = 0; i < 50 && !line; ++i) {
        pump(1);
        line = ports.takeLine(1);
    }
    // As on a serial line, the line feed left from before the close went too.
    EXPECT_EQ(line, "$GPKEPT,1") << "the client stayed connected; what came while closed is gone";
    ports.close(1);
    close(a);
    close(b);
}

}  // namespace
}  // namespace orvek
