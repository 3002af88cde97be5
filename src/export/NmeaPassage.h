#pragma once
// Position fixes of a capture or any NMEA 0183 file: RMC, GLL and the
// LORAN-C RMA, of any talker.
#include <string_view>

#include "export/Passage.h"
#include "export/TextLines.h"

namespace orvek {

// Hands on one record per position fix. A fix that repeats the position of
// the fix before it without a newer time (a GLL after the RMC of the same
// second) is the same fix and not handed on again. Lines that are not
// sentences are skipped; a sentence whose checksum is wrong is skipped and
// counted in the report; one without a checksum is taken.
void readNmeaPassage(TextLines& lines, PassageSink& sink, ReadReport& report);

// Whether the line holds a sentence: "$", a five-letter name and a comma,
// after any blanks or line feeds.
bool isSentenceLine(std::string_view line);

}  // namespace orvek
