// The event pump's log timer and data-arrival notification in virtual time.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/ControlTransfer.h"
#include "screen/Keyboard.h"
#include "support/World.h"

namespace orvek {
namespace {

struct LogTimerWorld : test::World {
    std::vector<double> firings;
    EventPump& pump = parts().pump;
    LogTimerWorld() {
        pump.setLogHandler([this] { firings.push_back(platform.now() - start); });
    }
    double start = platform.now();
    void waitTill(double t) {
        while (platform.now() - start < t) pump.waitUntil(start + t);
    }
};

TEST(LogTimer, FiresEveryPeriodFromTheDeadlineAlone) {
    LogTimerWorld w;
    w.pump.startLogTimer(600);
    w.waitTill(7200);
    ASSERT_EQ(w.firings.size(), 12u);
    for (std::size_t i = 0; i < w.firings.size(); ++i)
        EXPECT_DOUBLE_EQ(w.firings[i], 600.0 * (i + 1));
}

TEST(LogTimer, AFiringDuringAHoldIsServedOnceWhenItEnds) {
    LogTimerWorld w;
    w.pump.startLogTimer(10);
    w.pump.holdLogTimer();
    w.waitTill(35);  // three firings fall into the hold
    EXPECT_TRUE(w.firings.empty());
    w.pump.enableLogTimer();
    w.pump.checkPoint();
    ASSERT_EQ(w.firings.size(), 1u);
    EXPECT_DOUBLE_EQ(w.firings[0], 35);
    w.waitTill(40);
    EXPECT_EQ(w.firings.size(), 2u);
}

TEST(LogTimer, FiringsWhileDisabledAreLost) {
    LogTimerWorld w;
    w.pump.startLogTimer(10);
    w.pump.holdLogTimer();
    w.waitTill(15);
    w.pump.disableLogTimer();
    w.pump.checkPoint();
    EXPECT_TRUE(w.firings.empty());
    EXPECT_FALSE(w.pump.logTimerRunning());
}

TEST(LogTimer, AHandlerThatWaitsPastTheNextFiringDoesNotSpin) {
    LogTimerWorld w;
    // The first record meets a retry prompt that the operator answers late.
    w.pump.setLogHandler([&w] {
        w.firings.push_back(w.platform.now() - w.start);
        if (w.firings.size() == 1) w.parts().keyboard.waitKey();
    });
    w.platform.typeKey("\r", w.start + 35);
    w.pump.startLogTimer(10);
    w.waitTill(45);
    // The firings that fell into the handler collapse into one, served after it.
    EXPECT_EQ(w.firings, (std::vector<double>{10, 35, 40}));
}

// SIGTERM, SIGHUP or a terminal that went away.
struct EndingPlatform : sim::SimPlatform {
    bool terminationRequested() override { return true; }
};

TEST(TerminationRequest, EndsALineInputAtOnce) {
    // No Enter will come: the terminal is gone. Waiting for it would spin,
    // since every wait returns at once while the request stands.
    EndingPlatform platform;
    Screen screen;
    InputState input;
    EventPump pump(platform, screen.grid(), input);
    Keyboard keyboard(pump, screen);
    bool exited = false;
    pump.setExitHandler([&] { exited = true; });
    platform.typeText("AB");
    EXPECT_THROW(keyboard.inputLine(), EndProgram);
    EXPECT_TRUE(exited);
}

TEST(DataArrival, FiresOnceForAWatchedOpenPort) {
    test::World w;
    auto& pump = w.parts().pump;
    auto& serial = w.platform.serial();
    serial.open(com1OpenString, PortDirection::input);
    const double t0 = w.platform.now();
    w.platform.feedSerial(1, "$GPGLL,", t0 + 5);
    w.platform.typeKey("x", t0 + 20);
    pump.armDataArrival(true, false);
    while (w.records().input.dataArrived == 0) pump.waitUntil(std::nullopt);
    EXPECT_DOUBLE_EQ(w.platform.now(), t0 + 5);
    w.records().input.dataArrived = 0;
    w.platform.feedSerial(1, "more", t0 + 6);
    pump.waitUntil(t0 + 10);
    pump.waitUntil(t0 + 10);
    EXPECT_EQ(w.records().input.dataArrived, 0) << "the notification is disarmed after firing";
}

}  // namespace
}  // namespace orvek
