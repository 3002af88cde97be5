#pragma once
// Own ship for the AIS targets: the navigation data record's position,
// course and speed while its data are valid and its position reads as
// degrees and minutes with hemispheres; otherwise what !AIVDO said.
#include <optional>
#include <string_view>

#include "ais/AisTargets.h"
#include "records/NavData.h"

namespace orvek {

// "DDMM.mm" (latitude) or "DDDMM.mm" (longitude) with its hemisphere as
// degrees, north and east positive; nothing for anything else.
std::optional<double> degreesOfMinutes(std::string_view text, std::string_view hemisphere,
                                       bool longitude);

// Own ship from the navigation data record; a course or speed that does not
// read is taken as lying still, as the AIS side does.
std::optional<ais::OwnShip> ownShipOfNav(const NavData& nav);

// The record's own ship, else the one !AIVDO gave.
std::optional<ais::OwnShip> ownShip(const NavData& nav, const ais::Targets& targets);

}  // namespace orvek
