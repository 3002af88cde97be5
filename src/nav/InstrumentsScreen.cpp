/*
 * Runs the instruments screen beside the NAV display and feeds both the instrument decoder and the
 * AIS targets from the current sentence. takeSentence takes a line in; showValues then looks at
 * the targets when a new second has begun and draws whichever screen is shown. The look also
 * happens while the NAV display is up, so the collision alarm does not depend on this screen being
 * visible. Field values are redrawn when the instruments' version or the clock second changes, and
 * target rows after each look. beginNavigation resets the data, the alarm's memory and the choice
 * of screen together.
 */
#include "nav/InstrumentsScreen.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/Text.h"
#include "instruments/InstrumentValues.h"
#include "nav/OwnShipFix.h"

namespace orvek {

namespace {

using Line = FixedText<kCols>;

// Rows and columns of the screen: the instruments window, the targets'
// window with its heading row, and the status line's frame.
constexpr int kNotHeardRow = 10;
constexpr int kTargetHeadingRow = 12;
constexpr int kFirstTargetRow = 13;
constexpr int kLastTargetRow = 22;
constexpr int kInnerLeft = 2;
// Columns 2 to 79, both included.
constexpr int kInnerWidth = 78;

// Reverse video and blinking: black on light grey with the blink bit.
constexpr int kDangerAttribute = 0x80 | (7 << 4) | 0;

// A number with a fixed count of decimals, written without the C library
// (whose decimal point is the locale's).
void appendFixed(Line& line, double value, int decimals) {
    // NaN or infinity leaves the text empty, and must not reach the integer conversion below.
    if (!std::isfinite(value)) return;
    static constexpr double kScale[] = {1, 10, 100};
    // The number is rounded once, as a count of its smallest shown units, so a carry reaches the
    // whole part: 9.96 with one decimal becomes 100 units and prints as 10.0. The table allows 0
    // to 2 decimals.
    const double scaled = std::round(std::fabs(value) * kScale[decimals]);
    // Nothing an instrument says comes near this; a wild value is cut.
    const auto units = static_cast<std::uint64_t>(std::fmin(scaled, 1e15));
    // A value that rounds to zero gets no sign: -0.04 with one decimal prints as 0.0.
    if (value < 0 && units != 0) line += '-';
    const auto scale = static_cast<std::uint64_t>(kScale[decimals]);
    const std::uint64_t whole = units / scale;
    char digits[24];
    int n = 0;
    std::uint64_t rest = whole;
    // The digits come out last first and are added in reverse. Testing at the end of the loop
    // makes zero print as one "0".
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (n > 0) line += digits[--n];
    if (decimals == 0) return;
    line += '.';
    std::uint64_t fraction = units % scale;
    // Going place by place keeps leading zeros: 12.05 is 1205 units, its fraction 5 is written as
    // 0 tens and 5 ones, ".05".
    for (int d = decimals - 1; d >= 0; --d) {
        const auto place = static_cast<std::uint64_t>(kScale[d]);
        line += static_cast<char>('0' + fraction / place);
        fraction %= place;
    }
}

// Writes the last two digits of a value that must not be negative.
void appendTwoDigits(Line& line, int value) {
    line += static_cast<char>('0' + value / 10 % 10);
    line += static_cast<char>('0' + value % 10);
}

// Degrees as three whole digits, 000 to 359.
void appendDegrees(Line& line, double degrees) {
    // Rounding comes before the remainder, so 359.6 becomes 360 and then 000 instead of showing
    // 360.
    int whole = static_cast<int>(std::lround(degrees)) % 360;
    if (whole < 0) whole += 360;
    line += static_cast<char>('0' + whole / 100);
    appendTwoDigits(line, whole % 100);
}

void appendMeasure(Line& line, std::optional<double> value, int decimals, std::string_view unit) {
    if (!value) return;
    appendFixed(line, *value, decimals);
    line += ' ';
    line += unit;
}

// An angle and a speed: "045 DEG 12.5 KN".
void appendWind(Line& line, std::optional<double> angle, std::optional<double> speed) {
    // Both parts must be fresh: an angle whose speed has grown old is not shown alone.
    if (!angle || !speed) return;
    appendDegrees(line, *angle);
    line += " DEG ";
    appendMeasure(line, speed, 1, "KN");
}

// Ties the record to a single moment, so the fields drawn in one pass are judged fresh or old
// against the same time.
struct Now {
    const Instruments& in;
    double now;
    std::optional<double> operator()(const Reading& r) const { return freshValue(r, now); }
};

// One value of the instruments window: its label, where its value goes
// and how wide its place is, and how it is written.
struct InstrumentField {
    int row;
    int labelCol;
    std::string_view label;
    int valueCol;
    std::size_t width;
    void (*write)(Line& line, const Now& at);
};

constexpr int kLeft = 4;
constexpr int kLeftValue = 22;
constexpr int kRight = 41;
constexpr int kRightValue = 62;

// The writers capture nothing and so convert to plain function pointers, which lets the table be
// constant. A writer that adds nothing leaves its field empty. Rows end at 9, because row 10 holds
// the sentences not heard.
constexpr InstrumentField kInstrumentFields[] = {
    {2, kLeft, "DEPTH TRANSDUCER=", kLeftValue, 18,
     [](Line& l, const Now& at) { appendMeasure(l, at(at.in.depthBelowTransducer), 1, "M"); }},
    {3, kLeft, "DEPTH SURFACE=", kLeftValue, 18,
     [](Line& l, const Now& at) { appendMeasure(l, at(at.in.depthBelowSurface), 1, "M"); }},
    {4, kLeft, "DEPTH KEEL=", kLeftValue, 18,
     [](Line& l, const Now& at) { appendMeasure(l, at(at.in.depthBelowKeel), 1, "M"); }},
    {5, kLeft, "HEADING MAGNETIC=", kLeftValue, 18,
     [](Line& l, const Now& at) { appendMeasure(l, at(at.in.headingMagnetic), 1, "DEG M"); }},
    {6, kLeft, "HEADING TRUE=", kLeftValue, 18,
     [](Line& l, const Now& at) { appendMeasure(l, shownHeadingTrue(at.in, at.now), 1, "DEG T"); }},
    {7, kLeft, "APPARENT WIND=", kLeftValue, 18,
     [](Line& l, const Now& at) {
         appendWind(l, at(at.in.apparentWindAngle), at(at.in.apparentWindSpeed));
     }},
    {8, kLeft, "TRUE WIND=", kLeftValue, 18,
     [](Line& l, const Now& at) {
         appendWind(l, at(at.in.trueWindAngle), at(at.in.trueWindSpeed));
     }},
    {9, kLeft, "TRUE WIND FROM=", kLeftValue, 18,
     [](Line& l, const Now& at) {
         appendWind(l, at(at.in.trueWindDirection), at(at.in.trueWindDirectionSpeed));
     }},
    {2, kRight, "SPEED THROUGH WATER=", kRightValue, 17,
     [](Line& l, const Now& at) { appendMeasure(l, at(at.in.waterSpeed), 1, "KN"); }},
    {3, kRight, "WATER TEMPERATURE=", kRightValue, 17,
     [](Line& l, const Now& at) { appendMeasure(l, at(at.in.waterTemperature), 1, "C"); }},
    {4, kRight, "TRIP DISTANCE=", kRightValue, 17,
     [](Line& l, const Now& at) { appendMeasure(l, at(at.in.tripDistance), 1, "NM"); }},
    {5, kRight, "TOTAL DISTANCE=", kRightValue, 17,
     [](Line& l, const Now& at) { appendMeasure(l, at(at.in.totalDistance), 1, "NM"); }},
    {6, kRight, "UTC=", 47, 32,
     [](Line& l, const Now& at) {
         const UtcReading* utc = shownUtc(at.in, at.now);
         if (!utc) return;
         // Year 0 marks a time that came without a usable date; the time is then shown alone.
         if (utc->year != 0) {
             appendFixed(l, utc->year, 0);
             l += '-';
             appendTwoDigits(l, utc->month);
             l += '-';
             appendTwoDigits(l, utc->day);
             l += ' ';
         }
         // The fraction of a second is cut, not rounded, so the shown time does not run ahead.
         const int seconds = static_cast<int>(utc->secondsOfDay);
         appendTwoDigits(l, seconds / 3600);
         l += ':';
         appendTwoDigits(l, seconds / 60 % 60);
         l += ':';
         appendTwoDigits(l, seconds % 60);
     }},
    {7, kRight, "FIX QUALITY=", kRightValue, 17,
     [](Line& l, const Now& at) {
         const std::optional<double> quality = at(at.in.fixQuality);
         if (!quality) return;
         appendFixed(l, *quality, 0);
         l += ' ';
         // A number without a word still shows, since fixQualityWord returns an empty text for it.
         l += fixQualityWord(static_cast<int>(*quality));
     }},
    {8, kRight, "SATELLITES IN USE=", kRightValue, 17,
     [](Line& l, const Now& at) { appendMeasure(l, shownSatellitesInUse(at.in, at.now), 0, ""); }},
    {9, kRight, "HDOP=", kRightValue, 17,
     [](Line& l, const Now& at) { appendMeasure(l, shownHdop(at.in, at.now), 1, ""); }},
};

// The columns of a target's row, from column 3 on; the heading names each
// column's unit.
struct TargetColumn {
    int col;
    std::size_t width;
    std::string_view heading;
};
constexpr TargetColumn kMmsi{3, 9, "MMSI"};
constexpr TargetColumn kName{13, 20, "NAME"};
constexpr TargetColumn kRange{34, 8, "RANGE NM"};
constexpr TargetColumn kBearing{43, 5, "BRG T"};
constexpr TargetColumn kCog{49, 5, "COG T"};
constexpr TargetColumn kSog{55, 6, "SOG KN"};
constexpr TargetColumn kCpa{62, 6, "CPA NM"};
constexpr TargetColumn kTcpa{69, 8, "TCPA MIN"};
constexpr TargetColumn kClass{78, 1, "C"};
// Must stay in order from left to right: the heading is built by padTo, which can add blanks but
// not step back.
constexpr TargetColumn kTargetColumns[] = {kMmsi, kName, kRange, kBearing, kCog,
                                           kSog,  kCpa,  kTcpa,  kClass};

// The line from the interior's left edge up to the column, in blanks.
void padTo(Line& line, int col) {
    // The line's first character stands in column 2, so column 34 needs 32 characters before it. A
    // column left of 2 would wrap the unsigned difference; a line already long enough is left as
    // it is.
    const auto at = static_cast<std::size_t>(col - kInnerLeft);
    if (line.size() < at) line.append(at - line.size(), ' ');
}

// A value right-aligned in its column.
template <class Write>
void rightAligned(Line& line, const TargetColumn& column, Write&& write) {
    // The value is written apart first, because its length decides the blanks before it: "0.42" in
    // a place of 6 gets two. An empty value fills the place with blanks, which keeps the columns
    // after it in line.
    Line value;
    write(value);
    padTo(line, column.col);
    // Cutting to the width also keeps the subtraction below from wrapping.
    const std::string_view text = value.view().substr(0, column.width);
    line.append(column.width - text.size(), ' ');
    line += text;
}

}  // namespace

void InstrumentsScreen::beginNavigation() {
    decoder_.clearInstruments();
    targets_.clear();
    alarm_.forget();
    shown_ = false;
    // The far past makes the next showValues look at the targets at once.
    nextLook_ = -1e300;
}

void InstrumentsScreen::takeSentence() {
    std::string_view line = records_.nav.currentSentence;
    // A line from the port begins with the line feed that ended the one
    // before; the AIS reader wants the "!" first.
    while (!line.empty() && (line.front() == '\n' || line.front() == '\r')) line.remove_prefix(1);
    // Both readers get the same moment, so an instrument reading and a target from one line carry
    // equal times.
    const double now = clock_.now();
    decoder_.decodeInstrumentSentence(line, now);
    targets_.feedLine(line, now);
}

void InstrumentsScreen::showValues() {
    const double now = clock_.now();
    // Comes before the choice of screen, since the alarm has to be served on the NAV display too.
    if (now >= nextLook_) lookAtTargets(now);
    if (!shown_) {
        display_.showNavValues();
        return;
    }
    showInstrumentValues();
}

// Once a second is enough for ships and keeps a fast replay fast.
void InstrumentsScreen::lookAtTargets(double now) {
    // The next look falls due at the next whole second: after one at 12.7, calls are passed over
    // until 13.0.
    nextLook_ = std::floor(now) + 1;
    targets_.expire(now);
    // order_ holds indices into targets(), so it is worked out after expiry, and the alarm and the
    // rows use it before another sentence can change the targets.
    ais::orderTargets(ownShip(records_.nav, targets_), targets_, order_, encounters_);
    alarm_.soundFor(targets_, order_, encounters_, now);
    if (shown_) showTargetRows();
}

void InstrumentsScreen::switchScreen() {
    shown_ = !shown_;
    // Armed before drawing, because the look made while drawing may already have to sound the
    // tones.
    alarm_.arm();
    screen_.resetViewport();
    screen_.cls();
    drawShownScreen();
}

void InstrumentsScreen::drawShownScreen() {
    if (!shown_) {
        display_.drawNavFrame();
        display_.showNavValues();
    } else {
        drawFrame();
        // A version the record does not reach by counting readings forces a full redraw; without
        // it, a switch within the same second could leave the cleared screen without values.
        shownVersion_ = ~std::uint64_t{0};
        showInstrumentValues();
        // Called directly, whatever nextLook_ says, so the rows are filled at once and not up to a
        // second later.
        lookAtTargets(clock_.now());
    }
    prompts_.showStatusLine();
}

void InstrumentsScreen::drawFrame() {
    const Configuration& cfg = records_.config;
    screen_.makeWind({.top = 2,
                      .left = 2,
                      .bottom = kNotHeardRow,
                      .right = 79,
                      .border = Border::doubled,
                      .title = "INSTRUMENTS AND TARGETS"});
    screen_.makeWind({.top = kTargetHeadingRow,
                      .left = 2,
                      .bottom = kLastTargetRow,
                      .right = 79,
                      .border = Border::doubled,
                      .title = "AIS TARGETS"});
    // A copy of the shared frame, so the title changes for this screen alone.
    Window status = kStatusRowFrame;
    status.title = "F2=NAV DISPLAY";
    screen_.makeWind(status);

    // The low four bits are the text colour; dropping the rest leaves a black background and no
    // blinking.
    const int labels = cfg.locationColor & 15;
    for (const InstrumentField& field : kInstrumentFields)
        screen_.writeCells(field.label, field.row, field.labelCol, labels);
    Line heading;
    for (const TargetColumn& column : kTargetColumns) {
        padTo(heading, column.col);
        heading += column.heading;
    }
    screen_.writeCells(heading, kTargetHeadingRow, kInnerLeft, cfg.waypointColor & 15);
}

void InstrumentsScreen::showInstrumentValues() {
    const double now = clock_.now();
    // The values change with a sentence, or by growing old.
    if (instruments_.version == shownVersion_ && std::floor(now) == shownSecond_) return;
    shownVersion_ = instruments_.version;
    // Freshness is thus tested again once a second even with no new sentence: a reading heard at
    // 100.5 is still fresh at a redraw at 110.2 and goes with the first redraw from 111.0 on.
    shownSecond_ = std::floor(now);

    const int attribute = records_.config.locationColor & 15;
    const Now at{instruments_, now};
    for (const InstrumentField& field : kInstrumentFields) {
        Line value;
        field.write(value, at);
        Line shown;
        appendFitted(shown, value, field.width);
        // Written even when the value is empty, as an old reading has to make way on the screen.
        screen_.writeCells(shown, field.row, field.valueCol, attribute);
    }

    Line notHeard;
    for (int i = 0; i < kInstrumentSentenceCount; ++i) {
        const auto sentence = static_cast<InstrumentSentence>(i);
        // A heard bit does not age: a type heard once stays off this list until NAV mode begins
        // again, even after its values have gone from the screen.
        if (heard(instruments_, sentence)) continue;
        // With none of the 14 types heard the text is 11 + 14 * 3 + 13 = 66 characters, within the
        // 76 given to it.
        notHeard += notHeard.empty() ? "NOT HEARD: " : " ";
        notHeard += instrumentSentenceName(sentence);
    }
    Line row;
    appendFitted(row, notHeard, kInnerWidth - 2);
    screen_.writeCells(row, kNotHeardRow, kLeft, attribute);
}

void InstrumentsScreen::showTargetRows() {
    const std::span<const ais::Target> all = targets_.targets();
    const int plain = records_.config.waypointColor & 15;
    std::size_t listed = 0;
    // Goes through all ten rows, so those past the last target are written without one. Targets
    // after the tenth in the order get no row, though soundFor still considers them.
    for (int row = kFirstTargetRow; row <= kLastTargetRow; ++row) {
        Line line;
        int attribute = plain;
        if (listed < order_.size()) {
            // Encounters are stored by the target's index, not by its place in the order, so the
            // same i serves both.
            const std::size_t i = order_[listed++];
            const ais::Target& t = all[i];
            const ais::Encounter& e = encounters_[i];
            // The same test as the alarm's but without its 10 s pause or arming, so the row stays
            // marked as long as the danger lasts.
            if (alarm_.dangerous(e)) attribute = kDangerAttribute;
            // Written as a plain number, so an MMSI that begins with zeros shows without them.
            rightAligned(line, kMmsi, [&](Line& v) { appendFixed(v, t.mmsi, 0); });
            padTo(line, kName.col);
            appendFitted(line, t.name(), kName.width);
            rightAligned(line, kRange, [&](Line& v) {
                if (e.hasRange) appendFixed(v, e.rangeNm, 2);
            });
            rightAligned(line, kBearing, [&](Line& v) {
                if (e.hasRange) appendDegrees(v, e.bearingDeg);
            });
            rightAligned(line, kCog, [&](Line& v) {
                // NaN stands for a course that is not known. It is tested here because
                // appendDegrees, unlike appendFixed, does not check for it.
                if (!std::isnan(t.cog)) appendDegrees(v, t.cog);
            });
            rightAligned(line, kSog, [&](Line& v) {
                if (!std::isnan(t.sog)) appendFixed(v, t.sog, 1);
            });
            rightAligned(line, kCpa, [&](Line& v) {
                // CPA and TCPA appear just for closing targets, the same condition the alarm
                // requires.
                if (e.closing) appendFixed(v, e.cpaNm, 2);
            });
            rightAligned(line, kTcpa, [&](Line& v) {
                if (e.closing) appendFixed(v, e.tcpaMinutes, 1);
            });
            padTo(line, kClass.col);
            line += t.shipClass;
        }
        Line shown;
        appendFitted(shown, line, kInnerWidth);
        screen_.writeCells(shown, row, kInnerLeft, attribute);
    }
}

}  // namespace orvek
