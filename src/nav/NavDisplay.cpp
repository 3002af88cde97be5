#include "nav/NavDisplay.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/NumberText.h"
#include "common/Text.h"

namespace orvek {

namespace {

constexpr int kBlink = 16;

// The steering bar's field is 20 columns; a longer bar may run on to the
// window's right edge (column 79) but never past it.
constexpr std::size_t kBarField = 20;

// The windows' interiors end at column 79; column 80 is their frame.
constexpr int kInnerRight = 79;

// A value as it is put together, before it is cut at the frame; it never
// needs more than one row, and it is made on every line without the heap.
using Line = FixedText<kCols>;

// The clock's "hh:mm:ss".
struct TimeOfDay {};
using Source = std::variant<std::monostate, std::string NavData::*, std::string NavState::*,
                            std::string Configuration::*, double NavState::*, TimeOfDay>;

// One item of a value: a text of the records, cut and blank-padded as
// asked, a number of the NAV state as an item of a line, or the clock's time.
struct Item {
    constexpr Item() = default;
    template <class Field>
    constexpr Item(Field field) : source(field) {}

    Source source;
    std::size_t least = 0;     // blank-padded to at least this width
    std::size_t most = kCols;  // cut to at most this width (a row: uncut)
};

constexpr Item cutTo(Item item, std::size_t width) {
    item.most = width;
    return item;
}
constexpr Item paddedTo(Item item, std::size_t width) {
    item.least = width;
    return item;
}
constexpr Item fittedTo(Item item, std::size_t width) {
    return paddedTo(cutTo(item, width), width);
}

// The prefix, the items joined by the separator, and the suffix; the LORAN
// signal lists join the most items.
struct Value {
    std::string_view prefix{};
    std::array<Item, 5> items{};
    std::string_view separator{};
    std::string_view suffix{};
};

struct Place {
    int row = 0;  // 0: none
    int col = 0;
};

// The configured colour of a field; the vessel name is black on it.
enum class Tint { location, locationInverse, waypoint, autopilot, plain };
enum class Blink { never, notValid, arrived };
// When a value is written; its label is always drawn.
enum class When { always, live, logReplay, liveOrCapture };

// A field of the NAV screen: its label, drawn with the frame, and its value,
// written on every pass.
struct NavField {
    Tint tint = Tint::location;
    Place labelAt{};
    Value label{};
    Place valueAt{};
    Value value{};
    When when = When::always;
    Blink blink = Blink::never;
};

// The current-location fields of every variant.
constexpr NavField kLocationFields[] = {
    {.labelAt = {3, 5},
     .label = {"DATA VALIDITY="},
     .valueAt = {3, 20},
     .value = {.items = {&NavData::dataValidity}, .suffix = "  "},
     .blink = Blink::notValid},
    {.tint = Tint::locationInverse,
     .labelAt = {3, 46},
     .label = {.items = {cutTo(&Configuration::vesselName, 25)}}},
    {.labelAt = {4, 46},
     .label = {"CURRENT TIME="},
     .valueAt = {4, 60},
     .value = {.items = {TimeOfDay{}}},
     .when = When::live},
    {.valueAt = {4, 60}, .value = {.items = {&NavState::replayTime}}, .when = When::logReplay},
    {.labelAt = {5, 6},
     .label = {"COURSE TRUE= "},
     .valueAt = {5, 19},
     .value = {.items = {&NavData::courseTrue, &NavData::courseTrueLetter}, .separator = " "}},
    {.labelAt = {6, 6},
     .label = {"COURSE MAG = "},
     .valueAt = {6, 19},
     .value = {.items = {&NavData::courseMagnetic, &NavData::courseMagneticLetter},
               .separator = " "}},
};

constexpr NavField kLoranFields[] = {
    {.labelAt = {5, 46},
     .label = {"GRI= "},
     .valueAt = {5, 51},
     .value = {.items = {&NavData::groupRepetitionInterval}}},
    {.labelAt = {8, 6},
     .label = {"SPEED OVER GROUND= "},
     .valueAt = {8, 25},
     .value = {.items = {&NavData::speedOverGround}}},
    {.valueAt = {6, 46},
     .value = {.prefix = "TD= ",
               .items = {&NavData::timeDifference1, &NavData::timeDifference2,
                         &NavData::timeDifference3},
               .separator = ", "}},
    {.valueAt = {7, 50},
     .value = {.items = {&NavData::timeDifference4, &NavData::timeDifference5}, .separator = ", "}},
    {.valueAt = {8, 46},
     .value = {.prefix = "TD STATUS= ",
               .items = {&NavData::tdStatus1, &NavData::tdStatus2, &NavData::tdStatus3,
                         &NavData::tdStatus4, &NavData::tdStatus5},
               .separator = ", "}},
    {.valueAt = {9, 46},
     .value = {.prefix = "SNR= ",
               .items = {&NavData::signalToNoise1, &NavData::signalToNoise2,
                         &NavData::signalToNoise3, &NavData::signalToNoise4,
                         &NavData::signalToNoise5},
               .separator = ", "}},
    {.labelAt = {7, 6},
     .label = {"LAT="},
     .valueAt = {7, 11},
     .value = {.items = {&NavData::latitude, &NavData::latitudeHemisphere},
               .separator = " ",
               .suffix = ","}},
    {.labelAt = {7, 22},
     .label = {"LON="},
     .valueAt = {7, 27},
     .value = {.items = {&NavData::longitude, &NavData::longitudeHemisphere}, .separator = " "}},
};

constexpr NavField kGpsFields[] = {
    {.labelAt = {6, 46},
     .label = {"SPEED OVER GROUND= "},
     .valueAt = {6, 65},
     .value = {.items = {&NavData::speedOverGround}}},
    {.labelAt = {5, 46},
     .label = {"LAT="},
     .valueAt = {5, 51},
     .value = {.items = {&NavData::latitude, &NavData::latitudeHemisphere},
               .separator = " ",
               .suffix = ","}},
    {.labelAt = {5, 62},
     .label = {"LON="},
     .valueAt = {5, 67},
     .value = {.items = {&NavData::longitude, &NavData::longitudeHemisphere}, .separator = " "}},
};

// The waypoint and steering fields, and the status message, of every variant.
constexpr NavField kWaypointAndSteeringFields[] = {
    {.tint = Tint::waypoint,
     .labelAt = {12, 6},
     .label = {"NEXT WP #= "},
     .valueAt = {12, 18},
     .value = {.items = {&NavData::waypointId}},
     .blink = Blink::arrived},
    {.tint = Tint::waypoint,
     .labelAt = {13, 6},
     .label = {"PREVIOUS WP#= "},
     .valueAt = {13, 21},
     .value = {.items = {&NavState::previousWaypointId}}},
    {.tint = Tint::waypoint,
     .valueAt = {12, 24},
     .value = {.items = {fittedTo(&NavState::waypointText, 51)}}},
    {.tint = Tint::waypoint,
     .labelAt = {14, 6},
     .label = {"BEARING TRUE= "},
     .valueAt = {14, 20},
     .value = {.items = {&NavData::bearingTrue, &NavData::bearingTrueLetter}, .separator = " "}},
    {.tint = Tint::waypoint,
     .labelAt = {15, 6},
     .label = {"BEARING MAG = "},
     .valueAt = {15, 20},
     .value = {.items = {&NavData::bearingMagnetic, &NavData::bearingMagneticLetter},
               .separator = " "}},
    {.tint = Tint::waypoint,
     .labelAt = {17, 6},
     .label = {"TIME TO GO= HRS:"},
     .valueAt = {17, 22},
     .value = {.items = {&NavState::timeToGoHours, &NavState::timeToGoMinutes},
               .separator = " MIN=",
               .suffix = "    "}},
    {.tint = Tint::waypoint,
     .labelAt = {17, 46},
     .label = {"VELOCITY MADE GOOD= "},
     .valueAt = {17, 66},
     .value = {.items = {&NavData::velocityMadeGood}}},
    {.tint = Tint::waypoint,
     .labelAt = {14, 46},
     .label = {"DISTANCE= "},
     .valueAt = {14, 56},
     .value = {.items = {&NavData::waypointDistance, &NavData::waypointDistanceUnits},
               .separator = " "}},
    {.tint = Tint::waypoint,
     .labelAt = {15, 46},
     .label = {"LAT="},
     .valueAt = {15, 51},
     .value = {.items = {&NavData::waypointLatitude, &NavData::waypointLatitudeHemisphere},
               .separator = " ",
               .suffix = ","}},
    {.tint = Tint::waypoint,
     .labelAt = {15, 62},
     .label = {"LON="},
     .valueAt = {15, 67},
     .value = {.items = {&NavData::waypointLongitude, &NavData::waypointLongitudeHemisphere},
               .separator = " "}},
    {.tint = Tint::waypoint,
     .valueAt = {18, 6},
     .value = {.prefix = "LOG MESSAGE=", .items = {fittedTo(&NavState::logComment, 55)}},
     .when = When::logReplay},
    {.tint = Tint::autopilot,
     .labelAt = {21, 6},
     .label = {"DISTANCE OFF= "},
     .valueAt = {21, 20},
     .value = {.items = {&NavData::crossTrackError, &NavData::crossTrackUnits,
                         &NavData::steerDirection},
               .separator = " ",
               .suffix = " OF WP    "}},
    {.tint = Tint::autopilot,
     .labelAt = {21, 58},
     .label = {"STEER "},
     .valueAt = {22, 55},
     .value = {.items = {paddedTo(&NavState::steeringBar, kBarField)}}},
    {.tint = Tint::plain,
     .valueAt = {22, 5},
     .value = {.items = {fittedTo(&NavData::statusMessage, 40)}},
     .when = When::liveOrCapture},
};

// Each variant's screen, in the order its fields are written: a value
// longer than its place runs over the fields after it, never before.
using Fields = std::span<const NavField>;
constexpr Fields kLoranScreen[] = {kLocationFields, kLoranFields, kWaypointAndSteeringFields};
constexpr Fields kGpsScreen[] = {kLocationFields, kGpsFields, kWaypointAndSteeringFields};
constexpr Fields kCommonScreen[] = {kLocationFields, kWaypointAndSteeringFields};

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
// clang 14 does not deduce an aggregate's arguments by itself.
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

void appendItem(Line& line, const Item& item, const Records& records, Clock& clock) {
    const auto text = [&](std::string_view t) {
        appendPadded(line, t.substr(0, item.most), item.least);
    };
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](std::string NavData::*field) { text(records.nav.*field); },
                   [&](std::string NavState::*field) { text(records.navState.*field); },
                   [&](std::string Configuration::*field) { text(records.config.*field); },
                   // An item of a line: the number text and its blank.
                   [&](double NavState::*field) {
                       text(numberChars(records.navState.*field));
                       line += ' ';
                   },
                   [&](TimeOfDay) { text(clock.timeOfDay()); },
               },
               item.source);
}

