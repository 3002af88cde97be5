#include "nav/LogReader.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvek {

namespace {

constexpr auto npos = std::string_view::npos;

class LogLine {
  public:
    // The commas the log's lines have, found in one scan.
    explicit LogLine(std::string_view line) : line_(line) {
        std::size_t from = 0;
        for (std::size_t& pos : commas_) {
            pos = from <= line_.size() ? line_.find(',', from) : npos;
            from = pos == npos ? npos : pos + 1;
        }
    }

    // Index of the k-th comma (1-based), or npos.
    std::size_t comma(int k) const { return commas_[static_cast<std::size_t>(k - 1)]; }
    bool hasComma(int k) const { return comma(k) != npos; }

    // The value after the key up to the k-th comma. Kept as it was when the
    // key or the comma is missing or the key stands after that comma.
    void keyed(std::string_view key, int k, std::string& field) const {
        const std::size_t end = comma(k);
        const std::size_t found = line_.find(key);
        if (end == npos || found == npos || found + key.size() > end) return;
        const std::size_t start = found + key.size();
        field.assign(line_.substr(start, end - start));
    }

    // The `length` characters starting `offset` places after the k-th
    // comma, up to any comma among them. Kept as it was without that comma;
    // the result says whether a value was taken.
    bool fixed(int k, std::size_t offset, std::size_t length, std::string& field) const {
        const std::size_t c = comma(k);
        if (c == npos) return false;
        const std::size_t start = c + offset;
        std::string_view value = start < line_.size() ? line_.substr(start, length) : "";
        field.assign(value.substr(0, value.find(',')));
        return true;
    }

  private:
    std::string_view line_;
    std::size_t commas_[5];
};

void replaceWord(std::string& field, std::string_view letter, std::string_view word) {
    if (field == letter) field.assign(word);
}

}  // namespace

bool LogReader::isWaypointTextLine(bool afterLocationLine, std::string_view line) {
    // A record's first line wins: after a record cut short, the next begins.
    return afterLocationLine && !line.empty() && line.back() == ',' && line.substr(0, 5) != "DATE=";
}

void LogReader::parseLogLine() {
    const std::string_view kind = std::string_view(nav_.currentSentence).substr(0, 4);
    NavData& n = nav_;

    if (extras_) {
        // The text line is the whole line up to its closing comma.
        const std::string& text = nav_.currentSentence;
        const bool textLine = isWaypointTextLine(waypointTextNext_, text);
        waypointTextNext_ = kind == "WP L";
        if (textLine) {
            // In place: the text keeps its room from one record to the next.
            std::optional<std::string>& waypointText = extras_->waypointText;
            if (waypointText)
                waypointText->assign(text, 0, text.size() - 1);
            else
                waypointText.emplace(text, 0, text.size() - 1);
            return;
        }
    }
    if (kind == "COMM") {
        const std::size_t colon = nav_.currentSentence.find(':');
        if (colon != std::string::npos)
            navState_.logComment.assign(nav_.currentSentence, colon + 1);
        return;
    }
    // Only the lines of keyed values need their commas.
    if (kind != "DATE" && kind != "CURR" && kind != "WP L" && kind != "MAG " && kind != "WP#=")
        return;
    const LogLine line(nav_.currentSentence);
    if (extras_ && kind == "DATE") line.keyed("DATE=", 1, extras_->date);

    if (kind == "DATE") {
        line.keyed("TIME=", 2, navState_.replayTime);
        line.keyed("NAV STATUS=", 3, n.dataValidity);
    } else if (kind == "CURR" || kind == "WP L") {
        const bool own = kind == "CURR";
        line.keyed("LAT=", 2, own ? n.latitude : n.waypointLatitude);
        if (line.hasComma(3))
            line.fixed(2, 1, 1, own ? n.latitudeHemisphere : n.waypointLatitudeHemisphere);
        line.keyed("LON=", 4, own ? n.longitude : n.waypointLongitude);
        line.fixed(4, 1, 1, own ? n.longitudeHemisphere : n.waypointLongitudeHemisphere);
    } else if (kind == "MAG ") {
        line.keyed("MAG CRS=", 1, n.courseMagnetic);
        line.keyed("TRUE CRS=", 2, n.courseTrue);
        line.keyed("SPEED=", 3, n.speedOverGround);
        line.keyed("VMG=", 4, n.velocityMadeGood);
    } else if (kind == "WP#=") {
        line.keyed("WP#=", 1, n.waypointId);
        line.keyed("BRG=", 2, n.bearingMagnetic);
        line.keyed("DIST=", 3, n.waypointDistance);
        line.keyed("DIST OFF=", 4, n.crossTrackError);
        if (line.hasComma(5) && line.fixed(4, 2, 2, n.crossTrackUnits)) {
            replaceWord(n.crossTrackUnits, "N", "NM");
            replaceWord(n.crossTrackUnits, "K", "KM");
        }
        if (line.fixed(5, 2, 1, n.steerDirection)) {
            replaceWord(n.steerDirection, "L", "LEFT");
            replaceWord(n.steerDirection, "R", "RIGHT");
        }
    }
}

}  // namespace orvek
