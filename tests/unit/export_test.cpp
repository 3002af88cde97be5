// Passage export: the readers, the conversions and the two output formats.
#include "export/Export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export/PassageTime.h"
#include "export/Position.h"
#include "export/TextEscape.h"
#include "export/TextLines.h"
#include "nav/LogFile.h"
#include "nav/LogReader.h"
#include "support/FreshDirectory.h"

namespace orvek {
namespace {

TEST(ExportPosition, FieldsToDecimalDegrees) {
    struct Case {
        const char* value;
        const char* hemisphere;
        Axis axis;
        std::optional<double> degrees;
    };
    // The last two digits of the whole part are minutes, those before them degrees: 3859.10 is 38
    // + 59.10/60 = 38.985. S, W and "-" negate; the signs fit either axis, while a letter belongs
    // to one. 180 degrees has two spellings, E and W, that both give -180. The limits are tight:
    // 60 minutes, or 0.01 minute past the pole or the antimeridian, is refused.
    const Case cases[] = {
        {"3859.10", "N", Axis::latitude, 38 + 59.10 / 60},
        {"3859.10", "S", Axis::latitude, -(38 + 59.10 / 60)},
        {"3859.10", "+", Axis::latitude, 38 + 59.10 / 60},
        {"3859.10", "-", Axis::latitude, -(38 + 59.10 / 60)},
        {"07629.1234", "W", Axis::longitude, -(76 + 29.1234 / 60)},
        {"07629.10", "E", Axis::longitude, 76 + 29.10 / 60},
        {"07629.10", "-", Axis::longitude, -(76 + 29.10 / 60)},
        {"3859.1 ", " N", Axis::latitude, 38 + 59.1 / 60},  // padded as logged
        {"0000.00", "S", Axis::latitude, 0.0},
        {"00000.00", "W", Axis::longitude, 0.0},
        {"9000.00", "N", Axis::latitude, 90.0},
        {"18000.00", "E", Axis::longitude, -180.0},  // the antimeridian, one value
        {"18000.00", "W", Axis::longitude, -180.0},
        {"17959.99", "E", Axis::longitude, 179 + 59.99 / 60},
        {"4807", "N", Axis::latitude, 48 + 7.0 / 60},
        // malformed
        {"", "N", Axis::latitude, std::nullopt},
        {"3859.10", "", Axis::latitude, std::nullopt},
        {"3859.10", "E", Axis::latitude, std::nullopt},
        {"07629.10", "N", Axis::longitude, std::nullopt},
        {"3860.00", "N", Axis::latitude, std::nullopt},
        {"9000.01", "N", Axis::latitude, std::nullopt},
        {"18000.01", "E", Axis::longitude, std::nullopt},
        {"38x9.10", "N", Axis::latitude, std::nullopt},
        {"3859.", "N", Axis::latitude, std::nullopt},
        {"3859.1.0", "N", Axis::latitude, std::nullopt},
        {"59.10", "N", Axis::latitude, std::nullopt},
        {"123459.10", "N", Axis::latitude, std::nullopt},
        {"-3859.10", "N", Axis::latitude, std::nullopt},
        {"3859.10", "NS", Axis::latitude, std::nullopt},
        {"3859.10", "n", Axis::latitude, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + "," + c.hemisphere);
        const std::optional<double> got = decimalDegrees(c.value, c.hemisphere, c.axis);
        // Fatal, so that a value where a refusal is due ends the test before *c.degrees is read
        // from an empty optional.
        ASSERT_EQ(got.has_value(), c.degrees.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.degrees, 1e-12);
            // Negating zero for S or W would give -0.0, which equals 0 and passes the comparison
            // above but can print with a minus sign; signbit tells them apart.
            EXPECT_FALSE(*got == 0 && std::signbit(*got)) << "negative zero";
        }
    }
}

// Runs the body with TZ set, then puts the old zone back.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone) {
        // Kept as a copy, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A variable that was not set is removed again; an empty TZ would be another setting.
    ~ZoneScope() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(ExportTime, LocalClockToUtc) {
    struct Case {
        std::optional<int> offset;  // none: TZ=Europe/Berlin
        const char* date;
        const char* time;
        const char* utc;  // nullptr: no time
    };
    // UTC is the clock minus the offset in minutes: 20:00 at -330 is 20:00 + 5:30, which is 01:30
    // on the next day and here in the next year. Around the spring change 01:59:59 is one hour
    // ahead of UTC and 03:00:00 two, so they come out one second apart, 00:59:59Z and 01:00:00Z.
    // The seven cases without a result hold dates or times that do not exist or are misspelt.
    const Case cases[] = {
        {std::nullopt, "06-15-2026", "14:00:01", "2026-06-15T12:00:01Z"},  // summer time
        {std::nullopt, "01-15-2026", "14:00:01", "2026-01-15T13:00:01Z"},  // winter time
        {std::nullopt, "06-15-2026", "01:30:00", "2026-06-14T23:30:00Z"},  // across midnight
        {std::nullopt, "01-01-2026", "00:59:59", "2025-12-31T23:59:59Z"},  // and the year
        // The spring change, 2026-03-29 02:00 CET -> 03:00 CEST.
        {std::nullopt, "03-29-2026", "01:59:59", "2026-03-29T00:59:59Z"},
        {std::nullopt, "03-29-2026", "03:00:00", "2026-03-29T01:00:00Z"},
        // The autumn change, 2026-10-25 03:00 CEST -> 02:00 CET.
        {std::nullopt, "10-25-2026", "01:59:59", "2026-10-24T23:59:59Z"},
        {std::nullopt, "10-25-2026", "03:00:00", "2026-10-25T02:00:00Z"},
        {120, "06-15-2026", "14:00:01", "2026-06-15T12:00:01Z"},
        {120, "01-01-2026", "01:00:00", "2025-12-31T23:00:00Z"},
        {-330, "12-31-2025", "20:00:00", "2026-01-01T01:30:00Z"},
        {0, "02-29-2024", "23:59:59", "2024-02-29T23:59:59Z"},
        {0, "02-29-2025", "12:00:00", nullptr},
        {0, "13-01-2026", "12:00:00", nullptr},
        {0, "06-15-2026", "24:00:00", nullptr},
        {0, "06-15-2026", "12:60:00", nullptr},
        {0, "06/15/2026", "12:00:00", nullptr},
        {0, "", "", nullptr},
        {0, "06-15-2026", "1200:00", nullptr},
    };
    // Set for the whole test: cases without an offset read this zone, and the description checked
    // at the end names it.
    ZoneScope berlin("Europe/Berlin");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        const LogClock clock =
            c.offset ? LogClock::fixedOffset(*c.offset) : LogClock::machineZone();
        const std::optional<UtcMillis> got = clock.toUtc(c.date, c.time);
        // A mismatch ends the test here, before c.utc, which may be null, is compared.
        ASSERT_EQ(got.has_value(), c.utc != nullptr);
        if (got) {
            EXPECT_EQ(isoTime(*got), c.utc);
        }
    }
    EXPECT_NE(LogClock::machineZone().description().find("Europe/Berlin"), std::string::npos);
    EXPECT_NE(LogClock::fixedOffset(-330).description().find("-05:30"), std::string::npos);
}

