// The export readers and writers on any bytes, read as a log and as NMEA
// sentences: no crash, and the output stays well-formed: balanced GPX tags
// with only the five entities, CSV rows of the header's width. From NMEA
// sentences, one point per fix: no two track points of one segment have
// the same time (a log may hold two records of one second).
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "export/CsvWriter.h"
#include "export/GpxWriter.h"
#include "export/LogPassage.h"
#include "export/NmeaPassage.h"

namespace {

using namespace orvek;

void require(bool ok) {
    if (!ok) __builtin_trap();
}

// Keeps a stack of open element names. An opening tag pushes its name, a closing tag must match
// the top, and "<b/>" or "<?...?>" leaves the stack alone. In "<a><b/></a>" only a is pushed and
// popped.
void checkXml(std::string_view x) {
    std::vector<std::string_view> open;
    std::size_t i = 0;
    while (i < x.size()) {
        const char c = x[i];
        if (c == '&') {
            const std::size_t semi = x.find(';', i);
            // The entity runs to the next semicolon wherever that is, so a bare ampersand fails
            // too: "& b;" is none of the five.
            require(semi != std::string_view::npos);
            const std::string_view e = x.substr(i, semi + 1 - i);
            require(e == "&amp;" || e == "&lt;" || e == "&gt;" || e == "&quot;" || e == "&apos;");
            i = semi + 1;
        } else if (c == '<') {
            const std::size_t end = x.find('>', i);
            require(end != std::string_view::npos);
            std::string_view tag = x.substr(i + 1, end - i - 1);
            i = end + 1;
            if (tag.front() == '?') continue;
            const bool closing = tag.front() == '/';
            const bool empty = tag.back() == '/';
            // The slash goes first, since the name is cut at the first blank or slash and would
            // otherwise come out empty.
            if (closing) tag.remove_prefix(1);
            const std::string_view name = tag.substr(0, tag.find_first_of(" /"));
            require(!name.empty());
            if (closing) {
                require(!open.empty() && open.back() == name);
                open.pop_back();
            } else if (!empty) {
                open.push_back(name);
            }
        } else {
            // Text holds its markup characters as entities only.
            require(c != '>' && c != '"' && c != '\'');
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative and fail. Of the control characters only LF passes.
            require(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
            ++i;
        }
    }
    require(open.empty());
}

// Lines are matched with their exact indentation, so these strings must follow the layout of the
// GPX writer; if that changes, no times are compared. The set holds views into the caller's text,
// which stay valid because remove_prefix moves only x.
void checkTrackTimes(std::string_view x) {
    std::set<std::string_view> times;
    bool inSegment = false;
    while (!x.empty()) {
        const std::size_t end = x.find('\n');
        const std::string_view line = x.substr(0, end);
        x.remove_prefix(end == std::string_view::npos ? x.size() : end + 1);
        if (line == "    <trkseg>") {
            inSegment = true;
            // A time may come again in another segment, so each one starts with an empty set.
            times.clear();
        } else if (line == "    </trkseg>") {
            inSegment = false;
        } else if (inSegment && line.starts_with("        <time>")) {
            require(times.insert(line).second);
        }
    }
}

// Fields per row of RFC 4180 text; every row ends with CR LF.
std::vector<std::size_t> csvWidths(std::string_view s) {
    std::vector<std::size_t> widths;
    // A row has one field more than it has separating commas. The row a,"b,c" counts 2, because
    // the comma inside the quotes is skipped.
    std::size_t fields = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote is a quote character within the field, so both are passed over
                // and the field stays open.
                if (i + 1 < s.size() && s[i + 1] == '"')
                    ++i;
                else
                    quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            ++fields;
        } else if (c == '\r') {
            require(i + 1 < s.size() && s[i + 1] == '\n');
            ++i;
            widths.push_back(fields);
            fields = 1;
        } else {
            require(c != '\n');
        }
    }
    // The text must stop at a row end: an unclosed quote or a comma after the last CR LF fails
    // here.
    require(!quoted && fields == 1);
    return widths;
}

// The GPX output needs two readings of the same bytes, one for the head and one for the track,
// both written to the same output in that order. The CSV output needs one.
template <class Read>
void exportBoth(const std::string& bytes, SourceKind kind, Read read) {
    {
        std::ostringstream text;
        {
            // This scope ends the output and its writers before the text is looked at, so whatever
            // they write on destruction is checked too.
            Output out(text);
            // Between them the two texts hold all five characters that need an entity, so the
            // escaping is tried on every input, even an empty one.
            const GpxOptions options{"T<&>", "D\"'", nullptr};
            GpxHead head(out, options);
            std::istringstream in1(bytes);
            TextLines lines1(in1);
            ReadReport report;
            read(lines1, head, report);
            head.finish();
            GpxTrack track(out);
            std::istringstream in2(bytes);
            TextLines lines2(in2, lines1.bytesRead());
            read(lines2, track, report);
            track.finish();
        }
        checkXml(text.str());
        if (kind == SourceKind::nmea) checkTrackTimes(text.str());
    }
    {
        std::ostringstream text;
        {
            Output out(text);
            CsvWriter csv(out, kind);
            std::istringstream in(bytes);
            TextLines lines(in);
            ReadReport report;
            read(lines, csv, report);
            csv.finish();
        }
        const std::vector<std::size_t> widths = csvWidths(text.str());
        // Even input without a usable record must give the header row, which is the width the
        // other rows are held to.
        require(!widths.empty());
        for (std::size_t w : widths) require(w == widths.front());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A fixed offset, so that a failing input does not depend on the time zone of the machine.
    const LogClock clock = LogClock::fixedOffset(90);
    // The same bytes go to both readers without a look at their format, so each must also cope
    // with text meant for the other.
    exportBoth(bytes, SourceKind::log, [&](TextLines& l, PassageSink& s, ReadReport& r) {
        readLogPassage(l, clock, s, r);
    });
    exportBoth(bytes, SourceKind::nmea,
               [](TextLines& l, PassageSink& s, ReadReport& r) { readNmeaPassage(l, s, r); });
    return 0;
}
