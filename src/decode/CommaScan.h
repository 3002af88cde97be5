#pragma once
// The commas of a sentence, found sixteen characters at a time: one pass
// over the sentence however many fields it has.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvek::decode {

// Bit i set when text[at + i] is a comma, for the up to 16 characters from
// `at`; nothing is read outside the text.
inline std::uint32_t commaBits(std::string_view text, std::size_t at) {
    const std::size_t left = text.size() - at;
#if defined(__SSE2__)
    if (text.size() >= 16) {
        // The last block is read ending at the end of the text, its
        // characters before `at` shifted out.
        const std::size_t start = left >= 16 ? at : text.size() - 16;
        const __m128i block =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + start));
        const auto bits =
            std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(','))));
        return bits >> (at - start);
    }
#endif
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < left && i < 16; ++i)
        bits |= std::uint32_t(text[at + i] == ',') << i;
    return bits;
}

// The number of commas in text[from, end).
inline std::size_t commaCount(std::string_view text, std::size_t from) {
    std::size_t count = 0;
    for (std::size_t at = from; at < text.size(); at += 16)
        count += std::size_t(std::popcount(commaBits(text, at)));
    return count;
}

// The commas in order.
class CommaScan {
  public:
    explicit CommaScan(std::string_view text) : text_(text) { load(0); }

    // The next comma's position counted from 1, or 0 when there is none;
    // after a 0 the search starts again from the beginning of the text.
    std::size_t next() {
        while (bits_ == 0) {
            if (base_ + 16 >= text_.size()) {
                load(0);
                return 0;
            }
            load(base_ + 16);
        }
        const std::size_t position = base_ + std::size_t(std::countr_zero(bits_)) + 1;
        bits_ &= bits_ - 1;
        return position;
    }

  private:
    void load(std::size_t at) {
        base_ = at;
        bits_ = at < text_.size() ? commaBits(text_, at) : 0;
    }

    std::string_view text_;
    std::size_t base_ = 0;  // where the block of bits_ starts
    std::uint32_t bits_ = 0;
};

}  // namespace orvek::decode
