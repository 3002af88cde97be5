/*
 * Reads a capture line by line and keeps a running UTC beside the AIS targets it hears. Each line
 * goes first to the clock and then, with the clock's time, to the target store, so a message is
 * stamped with the latest time told up to its own line. Sorting and writing start only after the
 * last line has been read, so a read failure ends with status 1 and no output, not even the
 * header.
 */
#include "export/AisReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ais/AisTargets.h"
#include "common/CommaRecord.h"
#include "common/NmeaChecksum.h"
#include "export/Fields.h"
#include "export/Output.h"
#include "export/PassageTime.h"
#include "export/ReadFailure.h"
#include "export/TextEscape.h"
#include "export/TextLines.h"
#include "input/Checksum.h"

namespace orvek {

namespace {

// Milliseconds of a time of day "hhmmss" or "hhmmss.sss"; nothing when malformed.
std::optional<long long> timeOfDay(std::string_view t) {
    if (t.size() < 6) return std::nullopt;
    const int h = digitsValue(t.substr(0, 2)), m = digitsValue(t.substr(2, 2)),
              s = digitsValue(t.substr(4, 2));
    // digitsValue gives -1 for anything but digits, so the lower bounds also reject malformed
    // text. Second 60 is let in for a leap second.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 60) return std::nullopt;
    long long ms = 0;
    if (t.size() > 6) {
        const std::string_view fraction = t.substr(7);
        if (t[6] != '.' || !allDigits(fraction)) return std::nullopt;
        // The first fraction digit counts hundreds of milliseconds: ".25" gives 2 * 100 + 5 * 10 =
        // 250. Digits after the third are dropped, not rounded.
        int scale = 100;
        for (char c : fraction.substr(0, 3)) {
            ms += (c - '0') * scale;
            scale /= 10;
        }
    }
    // A leap second counts as second 59, which keeps the result inside the day: "235960" gives
    // 86399000.
    return ((h * 60LL + m) * 60 + std::min(s, 59)) * 1000 + ms;
}

// The capture's UTC as far as its lines have told it.
class CaptureClock {
  public:
    void line(std::string_view line) {
        // A tag block's time wins, and the rest of its line is not looked at.
        if (const std::optional<double> stamp = ais::tagBlockTime(line)) {
            now_ = static_cast<UtcMillis>(std::llround(*stamp * 1000));
            return;
        }
        // Seven characters make the substr below valid; the two after the '$' may be any.
        if (line.size() < 7 || line[0] != '$') return;
        const std::string_view type = line.substr(3, 3);
        if (type != "RMC" && type != "ZDA") return;
        std::string_view body = line;
        while (!body.empty() && (body.back() == '\r' || body.back() == '\n' || body.back() == ' '))
            body.remove_suffix(1);
        // A sentence without a checksum is accepted, but one that carries a checksum must match
        // it.
        if (const std::size_t star = body.find('*'); star != std::string_view::npos) {
            const auto given = hexByte(body.substr(star + 1));
            if (!given || *given != sentenceChecksum(body)) return;
            body = body.substr(0, star);
        }
        // Field 0 is the sentence name and the RMC date is field 9, hence ten. Fields missing from
        // a short sentence become empty.
        std::string_view fields[10];
        CommaRecordReader reader(body);
        for (std::string_view& field : fields) field = reader.nextView().value_or("");
        const std::optional<long long> tod = timeOfDay(fields[1]);
        if (!tod) return;
        std::optional<UtcMillis> midnight;
        if (type == "RMC") {
            midnight = rmcDateMillis(fields[9]);
        } else {
            // Some receivers send the year with two digits.
            int year = digitsValue(fields[4]);
            // 24 becomes 2024 and 95 becomes 1995.
            if (fields[4].size() == 2 && year >= 0) year += year < 80 ? 2000 : 1900;
            midnight =
                utcMillis({year, digitsValue(fields[3]), digitsValue(fields[2]), 0, 0, 0, 0});
        }
        if (midnight) now_ = *midnight + *tod;
    }

    // Seconds, NaN while the capture has not told the time.
    double seconds() const { return now_ ? static_cast<double>(*now_) / 1000 : NAN; }

  private:
    // Holds the last time told until another line tells one; it does not advance in between.
    std::optional<UtcMillis> now_;
};

// to_chars ignores the locale, so a decimal comma can never split a CSV field.
void appendFixed(std::string& out, double value, int decimals) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out.append(text, result.ptr);
}

// The order of the fields must match the header in reportAisTargets. An unknown value leaves its
// field empty, but its comma is still written, so the columns stay aligned.
void appendRow(std::string& o, const ais::Target& t) {
    o += std::to_string(t.mmsi);
    o += ',';
    appendCsvField(o, t.name());
    o += ',';
    appendCsvField(o, t.callsign());
    o += ',';
    // Type 0 is AIS's "not available".
    if (t.shipType != 0) o += std::to_string(t.shipType);
    o += ',';
    o += t.shipClass;
    o += ',';
    if (!std::isnan(t.heardTime))
        appendIsoTime(o, static_cast<UtcMillis>(std::llround(t.heardTime * 1000)));
    o += ',';
    if (t.hasPosition) appendDegrees(o, t.latitude);
    o += ',';
    if (t.hasPosition) appendDegrees(o, t.longitude);
    o += ',';
    if (!std::isnan(t.cog)) appendFixed(o, t.cog, 1);
    o += ',';
    if (!std::isnan(t.sog)) appendFixed(o, t.sog, 1);
    o += "\r\n";
}

}  // namespace

int reportAisTargets(const std::string& file, std::istream& standardInput, std::ostream& out,
                     std::ostream& err) {
    // No limit on their number: every target heard stays.
    ais::Targets targets(std::numeric_limits<std::size_t>::max());
    try {
        std::ifstream opened;
        if (file != "-") opened = openOrFail(file);
        TextLines lines(file == "-" ? standardInput : opened);
        CaptureClock clock;
        while (lines.next()) {
            clock.line(lines.line());
            targets.feedLine(lines.line(), clock.seconds());
        }
        // The line that failed is the one after the last line read.
        if (lines.failed()) throw ReadFailure{file, lines.number() + 1, "cannot read"};
    } catch (const ReadFailure& f) {
        sayReadFailure(err, f.file, f.line, f.what);
        return 1;
    }
    const std::span<const ais::Target> all = targets.targets();
    std::vector<std::size_t> order;
    // Without a known own MMSI every target is kept. Indices are sorted instead of the targets,
    // which are only viewed here.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!targets.ownMmsi() || all[i].mmsi != *targets.ownMmsi()) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return all[a].mmsi < all[b].mmsi; });
    {
        Output output(out);
        output.text +=
            "mmsi,name,callsign,ship_type,class,last_time,latitude,longitude,cog,sog\r\n";
        for (std::size_t i : order) {
            appendRow(output.text, all[i]);
            output.written();
        }
    }
    out.flush();
    // Buffered text may fail only when flushed, so the stream is tested after that.
    if (!out) {
        err << "orvek: cannot write the output\n";
        return 1;
    }
    return 0;
}

}  // namespace orvek
