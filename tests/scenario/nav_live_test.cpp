// Live NAV mode from the title screen on, in virtual time: the log records
// of a passage, the log timer's holds, F5 and F8, the waypoint file, the
// data-loss alarm and the log interval's limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sim/SimSerialPorts.h"
#include "support/World.h"

namespace orvek {
namespace {

constexpr double kNoon = 12 * 3600.0;

std::string withChecksum(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return "$" + body + "*" + hex + "\r\n";
}

std::string clockText(double t) {
    const int s = static_cast<int>(t) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", s / 3600, s % 3600 / 60, s % 60);
    return text;
}

// What the receiver says at a moment: its fix, valid or not, and the
// destination waypoint.
std::string fix(double t, bool valid, const std::string& waypoint) {
    return withChecksum("GPRMC," + clockText(t) + (valid ? ",A," : ",V,") +
                        "3858.33,N,07628.10,W,006.5,130.0,150626,011.0,W") +
           withChecksum("GPBWC," + clockText(t) + ",3854.00,N,07625.20,W,164.5,T,175.5,M,04.70,N," +
                        waypoint);
}

// GPS from COM1, live, NAV at start-up; the data-loss timer in seconds.
std::string configLine(int lossOfDataTimer) {
    return "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\"," + std::to_string(lossOfDataTimer) +
           ",.5,0,\"OFF\",0,\"WAYPOINT.CFG\",2,1,1,\"SEA WITCH\",2,3,7\r\n";
}

const std::string kWaypoints =
    "AN01 ANNAPOLIS HARBOUR ENTRANCE\r\n"
    "TP02 THOMAS POINT SHOAL LIGHT\r\n"
    "BB03 BLOODY POINT BAR\r\n";

// A live NAV session started from the title screen.
struct LiveWorld : test::World {
    explicit LiveWorld(const std::string& intervalAnswer, bool waypointFile = true,
                       int lossOfDataTimer = 30)
        : World(kNoon) {
        platform.writeFile("ORVEK.CFG", configLine(lossOfDataTimer));
        if (waypointFile) platform.writeFile("WAYPOINT.CFG", kWaypoints);
        platform.typeKey(" ");  // title screen
        platform.typeText(intervalAnswer + "\r");
    }
    // The receiver sends a fix every 10 s from `from` to `to` (seconds after noon).
    void receive(double from, double to, bool valid, const std::string& waypoint) {
        for (double t = from; t < to; t += 10)
            platform.feedSerial(1, fix(kNoon + t, valid, waypoint), kNoon + t);
    }
    void key(const std::string& k, double at) { platform.typeKey(k, kNoon + at); }
    std::vector<double> portOpenings() {
        std::vector<double> at;
        for (const auto& o : dynamic_cast<sim::SimSerialPorts&>(platform.serial()).openings())
            at.push_back(o.at - kNoon);
        return at;
    }
    // Start times (seconds after noon) of the status-change tone sequences.
    std::vector<double> statusChangeTones() const {
        std::vector<double> at;
        const auto& t = platform.tones();
        for (std::size_t i = 0; i + 2 < t.size(); ++i)
            if (t[i].hertz == 500 && t[i + 1].hertz == 1500 && t[i + 2].hertz == 1000 &&
                t[i].ticks == 1 && t[i + 1].ticks == 2 && t[i + 2].ticks == 1)
                at.push_back(t[i].at - kNoon);
        return at;
    }
    bool atMainMenu() const { return screenHas("[ORVEK: MAIN MENU]"); }
};

struct Record {
    std::string time;
    std::string comment;  // "-" when the record has no comment line
    std::string waypointText;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << r.time << " [" << r.comment << "] " << r.waypointText;
}

// The records of a log file after its header.
std::vector<Record> records(const std::string& log) {
    std::vector<Record> out;
    std::size_t pos = log.find("\r\n\r\n") + 4;
    while (pos < log.size()) {
        const std::size_t end = log.find("\r\n\r\n", pos);
        const std::string rec = log.substr(pos, end - pos);
        Record r{rec.substr(rec.find("TIME=") + 5, 8), "-", ""};
        std::vector<std::string> lines;
        for (std::size_t p = 0; p <= rec.size();) {
            const std::size_t e = std::min(rec.find("\r\n", p), rec.size());
            lines.push_back(rec.substr(p, e - p));
            p = e + 2;
        }
        r.waypointText = lines.at(5).substr(0, lines.at(5).size() - 1);
        if (lines.size() > 6) r.comment = lines.at(6).substr(9);
        out.push_back(r);
        pos = end + 4;
    }
    return out;
}

TEST(NavLive, ATwoHourPassageLogsItsRecordsAtTheirTimes) {
    LiveWorld w("10");
    w.platform.typeText("PASSAGE.LOG\rN\r");
    w.receive(10, 1800, true, "AN01");
    w.receive(1800, 1870, false, "AN01");  // the fix is lost for a minute
    w.receive(1870, 2700, true, "AN01");
    w.key(key::f5, 2705);
    w.platform.typeText("MOB DRILL, ALL WELL\r", kNoon + 2730);
    w.platform.feedSerial(1, fix(kNoon + 2720, true, "LOST"), kNoon + 2720);  // ports closed
    w.receive(2710, 3600, true, "AN01");
    w.key(key::f8, 3305);
    w.receive(3600, 4500, true, "TP02");
    // A burst that overruns the receive buffer.
    std::string burst;
    while (burst.size() < 12000) burst += fix(kNoon + 4500, true, "TP02");
    w.platform.feedSerial(1, burst, kNoon + 4500);
    w.receive(4510, 5400, true, "TP02");
    w.receive(5400, 6000, true, "HP04");  // not in the waypoint file
    w.receive(6000, 6600, true, "BB03");
    w.receive(6600, 7230, true, "HP04");
    w.key(key::f1, 7215);

    EXPECT_FALSE(w.run());
    EXPECT_TRUE(w.atMainMenu());
    EXPECT_FALSE(w.parts().pump.logTimerRunning());

    const std::string added = "   06-15-2026 13:30:00 LAT=3858.33N LON=07628.10W";
    const std::vector<Record> expected{
        {"12:00:20", " STATUS CHANGE ", ""},
        {"12:00:20", " WAYPOINT CHANGE ", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"12:10:10", "-", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"12:20:10", "-", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"12:30:00", " STATUS CHANGE ", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"12:30:10", "-", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"12:31:10", " STATUS CHANGE ", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"12:40:10", "-", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"12:45:30", "MOB DRILL, ALL WELL", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"12:50:10", "-", "ANNAPOLIS HARBOUR ENTRANCE"},
        {"13:00:00", " WAYPOINT CHANGE ", "THOMAS POINT SHOAL LIGHT"},
        {"13:00:10", "-", "THOMAS POINT SHOAL LIGHT"},
        {"13:10:10", "-", "THOMAS POINT SHOAL LIGHT"},
        {"13:15:00", "COM PORT OVERRUN", "THOMAS POINT SHOAL LIGHT"},
        {"13:20:10", "-", "THOMAS POINT SHOAL LIGHT"},
        {"13:30:00", " WAYPOINT CHANGE ", "WAYPOINT NOT FOUND, ADDED"},
        {"13:30:10", "-", "WAYPOINT NOT FOUND, ADDED"},
        {"13:40:00", " WAYPOINT CHANGE ", "BLOODY POINT BAR"},
        {"13:40:10", "-", "BLOODY POINT BAR"},
        {"13:50:00", " WAYPOINT CHANGE ", added},
        {"13:50:10", "-", added},
        {"14:00:10", "-", added},
    };
    const std::string log = w.platform.readFile("PASSAGE.LOG");
    ASSERT_EQ(log.rfind("Log For Vessel: SEA WITCH\r\n\r\n", 0), 0u);
    EXPECT_EQ(records(log), expected);
    EXPECT_EQ(log.find("WP#=LOST"), std::string::npos) << "sentences sent during F5 are lost";

    EXPECT_EQ(w.platform.readFile("WAYPOINT.CFG"),
              kWaypoints + "HP04    06-15-2026 13:30:00 LAT=3858.33N LON=07628.10W\r\n")
        << "the unknown waypoint is added once";
    EXPECT_EQ(w.statusChangeTones(), (std::vector<double>{20, 1800, 1870}));
    // Opened for the wait, again for the loop, and again after F5 and F8.
    const std::vector<double> openings = w.portOpenings();
    ASSERT_EQ(openings.size(), 4u);
    EXPECT_LT(openings[0], 1);
    EXPECT_DOUBLE_EQ(openings[1], 10);
    EXPECT_DOUBLE_EQ(openings[2], 2730) << "after the F5 record";
    EXPECT_DOUBLE_EQ(openings[3], 3310) << "after the F8 redraw";
}

TEST(NavLive, AFiringDuringAHoldIsServedOnceWhenItEnds) {
    // The operator types the F5 message across two periodic firings: they
    // fall into the hold and give one record right after the message's own.
    LiveWorld w("1");
    w.platform.typeText("HOLD.LOG\rN\r");
    w.receive(10, 300, true, "AN01");
    w.key(key::f5, 65);
    w.platform.typeText("SLOW TYPIST\r", kNoon + 200);
    w.key(key::f1, 285);
    EXPECT_FALSE(w.run());
    const std::vector<Record> got = records(w.platform.readFile("HOLD.LOG"));
    std::vector<std::string> times, comments;
    for (const Record& r : got) times.push_back(r.time), comments.push_back(r.comment);
    EXPECT_EQ(times, (std::vector<std::string>{"12:00:20", "12:00:20", "12:01:10", "12:03:20",
                                               "12:03:20", "12:04:10"}));
    EXPECT_EQ(comments[3], "SLOW TYPIST");
    EXPECT_EQ(comments[4], "-") << "the held firing, served once";
}

TEST(NavLive, FirstPeriodicRecordHasAnEmptyCommentLine) {
    // A receiver that sends no validity or waypoint: the first record is
    // periodic and carries the empty comment left by the main menu.
    LiveWorld w(".5");
    w.platform.typeText("\r\r");
    for (double t = 10; t < 110; t += 10)
        w.platform.feedSerial(1, withChecksum("GPVTG,130.0,T,141.0,M,006.5,N,012.0,K"), kNoon + t);
    w.key(key::f1, 95);
    EXPECT_FALSE(w.run());
    const std::vector<Record> got = records(w.platform.readFile("ORVEK.LOG"));
    ASSERT_EQ(got.size(), 3u) << "every 30 s";
    EXPECT_EQ(got[0], (Record{"12:00:40", "", ""}));
    EXPECT_EQ(got[1], (Record{"12:01:10", "-", ""}));
    EXPECT_EQ(got[2].time, "12:01:40");
}

TEST(NavLive, WithoutLoggingNoRecordsNoTonesAndF5DoesNothing) {
    for (const char* answer : {"0", "-3", ""}) {
        LiveWorld w(answer);
        w.receive(10, 60, true, "AN01");
        w.receive(60, 120, false, "TP02");
        w.key(key::f5, 35);
        w.key(key::f1, 105);
        EXPECT_FALSE(w.run()) << answer;
        EXPECT_TRUE(w.atMainMenu());
        EXPECT_TRUE(w.statusChangeTones().empty());
        EXPECT_FALSE(w.platform.fileExists("ORVEK.LOG"));
        EXPECT_EQ(w.platform.readFile("WAYPOINT.CFG"), kWaypoints);
    }
}

TEST(NavLive, NavScreenWithoutLogging) {
    LiveWorld w("0", true, 0);
    w.receive(10, 60, true, "AN01");
    w.receive(60, 100, true, "TP02");
    w.receive(100, 130, true, "HP04");
    EXPECT_FALSE(w.run());  // waits for the next sentence at the end
    EXPECT_EQ(w.row(24).substr(4, 70), " F1= EXIT,  F8=REFRESH" + std::string(48, ' '));
    EXPECT_EQ(w.row(12).substr(17, 4), "HP04");
    EXPECT_EQ(w.row(13).substr(20, 4), "TP02") << "the previous waypoint";
    EXPECT_EQ(w.row(12).substr(23, 25), "WAYPOINT NOT FOUND, ADDED");
    EXPECT_NE(w.row(1).find("[ORVEK: GPS CURRENT LOCATION INFORMATION]"), std::string::npos);
    EXPECT_EQ(w.row(4).substr(59, 8), "12:02:00") << "the clock's time";
    EXPECT_TRUE(w.platform.readFile("WAYPOINT.CFG").find("HP04    ") != std::string::npos);
}

// An exponent beyond every integer type is read as arithmetic would have it.
TEST(NavLive, AnEndlessCrossTrackErrorGivesTheLongestBar) {
    LiveWorld w("0", true, 0);
    w.receive(10, 40, true, "AN01");
    w.platform.feedSerial(1, withChecksum("GPXTE,A,A,0.5,L,N"), kNoon + 41);
    w.platform.feedSerial(1, withChecksum("GPXTE,A,A,1E99999999999999999999,L,N"), kNoon + 42);
    w.platform.feedSerial(1,
                          withChecksum("GPBWC,120043,3854.00,N,07625.20,W,164.5,T,175.5,M,"
                                       "1E99999999999999999999,N,AN01"),
                          kNoon + 43);
    EXPECT_FALSE(w.run());
    EXPECT_EQ(w.row(21).substr(19, 22), "1E99999999999999999999");
    EXPECT_EQ(w.row(22).substr(54, 5), "=====");
    EXPECT_EQ(w.row(17).substr(21, 13), " 0  MIN= 0   ") << "no time to go";
}

TEST(NavLive, MissingWaypointFileGivesAMessageAndCreatesNothing) {
    LiveWorld w("0", false, 0);
    w.receive(10, 40, true, "AN01");
    EXPECT_FALSE(w.run());
    EXPECT_EQ(w.row(12).substr(23, 24), "WAYPOINT FILE NOT FOUND ");
    EXPECT_FALSE(w.platform.fileExists("WAYPOINT.CFG"));
}

TEST(NavLive, TheDataLossAlarmEndsNavMode) {
    LiveWorld w("10");
    w.platform.typeText("LOSS.LOG\rN\r");
    w.receive(10, 60, true, "AN01");
    w.key(key::enter, 200);
    EXPECT_FALSE(w.run());
    EXPECT_TRUE(w.atMainMenu());
    EXPECT_FALSE(w.parts().pump.logTimerRunning());
    const std::vector<Record> got = records(w.platform.readFile("LOSS.LOG"));
    EXPECT_EQ(got.size(), 2u) << "the status and waypoint change, nothing after the loss";
}

// The disk fills up part-way through the header: the message and the menu
// come, and the log ends where it ended before, so that a later append does
// not start its header after a fragment.
TEST(NavLive, AFullDiskLeavesNoFragmentInTheLog) {
    LiveWorld w("10");
    const std::string old = "Log For Vessel: SEA WITCH\r\n\r\n";
    w.platform.writeFile("VOYAGE.LOG", old);
    w.platform.failFileWrite("VOYAGE.LOG", code::diskFull, 7);
    w.platform.typeText("VOYAGE.LOG\rA\r");
    w.receive(10, 60, true, "AN01");
    w.key(key::enter, 30);
    EXPECT_FALSE(w.run());
    EXPECT_TRUE(w.atMainMenu());
    EXPECT_EQ(w.platform.readFile("VOYAGE.LOG"), old);
}

// A receiver that vanishes with the data-loss timer off (a pulled USB
// adapter) and comes back at its path: the failure is shown and logged
// once, and reading goes on by itself without leaving NAV.
TEST(NavLive, AVanishedReceiverIsLoggedOnceAndReadAgainWhenBack) {
    LiveWorld w("10", true, 0);
    w.platform.typeText("DROP.LOG\rN\r");
    w.receive(10, 60, true, "AN01");
    w.platform.vanishPort(1, kNoon + 65, kNoon + 200);
    w.receive(70, 200, true, "AN01");  // sent while it is gone: lost
    w.receive(210, 260, true, "TP02");
    w.key(key::f1, 245);
    EXPECT_FALSE(w.run());
    const std::vector<Record> got = records(w.platform.readFile("DROP.LOG"));
    int errors = 0;
    for (const Record& r : got) errors += r.comment == "DEVICE I/O ERROR";
    EXPECT_EQ(errors, 1) << "one record per failure, not one per attempt";
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().comment, " WAYPOINT CHANGE ") << "reading went on when it came back";
    EXPECT_EQ(got.back().time.substr(0, 5), "12:03");
    EXPECT_EQ(w.portOpenings().size(), 2u) << "the program opened nothing more itself";
}

TEST(NavLive, AVanishedReceiverIsShownAsADeviceError) {
    LiveWorld w("0", true, 0);
    w.receive(10, 60, true, "AN01");
    w.platform.vanishPort(1, kNoon + 65, kNoon + 65.5);
    EXPECT_FALSE(w.run());
    EXPECT_EQ(w.nav().statusMessage, "DEVICE I/O ERROR");
    EXPECT_TRUE(w.screenHas("DEVICE I/O ERROR"));
    EXPECT_EQ(w.countTones(0), 1) << "one beep for the failure";
}

TEST(NavLive, FunctionKeysActWhileTheReceiverIsGone) {
    LiveWorld w("10", true, 0);
    w.platform.typeText("GONE.LOG\rN\r");
    w.receive(10, 60, true, "AN01");
    w.platform.vanishPort(1, kNoon + 65, kNoon + 1e6);
    w.key(key::f5, 100);
    w.platform.typeText("STILL GONE\r", kNoon + 101);
    w.key(key::f1, 150);
    EXPECT_FALSE(w.run());
    EXPECT_TRUE(w.atMainMenu());
    EXPECT_LE(w.platform.now(), kNoon + 152) << "F1 acts within about a second";
    const std::vector<Record> got = records(w.platform.readFile("GONE.LOG"));
    int errors = 0, messages = 0;
    for (const Record& r : got) {
        errors += r.comment == "DEVICE I/O ERROR";
        messages += r.comment == "STILL GONE";
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(messages, 1) << "F5 took its message while the device was gone";
}

TEST(NavLive, TheDataLossAlarmStillComesWhileTheReceiverIsGone) {
    LiveWorld w("0", true, 30);
    w.receive(10, 60, true, "AN01");
    w.platform.vanishPort(1, kNoon + 65, kNoon + 1e6);
    w.key(key::enter, 300);
    EXPECT_FALSE(w.run());
    EXPECT_TRUE(w.atMainMenu());
    double bell = -1;
    for (const auto& t : w.platform.tones())
        if (t.hertz == 0 && t.at > kNoon + 66) {
            bell = t.at - kNoon;
            break;
        }
    // The last line came at 50 s; its timer runs on through the failure.
    EXPECT_GT(bell, 80);
    EXPECT_LE(bell, 82);
}

TEST(NavLive, AnIntervalOutsideTheTimersRangeIsAnOtherError) {
    struct Case {
        const char* answer;
        bool accepted;
    };
    for (const Case& c :
         {Case{"1440", true}, Case{"1440.01", false}, Case{".008", false}, Case{".009", true}}) {
        LiveWorld w(c.answer);
        w.platform.typeText("\r\r");
        w.receive(10, 40, true, "AN01");
        EXPECT_FALSE(w.run()) << c.answer;
        EXPECT_EQ(w.screenHas("UNKNOWN ERROR  PRESS ENTER TO RESTART"), !c.accepted) << c.answer;
        if (!c.accepted) {
            EXPECT_EQ(w.row(10).substr(9, 14), "ERROR CODE=  5");
            EXPECT_EQ(w.row(12).substr(9, 21), "ERROR MODULE #=  8000");
        }
    }
}

}  // namespace
}  // namespace orvek
