// The instrument sentences into the instruments record: each sentence's
// fields with their units, empty fields, talkers, checksums, and which of
// several sources the screen shows while they are fresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "instruments/InstrumentDecoder.h"
#include "instruments/InstrumentValues.h"

namespace orvek {
namespace {

// Feeds sentences to an InstrumentDecoder and checks which readings of the bound Instruments
// record they change, then what the shown helpers pick from that record at a given time. This
// function wraps a body in "$" and "*" with the XOR of its characters as two hex digits, so the
// tables hold plain bodies. Time is a plain number handed in by the test, so staleness is checked
// without waiting. The table tests use a new record for each row. The other decoder tests send
// several sentences into one record, and there the order and the times of the calls matter.
std::string sentence(const std::string& body) {
    unsigned sum = 0;
    // The cast keeps a character above 127 from being sign-extended, so the sum stays within 8
    // bits and "%02X" gives exactly two digits plus the terminator.
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return "$" + body + "*" + hex;
}

// One sentence and one reading to look at. A sentence that fills several readings takes several
// rows, such as the DPT one with offset 0.5: transducer 0.5, surface 0.5 + 0.5 = 1.0, keel
// unheard.
struct Case {
    const char* body;
    // A pointer to member, so that one loop can check any reading of the record through
    // in.*c.reading.
    Reading Instruments::*reading;
    std::optional<double> expected;  // nothing: the reading stays unheard
};

// Metres in a foot. The factor 1.8288 used for fathoms is six of these, so 2.0 fathoms come to
// 3.6576 m.
constexpr double kFt = 0.3048;

// Some rows need arithmetic to follow. HDG 10.0 with deviation 2.5 W gives 10.0 - 2.5 = 7.5, and
// 359.0 with 2.0 E gives 361, which wraps to 1.0; west variation is stored negative. A true
// heading of 360.0 is stored as 0.0. Wind of 10 m/s is 10 * 3600 / 1852, about 19.44 knots. GSA
// counts its filled satellite fields: 04, 05, 09, 12 and 24 make 5. With none filled the count is
// a heard 0, but with the fix mode empty as well it stays unheard.
const Case kCases[] = {
    // DBT: metres win over feet and fathoms; feet or fathoms alone convert.
    {"SDDBT,1.8,f,0.5,M,0.3,F", &Instruments::depthBelowTransducer, 0.5},
    {"SDDBT,10.0,f,,M,,F", &Instruments::depthBelowTransducer, 10.0 * kFt},
    {"IIDBT,,f,,M,2.0,F", &Instruments::depthBelowTransducer, 2.0 * 1.8288},
    {"IIDBT,,f,,M,,F", &Instruments::depthBelowTransducer, std::nullopt},
    // DPT: a positive offset reaches the water line, a negative one the keel.
    {"SDDPT,0.5,0.5,", &Instruments::depthBelowTransducer, 0.5},
    {"SDDPT,0.5,0.5,", &Instruments::depthBelowSurface, 1.0},
    {"SDDPT,0.5,0.5,", &Instruments::depthBelowKeel, std::nullopt},
    {"SDDPT,12.25,-1.5", &Instruments::depthBelowKeel, 10.75},
    {"SDDPT,12.25,-1.5", &Instruments::depthBelowSurface, std::nullopt},
    {"SDDPT,12.25,", &Instruments::depthBelowSurface, std::nullopt},
    {"SDDPT,,0.5", &Instruments::depthBelowSurface, std::nullopt},
    // VHW: knots, else km/h.
    {"VWVHW,182.4,T,181.7,M,5.5,N,10.2,K", &Instruments::waterSpeed, 5.5},
    {"VWVHW,,T,,M,,N,18.52,K", &Instruments::waterSpeed, 10.0},
    {"VWVHW,,T,,M,,N,,K", &Instruments::waterSpeed, std::nullopt},
    // Headings.
    {"HCHDM,181.7,M", &Instruments::headingMagnetic, 181.7},
    {"HCHDM,,M", &Instruments::headingMagnetic, std::nullopt},
    {"HCHDT,360.0,T", &Instruments::headingTrue, 0.0},
    {"HCHDG,181.7,,,0.6,E", &Instruments::headingMagnetic, 181.7},
    {"HCHDG,181.7,,,0.6,E", &Instruments::magneticVariation, 0.6},
    {"HCHDG,10.0,2.5,W,3.0,W", &Instruments::headingMagnetic, 7.5},
    {"HCHDG,359.0,2.0,E,3.0,W", &Instruments::headingMagnetic, 1.0},
    {"HCHDG,10.0,2.5,W,3.0,W", &Instruments::magneticVariation, -3.0},
    {"HCHDG,,,,,", &Instruments::headingMagnetic, std::nullopt},
    // MWV: relative (apparent) or true, knots, m/s, km/h; status V is void.
    {"WIMWV,045.0,R,12.5,N,A", &Instruments::apparentWindAngle, 45.0},
    {"WIMWV,045.0,R,12.5,N,A", &Instruments::apparentWindSpeed, 12.5},
    {"WIMWV,045.0,R,12.5,N,A", &Instruments::trueWindSpeed, std::nullopt},
    {"WIMWV,300,T,10,M,A", &Instruments::trueWindAngle, 300.0},
    {"WIMWV,300,T,10,M,A", &Instruments::trueWindSpeed, 10 * 3600 / 1852.0},
    {"WIMWV,300,T,37.04,K,A", &Instruments::trueWindSpeed, 20.0},
    {"WIMWV,045.0,R,12.5,N,V", &Instruments::apparentWindAngle, std::nullopt},
    {"WIMWV,045.0,X,12.5,N,A", &Instruments::apparentWindAngle, std::nullopt},
    {"WIMWV,045.0,R,,N,A", &Instruments::apparentWindSpeed, std::nullopt},
    {"WIMWV,045.0,R,12.5,,A", &Instruments::apparentWindSpeed, std::nullopt},
    // MWD: direction from north, knots, else m/s.
    {"WIMWD,270.0,T,268.0,M,15.0,N,7.7,M", &Instruments::trueWindDirection, 270.0},
    {"WIMWD,270.0,T,268.0,M,15.0,N,7.7,M", &Instruments::trueWindDirectionSpeed, 15.0},
    {"WIMWD,270.0,T,,M,,N,5.144,M", &Instruments::trueWindDirectionSpeed, 5.144 * 3600 / 1852},
    {"WIMWD,,T,,M,,N,,M", &Instruments::trueWindDirection, std::nullopt},
    // MTW: Celsius (Fahrenheit converted).
    {"SDMTW,12.6,C", &Instruments::waterTemperature, 12.6},
    {"YXMTW,-1.5,C", &Instruments::waterTemperature, -1.5},
    {"YXMTW,50.0,F", &Instruments::waterTemperature, 10.0},
    {"YXMTW,50.0,K", &Instruments::waterTemperature, std::nullopt},
    {"YXMTW,,C", &Instruments::waterTemperature, std::nullopt},
    // VLW: total, then trip.
    {"VWVLW,2328.9,N,322.0,N", &Instruments::totalDistance, 2328.9},
    {"VWVLW,2328.9,N,322.0,N", &Instruments::tripDistance, 322.0},
    {"VWVLW,,N,322.0,N", &Instruments::totalDistance, std::nullopt},
    // A receiver's garbled line: the fields that read are taken.
    {"SDVLW,$SDVLW,,N,322.0,N", &Instruments::totalDistance, std::nullopt},
    // GGA, GNS, GSA.
    {"GPGGA,195719,5310.8115,N,00525.7025,E,1,00,1.10,-2,M,,M,,", &Instruments::fixQuality, 1},
    {"GPGGA,195719,5310.8115,N,00525.7025,E,2,08,0.9,-2,M,,M,,", &Instruments::satellitesInUse, 8},
    {"GPGGA,195719,5310.8115,N,00525.7025,E,2,08,0.9,-2,M,,M,,", &Instruments::hdop, 0.9},
    {"GPGGA,,,,,,,,,,,,,,", &Instruments::fixQuality, std::nullopt},
    {"GNGNS,112257.00,3844.24011,N,00908.43828,W,AN,10,1.3,,,,", &Instruments::satellitesInUse, 10},
    {"GNGNS,112257.00,3844.24011,N,00908.43828,W,AN,10,1.3,,,,", &Instruments::hdop, 1.3},
    {"GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", &Instruments::gsaSatellitesInUse, 5},
    {"GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", &Instruments::gsaHdop, 1.3},
    {"GPGSA,A,3,,,,,,,,,,,,,2.10,1.10,1.70", &Instruments::gsaSatellitesInUse, 0},
    {"GPGSA,A,,,,,,,,,,,,,,,,", &Instruments::gsaSatellitesInUse, std::nullopt},
};

TEST(InstrumentSentences, EachFieldWithItsUnit) {
    for (const Case& c : kCases) {
        // A new record for each row: a value left over from an earlier row would make a reading
        // look heard.
        Instruments in;
        InstrumentDecoder decoder(in);
        decoder.decodeInstrumentSentence(sentence(c.body), 100);
        const Reading& r = in.*c.reading;
        if (!c.expected) {
            // An unheard reading is told by its time, not its value, since 0 can be a real
            // reading, as with HDT 360.0.
            EXPECT_EQ(r.heardAt, Reading::kNever) << c.body;
            // Without this the code below would dereference an empty optional.
            continue;
        }
        EXPECT_EQ(r.heardAt, 100) << c.body;
        // Converted values carry rounding, so they are compared within a tolerance; the time above
        // is stored as given and must match exactly.
        EXPECT_NEAR(r.value, *c.expected, 1e-9) << c.body;
    }
}

// Decodes one temperature sentence in several line forms. A form that is refused must leave no
// trace: neither a reading nor the mark that MTW was heard.
TEST(InstrumentSentences, ChecksumTalkerAndLineForm) {
    const std::string good = sentence("SDMTW,12.6,C");
    struct Form {
        std::string line;
        bool read;
    };
    const Form forms[] = {
        {good, true},
        {"\n" + good + "\r", true},          // a capture line's LF and a CR
        {"$SDMTW,12.6,C", true},             // no checksum: nothing to check
        {"$SDMTW,12.6,C*00", false},         // a wrong checksum
        {"$SDMTW,12.6,C*0", false},          // half a checksum
        {"$SDMTW,12.6,C*XY", false},         // not hexadecimal
        {sentence("YXMTW,12.6,C"), true},    // any talker
        {sentence("PXMTW,12.6,C"), false},   // a proprietary sentence
        {sentence("SDMTWX,12.6,C"), false},  // another name
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0*00", false},
        {"", false},
    };
    for (const Form& f : forms) {
        Instruments in;
        InstrumentDecoder decoder(in);
        decoder.decodeInstrumentSentence(f.line, 5);
        // Both sides are booleans, so one check serves accepted and refused lines: a refused one
        // must leave a time other than 5.
        EXPECT_EQ(in.waterTemperature.heardAt == 5, f.read) << f.line;
        // The heard mark is kept apart from the reading, so it is checked on its own.
        EXPECT_EQ(heard(in, InstrumentSentence::mtw), f.read) << f.line;
    }
    // Lower-case checksum digits hold too.
    EXPECT_TRUE(nmeaChecksumHolds("$SDDPT,0.5,0.5,*7b"));
    // The XOR of this body is 7B, so a checksum one higher must fail.
    EXPECT_FALSE(nmeaChecksumHolds("$SDDPT,0.5,0.5,*7c"));
}

// Two DBT sentences, the second with no depth at all. The reading keeps both its value and its
// time from the first.
TEST(InstrumentSentences, AnEmptyFieldLeavesTheLastValue) {
    Instruments in;
    InstrumentDecoder decoder(in);
    decoder.decodeInstrumentSentence(sentence("SDDBT,,f,4.0,M,,F"), 1);
    decoder.decodeInstrumentSentence(sentence("SDDBT,,f,,M,,F"), 2);
    EXPECT_EQ(in.depthBelowTransducer.value, 4.0);
    // The time stays with the sentence that brought the value. An instrument that goes on sending
    // empty fields therefore lets its last reading grow stale.
    EXPECT_EQ(in.depthBelowTransducer.heardAt, 1);
    EXPECT_TRUE(heard(in, InstrumentSentence::dbt)) << "heard, though empty";
    EXPECT_FALSE(heard(in, InstrumentSentence::dpt));
}

// One record goes through RMC at 10, ZDA twice at 12 and RMC at 21, so each check depends on the
// sentences before it. A ZDA no more than 10 seconds old wins over RMC; after that a fresh RMC is
// shown, and with both stale there is nothing.
TEST(InstrumentSentences, UtcFromZdaElseRmc) {
    Instruments in;
    InstrumentDecoder decoder(in);
    decoder.decodeInstrumentSentence(sentence("GPRMC,195719,A,5310.8115,N,00525.7025,E,0.0,0.0,"
                                              "160414,0.7,E,A"),
                                     10);
    const UtcReading* utc = shownUtc(in, 10);
    // An assertion, not an expectation: the lines below dereference the pointer, which is null
    // when no source is fresh.
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->year, 2014);
    EXPECT_EQ(utc->month, 4);
    EXPECT_EQ(utc->day, 16);
    // 195719 is read as hhmmss: 68400 + 3420 + 19 = 71839 seconds.
    EXPECT_EQ(utc->secondsOfDay, 19 * 3600 + 57 * 60 + 19);
    EXPECT_FALSE(heard(in, InstrumentSentence::zda)) << "RMC is no instrument sentence";