int foregroundOf(Tint tint, const Configuration& cfg) {
    switch (tint) {
        case Tint::location:
            return cfg.locationColor;
        case Tint::locationInverse:
            return 0;
        case Tint::waypoint:
            return cfg.waypointColor;
        case Tint::autopilot:
            return cfg.autopilotColor;
        case Tint::plain:
            break;
    }
    return 7;
}

int backgroundOf(Tint tint, const Configuration& cfg) {
    return tint == Tint::locationInverse ? cfg.locationColor : 0;
}

bool blinks(Blink blink, const NavData& nav) {
    switch (blink) {
        case Blink::notValid:
            return nav.dataValidity == "NOT VALID";
        case Blink::arrived:
            return nav.passedFlag == "A" || nav.arrivalFlag == "A";
        case Blink::never:
            break;
    }
    return false;
}

bool written(When when, const Records& records) {
    const double replayOn = records.config.replayOn;
    const double replayType = records.input.replayType;
    switch (when) {
        case When::live:
            return replayOn == 0;
        case When::logReplay:
            return replayOn == 1 && replayType == 1;
        case When::liveOrCapture:
            return replayType == 0;
        case When::always:
            break;
    }
    return true;
}

Line composed(const Value& value, const Records& records, Clock& clock) {
    Line line;
    line.append(value.prefix);
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        const Item& item = value.items[i];
        if (std::holds_alternative<std::monostate>(item.source)) break;
        if (i > 0) line.append(value.separator);
        appendItem(line, item, records, clock);
    }
    line.append(value.suffix);
    return line;
}

}  // namespace

