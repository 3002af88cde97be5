#pragma once
// Position fixes of a capture or any NMEA 0183 file: RMC, GLL and the
// LORAN-C RMA, of any talker.
#include <string_view>

#include "export/Passage.h"
#include "export/TextLines.h"

namespace orvek {

// Hands on one record per position fix: the sentences with the same time of
// day are one fix (RMC's position wins, a GLL's is used without one), and a
// sentence without a time that repeats the fix before it is that fix. A fix
// is valid when no sentence of it says V; a GLL without status takes the
// last RMC's. The times of one track segment only grow: a fix at a second
// already given is left out, and one before it starts a new segment (an
// empty session). Lines that are not sentences are skipped; a sentence whose
// checksum is wrong is skipped and counted in the report; one without a
// checksum is taken. Fixes not valid and fixes without a date are counted.
void readNmeaPassage(TextLines& lines, PassageSink& sink, ReadReport& report);

// Whether the line holds a sentence: "$", a five-letter name and a comma,
// after any blanks or line feeds.
bool isSentenceLine(std::string_view line);

}  // namespace orvek
