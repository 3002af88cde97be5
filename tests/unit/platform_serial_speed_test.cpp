// A device's own speed (PATH@38400), the speed hunt (PATH@auto) and a device
// held by one program at a time, on real pseudo terminals.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/IoError.h"
#include "platform/real/RealSerialPorts.h"
#include "platform/real/TermiosDevice.h"
#include "records/Configuration.h"

namespace orvek {
namespace {

TEST(SpeedHunt, OnlyAWholeSentenceWithItsChecksumRightCounts) {
    const std::pair<const char*, bool> cases[] = {
        {"$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n", true},
        {"noise\x8f\x13$GPGLL,4916.45,N,12311.12,W,225444,A*31\r", true},
        {"!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\n", true},
        {"$GPGLL,4916.45,N,12311.12,W,225444,A*31", false},      // no line end yet
        {"$GPGLL,4916.45,N,12311.12,W,225444,A*32\r\n", false},  // wrong checksum
        {"$GPGLL,4916.45,N,12311.12,W,225444,A*3\r\n", false},
        {"$GPGLL,4916.45,N,12311.12,W,225444,A\r\n", false},  // none at all
        {"$GPG\x81L,1*00\r\n", false},                        // line noise inside
        {"$*00\r\n", false},
        {"$GPGLL,1*3Z\r\n", false},
        {"", false},
    };
    for (const auto& [bytes, whole] : cases)
        EXPECT_EQ(holdsChecksummedSentence(bytes), whole) << bytes;
}

class SpeedPty : public ::testing::Test {
  protected:
    SpeedPty() {
        char buf[256];
        if (openpty(&master, &slave, buf, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        name = buf;
    }
    ~SpeedPty() override {
        close(master);
        close(slave);
    }
    // The speed the program set on the line, as the far end sees it.
    speed_t lineSpeed() const {
        termios t{};
        tcgetattr(slave, &t);
        return cfgetispeed(&t);
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Waits, as the program does, until the line is at the speed; false
    // after the seconds.
    bool reaches(RealSerialPorts& ports, speed_t speed, double seconds, const char* noise) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (lineSpeed() != speed) {
            if (std::chrono::steady_clock::now() > until) return false;
            if (noise) send(noise);
            ports.receiveAll();
            ports.wait({}, 100);
        }
        return true;
    }

    int master = -1;
    int slave = -1;
    std::string name;
};

TEST_F(SpeedPty, TheAddressSpeedWinsOverTheSettingsTextAndChangesNothingElse) {
    RealSerialPorts plain({name, "/dev/null"});
    ASSERT_EQ(plain.open(com1OpenString, PortDirection::input), 1);
    EXPECT_EQ(lineSpeed(), B4800);
    plain.close(1);

    RealSerialPorts fast({name + "@38400", "/dev/null"});
    ASSERT_EQ(fast.open(com1OpenString, PortDirection::input), 1);
    termios t{};
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    EXPECT_EQ(cfgetispeed(&t), B38400);
    EXPECT_EQ(cfgetospeed(&t), B38400);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_cflag & (CSTOPB | CRTSCTS));
    EXPECT_EQ(fast.speedFound(1), std::nullopt) << "a named speed is no hunt";
    send("$GPGLL,1\r");
    fast.wait({}, 2000);
    EXPECT_EQ(fast.takeLine(1), "$GPGLL,1");
    fast.close(1);

    // Faster than any settings text: a GNSS module at 230400 bit/s.
    RealSerialPorts faster({name + "@230400", "/dev/null"});
    ASSERT_EQ(faster.open(com1OpenString, PortDirection::input), 1);
    EXPECT_EQ(lineSpeed(), B230400);
    faster.close(1);

    // For output too (the simulator, redrive).
    RealSerialPorts out({"/dev/null", name + "@115200"});
    ASSERT_EQ(out.open(com2OpenString, PortDirection::output), 2);
    EXPECT_EQ(lineSpeed(), B115200);
}

TEST_F(SpeedPty, TheHuntTriesEachSpeedInTurnAndKeepsTheOneWithSentences) {
    RealSerialPorts ports({name + "@auto", "/dev/null"});
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    EXPECT_EQ(lineSpeed(), B4800);
    EXPECT_EQ(ports.speedFound(1), 0) << "hunting";
    // Line noise, as a receiver at another speed gives: on to the next speed
    // after about two seconds, nothing of it handed to the reader.
    const char* noise = "\xf0\x0f$GPR\x81*\r\n";
    ASSERT_TRUE(reaches(ports, B9600, 3 * kHuntSecondsPerSpeed, noise));
    ASSERT_TRUE(reaches(ports, B38400, 3 * kHuntSecondsPerSpeed, noise));
    EXPECT_EQ(ports.waiting(1), 0u);
    send("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n$GPGLL,2\r");
    for (int i = 0; i < 20 && ports.speedFound(1) == 0; ++i) {
        ports.receiveAll();
        ports.wait({}, 100);
    }
    EXPECT_EQ(ports.speedFound(1), 38400);
    EXPECT_EQ(ports.takeLine(1), "$GPGLL,4916.45,N,12311.12,W,225444,A*31");
    EXPECT_EQ(ports.takeLine(1), "\n$GPGLL,2");
    // Kept: no more changes while the sentences come.
    ports.wait({}, 2500);
    EXPECT_EQ(lineSpeed(), B38400);

    // The program closes and opens the port between its screens: the speed
    // found is tried first.
    ports.close(1);
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    EXPECT_EQ(lineSpeed(), B38400);
    EXPECT_EQ(ports.speedFound(1), 0) << "hunting again after the device was opened again";
    send("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
    for (int i = 0; i < 20 && ports.speedFound(1) == 0; ++i) {
        ports.receiveAll();
        ports.wait({}, 100);
    }
    EXPECT_EQ(ports.speedFound(1), 38400);
}

TEST_F(SpeedPty, ADeviceHeldByAnotherProgramIsUnavailableAndLeftAsItWas) {
    RealSerialPorts first({name + "@9600", "/dev/null"});
    ASSERT_EQ(first.open(com1OpenString, PortDirection::input), 1);
    send("$GPGLL,1\r");
    RealSerialPorts second({name, "/dev/null"});
    try {
        second.open(com1OpenString, PortDirection::input);
        ADD_FAILURE() << "a held device opened";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code, code::deviceUnavailable);
        EXPECT_EQ(e.device, "COM1");
        EXPECT_EQ(e.reason, "in use by another program");
    }
    EXPECT_FALSE(second.isOpen(1));
    EXPECT_EQ(lineSpeed(), B9600) << "the holder's settings are untouched";
    first.wait({}, 2000);
    EXPECT_EQ(first.takeLine(1), "$GPGLL,1") << "the holder's input is not flushed";
    first.close(1);
    EXPECT_EQ(second.open(com1OpenString, PortDirection::input), 1) << "free again";
}

}  // namespace
}  // namespace orvek
