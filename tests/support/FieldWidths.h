#pragma once
// The widths of the record's fields with a padding rule, " KTS" included:
// no field the decoder reads whole is longer.
#include <cstddef>
#include <string>
#include <utility>

#include "records/NavData.h"

namespace orvek::test {

inline const std::pair<std::string NavData::*, std::size_t> kFieldWidths[] = {
    {&NavData::latitude, 7},          {&NavData::latitudeHemisphere, 1},
    {&NavData::longitude, 8},         {&NavData::longitudeHemisphere, 1},
    {&NavData::courseTrue, 5},        {&NavData::courseTrueLetter, 1},
    {&NavData::courseMagnetic, 5},    {&NavData::courseMagneticLetter, 1},
    {&NavData::speedOverGround, 9},   {&NavData::waypointId, 4},
    {&NavData::waypointLatitude, 7},  {&NavData::waypointLatitudeHemisphere, 1},
    {&NavData::waypointLongitude, 8}, {&NavData::waypointLongitudeHemisphere, 1},
    {&NavData::bearingTrue, 5},       {&NavData::bearingTrueLetter, 1},
    {&NavData::bearingMagnetic, 5},   {&NavData::bearingMagneticLetter, 1},
    {&NavData::waypointDistance, 5},  {&NavData::velocityMadeGood, 6},
    {&NavData::crossTrackError, 5},   {&NavData::dataValidity, 9},
};

}  // namespace orvek::test
