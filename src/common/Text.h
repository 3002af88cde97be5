#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvek {

// Text of at most N characters held in place, for texts made on every
// replayed line, which must not go to the heap. What does not fit is
// dropped, as a screen row drops what runs past its edge.
template <std::size_t N>
class FixedText {
  public:
    // The storage is left as it is: only the characters in use are ever
    // read or copied, and clearing it costs more than the text itself.
    FixedText() {}
    FixedText(std::string_view text) { append(text); }
    FixedText(const char* text) : FixedText(std::string_view(text)) {}
    FixedText(const FixedText& other) { append(other.view()); }
    FixedText& operator=(const FixedText& other) {
        if (this == &other) return *this;
        size_ = 0;
        return append(other.view());
    }

    FixedText& append(std::string_view text) {
        // Texts here are a few characters long: a loop beats a library call.
        const std::size_t n = std::min(text.size(), N - size_);
        for (std::size_t i = 0; i < n; ++i) chars_[size_ + i] = text[i];
        size_ += n;
        return *this;
    }
    // The characters of the text from `pos` on, at most `count` of them.
    FixedText& append(std::string_view text, std::size_t pos,
                      std::size_t count = std::string_view::npos) {
        return append(text.substr(pos, count));
    }
    FixedText& append(std::size_t count, char c) {
        const std::size_t n = std::min(count, N - size_);
        std::fill_n(chars_.data() + size_, n, c);
        size_ += n;
        return *this;
    }
    FixedText& operator+=(std::string_view text) { return append(text); }
    FixedText& operator+=(char c) { return append(1, c); }
    void pop_back() { --size_; }

    char back() const { return chars_[size_ - 1]; }
    char operator[](std::size_t i) const { return chars_[i]; }
    char& operator[](std::size_t i) { return chars_[i]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }

  private:
    std::array<char, N> chars_;
    std::size_t size_ = 0;
};

// Appends the text blank-padded to at least `width` characters.
template <class Out>
void appendPadded(Out& out, std::string_view text, std::size_t width) {
    out.append(text);
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// Appends the text cut or blank-padded to exactly `width` characters.
template <class Out>
void appendFitted(Out& out, std::string_view text, std::size_t width) {
    appendPadded(out, text.substr(0, width), width);
}

// The text cut or blank-padded to exactly `width` characters.
std::string fitted(std::string_view text, std::size_t width);

// The text without the blanks and tabs around it.
std::string_view trimmed(std::string_view text);

// The text with each control character (below 32, and 127) as "?": what the
// receiver sent goes into files that people list on their terminals.
std::string printable(std::string_view text);

}  // namespace orvek
