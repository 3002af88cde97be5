#pragma once
// Field texts are short: overlapping word moves rather than a library call.
#include <cstddef>
#include <cstring>

namespace orvek::decode {

// At most 16 characters.
[[gnu::always_inline]] inline void copyShort(char* out, const char* in, std::size_t n) {
    if (n >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + n - 4, in + n - 4, 4);
    } else if (n > 0) {
        out[0] = in[0];
        out[n / 2] = in[n / 2];
        out[n - 1] = in[n - 1];
    }
}

// Any length, mostly short.
[[gnu::always_inline]] inline void copyText(char* out, const char* in, std::size_t n) {
    if (n > 16)
        std::memcpy(out, in, n);
    else
        copyShort(out, in, n);
}

}  // namespace orvek::decode