    decoder.decodeInstrumentSentence(sentence("GPZDA,201530.50,17,04,2014,-02,00"), 12);
    utc = shownUtc(in, 12);
    ASSERT_NE(utc, nullptr);
    // At 12 the RMC of day 16 is only 2 seconds old and still fresh, so day 17 shows that ZDA
    // comes first.
    EXPECT_EQ(utc->day, 17);
    // The fraction of a second is kept. Halves are exact in binary, so plain equality will do.
    EXPECT_EQ(utc->secondsOfDay, 20 * 3600 + 15 * 60 + 30.5);
    // A plotter that sends the year with two digits, as RMC does.
    decoder.decodeInstrumentSentence(sentence("GPZDA,195719,16,04,14,-02,00"), 12);
    utc = shownUtc(in, 12);
    ASSERT_NE(utc, nullptr);
    // The two-digit 14 is taken as 2014. This sentence also replaces the earlier ZDA of the same
    // time, which brings the day back to 16.
    EXPECT_EQ(utc->year, 2014);
    EXPECT_EQ(utc->month, 4);
    EXPECT_EQ(utc->day, 16);
    // ZDA gone stale, RMC heard since: RMC's.
    decoder.decodeInstrumentSentence(sentence("GPRMC,203000,A,,,,,,,180414,,"), 21);
    // At 23 the ZDA of 12 is 11 seconds old and the RMC of 21 only 2.
    utc = shownUtc(in, 23);
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->day, 18);
    // 31.5 - 21 = 10.5 seconds, so RMC is stale now too.
    EXPECT_EQ(shownUtc(in, 31.5), nullptr);
    // Times that are no times.
    Instruments none;
    InstrumentDecoder bad(none);
    // The date is good in all four, so only the time can be the cause of refusal: hour 25, too few
    // digits, an empty field, and a letter among the digits. They share one record, where a single
    // accepted body would make the check below fail.
    for (const char* body : {"GPZDA,256000,17,04,2014,,", "GPZDA,12,17,04,2014,,",
                             "GPZDA,,17,04,2014,,", "GPZDA,1259a0,17,04,2014,,"})
        bad.decodeInstrumentSentence(sentence(body), 1);
    EXPECT_EQ(shownUtc(none, 1), nullptr);
}

