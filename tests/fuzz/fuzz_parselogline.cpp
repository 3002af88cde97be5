// parseLogLine on any line: it must neither fail nor read outside the line,
// and what it takes from the fixed places stays within their widths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "nav/LogReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvek::NavData nav;
    orvek::NavState st;
    nav.currentSentence.assign(reinterpret_cast<const char*>(data), size);
    const std::string line = nav.currentSentence;
    orvek::LogReader(nav, st).parseLogLine();

    if (nav.currentSentence != line) __builtin_trap();
    for (const std::string* one :
         {&nav.latitudeHemisphere, &nav.longitudeHemisphere, &nav.waypointLatitudeHemisphere,
          &nav.waypointLongitudeHemisphere})
        if (one->size() > 1 || one->find(',') != std::string::npos) __builtin_trap();
    if (nav.crossTrackUnits.size() > 2) __builtin_trap();
    if (nav.steerDirection.size() > 1 && nav.steerDirection != "LEFT" &&
        nav.steerDirection != "RIGHT")
        __builtin_trap();
    // A keyed value is part of the line.
    for (const std::string* value : {&nav.latitude, &nav.courseTrue, &nav.waypointId,
                                     &nav.crossTrackError, &st.replayTime, &nav.dataValidity})
        if (line.find(*value) == std::string::npos) __builtin_trap();
    return 0;
}
