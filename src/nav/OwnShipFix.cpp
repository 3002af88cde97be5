/*
 * Turns the text fields of the navigation record into a signed position in degrees, with course
 * and speed, for the AIS side. ownShip tries ownShipOfNav first, which needs degreesOfMinutes to
 * succeed for both coordinates; one failure rejects the whole record, so its values are never
 * mixed with those from the targets.
 */
#include "nav/OwnShipFix.h"

#include "common/Text.h"
#include "instruments/InstrumentDecoder.h"

namespace orvek {

std::optional<double> degreesOfMinutes(std::string_view text, std::string_view hemisphere,
                                       bool longitude) {
    text = trimmed(text);
    hemisphere = trimmed(hemisphere);
    const std::size_t degreeDigits = longitude ? 3 : 2;
    const std::size_t point = text.find('.');
    const std::size_t whole = point == std::string_view::npos ? text.size() : point;
    // Exactly two minute digits must stand before the point: 4 digits in all for latitude, 5 for
    // longitude. This also turns away empty text before text[0] is read below.
    if (whole != degreeDigits + 2) return std::nullopt;
    const std::optional<double> degrees = nmeaNumber(text.substr(0, degreeDigits));
    const std::optional<double> minutes = nmeaNumber(text.substr(degreeDigits));
    // Signs are refused separately, since a part such as "-5" has the right length and could still
    // read as a number.
    if (!degrees || !minutes || text[0] == '-' || text[0] == '+' || text[degreeDigits] == '-' ||
        text[degreeDigits] == '+')
        return std::nullopt;
    if (*minutes >= 60) return std::nullopt;
    // For example, "4830.50" with "S" gives 48 + 30.5 / 60 = 48.5083, returned as -48.5083.
    const double value = *degrees + *minutes / 60;
    if (value > (longitude ? 180 : 90)) return std::nullopt;
    const std::string_view positive = longitude ? "E" : "N";
    const std::string_view negative = longitude ? "W" : "S";
    if (hemisphere == positive) return value;
    if (hemisphere == negative) return -value;
    return std::nullopt;
}

std::optional<ais::OwnShip> ownShipOfNav(const NavData& nav) {
    // The trailing blanks are part of the value compared; "VALID" without its padding would not
    // match.
    if (nav.dataValidity != "VALID    ") return std::nullopt;
    const auto latitude = degreesOfMinutes(nav.latitude, nav.latitudeHemisphere, false);
    const auto longitude = degreesOfMinutes(nav.longitude, nav.longitudeHemisphere, true);
    if (!latitude || !longitude) return std::nullopt;
    const double course = nmeaNumber(trimmed(nav.courseTrue)).value_or(0);
    const double speed = nmeaNumber(trimmed(nav.speedOverGround)).value_or(0);
    return ais::OwnShip{*latitude, *longitude, course, speed};
}

std::optional<ais::OwnShip> ownShip(const NavData& nav, const ais::Targets& targets) {
    if (const auto own = ownShipOfNav(nav)) return own;
    return targets.ownShip();
}

}  // namespace orvek