// Follows two timelines through one record, headings from 0 to 13 and satellites from 20 to 35.5.
// A reading counts as fresh up to and including 10 seconds of age, and a preferred source keeps
// its place until it is older than that, even when another was heard later.
TEST(InstrumentValues, FreshSourcesAndTheirOrder) {
    Instruments in;
    InstrumentDecoder decoder(in);
    decoder.decodeInstrumentSentence(sentence("HCHDG,100.0,1.0,E,5.0,W"), 0);
    // 100.0 with deviation 1.0 E is 101.0 magnetic, and variation 5.0 W takes that to 96.0.
    EXPECT_NEAR(shownHeadingTrue(in, 0).value(), 96.0, 1e-9) << "magnetic plus the variation";
    decoder.decodeInstrumentSentence(sentence("HCHDT,90.0,T"), 2);
    EXPECT_NEAR(shownHeadingTrue(in, 2).value(), 90.0, 1e-9) << "HDT wins";
    // HDT was heard at 2, so its age is exactly 10 here; the limit itself still counts as fresh.
    EXPECT_NEAR(shownHeadingTrue(in, 12).value(), 90.0, 1e-9) << "10 s old is still fresh";
    EXPECT_FALSE(shownHeadingTrue(in, 12.5)) << "all stale";
    decoder.decodeInstrumentSentence(sentence("HCHDM,200.0,M"), 11);
    // HDM is only 2 seconds old, but a magnetic heading gives a true one only together with a
    // fresh variation. The variation dates from 0 and HDT from 2.
    EXPECT_FALSE(shownHeadingTrue(in, 13)) << "HDT and the variation are stale";
    // This HDG has no heading and brings only a variation; the heading comes from the HDM after
    // it. Their sum is 5 + 358 = 363, shown as 3.
    decoder.decodeInstrumentSentence(sentence("HCHDG,,,,358.0,E"), 13);
    decoder.decodeInstrumentSentence(sentence("HCHDM,5.0,M"), 13);
    EXPECT_NEAR(shownHeadingTrue(in, 13).value(), 3.0, 1e-9)
        << "HDM with HDG's variation, around north";

    decoder.decodeInstrumentSentence(sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), 20);
    EXPECT_EQ(shownSatellitesInUse(in, 20).value(), 5);
    decoder.decodeInstrumentSentence(
        sentence("GPGGA,195719,5310.8115,N,00525.7025,E,1,09,0.8,-2,M,,M,,"), 21);
    EXPECT_EQ(shownSatellitesInUse(in, 21).value(), 9) << "GGA's count wins";
    EXPECT_EQ(shownHdop(in, 21).value(), 0.8);
    // Renews GSA after GGA was heard, so the next checks can tell a fixed preference from a rule
    // that the latest sentence wins.
    decoder.decodeInstrumentSentence(sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), 25);
    // GGA is 9 seconds old and GSA 5, yet GGA's 9 satellites are shown.
    EXPECT_EQ(shownSatellitesInUse(in, 30), std::optional<double>(9)) << "GGA's, fresh still";
    // GGA is now 10.5 seconds old and GSA 6.5.
    EXPECT_EQ(shownSatellitesInUse(in, 31.5), std::optional<double>(5))
        << "GSA's once GGA's is stale";
    EXPECT_EQ(shownSatellitesInUse(in, 35.5), std::nullopt) << "both stale";
    // The fix quality came with the same GGA, so it goes stale at the same time as its satellite
    // count.
    EXPECT_FALSE(freshValue(in.fixQuality, 31.5));
    EXPECT_EQ(fixQualityWord(2), "DGPS");
    // A quality without a word of its own gives an empty text.
    EXPECT_EQ(fixQualityWord(9), "");
}

// The whole text has to be a number: an optional sign, digits and at most one point, with at least
// one digit. Exponents, blanks and decimal commas are refused. So are 22 digits before the point,
// while 22 after it are accepted and round to 1.0.
TEST(InstrumentValues, NmeaNumbers) {
    struct N {
        const char* text;
        std::optional<double> value;
    };
    for (const N& n :
         {N{"12.5", 12.5}, N{"-0.25", -0.25}, N{"+3", 3.0}, N{"007.", 7.0}, N{".5", 0.5},
          N{"0", 0.0}, N{"", std::nullopt}, N{"-", std::nullopt}, N{".", std::nullopt},
          N{"1.2.3", std::nullopt}, N{"1e3", std::nullopt}, N{" 1", std::nullopt},
          N{"12,5", std::nullopt}, N{"1234567890123456789012", std::nullopt},
          N{"1.0000000000000000000001", 1.0}}) {
        // Compares optionals, so a refused text must give nothing, not 0. The expected values are
        // exact in binary and need no tolerance.
        EXPECT_EQ(nmeaNumber(n.text), n.value) << n.text;
    }
}

}  // namespace
}  // namespace orvek