TEST(ExportTime, UtcOffsetText) {
    EXPECT_EQ(parseUtcOffset("+02:00"), 120);
    // The sign covers the minutes as well: -(5 * 60 + 30) = -330, not -5 * 60 + 30.
    EXPECT_EQ(parseUtcOffset("-05:30"), -330);
    EXPECT_EQ(parseUtcOffset("+00:00"), 0);
    // These break the form of sign, two digits, colon and two digits, or leave its range: 60
    // minutes and 24 hours are too many. Trailing characters are refused too.
    for (const char* bad : {"02:00", "+2:00", "+0200", "+02:60", "+24:00", "", "+02:00x", "Z"})
        EXPECT_FALSE(parseUtcOffset(bad).has_value()) << bad;
}

TEST(ExportText, XmlAndCsvEscaping) {
    struct Case {
        std::string text, xml, csv;
    };
    // XML replaces five characters; CSV leaves them alone but for the quote, which is doubled
    // inside a quoted field. A lone quote so becomes four: two around it and two for itself. In
    // the last case the length 4 is given because the text would otherwise end at its NUL, which
    // comes out as a space.
    const Case cases[] = {
        {"PLAIN TEXT", "PLAIN TEXT", "PLAIN TEXT"},
        {"A<B & C>D", "A&lt;B &amp; C&gt;D", "A<B & C>D"},
        {"SAY \"HI\", 'YO'", "SAY &quot;HI&quot;, &apos;YO&apos;", "\"SAY \"\"HI\"\", 'YO'\""},
        {"WIND SW, 12 KTS", "WIND SW, 12 KTS", "\"WIND SW, 12 KTS\""},
        {"\"", "&quot;", "\"\"\"\""},
        {"", "", ""},
        // Code page 437 bytes become UTF-8; control codes their glyphs.
        {"CAF\x82", "CAF\xC3\xA9", "CAF\xC3\xA9"},
        {std::string("A\x01\0B", 4), "A\xE2\x98\xBA B", "A\xE2\x98\xBA B"},
    };
    for (const Case& c : cases) {
        std::string xml, csv;
        appendXmlText(xml, c.text);
        appendCsvField(csv, c.text);
        EXPECT_EQ(xml, c.xml) << c.text;
        EXPECT_EQ(csv, c.csv) << c.text;
    }
}

