#include "nav/LogFile.h"

#include <string_view>

#include "records/StatusTexts.h"

namespace orvek {

namespace {

// NAV, log and replay block of the main program.
constexpr int kBlock = 8200;

// Lines built from items placed at columns: an item placed at column n
// starts there; when the line already reaches past column n - 1 it is
// ended and the item starts at column n of the next line.
class ColumnLines {
  public:
    ColumnLines& at(std::size_t column, std::string_view item) {
        if (line_.size() > column - 1) {
            end();
            line_.assign(column - 1, ' ');
        } else {
            line_.resize(column - 1, ' ');
        }
        line_ += item;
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
    const std::string& name = ctx_.records.navState.logFileName;
    ctx_.errors.guarded(kBlock, [&] {
        if (!mode) throw IoError{code::badFileNameOrNumber, name};
        std::unique_ptr<File> file = ctx_.platform.files().open(name, *mode);
        file->write(text);
        file->sync();  // on the disk before the file is closed
        file->close();
    });
}

void LogFile::setUpLogFile() {
    NavState& st = ctx_.records.navState;
    ScreenTexts& texts = ctx_.records.texts;
    texts.promptText = "ENTER FILE NAME & EXT TO SAVE LOG FILE ";
    ctx_.prompts.openPromptWindow();
    st.logFileName = ctx_.keyboard.inputLine();
    if (st.logFileName.empty()) st.logFileName = "ORVEK.LOG";

    const std::optional<FileMode> mode = ctx_.input.askAppendOrNew();

    st.logFileLabel = st.logFileName.size() <= 12 ? st.logFileName : std::string();
    writeToLog("Log For Vessel: " + ctx_.records.config.vesselName + text::crLf + text::crLf, mode);
}

void LogFile::writeLogRecord() {
    NavState& st = ctx_.records.navState;
    ScreenTexts& texts = ctx_.records.texts;
    texts.statusLineText = text::writingLog;
    ctx_.prompts.showStatusLine();

    Clock& clock = ctx_.platform.clock();
    writeToLog(logRecordText(ctx_.records.nav, st, clock.date(), clock.timeOfDay()),
               FileMode::append);
    if (st.logComment != " ") st.logComment = " ";

    texts.statusLineText = text::navStatusLog + st.logFileName;
    ctx_.prompts.showStatusLine();
}

void LogFile::enterLogMessage() {
    Screen& screen = ctx_.screen;
    screen.saveScreen();
    screen.cls();
    screen.locate(5, 5);
    ctx_.tones.attentionTones();
    ctx_.records.navState.logComment = ctx_.keyboard.inputLine("ENTER LOG MESSAGE: ");
    screen.restoreScreen();
}

}  // namespace orvek
