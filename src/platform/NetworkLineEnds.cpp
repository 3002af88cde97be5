/*
 * Puts a CR before each bare LF while bytes stream through, afterCr_ telling the next call whether
 * the last byte was a CR.
 */
#include "platform/NetworkLineEnds.h"

namespace orvek {

void NetworkLineEnds::convert(std::string_view bytes, std::string& out) {
    while (!bytes.empty()) {
        const auto lf = bytes.find('\n');
        const std::string_view before = bytes.substr(0, lf);
        // An empty piece keeps the flag, so a CR LF cut between two calls stays whole.
        if (!before.empty()) afterCr_ = before.back() == '\r';
        out.append(before);
        if (lf == std::string_view::npos) return;
        if (!afterCr_) out += '\r';
        out += '\n';
        afterCr_ = false;
        bytes.remove_prefix(lf + 1);
    }
}

void NetworkLineEnds::endLine(std::string& out) {
    out += '\r';
    afterCr_ = true;
}

}  // namespace orvek