TEST(ExportText, LinesEndAtCrLfLfOrCr) {
    // In "d\r\r\ne" the first CR ends d and the CR LF behind it ends an empty line; the two LF
    // after e make another empty line.
    std::istringstream in("a\r\nb\nc\rd\r\r\ne\n\nf");
    TextLines lines(in);
    std::vector<std::string> got;
    std::vector<bool> ended;
    while (lines.next()) {
        got.emplace_back(lines.line());
        ended.push_back(lines.ended());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d", "", "e", "", "f"}));
    // f has no line end behind it, so ended() is false there: it tells an unfinished last line
    // from a complete one.
    EXPECT_EQ(ended, (std::vector<bool>{true, true, true, true, true, true, true, false}));
    EXPECT_EQ(lines.number(), 8);
    // Line ends count too: six letters and nine bytes of CR and LF.
    EXPECT_EQ(lines.bytesRead(), 15u);

    // A file without line ends is cut into lines of the cap, memory flat.
    std::istringstream blob(std::string(3 * TextLines::kLineCap, 'x') + "\nend");
    TextLines long_(blob);
    ASSERT_TRUE(long_.next());
    // Of the 3 * kLineCap characters the first kLineCap are given. The next call gives "end", so
    // the remainder of the long line is skipped up to its line end instead of coming as further
    // lines.
    EXPECT_EQ(long_.line().size(), TextLines::kLineCap);
    ASSERT_TRUE(long_.next());
    EXPECT_EQ(long_.line(), "end");

    // The second pass reads no further than the first did.
    std::istringstream limited("one\r\ntwo\r\n");
    TextLines first(limited, 5);
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.line(), "one");
    // The limit of 5 is exactly "one" and its CR LF; "two" is in the stream but beyond it.
    EXPECT_FALSE(first.next());
}

TEST(ExportLogReader, GivesTheDateAndTheWaypointTextOnlyWhenAsked) {
    // The third line is waypoint text that begins with the same four letters as COMMENT. The true
    // comment line comes after it, so logComment holds HELLO in both readers at the end, whatever
    // they made of the line before.
    const char* lines[] = {
        "DATE=06-15-2026,        TIME=14:00:01,      NAV STATUS=VALID    ,",
        "WP LOCATION:,           LAT=3858.20,N,      LON=07627.90,W,",
        "COMMUNICATIONS TOWER, RED LIGHTS,",
        "COMMENT:  HELLO",
    };
    NavData nav;
    NavState st;
    LogRecordExtras extras;
    LogReader full(nav, st, &extras);
    NavData plainNav;
    NavState plainSt;
    LogReader plain(plainNav, plainSt);
    for (const char* line : lines) {
        // parseLogLine takes no argument: it works on currentSentence of the NavData given to its
        // reader, so the line must be set first.
        nav.currentSentence = plainNav.currentSentence = line;
        full.parseLogLine();
        plain.parseLogLine();
    }
    EXPECT_EQ(extras.date, "06-15-2026");
    // The comma that ends the line is cut, the one inside the text stays.
    EXPECT_EQ(extras.waypointText, "COMMUNICATIONS TOWER, RED LIGHTS");
    EXPECT_EQ(st.logComment, "  HELLO");
    // Replay reads the text line by its first four characters, as before.
    EXPECT_EQ(plainSt.logComment, "  HELLO");
    EXPECT_EQ(plainNav.waypointLatitude, nav.waypointLatitude);
    EXPECT_EQ(plainSt.replayTime, st.replayTime);
}

// Lines across the reader's blocks: each whole, a CR LF split between two
// blocks one line end, the same lines however the file falls into blocks.
TEST(ExportText, LinesAcrossReadBlocksComeWhole) {
    // Aims the split at offset 65536; it has to match the reader's own block size for the pair to
    // fall on a boundary.
    constexpr std::size_t kBlock = 64 * 1024;
    std::string text;
    std::vector<std::string> want;
    // The order matters. A line ended by CR is followed by one ended by CR LF, never by LF alone;
    // an empty line ended by LF after a CR would merge with it into one CR LF, and the expected
    // list would be wrong.
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (std::size_t i = 0; text.size() < 3 * kBlock; ++i) {
        // A CR LF pair that the first block boundary splits.
        const bool split = text.size() < kBlock - 1 && text.size() + 300 > kBlock - 1;
        // Lengths otherwise run from 0 to 210. Once fewer than 300 bytes remain before kBlock - 1,
        // which no line with its end can jump over, the line is stretched to fill them, so its CR
        // is the last byte of the first block and its LF the first of the second. That happens
        // once, as the text is longer than kBlock - 1 afterwards. The letter changes from line to
        // line, so a lost or doubled line shows.
        std::string line(split ? kBlock - 1 - text.size() : i * 37 % 211,
                         static_cast<char>('a' + i % 26));
        want.push_back(line);
        text += line + (split ? "\r\n" : ends[i % 3]);
    }
    // Checks the construction itself; without the pair at the boundary the comparison below would
    // pass without testing it.
    ASSERT_EQ(text.substr(kBlock - 1, 2), "\r\n");
    text += "last";
    want.push_back("last");
    std::istringstream in(text);
    TextLines lines(in);
    std::vector<std::string> got;
    while (lines.next()) got.emplace_back(lines.line());
    EXPECT_EQ(got, want);
    EXPECT_EQ(lines.bytesRead(), text.size());
}

