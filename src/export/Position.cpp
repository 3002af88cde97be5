#include "export/Position.h"

#include <array>
#include <cstddef>

#include "export/Fields.h"

namespace orvek {

std::optional<double> decimalDegrees(std::string_view value, std::string_view hemisphere,
                                     Axis axis) {
    value = trimmed(value);
    hemisphere = trimmed(hemisphere);
    if (hemisphere.size() != 1) return std::nullopt;
    const char h = hemisphere[0];
    const bool lat = axis == Axis::latitude;
    double sign;
    if (h == '+' || h == (lat ? 'N' : 'E'))
        sign = 1;
    else if (h == '-' || h == (lat ? 'S' : 'W'))
        sign = -1;
    else
        return std::nullopt;

    // Whole degrees and minutes: the two digits before the point are the
    // whole minutes, the digits before them the degrees.
    // The field is a few characters long: a loop beats a library search.
    std::size_t point = 0;
    while (point < value.size() && value[point] != '.') ++point;
    if (point == value.size()) point = std::string_view::npos;
    const std::string_view whole = value.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
    const std::size_t maxWhole = lat ? 4 : 5;
    if (whole.size() < 3 || whole.size() > maxWhole || !allDigits(whole) || !allDigits(fraction) ||
        (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    int degrees = 0;
    for (char c : whole.substr(0, whole.size() - 2)) degrees = degrees * 10 + (c - '0');
    double minutes = (whole[whole.size() - 2] - '0') * 10 + (whole.back() - '0');
    // The place values as the division by ten gives them, worked out once:
    // a division per digit costs more than the rest of the field.
    static const auto places = [] {
        std::array<double, 12> p{};
        double scale = 0.1;
        for (double& d : p) {
            d = scale;
            scale /= 10;
        }
        return p;
    }();
    double scale = places.back() / 10;
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        if (i < places.size()) {
            minutes += (fraction[i] - '0') * places[i];
        } else {
            minutes += (fraction[i] - '0') * scale;
            scale /= 10;
        }
    }
    if (minutes >= 60) return std::nullopt;
    const double result = degrees + minutes / 60;
    const double limit = lat ? 90 : 180;
    if (result > limit) return std::nullopt;
    if (!lat && result == 180) return -180.0;
    if (result == 0) return 0.0;  // no -0 from the southern or western side
    return sign * result;
}

}  // namespace orvek
