/*
 * Converts code page 437 text to UTF-8 while escaping it for XML or CSV. Both appenders first
 * measure the leading run of plain characters with plainRun: XML copies that run and handles the
 * rest byte by byte, whereas CSV takes its shortcut only when the whole field is plain and needs
 * no guard. Output is added to the caller's string, whose earlier content stays.
 */
#include "export/TextEscape.h"

#include <cstdint>

#include "common/Cp437.h"

namespace orvek {

namespace {

// Writes one to three bytes, enough for code points up to U+FFFF; there is no four-byte form.
// U+00E9 gives C3 A9, and U+2502 gives E2 94 82.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Printable ASCII as it is; the rest through the code page.
void appendCp437(std::string& out, char c, bool keepLineEnds) {
    // Unsigned, since a plain char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const auto byte = static_cast<std::uint8_t>(c);
    if ((byte >= 0x20 && byte < 0x7F) || (keepLineEnds && (c == '\r' || c == '\n')))
        out += c;
    else
        appendUtf8(out, cp437ToUnicode(byte));
}

// The length of the leading run of printable ASCII without a special
// character, which goes out as it is.
template <class Special>
std::size_t plainRun(std::string_view text, Special special) {
    std::size_t n = 0;
    while (n < text.size()) {
        const auto byte = static_cast<std::uint8_t>(text[n]);
        if (byte < 0x20 || byte >= 0x7F || special(text[n])) break;
        ++n;
    }
    return n;
}

bool xmlSpecial(char c) {
    return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
}

bool csvSpecial(char c) {
    return c == ',' || c == '"';
}

}  // namespace

void appendXmlText(std::string& out, std::string_view cp437) {
    const std::size_t plain = plainRun(cp437, xmlSpecial);
    out.append(cp437.substr(0, plain));
    for (char c : cp437.substr(plain)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Line ends become glyphs here too, unlike in a CSV field.
                appendCp437(out, c, false);
        }
    }
}

namespace {

// A plain decimal number ("-12.5", "+3", ".5"), which no spreadsheet takes
// for a formula.
bool isPlainNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A sign or a point without a digit is no number, so a lone "-" still gets the guard.
    return digits;
}

// What a spreadsheet would take for the start of a formula.
bool formulaLike(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
        case '=':
        case '@':
        case '\t':
        case '\r':
            return true;
        case '+':
        case '-':
            return !isPlainNumber(text);
        default:
            return false;
    }
}

}  // namespace

void appendCsvField(std::string& out, std::string_view cp437) {
    // Judged on the raw bytes, before the conversion turns a leading tab into a glyph.
    const bool guarded = formulaLike(cp437);
    const std::size_t plain = plainRun(cp437, csvSpecial);
    if (plain == cp437.size() && !guarded) {
        out.append(cp437);
        return;
    }
    const bool quoted = cp437.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted) out += '"';
    // Goes inside the quotes, as part of the field's value: -5,3 is no plain number because of its
    // comma, and comes out as "'-5,3".
    if (guarded) out += '\'';
    for (char c : cp437) {
        if (c == '"') out += '"';
        appendCp437(out, c, true);
    }
    if (quoted) out += '"';
}

}  // namespace orvek