// A file in a fresh directory, removed with it.
class ExportFiles : public test::FreshDirectory {
  protected:
    ExportFiles() : FreshDirectory("orvek-export-") {}

    struct Result {
        int status;
        std::string out, err;
    };
    // Offset 0 by default, so clock times in the logs are taken as UTC and do not depend on the
    // zone of the machine running the tests.
    Result run(ExportFormat format, const std::string& path, std::optional<int> offset = 0,
               const std::string& waypoints = "") {
        std::ostringstream out, err;
        ExportRequest request{format, path, waypoints, offset};
        const int status = exportPassage(request, out, err);
        return {status, out.str(), err.str()};
    }
};

// Seven lines, the blank one included, and an eighth when there is a comment; the test of a cut
// log counts on this. A position comes with its hemisphere in one text, "3859.10,N", and ","
// stands for an empty one.
std::string record(const std::string& time, const std::string& status, const std::string& lat,
                   const std::string& lon, const std::string& wp, const std::string& wpText,
                   const std::string& comment = "") {
    std::string r = "DATE=06-15-2026,        TIME=" + time + ",      NAV STATUS=" + status +
                    ",\r\n" + "CURRENT POSITION:,      LAT=" + lat + ",      LON=" + lon + ",\r\n" +
                    "MAG CRS=141.4,          TRUE CRS=130.4,     SPEED=008.0 KTS,    VMG=008.0 "
                    ",\r\n" +
                    "WP#=" + wp +
                    ",               BRG=145.0,          DIST=01.30,         DIST OFF=0.00 , "
                    "NM, RIGHT,\r\n" +
                    "WP LOCATION:,           LAT=3858.20,N,      LON=07627.90,W,\r\n" + wpText +
                    ",\r\n";
    if (!comment.empty()) r += "COMMENT: " + comment + "\r\n";
    return r + "\r\n";
}

// Searches on from the next character after a hit, so "\n" is also found inside "\r\n".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(ExportFiles, CommentWithMarkupAndCommasIsEscapedInBothFormats) {
    const std::string log = "Log For Vessel: R&D <ONE>\r\n\r\n" +
                            record("14:00:01", "VALID    ", "3859.10,N", "07629.10,W", "WP1 ", "",
                                   "PASSED \"RED\" <2> & GREEN, SW 12");
    const std::string path = file("P.LOG", log);
    const Result gpx = run(ExportFormat::gpx, path);
    EXPECT_EQ(gpx.status, 0);
    EXPECT_NE(gpx.out.find("<name>R&amp;D &lt;ONE&gt;</name>"), std::string::npos);
    EXPECT_NE(gpx.out.find("<desc>PASSED &quot;RED&quot; &lt;2&gt; &amp; GREEN, SW 12</desc>"),
              std::string::npos);
    EXPECT_NE(gpx.out.find("<name>WP1</name>"), std::string::npos) << "padding kept";
    const Result csv = run(ExportFormat::csv, path);
    EXPECT_EQ(csv.status, 0);
    EXPECT_NE(csv.out.find(",\"PASSED \"\"RED\"\" <2> & GREEN, SW 12\"\r\n"), std::string::npos)
        << csv.out;
    // Two line ends, the header's and the row's; equal counts for CR LF and LF mean that no LF
    // stands alone.
    EXPECT_EQ(count(csv.out, "\r\n"), 2u);
    EXPECT_EQ(count(csv.out, "\n"), 2u) << "every row ends with CR LF";
}

