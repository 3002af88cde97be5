#pragma once
// Which receivers the decoder reads: those of the classic NMEA 0183 layouts,
// or also those made since 2001 (other talkers, more decimals than the
// widths, the 2.3 layouts of GLL, BWC, BPI, RMB and XTE).
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvek {

enum class Receiver : std::uint8_t { classic, modern };

// The profile named by its text, exactly "classic" or "modern".
constexpr std::optional<Receiver> receiverNamed(std::string_view name) {
    if (name == "classic") return Receiver::classic;
    if (name == "modern") return Receiver::modern;
    return std::nullopt;
}

}  // namespace orvek
