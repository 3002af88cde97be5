#include "common/Text.h"

namespace orvek {

std::string fitted(std::string_view text, std::size_t width) {
    std::string out;
    appendFitted(out, text, width);
    return out;
}

}  // namespace orvek