TEST_F(ExportFiles, SessionsVesselsValidityAndRoute) {
    const std::string log =
        "Log For Vessel: SEA WITCH\r\n\r\n" +
        record("14:00:00", "VALID    ", "3859.10,N", "07629.10,W", "AN01", "", " STATUS CHANGE ") +
        record("14:10:00", "NOT VALID", "3858.10,N", "07628.10,W", "TP02", "T", "LOST FIX") +
        record("14:20:00", "VALID    ", "3857.10,N", "07627.10,W", "TP02", "T") +
        record("14:30:00", "VALID    ", ",", ",", "    ", "", "NO POSITION") +
        "Log For Vessel: SEA WITCH\r\n\r\n" +
        record("15:00:00", "VALID    ", "3856.10,+", "07626.10,-", "AN01", "A") +
        "Log For Vessel: KESTREL\r\n\r\n" +
        record("16:00:00", "VALID    ", "3855.10,N", "07625.10,W", "AN01", "A");
    const Result gpx = run(ExportFormat::gpx, file("P.LOG", log), 60);
    ASSERT_EQ(gpx.status, 0) << gpx.err;
    EXPECT_EQ(gpx.err, "");
    // The two sessions of SEA WITCH share a track while each session is a segment; the record left
    // out in the middle of the first does not split it. The four points are those of 14:00, 14:20,
    // 15:00 and 16:00.
    EXPECT_EQ(count(gpx.out, "<trk>"), 2u);
    EXPECT_EQ(count(gpx.out, "<trkseg>"), 3u);
    EXPECT_EQ(count(gpx.out, "<trkpt "), 4u) << "not the NOT VALID one, not the empty one";
    // 15:00 at +01:00 is 14:00Z; 3856.10 with + is 38 + 56.10/60 = 38.935, and 07626.10 with - is
    // -76.435.
    EXPECT_NE(gpx.out.find("<trkpt lat=\"38.935000\" lon=\"-76.435000\">\n        "
                           "<time>2026-06-15T14:00:00Z</time>"),
              std::string::npos)
        << "signed form, offset +01:00";
    // Comments where the record has a position: also the NOT VALID one.
    EXPECT_NE(gpx.out.find("<desc>STATUS CHANGE</desc>"), std::string::npos);
    EXPECT_NE(gpx.out.find("<desc>LOST FIX</desc>"), std::string::npos);
    EXPECT_EQ(gpx.out.find("NO POSITION"), std::string::npos);
    // Route AN01, TP02, AN01: the waypoint steered for again appears again.
    const std::size_t rte = gpx.out.find("<rte>");
    ASSERT_NE(rte, std::string::npos);
    // The ids run AN01, TP02, TP02, blank, AN01, AN01; equal neighbours join and the blank adds
    // nothing, which leaves three points.
    EXPECT_EQ(count(gpx.out.substr(rte), "<rtept "), 3u);
    EXPECT_LT(gpx.out.find("<wpt "), rte);
    EXPECT_LT(rte, gpx.out.find("<trk>"));
    // Every record in the CSV, the one without a position too.
    const Result csv = run(ExportFormat::csv, file("P.LOG", log), 60);
    EXPECT_EQ(count(csv.out, "\r\n"), 7u);
    // An empty position leaves its two fields empty, so the columns behind them keep their places.
    EXPECT_NE(csv.out.find("SEA WITCH,06-15-2026,14:30:00,2026-06-15T13:30:00Z,VALID,,,"),
              std::string::npos);
    EXPECT_NE(csv.out.find("\r\nKESTREL,"), std::string::npos);
}

TEST_F(ExportFiles, WaypointFileDescriptionWinsOverTheLoggedText) {
    const std::string log =
        "Log For Vessel: X\r\n\r\n" +
        record("14:00:00", "VALID    ", "3859.10,N", "07629.10,W", "AN01", "LOGGED TEXT") +
        record("14:10:00", "VALID    ", "3859.10,N", "07629.10,W", "TP02", "OTHER TEXT");
    const std::string wp = file("WAYPOINT.CFG", "AN01 FROM THE FILE\r\nAN01 SECOND LINE\r\n");
    const Result gpx = run(ExportFormat::gpx, file("P.LOG", log), 0, wp);
    ASSERT_EQ(gpx.status, 0);
    EXPECT_EQ(count(gpx.out, "<desc>FROM THE FILE</desc>"), 2u);  // wpt and rtept
    EXPECT_EQ(gpx.out.find("LOGGED TEXT"), std::string::npos);
    // TP02 is not in the file and keeps the text from the log.
    EXPECT_EQ(count(gpx.out, "<desc>OTHER TEXT</desc>"), 2u);
    // A waypoint file that was asked for and does not exist fails the export, rather than giving
    // output without its texts.
    EXPECT_EQ(run(ExportFormat::gpx, file("P.LOG", log), 0, wp + ".missing").status, 1);
}

