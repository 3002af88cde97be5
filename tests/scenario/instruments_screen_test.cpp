// NAV mode's instruments and targets screen on F2, in virtual time: the
// loop underneath goes on unchanged (the log's bytes, the NAV screen), the
// instruments shown while fresh, the collision alarm on a closing target and
// a lost target leaving the list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "nav/CollisionAlarm.h"
#include "support/World.h"

namespace orvek {
namespace {

constexpr double kNoon = 12 * 3600.0;
constexpr int kLeftValueColumn = 22;
constexpr int kRightValueColumn = 62;

std::string checksummed(char start, const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return start + body + "*" + hex + "\r\n";
}

std::string clockText(double t) {
    const int s = static_cast<int>(t) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", s / 3600, s % 3600 / 60, s % 60);
    return text;
}

// Own ship lying still at 38 58.33 N, 076 28.10 W.
constexpr double kOwnLatitude = 38 + 58.33 / 60;
constexpr double kOwnLongitude = -(76 + 28.10 / 60);

std::string fix(double t) {
    return checksummed('$', "GPRMC," + clockText(t) +
                                ",A,3858.33,N,07628.10,W,000.0,000.0,150626,011.0,W") +
           checksummed(
               '$', "GPBWC," + clockText(t) + ",3854.00,N,07625.20,W,164.5,T,175.5,M,04.70,N,AN01");
}

std::string instruments(double depth) {
    char dbt[64];
    std::snprintf(dbt, sizeof dbt, "SDDBT,,f,%.1f,M,,F", depth);
    return checksummed('$', dbt) + checksummed('$', "WIMWV,045.0,R,12.5,N,A") +
           checksummed('$', "HCHDT,090.0,T");
}

// An AIS class A position report (message 1), armoured the way the
// receiver does it: six bits a character.
class Bits {
  public:
    void put(std::int64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
    }
    std::string armoured() const {
        std::string text;
        for (std::size_t i = 0; i < bits_.size(); i += 6) {
            int v = 0;
            for (std::size_t j = i; j < i + 6; ++j) v = v * 2 + (j < bits_.size() && bits_[j]);
            text += static_cast<char>(v < 40 ? v + 48 : v + 56);
        }
        return text;
    }

