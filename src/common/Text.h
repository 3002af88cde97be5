#pragma once
#include <string>
#include <string_view>

namespace orvek {

// The text cut or blank-padded to exactly `width` characters.
std::string fitted(std::string_view text, std::size_t width);

}  // namespace orvek