TEST_F(ExportFiles, LogCutInTheMiddleOfARecord) {
    const std::string whole = "Log For Vessel: X\r\n\r\n" +
                              record("14:00:00", "VALID    ", "3859.10,N", "07629.10,W", "A", "") +
                              record("14:10:00", "VALID    ", "3858.10,N", "07628.10,W", "A", "");
    const std::string third =
        record("14:20:00", "VALID    ", "3857.10,N", "07627.10,W", "A", "", "CUT");
    // Cut inside a line, after a line, and just before the comment's line end.
    for (std::size_t keep : {std::size_t{30}, third.find("MAG"), third.size() - 4}) {
        // At 30 the cut falls inside the first line; at MAG the second line is complete; four
        // characters less than the whole drops both line ends, so the comment is there but its
        // line is not finished.
        SCOPED_TRACE(keep);
        const std::string path = file("CUT.LOG", whole + third.substr(0, keep));
        for (ExportFormat f : {ExportFormat::gpx, ExportFormat::csv}) {
            const Result r = run(f, path);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(count(r.out, f == ExportFormat::gpx ? "<trkpt " : "\r\n"),
                      f == ExportFormat::gpx ? 2u : 3u);
            // Two lines before the records, seven for each whole record, then the complete lines
            // of the cut one, plus one if its last line is unfinished: 17, 18 and 23 for the three
            // cuts.
            const long cutLine = 2 + 2 * 7 + static_cast<long>(count(third.substr(0, keep), "\n")) +
                                 (third.substr(0, keep).ends_with("\n") ? 0 : 1);
            EXPECT_EQ(r.err, "orvek: " + path + ":" + std::to_string(cutLine) +
                                 ": log record cut off here; the records before it are "
                                 "exported\n");
        }
    }
}

// The track waits in a temporary file that leaves nothing behind; without a
// usable temporary directory a second reading gives the same GPX.
TEST_F(ExportFiles, GpxIsTheSameWithOrWithoutATemporaryFile) {
    // The last record is cut after 90 characters, inside its position line, so the message about
    // it is compared too and not just the track.
    const std::string log =
        "Log For Vessel: SEA WITCH\r\n\r\n" +
        record("14:00:00", "VALID    ", "3859.10,N", "07629.10,W", "AN01", "A", "START") +
        record("14:10:00", "VALID    ", "3858.10,N", "07628.10,W", "TP02", "T") +
        "Log For Vessel: KESTREL\r\n\r\n" +
        record("16:00:00", "VALID    ", "3855.10,N", "07625.10,W", "AN01", "A") +
        record("16:10:00", "VALID    ", "3854.10,N", "07624.10,W", "AN01", "A").substr(0, 90);
    const std::string logPath = file("P.LOG", log);
    const std::string capPath = file("P.CAP",
                                     "$GPRMC,120000,A,3859.10,N,07629.10,W,5.0,130.0,150626,,\r\n"
                                     "$GPGLL,3858.10,N,07628.10,W,120010,A\r\n");
    const std::string spoolDir = (dir_ / "tmp").string();
    std::filesystem::create_directories(spoolDir);
    const std::string notADir = file("NOT-A-DIRECTORY", "");
    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved ? saved : "";
    for (const std::string& path : {logPath, capPath}) {
        SCOPED_TRACE(path);
        std::vector<Result> results;
        // A usable directory first, as the reference; then a missing one and a plain file, where
        // no temporary file can be made.
        for (const std::string& tmp : {spoolDir, (dir_ / "missing").string(), notADir}) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            results.push_back(run(ExportFormat::gpx, path));
            EXPECT_TRUE(std::filesystem::is_empty(spoolDir)) << "a temporary file left behind";
        }
        // Restored before the ASSERT below, which leaves the test at once when it fails.
        if (saved)
            ::setenv("TMPDIR", before.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        ASSERT_EQ(results[0].status, 0) << results[0].err;
        EXPECT_NE(results[0].out.find("<trkpt "), std::string::npos);
        EXPECT_TRUE(results[0].out.ends_with("</trk>\n</gpx>\n"));
        for (std::size_t i = 1; i < results.size(); ++i) {
            EXPECT_EQ(results[i].status, results[0].status);
            EXPECT_EQ(results[i].out, results[0].out);
            EXPECT_EQ(results[i].err, results[0].err);
        }
    }
}

