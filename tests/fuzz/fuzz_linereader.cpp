// Any bytes, split into chunks anywhere: the lines never hold a CR or a NUL,
// and they carry every other byte of the input except the LF of each CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/LineReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the chunk length.
    const std::size_t chunk = 1 + data[0] % 16;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    orvek::LineReader reader;
    std::string joined;
    auto take = [&] {
        while (auto line = reader.next()) {
            if (line->find('\r') != std::string::npos || line->find('\0') != std::string::npos)
                std::abort();
            joined += *line + '\r';
        }
    };
    for (std::size_t i = 0; i < text.size(); i += chunk) {
        reader.feed(std::string_view(text).substr(i, chunk));
        take();
    }
    reader.finish();
    take();
    if (reader.hasLine()) std::abort();

    // The same text with NULs and the LFs that follow a CR taken out, and a
    // CR after the last line.
    std::string expected;
    bool afterCr = false;
    for (char c : text) {
        if (c == '\0') continue;
        const bool lineEnd = c == '\n' && afterCr;
        afterCr = c == '\r';
        if (!lineEnd) expected += c;
    }
    if (!expected.empty() && expected.back() != '\r') expected += '\r';
    if (joined != expected) std::abort();
    return 0;
}
