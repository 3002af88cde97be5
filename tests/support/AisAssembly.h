#pragma once
// AIS lines through the reader's steps: each sentence parsed, its fragments
// put together, and each whole message's payload decoded.
#include <optional>
#include <string>
#include <vector>

#include "ais/AisMessage.h"

namespace orvek::test {

// One entry per whole message, in order: the message, or nothing when its
// payload or its message does not decode.
inline std::vector<std::optional<ais::AisMessage>> assembledMessages(
    const std::vector<std::string>& lines) {
    ais::FragmentAssembler assembler;
    std::vector<std::optional<ais::AisMessage>> messages;
    for (const std::string& line : lines) {
        const auto fragment = ais::parseAisSentence(line);
        if (!fragment) continue;
        const auto whole = assembler.add(*fragment);
        if (!whole) continue;
        const auto payload = ais::SixBitPayload::fromArmoured(whole->payload, whole->fillBits);
        messages.push_back(payload ? ais::decodeMessage(*payload) : std::nullopt);
    }
    return messages;
}

}  // namespace orvek::test