// GPX reads fewer lines than CSV, yet a record's values are the same in
// both: here the course line right after the waypoint's position line is
// the record's waypoint text line (it ends with a comma).
TEST_F(ExportFiles, BothFormatsTakeTheSameWaypointText) {
    const std::string reordered =
        "DATE=06-15-2026,        TIME=14:00:00,      NAV STATUS=VALID    ,\r\n"
        "CURRENT POSITION:,      LAT=3859.10,N,      LON=07629.10,W,\r\n"
        "WP#=AN01,               BRG=145.0,          DIST=01.30,         DIST OFF=0.00 , NM, "
        "RIGHT,\r\n"
        "WP LOCATION:,           LAT=3858.20,N,      LON=07627.90,W,\r\n"
        "MAG CRS=141.4,          TRUE CRS=130.4,     SPEED=008.0 KTS,    VMG=008.0 ,\r\n"
        "\r\n";
    const std::string path = file("P.LOG", "Log For Vessel: X\r\n\r\n" + reordered);
    const Result csv = run(ExportFormat::csv, path);
    const Result gpx = run(ExportFormat::gpx, path);
    ASSERT_EQ(csv.status, 0);
    ASSERT_EQ(gpx.status, 0);
    EXPECT_EQ(csv.err, "") << "the record is complete";
    // The closing comma and the space before it are cut; the commas within stay, which is why the
    // CSV field is quoted.
    const std::string text =
        "MAG CRS=141.4,          TRUE CRS=130.4,     SPEED=008.0 KTS,    VMG=008.0";
    EXPECT_NE(csv.out.find("\"" + text + "\""), std::string::npos) << csv.out;
    EXPECT_EQ(count(gpx.out, "<desc>" + text + "</desc>"), 2u) << gpx.out;  // wpt and rtept
}

TEST_F(ExportFiles, ARecordCutShortInsideTheLogIsLeftOut) {
    const std::string good = record("14:00:00", "VALID    ", "3859.10,N", "07629.10,W", "A", "");
    // Cut after its location line: the next record's first line follows.
    const std::string cut = good.substr(0, good.find("\r\n", good.find("WP L")) + 2);
    const std::string log = "Log For Vessel: X\r\n\r\n" + cut + good + good;
    const Result r = run(ExportFormat::csv, file("CUT.LOG", log));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.out, "\r\n"), 3u);
    EXPECT_EQ(count(r.out, ",06-15-2026,14:00:00,"), 2u) << r.out;
    EXPECT_NE(r.err.find(":7: 1 incomplete log record(s) left out"), std::string::npos) << r.err;
}

// The fields of a CSV row without quoted fields.
std::vector<std::string> splitRow(const std::string& row) {
    std::vector<std::string> fields;
    std::stringstream in(row);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    // getline gives no field after a trailing comma, so the empty last field is added by hand.
    if (!row.empty() && row.back() == ',') fields.emplace_back();
    return fields;
}

// Ties writer and reader together: logRecordText forms the record and the CSV export reads it
// back. The values are all different, so two swapped columns cannot go unnoticed.
TEST_F(ExportFiles, EveryValueOfARecordTheProgramWritesComesBack) {
    NavData n;
    NavState st;
    n.dataValidity = "NOT VALID";
    n.latitude = "3858.33";
    n.latitudeHemisphere = "-";  // the signed format
    n.longitude = "07628.10";
    n.longitudeHemisphere = "+";
    n.courseMagnetic = "141.0";
    n.courseTrue = "130.0";
    n.speedOverGround = "6.7   KTS";
    n.velocityMadeGood = "006.5 ";
    n.waypointId = "WP1 ";
    n.bearingMagnetic = "175.5";
    n.waypointDistance = "04.70";
    n.crossTrackError = "1.2  ";
    n.crossTrackUnits = "KM";
    n.steerDirection = "LEFT";
    n.waypointLatitude = "3854.00";
    n.waypointLatitudeHemisphere = "S";
    n.waypointLongitude = "17959.00";
    n.waypointLongitudeHemisphere = "E";
    st.waypointText = "SHOAL LIGHT";
    st.logComment = "WIND SW";
    const std::string log =
        "Log For Vessel: SEA WITCH\r\n\r\n" + logRecordText(n, st, "12-31-2026", "23:30:00");
    const Result r = run(ExportFormat::csv, file("ORVEK.LOG", log), 60);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t rowStart = r.out.find("\r\n") + 2;
    // Takes the text after the header and without its final CR LF; splitRow works here because
    // none of the values holds a comma.
    const std::vector<std::string> got =
        splitRow(r.out.substr(rowStart, r.out.size() - rowStart - 2));
    // 3858.33 with - is -(38 + 58.33/60) = -38.972167, and 17959.00 E is 179 + 59/60 = 179.983333.
    // 23:30 at +01:00 is 22:30Z. The speed loses its padding and unit.
    const std::vector<std::string> want = {
        "SEA WITCH", "12-31-2026", "23:30:00",   "2026-12-31T22:30:00Z",
        "NOT VALID", "-38.972167", "76.468333",  "141.0",
        "130.0",     "6.7",        "006.5",      "WP1",
        "175.5",     "04.70",      "1.2",        "KM",
        "LEFT",      "-38.900000", "179.983333", "SHOAL LIGHT",
        "WIND SW"};
    EXPECT_EQ(got, want);
}