bool NavDisplay::loranVariant() const {
    return records_.config.loranSource == 1 && records_.config.gpsSource == 0;
}

bool NavDisplay::gpsVariant() const {
    return records_.config.loranSource == 0 && records_.config.gpsSource == 1;
}

template <class Step>
void NavDisplay::forEachField(Step&& step) const {
    using Variant = std::span<const Fields>;
    const Variant variant = loranVariant() ? Variant(kLoranScreen)
                            : gpsVariant() ? Variant(kGpsScreen)
                                           : Variant(kCommonScreen);
    for (const Fields fields : variant)
        for (const NavField& field : fields) step(field);
}

void NavDisplay::at(int row, int col, std::string_view text) {
    // Values are the receiver's or a file's text: one longer than its place,
    // or holding a line feed, must neither run over the frame nor move to
    // another row, so the cells are written as they are up to column 79.
    const std::string_view shown = text.substr(0, static_cast<std::size_t>(kInnerRight - col + 1));
    screen_.writeCells(shown, row, col, screen_.attribute());
    screen_.locate(row, col + static_cast<int>(shown.size()));
}

void NavDisplay::drawNavFrame() {
    const Configuration& cfg = records_.config;
    std::string& title = records_.texts.windowTitle;
    if (cfg.loranSource == 1 && cfg.replayOn == 1)
        title = "REPLAY MODE: LORAN CURRENT LOCATION INFORMATION";
    if (cfg.gpsSource == 1 && cfg.replayOn == 1)
        title = "REPLAY MODE: GPS CURRENT LOCATION INFORMATION";
    if (cfg.loranSource == 1 && cfg.replayOn == 0)
        title = "ORVEK: LORAN CURRENT LOCATION INFORMATION";
    if (cfg.gpsSource == 1 && cfg.replayOn == 0) title = "ORVEK: GPS CURRENT LOCATION INFORMATION";

    screen_.makeWind({.top = 2,
                      .left = 2,
                      .bottom = 15,
                      .right = 79,
                      .border = Border::doubled,
                      .title = title});
    screen_.makeWind({.top = 11,
                      .left = 2,
                      .bottom = 19,
                      .right = 79,
                      .border = Border::doubled,
                      .title = "WAYPOINT INFORMATION (GREAT CIRCLE)"});
    screen_.makeWind({.top = 20,
                      .left = 2,
                      .bottom = 23,
                      .right = 79,
                      .border = Border::doubled,
                      .title = "STEERING (AUTOPILOT) INFORMATION"});
    screen_.makeWind({.top = 3,
                      .left = 5,
                      .bottom = 3,
                      .right = 30,
                      .border = Border::single,
                      .foreground = cfg.locationColor});
    screen_.makeWind(kStatusRowFrame);

    forEachField([&](const NavField& field) {
        if (field.labelAt.row == 0) return;
        screen_.color(foregroundOf(field.tint, cfg), backgroundOf(field.tint, cfg));
        at(field.labelAt.row, field.labelAt.col, composed(field.label, records_, clock_));
    });
}

void NavDisplay::showNavValues() {
    computations_.buildSteeringBar();
    forEachField([&](const NavField& field) {
        if (field.valueAt.row == 0 || !written(field.when, records_)) return;
        screen_.color(foregroundOf(field.tint, records_.config) +
                      (blinks(field.blink, records_.nav) ? kBlink : 0));
        at(field.valueAt.row, field.valueAt.col, composed(field.value, records_, clock_));
    });
    screen_.color(7);
}

}  // namespace orvek
