// Passage export of NMEA sentences: one fix per time of day, the fixes the
// receiver flagged, the summary of what was left out; the CSV guard against
// formulas; a time zone that does not exist; input read once as a stream.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export/Export.h"
#include "export/NmeaPassage.h"
#include "export/Output.h"
#include "export/PassageTime.h"
#include "export/TextEscape.h"
#include "export/TextLines.h"
#include "support/FreshDirectory.h"

namespace orvek {
namespace {

// What a reader hands on, one text per record, "|" for a new segment.
class Recorder : public PassageSink {
  public:
    std::vector<std::string> got;
    void session(const std::string&) override { got.emplace_back("|"); }
    void record(const PassageRecord& r) override {
        // isoTime gives "2026-06-15T12:00:00Z"; dropping eleven characters, the date and the T,
        // leaves "12:00:00Z". The day is therefore not checked by these texts. A record without a
        // time shows "-".
        std::string text = r.utc ? isoTime(*r.utc).substr(11) : std::string("-");
        text += ' ';
        // Needs a record with a latitude, as the optional is read unchecked; sentences that lead
        // to no position must end without a call here.
        appendDegrees(text, *r.latitude);
        // An absent status prints as "_". Validity is shown apart from it, since a GLL without
        // status can still be not-valid because of the RMC before it.
        text += ' ' + r.sentence + ' ' + (r.validity.empty() ? "_" : r.validity);
        if (!r.valid) text += " not-valid";
        if (r.undated) text += " undated";
        got.push_back(text);
    }
};

struct Read {
    std::vector<std::string> fixes;
    ReadReport report;
};

// Runs the reader over sentences held in memory, with no output format involved, and returns the
// recorded texts with the counts.
Read readSentences(const std::vector<std::string>& sentences) {
    std::string text;
    for (const std::string& s : sentences) text += s + "\r\n";
    std::istringstream in(text);
    TextLines lines(in);
    Recorder recorder;
    Read read;
    readNmeaPassage(lines, recorder, read.report);
    read.fixes = recorder.got;
    return read;
}

// Sentences of 2026-06-15 without checksums (taken as they are); the
// latitude's minutes tell the sentences apart.
std::string rmc(const char* time, const char* status, const char* minutes,
                const char* date = "150626") {
    // The minutes complete a fixed 38 degrees: "30.00" makes the field 3830.00, which is 38 +
    // 30/60 = 38.5. Longitude, speed and course are the same in all, so the latitude alone tells
    // which sentence a position came from.
    return std::string("$GPRMC,") + time + "," + status + ",38" + minutes +
           ",N,07629.10,W,5.0,130.0," + date + ",,";
}
std::string gll(const char* minutes, const char* time, const char* status) {
    return std::string("$GPGLL,38") + minutes + ",N,07629.10,W," + time + "," + status;
}
// The line stops after the time, so the status field is absent altogether and the fix has to be
// judged by the RMC before it.
std::string gllWithoutStatus(const char* minutes, const char* time) {
    return std::string("$GPGLL,38") + minutes + ",N,07629.10,W," + time;
}
// Neither time nor status: such a line can be matched with an RMC by its position alone.
std::string gllFourFields(const char* minutes) {
    return std::string("$GPGLL,38") + minutes + ",N,07629.10,W";
}

// 38°00' and 38°30', 38°45'.
constexpr const char* kA = "00.00";
constexpr const char* kB = "30.00";
constexpr const char* kC = "45.00";

TEST(ExportFixes, SentencesOfOneTimeOfDayAreOneFix) {
    struct Case {
        const char* what;
        std::vector<std::string> sentences;
        std::vector<std::string> fixes;
        // Counts from the reader's report. withoutTime takes fixes whose time of day found no
        // date; a sentence that carries no time at all, such as the four-field GLL or the RMA,
        // prints "-" but adds nothing to it.
        long notValid, withoutTime;
    };
    // The RMC's position wins over the GLL's whichever comes first: 3800.00 and 3830.00 at 120000
    // give 38.500000. One V among the two makes the fix not valid. Without a position in the RMC
    // the GLL's is used under the RMC's name. A fix may wait for its RMC, so a GLL at the very
    // start can still be dated. 120000 after 120001 goes back and brings "|", but 000000 after
    // 235959 does not, being taken as the next day.
    const Case cases[] = {
        {"GLL before the RMC of its second: one fix, RMC's position",
         {rmc("115959", "A", kC), gll(kA, "120000", "A"), rmc("120000", "A", kB)},
         {"11:59:59Z 38.750000 GPRMC A", "12:00:00Z 38.500000 GPRMC A"},
         0,
         0},
        {"GLL after the RMC of its second",
         {rmc("120000", "A", kB), gll(kA, "120000.00", "A")},
         {"12:00:00Z 38.500000 GPRMC A"},
         0,
         0},
        {"GLL and RMC of different seconds: two fixes, the GLL on the RMC's day",
         {rmc("120000", "A", kB), gll(kA, "120001", "A")},
         {"12:00:00Z 38.500000 GPRMC A", "12:00:01Z 38.000000 GPGLL A"},
         0,
         0},
        {"a tenth of a second apart is another time",
         {rmc("120000", "A", kB), gll(kA, "120000.10", "A")},
         {"12:00:00Z 38.500000 GPRMC A", "12:00:00.100Z 38.000000 GPGLL A"},
         0,
         0},
        {"GLL before any date: a fix without a time; the RMC after it dated",
         {gll(kA, "120000", "A"), rmc("120001", "A", kB)},
         {"- 38.000000 GPGLL A undated", "12:00:01Z 38.500000 GPRMC A"},
         0,
         1},
        {"GLL before any date in the RMC's second: dated by the RMC",
         {gll(kA, "120000", "A"), rmc("120000", "A", kB)},
         {"12:00:00Z 38.500000 GPRMC A"},
         0,
         0},
        {"RMC without a position: the GLL's of that second",
         {gll(kA, "120000", "A"), "$GPRMC,120000,A,,,,,,,150626,,"},
         {"12:00:00Z 38.000000 GPRMC A"},
         0,
         0},
        {"RMC V, GLL A of the same second: not valid",
         {rmc("120000", "V", kB), gll(kA, "120000", "A")},
         {"12:00:00Z 38.500000 GPRMC V not-valid"},
         1,
         0},
        {"RMC A, GLL V of the same second: not valid",
         {gll(kA, "120000", "V"), rmc("120000", "A", kB)},
         {"12:00:00Z 38.500000 GPRMC V not-valid"},
         1,
         0},
        {"GLL V alone",
         {rmc("120000", "A", kB), gll(kA, "120001", "V")},
         {"12:00:00Z 38.500000 GPRMC A", "12:00:01Z 38.000000 GPGLL V not-valid"},
         1,
         0},
        {"GLL without status while the last RMC said V",
         {rmc("120000", "V", kB), gllWithoutStatus(kA, "120001"), rmc("120002", "A", kC),
          gllWithoutStatus(kA, "120003")},
         {"12:00:00Z 38.500000 GPRMC V not-valid", "12:00:01Z 38.000000 GPGLL _ not-valid",
          "12:00:02Z 38.750000 GPRMC A", "12:00:03Z 38.000000 GPGLL _"},
         2,
         0},
        {"four-field GLL: repeating the RMC it is that fix; elsewhere a point without a time",
         {rmc("120000", "V", kB), gllFourFields(kB), gllFourFields(kA), rmc("120002", "A", kC),
          gllFourFields(kC), gllFourFields(kA)},
         {"12:00:00Z 38.500000 GPRMC V not-valid", "- 38.000000 GPGLL _ not-valid",
          "12:00:02Z 38.750000 GPRMC A", "- 38.000000 GPGLL _"},
         2,
         0},
        {"RMA has no time: a point as it comes",
         {rmc("120000", "A", kB), "$LCRMA,A,3800.00,N,07629.10,W,,,7.5,120.0,11.0,W",
          "$LCRMA,V,3845.00,N,07629.10,W,,,7.5,120.0,11.0,W"},
         {"12:00:00Z 38.500000 GPRMC A", "- 38.000000 LCRMA A", "- 38.750000 LCRMA V not-valid"},
         1,
         0},
        {"a second already given is left out; a clock going back starts a segment",
         {rmc("120001", "A", kA), "$LCRMA,A,3830.00,N,07629.10,W,,,7.5,120.0,11.0,W",
          gll(kC, "120001", "A"), rmc("120000", "A", kC)},
         {"12:00:01Z 38.000000 GPRMC A", "- 38.500000 LCRMA A", "|", "12:00:00Z 38.750000 GPRMC A"},
         0,
         0},
        {"GLL across midnight after the RMC",
         {rmc("235959", "A", kA), gll(kB, "000000", "A")},
         {"23:59:59Z 38.000000 GPRMC A", "00:00:00Z 38.500000 GPGLL A"},
         0,
         0},
        {"V without a position still counts",
         {"$GPRMC,120000,V,,,,,,,150626,,", "$GPGLL,,,,,120000,V"},
         {},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = readSentences(c.sentences);
        EXPECT_EQ(read.fixes, c.fixes);
        EXPECT_EQ(read.report.fixesNotValid, c.notValid);
        EXPECT_EQ(read.report.fixesWithoutTime, c.withoutTime);
    }
}

TEST(ExportText, CsvFieldThatASpreadsheetWouldRunGetsAnApostrophe) {
    struct Case {
        std::string text, csv;
    };
    // The first character decides, so " =1" passes because it begins with a space. A leading sign
    // is excused when the whole field is a number: -12.5 stays, -2+3 becomes '-2+3. Quoting is a
    // separate matter around the guarded text: =HYPERLINK("x"),1 is quoted for its comma and
    // quotes, with the apostrophe inside.
    const Case cases[] = {
        {"=1+2", "'=1+2"},
        {"+SUM(A1:A9)", "'+SUM(A1:A9)"},
        {"-2+3", "'-2+3"},
        {"-A", "'-A"},
        {"-", "'-"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTAB", "'\xE2\x97\x8BTAB"},  // the tab as its code page glyph
        {"\rCR", "\"'\rCR\""},          // a line end: quoted, the apostrophe inside
        {"=HYPERLINK(\"x\"),1", "\"'=HYPERLINK(\"\"x\"\"),1\""},
        // Plain numbers stay numbers; the characters elsewhere are harmless.
        {"-12.5", "-12.5"},
        {"+3", "+3"},
        {"-.5", "-.5"},
        {"008.0", "008.0"},
        {"1-2", "1-2"},
        {"A=B", "A=B"},
        {" =1", " =1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string csv;
        appendCsvField(csv, c.text);
        EXPECT_EQ(csv, c.csv) << c.text;
    }
}

TEST(ExportTime, ZoneNamesTheSystemKnows) {
    struct Case {
        const char* tz;
        bool known;
    };
    // Depends on the system's zone files under /usr/share/zoneinfo. A value passes when it names
    // such a file, with or without a leading colon, or when it is a rule with a name and an
    // offset, such as JST-9. That a path exists is not enough, as the directory shows.
    const Case cases[] = {
        {"Europe/Berlin", true},
        {":Europe/Berlin", true},
        {"/usr/share/zoneinfo/Europe/Berlin", true},
        {"UTC", true},
        {"", true},
        {"EST5EDT", true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", true},
        {"<+03>-3", true},
        {"JST-9", true},
        {"Europe/Berln", false},
        {"Europe", false},  // a directory
        {"Nowhere/Atlantis", false},
        {"XYZ", false},  // no offset
        {"EST", true},   // a zone file
        {"AB5", false},  // too short a name
        {"/etc/hostname", false},
        {"<+03", false},
    };
    for (const Case& c : cases) EXPECT_EQ(knownTimeZone(c.tz), c.known) << c.tz;
}

// A file in a fresh directory, removed with it.
class ExportStreams : public test::FreshDirectory {
  protected:
    ExportStreams() : FreshDirectory("orvek-export-streams-") {}

    struct Result {
        int status;
        std::string out, err;
    };
    // With no offset given, log times are read in the zone TZ names, so the tests about zones
    // leave it out. The input text matters when the path is "-".
    static Result run(ExportFormat format, const std::string& path,
                      std::optional<int> offset = std::nullopt, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = exportPassage({format, path, "", offset}, in, out, err);
        return {status, out.str(), err.str()};
    }
};

// Runs the body with an environment variable set, then puts the old value back.
class EnvironmentScope {
  public:
    EnvironmentScope(const char* name, const std::string& value) : name_(name) {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
        // TZ may be the variable changed; the C library's zone data follows it once tzset is
        // called.
        tzset();
    }
    // Restores unset as unset: a TZ that is empty and a TZ that is absent do not mean the same to
    // the C library.
    ~EnvironmentScope() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
        tzset();
    }

  private:
    // Not copied, so the name must outlive the scope; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// One complete record whose vessel, waypoint id, waypoint text and comment start like formulas.
// The southern latitude and VMG=-02.5 put negative numbers beside them, which must come through
// unguarded.
const std::string kLog =
    "Log For Vessel: =CMD|' /C CALC'!A0\r\n\r\n"
    "DATE=06-15-2026,        TIME=14:00:00,      NAV STATUS=VALID    ,\r\n"
    "CURRENT POSITION:,      LAT=3859.10,S,      LON=07629.10,W,\r\n"
    "MAG CRS=141.4,          TRUE CRS=130.4,     SPEED=008.0 KTS,    VMG=-02.5 ,\r\n"
    "WP#=@WP1,               BRG=145.0,          DIST=01.30,         DIST OFF=0.00 , NM, "
    "RIGHT,\r\n"
    "WP LOCATION:,           LAT=3858.20,N,      LON=07627.90,W,\r\n"
    "+SHOAL, RED LIGHT,\r\n"
    "COMMENT: =1+2\r\n"
    "\r\n";

TEST_F(ExportStreams, CsvTextIsGuardedAndNumbersStayNumbers) {
    const Result r = run(ExportFormat::csv, file("P.LOG", kLog), 0);
    ASSERT_EQ(r.status, 0) << r.err;
    // The header is cut off and the rest compared to its end, so exactly one row is expected.
    // 3859.10 S gives -(38 + 59.10/60) = -38.985000, without an apostrophe; +SHOAL, RED LIGHT gets
    // one and is quoted for its comma. Offset 0 makes the UTC time equal to the logged clock.
    EXPECT_EQ(r.out.substr(r.out.find("\r\n") + 2),
              "'=CMD|' /C CALC'!A0,06-15-2026,14:00:00,2026-06-15T14:00:00Z,VALID,-38.985000,"
              "-76.485000,141.4,130.4,008.0,-02.5,'@WP1,145.0,01.30,0.00,NM,RIGHT,38.970000,"
              "-76.465000,\"'+SHOAL, RED LIGHT\",'=1+2\r\n");
}

TEST_F(ExportStreams, ATimeZoneThatDoesNotExistIsTakenAsUtcAndSaid) {
    const std::string path = file("P.LOG", kLog);
    const std::string cap =
        file("P.CAP", "$GPRMC,140000,A,3859.10,N,07629.10,W,5.0,130.0,150626,,\r\n");
    {
        // Set in a block of its own, so that the old TZ is back before the second scope below
        // saves it.
        EnvironmentScope tz("TZ", "Europe/Berln");
        const Result gpx = run(ExportFormat::gpx, path);
        ASSERT_EQ(gpx.status, 0);
        EXPECT_EQ(gpx.err,
                  "orvek: warning: TZ=Europe/Berln names no time zone known here; the log's "
                  "times are taken as UTC\n");
        EXPECT_NE(gpx.out.find("<desc>Log clock times taken as UTC: TZ=Europe/Berln names no "
                               "time zone known here</desc>"),
                  std::string::npos)
            << gpx.out;
        EXPECT_NE(gpx.out.find("<time>2026-06-15T14:00:00Z</time>"), std::string::npos);
        const Result csv = run(ExportFormat::csv, path);
        EXPECT_EQ(csv.err, gpx.err);
        EXPECT_NE(csv.out.find(",14:00:00,2026-06-15T14:00:00Z,"), std::string::npos);
        // Not used, not warned about: an offset given, or sentence times.
        EXPECT_EQ(run(ExportFormat::gpx, path, 60).err, "");
        EXPECT_EQ(run(ExportFormat::gpx, cap).err, "");
    }
    EnvironmentScope tz("TZ", "Europe/Berlin");
    const Result berlin = run(ExportFormat::csv, path);
    EXPECT_EQ(berlin.err, "");
    // Berlin is two hours ahead of UTC in June, so 14:00:00 on the clock is 12:00:00Z.
    EXPECT_NE(berlin.out.find(",14:00:00,2026-06-15T12:00:00Z,"), std::string::npos);
}

// "-" reads the given standard input once; without a temporary directory
// the track of input that cannot be read again waits in memory.
TEST_F(ExportStreams, StandardInputGivesWhatTheFileGives) {
    // Gives the summary something of each kind: the first GLL has no date yet, 140001 is marked V
    // and the last line's checksum is wrong. All of it must come out alike from a file and from
    // standard input.
    const std::string cap =
        "$GPGLL,3859.00,N,07629.00,W,135959,A\r\n"
        "$GPRMC,140000,A,3859.10,N,07629.10,W,5.0,130.0,150626,,\r\n"
        "$GPRMC,140001,V,3859.20,N,07629.20,W,5.0,130.0,150626,,\r\n"
        "$GPGLL,3859.30,N,07629.30,W,140002,A\r\n"
        "$GPGLL,3859.40,N,07629.40,W,140003,A*00\r\n";
    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved ? saved : "";
    for (const std::string& text : {kLog, cap}) {
        const std::string path = file("P", text);
        for (ExportFormat format : {ExportFormat::gpx, ExportFormat::csv}) {
            const Result fromFile = run(format, path, 0);
            ASSERT_EQ(fromFile.status, 0);
            // The second directory does not exist, which rules out a temporary file there; the
            // outputs must not show the difference.
            for (const std::string& tmp : {before, (dir_ / "missing").string()}) {
                EnvironmentScope tmpdir("TMPDIR", tmp);
                // Not const, since the name is evened out below: the six characters of the opening
                // name tag are skipped and the fourteen of "standard input" replaced by P, the
                // file's own name.
                Result piped = run(format, "-", 0, text);
                EXPECT_EQ(piped.status, 0);
                // Only the name of the file differs: in the metadata when no
                // vessel is named, and in the summary.
                if (const std::size_t at = piped.out.find("<name>standard input</name>");
                    at != std::string::npos)
                    piped.out.replace(at + 6, 14, "P");
                EXPECT_EQ(piped.out, fromFile.out) << tmp;
                std::string err = fromFile.err;
                if (const std::size_t at = err.find(path); at != std::string::npos)
                    err.replace(at, path.size(), "-");
                EXPECT_EQ(piped.err, err);
            }
        }
    }
    const Result capture = run(ExportFormat::gpx, file("C", cap));
    EXPECT_EQ(capture.err, "orvek: " + (dir_ / "C").string() +
                               ": 1 fix not valid, 1 line with a wrong checksum, 1 fix without a "
                               "time left out\n");
    EXPECT_EQ(run(ExportFormat::gpx, "-", 0, "").err,
              "orvek: -:1: empty: neither an ORVEK log nor NMEA 0183\n");
}

TEST_F(ExportStreams, TheSummaryCountsInWordsOfOneOrMany) {
    // Two GLL before any date, then three V fixes and two wrong checksums below, bring each count
    // above one.
    std::string cap =
        "$GPGLL,3859.00,N,07629.00,W,135958,A\r\n"
        "$GPGLL,3859.00,N,07629.00,W,135959,A\r\n";
    for (const char* time : {"140000", "140001", "140002"})
        cap += std::string("$GPRMC,") + time + ",V,3859.10,N,07629.10,W,5.0,130.0,150626,,\r\n";
    cap += "$GPRMC,140003,A,3859.10,N,07629.10,W,5.0,130.0,150626,,*00\r\n";
    cap += "$GPRMC,140004,A,3859.10,N,07629.10,W,5.0,130.0,150626,,*01\r\n";
    const std::string path = file("MANY.CAP", cap);
    const Result gpx = run(ExportFormat::gpx, path);
    EXPECT_EQ(gpx.status, 0);
    EXPECT_EQ(gpx.err, "orvek: " + path +
                           ": 3 fixes not valid, 2 lines with a wrong checksum, 2 fixes without "
                           "a time left out\n");
    // Nothing is left to draw, yet the status is 0: an empty track is still an export.
    EXPECT_EQ(gpx.out.find("<trkpt"), std::string::npos);
    const Result csv = run(ExportFormat::csv, path);
    EXPECT_EQ(csv.err, "orvek: " + path + ": 2 lines with a wrong checksum left out\n");
    // Six line ends: the header, the two undated GLL and the three RMC marked V, which CSV keeps.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 6) << "header and five fixes";
}

}  // namespace
}  // namespace orvek