TEST_F(ExportFiles, UnreadableInputFailsWithOneLine) {
    struct Case {
        std::string name, bytes, message;
    };
    // The binary text is given with its length, because NUL bytes would end it early, and \x7f
    // stands in a literal of its own since the E of ELF would be read as another hex digit. The
    // message names the first line with content, 2 for the text after a blank line, or 1 when
    // there is none.
    const Case cases[] = {
        {"EMPTY.LOG", "", ":1: empty: neither an ORVEK log nor NMEA 0183\n"},
        {"BLANK.LOG", "\r\n\r\n\n", ":1: empty: neither an ORVEK log nor NMEA 0183\n"},
        {"BINARY.BIN",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0\r\n\x89PNG\0\xff",
                     20),
         ":1: neither an ORVEK log nor NMEA 0183 sentences\n"},
        {"TEXT.TXT", "\r\nhello\r\nworld\r\n",
         ":2: neither an ORVEK log nor NMEA 0183 sentences\n"},
    };
    for (const Case& c : cases) {
        const std::string path = file(c.name, c.bytes);
        const Result r = run(ExportFormat::gpx, path);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, "orvek: " + path + c.message);
    }
    const std::string missing = (dir_ / "MISSING.LOG").string();
    Result r = run(ExportFormat::csv, missing);
    EXPECT_EQ(r.status, 1);
    // A missing file and a directory fail at different steps, opening and reading, and the message
    // says which.
    EXPECT_EQ(r.err, "orvek: " + missing + ":1: cannot open: No such file or directory\n");
    r = run(ExportFormat::csv, dir_.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orvek: " + dir_.string() + ":1: cannot read: Is a directory\n");
}

TEST_F(ExportFiles, CaptureChecksumsTimesAndRepeatedFixes) {
    // The first line lacks its $ and counts as nothing, not even as a wrong checksum. The GLL
    // without a time repeats the RMC's position and merges with it. 000001 after 235959 is taken
    // as the next day, although a GLL has no date. *FF does not match and *4 is one digit short,
    // which makes the two wrong lines.
    const std::string cap =
        "RMC,140000,A,3859.10,N\r\n"  // the tail of a sentence: not NMEA, skipped
        "\n$GPRMC,235959,A,3859.10,N,07629.10,W,008.0,130.4,150626,011.0,W*72\r\n"
        "\n$GPGLL,3859.10,N,07629.10,W*74\r\n"           // the same fix again
        "\n$GPGLL,3859.08,N,07629.00,W,000001,A*3c\r\n"  // lower-case digits, next day
        "\n$GPGLL,3858.00,N,07628.00,W,000002,A*FF\r\n"  // wrong checksum
        "\n$GPGLL,3857.00,N,07627.00,W,000003,A\r\n"     // none: taken
        "\n$GPGLL,3856.00,N,07626.00,W,000004,A*4\r\n"   // damaged: wrong
        "\n$LCRMA,A,3855.00,N,07625.00,W,,,7.5,120.0,11.0,W*50\r\n"
        "\n$GPRMC,000005,V,3854.00,N,07624.00,W,,,160626,,*15\r\n";  // not valid
    const std::string path = file("T.CAP", cap);
    const Result csv = run(ExportFormat::csv, path);
    ASSERT_EQ(csv.status, 0);
    // The RMA has neither date nor time, so its row starts with an empty field.
    EXPECT_EQ(csv.out,
              "utc_time,sentence,status,latitude,longitude,speed_kn,true_course\r\n"
              "2026-06-15T23:59:59Z,GPRMC,A,38.985000,-76.485000,008.0,130.4\r\n"
              "2026-06-16T00:00:01Z,GPGLL,A,38.984667,-76.483333,,\r\n"
              "2026-06-16T00:00:03Z,GPGLL,A,38.950000,-76.450000,,\r\n"
              ","
              "LCRMA,A,38.916667,-76.416667,7.5,120.0\r\n"
              "2026-06-16T00:00:05Z,GPRMC,V,38.900000,-76.400000,,\r\n");
    // The CSV keeps the fix marked V; the track leaves it out.
    EXPECT_EQ(csv.err, "orvek: " + path + ": 2 lines with a wrong checksum left out\n");
    const Result gpx = run(ExportFormat::gpx, path);
    EXPECT_EQ(gpx.err,
              "orvek: " + path + ": 1 fix not valid, 2 lines with a wrong checksum left out\n");
    EXPECT_EQ(count(gpx.out, "<trkpt "), 4u) << "not the fix marked V";
    EXPECT_EQ(count(gpx.out, "<trk>"), 1u);
    // The time in the metadata is that of the first fix, not the time of the export.
    EXPECT_NE(gpx.out.find("<time>2026-06-15T23:59:59Z</time>\n  </metadata>"), std::string::npos);
}

}  // namespace
}  // namespace orvek
