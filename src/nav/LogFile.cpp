#include "nav/LogFile.h"

#include <string_view>

#include "common/Text.h"
#include "records/StatusTexts.h"

namespace orvek {

namespace {

// NAV, log and replay block of the main program.
constexpr int kBlock = 8200;

// Lines built from items placed at columns: an item placed at column n
// starts there; when the line already reaches past column n - 1 it is
// ended and the item starts at column n of the next line. Control
// characters of the items are written as "?".
class ColumnLines {
  public:
    ColumnLines& at(std::size_t column, std::string_view item) {
        if (line_.size() > column - 1) {
            end();
            line_.assign(column - 1, ' ');
        } else {
            line_.resize(column - 1, ' ');
        }
        line_ += printable(item);
        return *this;
    }
    ColumnLines& end() {
        text_ += line_;
        text_ += text::crLf;
        line_.clear();
        return *this;
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    std::string line_;
};

}  // namespace

std::string logRecordText(const NavData& n, const NavState& st, const std::string& date,
                          const std::string& time) {
    ColumnLines lines;
    lines.at(1, "DATE=" + date + ",")
        .at(25, "TIME=" + time + ",")
        .at(45, "NAV STATUS=" + n.dataValidity + ",")
        .end();
    lines.at(1, "CURRENT POSITION:,")
        .at(25, "LAT=" + n.latitude + "," + n.latitudeHemisphere + ",")
        .at(45, "LON=" + n.longitude + "," + n.longitudeHemisphere + ",")
        .end();
    lines.at(1, "MAG CRS=" + n.courseMagnetic + ",")
        .at(25, "TRUE CRS=" + n.courseTrue + ",")
        .at(45, "SPEED=" + n.speedOverGround + ",")
        .at(65, "VMG=" + n.velocityMadeGood + ",")
        .end();
    lines.at(1, "WP#=" + n.waypointId + ",")
        .at(25, "BRG=" + n.bearingMagnetic + ",")
        .at(45, "DIST=" + n.waypointDistance + ",")
        .at(65, "DIST OFF=" + n.crossTrackError + ", " + n.crossTrackUnits + ", " +
                    n.steerDirection + ",")
        .end();
    lines.at(1, "WP LOCATION:,")
        .at(25, "LAT=" + n.waypointLatitude + "," + n.waypointLatitudeHemisphere + ",")
        .at(45, "LON=" + n.waypointLongitude + "," + n.waypointLongitudeHemisphere + ",")
        .end();
    lines.at(1, st.waypointText + ",").end();
    if (st.logComment != " ") lines.at(1, "COMMENT: " + st.logComment).end();
    return lines.end().text();
}

void LogFile::writeToLog(const std::string& text, std::optional<FileMode> mode) {
    const std::string& name = navState_.logFileName;
    errors_.guarded(kBlock, [&] {
        if (!mode) throw IoError{code::badFileNameOrNumber, name};
        std::unique_ptr<File> file = files_.open(name, *mode);
        file->writeWhole(text);  // on the disk before the file is closed, or not at all
        file->close();
    });
}

void LogFile::setUpLogFile() {
    NavState& st = navState_;
    texts_.promptText = "ENTER FILE NAME & EXT TO SAVE LOG FILE ";
    prompts_.openPromptWindow();
    st.logFileName = keyboard_.inputLine();
    if (st.logFileName.empty()) st.logFileName = "ORVEK.LOG";

    const std::optional<FileMode> mode = dialogs_.askAppendOrNew();

    st.logFileLabel = st.logFileName.size() <= 12 ? st.logFileName : std::string();
    // Held before a new log empties it, until the main menu: two ORVEKs in
    // one directory would interleave their records.
    if (mode) errors_.guarded(kBlock, [&] { st.logLock = files_.lock(st.logFileName); });
    writeToLog("Log For Vessel: " + config_.vesselName + text::crLf + text::crLf, mode);
}

void LogFile::writeLogRecord() {
    NavState& st = navState_;
    texts_.statusLineText = text::writingLog;
    prompts_.showStatusLine();

    writeToLog(logRecordText(nav_, st, clock_.date(), clock_.timeOfDay()), FileMode::append);
    // A char, not " ": GCC 12 at -O3 warns falsely on a one-character literal (bug 105329).
    if (st.logComment != " ") st.logComment = ' ';

    texts_.statusLineText = text::navStatusLog + st.logFileName;
    prompts_.showStatusLine();
}

void LogFile::enterLogMessage() {
    screen_.saveScreen();
    screen_.cls();
    screen_.locate(5, 5);
    tones_.attentionTones();
    navState_.logComment = keyboard_.inputLine("ENTER LOG MESSAGE: ");
    screen_.restoreScreen();
}

}  // namespace orvek
