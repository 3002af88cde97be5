#include "platform/GpsdReportFilter.h"

namespace orvek {

std::string GpsdReportFilter::pass(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        if (atLineStart_ && c == '{') inReport_ = true;
        if (!inReport_) out += c;
        // A report ends with its line feed; the NMEA keeps its own CR LF.
        atLineStart_ = c == '\n';
        if (atLineStart_) inReport_ = false;
    }
    return out;
}

}  // namespace orvek