  private:
    std::vector<bool> bits_;
};

std::string positionReport(std::uint32_t mmsi, double latitude, double longitude, double cog,
                           double sog) {
    Bits b;
    b.put(1, 6);  // message type
    b.put(0, 2);  // repeat
    b.put(mmsi, 30);
    b.put(0, 4);     // under way using engine
    b.put(-128, 8);  // no rate of turn
    b.put(std::lround(sog * 10), 10);
    b.put(0, 1);
    b.put(std::lround(longitude * 600000), 28);
    b.put(std::lround(latitude * 600000), 27);
    b.put(std::lround(cog * 10), 12);
    b.put(511, 9);  // no heading
    b.put(60, 6);
    b.put(0, 2);
    b.put(0, 3);
    b.put(0, 1);
    b.put(0, 19);
    return checksummed('!', "AIVDM,1,1,,A," + b.armoured() + ",0");
}

// A ship `nm` north of own ship at t = 0, heading south at 10 knots.
std::string closingTarget(double t, double startNm) {
    const double north = startNm - 10 * t / 3600;
    return positionReport(366123456, kOwnLatitude + north / 60, kOwnLongitude, 180, 10);
}

std::string configLine(bool replay) {
    // No data-loss timer: a scenario ends waiting for the next line.
    return std::string("0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",0,.5,") +
           (replay ? "1,\"ON\"" : "0,\"OFF\"") +
           ",0,\"WAYPOINT.CFG\",2,1,1,\"SEA WITCH\",2,3,7\r\n";
}

struct Live : test::World {
    // Live NAV with a log every minute, fixes and instruments every 10 s.
    explicit Live(bool logging = true) : World(kNoon) {
        platform.writeFile("ORVEK.CFG", configLine(false));
        platform.writeFile("WAYPOINT.CFG", "AN01 ANNAPOLIS HARBOUR ENTRANCE\r\n");
        platform.typeKey(" ");
        platform.typeText(logging ? "1\rPASSAGE.LOG\rN\r" : "0\r");
    }
    void receive(double from, double to, bool withInstruments = true) {
        for (double t = from; t < to; t += 10) {
            platform.feedSerial(1, fix(kNoon + t), kNoon + t);
            if (withInstruments) platform.feedSerial(1, instruments(12.0 + t / 100), kNoon + t + 1);
        }
    }
    void key(const std::string& k, double at) { platform.typeKey(k, kNoon + at); }
    // Start times (seconds after noon) of the attention tones.
    std::vector<double> alarms() const {
        std::vector<double> at;
        const auto& t = platform.tones();
        for (std::size_t i = 0; i + 2 < t.size(); ++i)
            if (t[i].hertz == 1000 && t[i + 1].hertz == 1500 && t[i + 2].hertz == 500 &&
                t[i].at > kNoon + 5)
                at.push_back(t[i].at - kNoon);
        return at;
    }
    std::string text(int r, int c, std::size_t n) const { return row(r).substr(c - 1, n); }
    bool instrumentsShown() const { return row(1).find("[INSTRUMENTS AND TARGETS]") != npos; }
    static constexpr std::size_t npos = std::string::npos;
};

TEST(InstrumentsScreen, F2AndBackLeaveTheLogAndTheNavScreenAsTheyWere) {
    Live plain;
    plain.receive(10, 610);
    plain.key(key::f1, 595);
    EXPECT_FALSE(plain.run());

    Live switching;
    switching.receive(10, 610);
    switching.key(key::f2, 62);  // across a periodic record
    switching.key(key::f2, 185);
    switching.key(key::escape, 250);  // Escape 2 is F2
    switching.key("2", 250.5);
    switching.key(key::f8, 300);  // redraws the instruments screen
    switching.key(key::f5, 320);  // a log message taken on the instruments screen
    switching.platform.typeText("ON THE OTHER SCREEN\r", kNoon + 330);
    switching.key(key::f2, 400);
    switching.key(key::f1, 595);
    EXPECT_FALSE(switching.run());

    Live messaged;
    messaged.receive(10, 610);
    messaged.key(key::f5, 320);
    messaged.platform.typeText("ON THE OTHER SCREEN\r", kNoon + 330);
    messaged.key(key::f1, 595);
    EXPECT_FALSE(messaged.run());

    const std::string log = switching.platform.readFile("PASSAGE.LOG");
    EXPECT_NE(log.find("ON THE OTHER SCREEN"), std::string::npos);
    EXPECT_EQ(log, messaged.platform.readFile("PASSAGE.LOG")) << "the same log with and without F2";
    EXPECT_NE(plain.platform.readFile("PASSAGE.LOG").find("TIME=12:09:10"), std::string::npos);
    EXPECT_EQ(switching.platform.tones().size(), messaged.platform.tones().size());
    EXPECT_TRUE(switching.screenHas("[ORVEK: MAIN MENU]"));
}

TEST(InstrumentsScreen, BackOnTheNavScreenItIsTheSameScreen) {
    Live plain(false);
    plain.receive(10, 300);
    Live switched(false);
    switched.receive(10, 300);
    switched.key(key::f2, 100);
    switched.key(key::f2, 150);
    EXPECT_FALSE(plain.run());
    EXPECT_FALSE(switched.run());
    for (int r = 1; r <= kRows; ++r) {
        EXPECT_EQ(switched.row(r), plain.row(r)) << "row " << r;
        for (int c = 1; c <= kCols; ++c)
            ASSERT_EQ(switched.attr(r, c), plain.attr(r, c)) << r << "," << c;
    }
}

TEST(InstrumentsScreen, ShowsFreshValuesWithUnitsAndBlanksStaleOnes) {
    Live w(false);
    w.receive(10, 200);          // instruments until 191 s
    w.receive(200, 260, false);  // then fixes alone
    w.key(key::f2, 15);
    EXPECT_FALSE(w.run());
    ASSERT_TRUE(w.instrumentsShown()) << w.row(1);
    EXPECT_EQ(w.text(24, 5, 22), " F1= EXIT,  F8=REFRESH") << "the NAV status line";
    EXPECT_NE(w.row(23).find("[F2=NAV DISPLAY]"), std::string::npos);
    // Heard last at 191 s, now 250 s: blank; the heard-list still names them.
    EXPECT_EQ(w.text(2, 4, 17), "DEPTH TRANSDUCER=");
    EXPECT_EQ(w.text(2, 22, 18), std::string(18, ' '));
    EXPECT_EQ(w.text(7, 22, 18), std::string(18, ' '));
    // A blank between every label and its value, the longest label too.
    for (int row = 2; row <= 9; ++row) {
        EXPECT_EQ(w.text(row, kLeftValueColumn - 1, 1), " ") << w.row(row);
        // The UTC's value is wider and starts soon after its label.
        if (row != 6) {
            EXPECT_EQ(w.text(row, kRightValueColumn - 1, 1), " ") << w.row(row);
        }
    }
    EXPECT_EQ(w.text(10, 4, 11), "NOT HEARD: ");
    EXPECT_EQ(w.row(10).find("DBT"), std::string::npos);
    EXPECT_EQ(w.row(10).find("MWV"), std::string::npos);
    EXPECT_NE(w.row(10).find("DPT VHW HDM HDG MWD MTW VLW ZDA GGA GNS GSA"), std::string::npos);
    // The UTC of the last RMC, fresh.
    EXPECT_EQ(w.text(6, 47, 19), "2026-06-15 12:04:10");

    Live fresh(false);
    fresh.receive(10, 200);
    fresh.key(key::f2, 15);
    EXPECT_FALSE(fresh.run());
    EXPECT_EQ(fresh.text(2, 22, 18), "13.9 M            ");
    EXPECT_EQ(fresh.text(6, 22, 18), "90.0 DEG T        ");
    EXPECT_EQ(fresh.text(7, 22, 18), "045 DEG 12.5 KN   ");
    EXPECT_EQ(fresh.text(2, 62, 17), std::string(17, ' ')) << "no VHW";
}

TEST(InstrumentsScreen, AClosingTargetRaisesTheAlarmEveryTenSecondsAndItsRowChanges) {
    // 2.2 NM off, closing at 10 knots: TCPA 13.2 min, within 12 from 72 s on.
    const auto scenario = [](Live& w, double until) {
        w.receive(10, until, false);
        for (double t = 5; t < until; t += 10)
            w.platform.feedSerial(1, closingTarget(t, 2.2), kNoon + t);
    };
    Live w(false);
    scenario(w, 300);
    w.key(key::f2, 20);
    EXPECT_FALSE(w.run());
    const std::vector<double> alarms = w.alarms();
    ASSERT_GE(alarms.size(), 15u);
    EXPECT_GE(alarms.front(), 72);
    EXPECT_LE(alarms.front(), 86);
    EXPECT_GE(alarms.back(), 280);
    for (std::size_t i = 1; i < alarms.size(); ++i) {
        EXPECT_GE(alarms[i] - alarms[i - 1], 10) << "at " << alarms[i];
        EXPECT_LE(alarms[i] - alarms[i - 1], 15) << "at " << alarms[i];
    }
    ASSERT_TRUE(w.instrumentsShown());
    EXPECT_EQ(w.text(13, 3, 9), "366123456");
    constexpr int kReverseBlink = 0x80 | 0x70;
    EXPECT_EQ(w.attr(13, 3), kReverseBlink);
    EXPECT_EQ(w.attr(13, 79), kReverseBlink);
    EXPECT_EQ(w.text(12, 62, 6), "CPA NM");
    EXPECT_EQ(w.text(13, 62, 6), "  0.00");

    // Before it comes within the limits its row is plain, and silent.
    Live early(false);
    scenario(early, 60);
    early.key(key::f2, 20);
    EXPECT_FALSE(early.run());
    EXPECT_TRUE(early.alarms().empty());
    EXPECT_EQ(early.text(13, 3, 9), "366123456");
    EXPECT_EQ(early.attr(13, 3), 3) << "the waypoint colour";
    EXPECT_EQ(early.text(13, 34, 8), "    2.05") << "range";
    EXPECT_EQ(early.text(13, 43, 5), "  000") << "bearing";

    // Once the instruments screen has been shown, the tones sound the same on
    // the NAV screen, and the rows stay as they are.
    Live nav(false);
    scenario(nav, 300);
    nav.key(key::f2, 20);
    nav.key(key::f2, 21);
    EXPECT_FALSE(nav.run());
    EXPECT_FALSE(nav.instrumentsShown());
    EXPECT_EQ(nav.alarms(), alarms);
    // With F2 never pressed and no limits given, NAV mode sounds only its own
    // tones; limits given on the command line sound from the start.
    Live untouched(false);
    scenario(untouched, 300);
    EXPECT_FALSE(untouched.run());
    EXPECT_TRUE(untouched.alarms().empty());
    Live chosen(false);
    chosen.program.setCpaAlarm({.chosen = true});
    scenario(chosen, 300);
    EXPECT_FALSE(chosen.run());
    EXPECT_EQ(chosen.alarms(), alarms);
    // The same lines with a checksum that does not hold: no target.
    Live quiet(false);
    quiet.receive(10, 300, false);
    for (double t = 5; t < 300; t += 10) {
        std::string line = closingTarget(t, 2.2);
        line[line.size() - 3] = line[line.size() - 3] == '0' ? '1' : '0';
        quiet.platform.feedSerial(1, line, kNoon + t);
    }
    EXPECT_FALSE(quiet.run());
    EXPECT_TRUE(quiet.alarms().empty());
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(nav.row(r), quiet.row(r)) << "row " << r;

    // --cpa-alarm=off: no tones, no highlighted row.
    Live off(false);
    off.program.setCpaAlarm({.on = false});
    scenario(off, 300);
    off.key(key::f2, 20);
    EXPECT_FALSE(off.run());
    EXPECT_TRUE(off.alarms().empty());
    EXPECT_EQ(off.attr(13, 3), 3);

    // Tighter limits: within 10 minutes, so from 2.2 - 10 * 10/60 NM on (192 s).
    Live tight(false);
    tight.program.setCpaAlarm({.on = true, .cpaNm = 0.5, .tcpaMinutes = 10, .chosen = true});
    scenario(tight, 300);
    EXPECT_FALSE(tight.run());
    ASSERT_FALSE(tight.alarms().empty());
    EXPECT_GE(tight.alarms().front(), 192);
    EXPECT_LE(tight.alarms().front(), 206);
}

TEST(InstrumentsScreen, ALostTargetLeavesTheListAfterSixMinutes) {
    // Heard from 5 to 55 s, then silent: lost at 55 + 360 s.
    const auto scenario = [](Live& w, double until) {
        w.receive(10, until, false);
        for (double t = 5; t < 60; t += 10)
            w.platform.feedSerial(1, closingTarget(t, 15), kNoon + t);
        w.key(key::f2, 20);
    };
    Live kept(false);
    scenario(kept, 410);
    EXPECT_FALSE(kept.run());
    EXPECT_EQ(kept.text(13, 3, 9), "366123456");
    Live lost(false);
    scenario(lost, 430);
    EXPECT_FALSE(lost.run());
    EXPECT_EQ(lost.text(13, 2, 78), std::string(78, ' '));
}

TEST(InstrumentsScreen, InReplayToo) {
    std::string capture;
    for (int i = 0; i < 40; ++i) {
        const double t = kNoon + i;
        capture += fix(t) + instruments(5.5) + closingTarget(i, 4);
    }
    const auto replay = [&](test::World& w, bool switching) {
        w.platform.writeFile("ORVEK.CFG", configLine(true));
        w.platform.writeFile("VOYAGE", capture);
        w.platform.typeKey(" ");
        w.platform.typeText("1\rVOYAGE\r");
        // Lines come every half second from about here on.
        const double start = w.platform.now();
        if (switching) {
            w.platform.typeKey(key::f2, start + 20);
            w.platform.typeKey(key::f2, start + 40);
            w.platform.typeKey(key::f2, start + 60);
        }
        EXPECT_FALSE(w.run());
    };
    test::World plain;
    replay(plain, false);
    test::World switched;
    replay(switched, true);
    EXPECT_NE(switched.row(24).find("REPLAY ENDED, PRESS ENTER TO RETURN TO MENU"),
              std::string::npos);
    ASSERT_NE(switched.row(1).find("[INSTRUMENTS AND TARGETS]"), std::string::npos);
    EXPECT_EQ(switched.row(2).substr(21, 6), "5.5 M ");
    EXPECT_EQ(switched.row(13).substr(2, 9), "366123456");
    EXPECT_NE(plain.row(1).find("[REPLAY MODE: GPS CURRENT LOCATION INFORMATION]"),
              std::string::npos);
}

}  // namespace
}  // namespace orvek
