/*
 * Judges each line by its first character other than a space or tab and then copies or drops it,
 * keeping its state in members so that a line may be cut at any byte between two calls.
 */
#include "platform/GpsdReportFilter.h"

namespace orvek {

namespace {

// A line of blanks longer than this is no sentence.
constexpr std::size_t kMostLeadingBlanks = 80;

}  // namespace

std::string GpsdReportFilter::pass(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const bool lineEnd = c == '\r' || c == '\n';
        switch (line_) {
            case Line::start:
                if (lineEnd) {
                    // An LF here is the second half of a passed CR LF, which goes out, or it ends
                    // a blank line, which is dropped.
                    if (c == '\n' && afterPassedCr_) out += c;
                    afterPassedCr_ = false;
                    blanks_.clear();
                } else if (c == ' ' || c == '\t') {
                    blanks_ += c;
                    // The 81st blank gives the line up, which also bounds blanks_ when blanks
                    // arrive without end.
                    if (blanks_.size() > kMostLeadingBlanks) line_ = Line::dropping;
                } else if (c == '$' || c == '!') {
                    out += blanks_;
                    out += c;
                    line_ = Line::passing;
                } else {
                    line_ = Line::dropping;
                }
                break;
            case Line::passing:
                out += c;
                if (lineEnd) {
                    line_ = Line::start;
                    afterPassedCr_ = c == '\r';
                    blanks_.clear();
                }
                break;
            case Line::dropping:
                if (lineEnd) {
                    line_ = Line::start;
                    afterPassedCr_ = false;
                    blanks_.clear();
                }
                break;
        }
    }
    return out;
}

}  // namespace orvek
