#pragma once
// A navigation log read with the log replay reader, record by record.
#include "export/Passage.h"
#include "export/PassageTime.h"
#include "export/TextLines.h"

namespace orvek {

// Hands on each header and each complete record. A record that lacks one of
// its six lines or whose last line has no line end (the log was cut while it
// was written) is left out and noted in the report.
void readLogPassage(TextLines& lines, const LogClock& clock, PassageSink& sink, ReadReport& report);

// Whether the line is one a log begins with: its header or a record.
bool isLogLine(std::string_view line);

}  // namespace orvek
