/*
 * Turns the key stream of the event pump into single keys, edited lines and checked numbers.
 * inputLine builds its line from waitKey, and readNumber parses such a line and asks again until
 * the answer is valid. Every wait goes through the pump, so the log timer, port data and exit
 * requests are served while the user types. An exit leaves these calls by exception, and the scope
 * objects then put the cursor and the F10 state back.
 */
#include "screen/Keyboard.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/LeadingNumber.h"
#include "common/Rounding.h"
#include "common/Text.h"

namespace orvek {

namespace {

enum class NumberCheck { ok, wrong, overflow };

struct TypedNumber {
    NumberCheck check;
    double value;
};

// The value of a digit in the base, or -1.
int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // Letters get a value before the base is checked: 'A' is 10, which base 16 accepts and base 8
    // or 10 turns into -1.
    return v < base ? v : -1;
}

bool isDigitOfBase(char c, int base) {
    return digitValue(c, base) >= 0;
}

// An answer typed to a number question: blanks around it, an optional sign,
// digits with one point and an E or D exponent, or &H / &O digits.
TypedNumber parseTypedNumber(std::string_view text) {
    text = trimmed(text);
    // Enter alone or only blanks is a valid 0; returning here also keeps front() off an empty
    // text.
    if (text.empty()) return {NumberCheck::ok, 0};

    if (text.front() == '&') {
        std::string_view digits = text.substr(1);
        // Without H or O after the & the digits are octal: &17 is 15.
        int base = 8;
        if (!digits.empty() && (digits.front() == 'H' || digits.front() == 'h')) {
            base = 16;
            digits.remove_prefix(1);
        } else if (!digits.empty() && (digits.front() == 'O' || digits.front() == 'o')) {
            digits.remove_prefix(1);
        }
        if (digits.empty()) return {NumberCheck::wrong, 0};
        // A double holds the sum so that a long row of digits cannot wrap round and pass the limit
        // below.
        double value = 0;
        for (char c : digits) {
            if (!isDigitOfBase(c, base)) return {NumberCheck::wrong, 0};
            value = value * base + digitValue(c, base);
        }
        if (value > 0xFFFF) return {NumberCheck::overflow, 0};
        // The upper half is read as signed 16-bit: &H7FFF stays 32767, &H8000 becomes -32768 and
        // &HFFFF becomes -1.
        return {NumberCheck::ok, value > 0x7FFF ? value - 0x10000 : value};
    }

    std::string plain;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') plain += text[i++];
    // Counts digits on both sides of the point, so "5." and ".5" pass while "-" and "." alone are
    // wrong.
    int digits = 0;
    while (i < text.size() && isDigitOfBase(text[i], 10)) plain += text[i++], ++digits;
    if (i < text.size() && text[i] == '.') {
        plain += text[i++];
        while (i < text.size() && isDigitOfBase(text[i], 10)) plain += text[i++], ++digits;
    }
    if (digits == 0) return {NumberCheck::wrong, 0};
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        plain += 'E';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        int exponentDigits = 0;
        while (i < text.size() && isDigitOfBase(text[i], 10)) plain += text[i++], ++exponentDigits;
        if (exponentDigits == 0) return {NumberCheck::wrong, 0};
    }
    // Anything left over refuses the whole answer: "12X" is wrong, not 12.
    if (i != text.size()) return {NumberCheck::wrong, 0};
    // Read by the program's own reader, never by the C library's, whose
    // decimal point is the locale's.
    const double value = leadingNumber(plain);
    if (!std::isfinite(value)) return {NumberCheck::overflow, 0};
    return {NumberCheck::ok, value};
}

// The cursor shows while a line or a number is typed, and only then.
class CursorShown {
  public:
    // The earlier state is kept so that scopes can nest: when inputLine ends inside readNumber,
    // the cursor stays visible.
    explicit CursorShown(Screen& screen) : screen_(screen), was_(screen.cursorVisible()) {
        screen_.showCursor(true);
    }
    ~CursorShown() { screen_.showCursor(was_); }
    CursorShown(const CursorShown&) = delete;
    CursorShown& operator=(const CursorShown&) = delete;

  private:
    Screen& screen_;
    bool was_;
};

}  // namespace

// Key "0" also gives 0, so a caller cannot tell it from a key that is no digit.
int keyDigit(const std::string& key) {
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0;
}

std::string Keyboard::waitKey() {
    for (;;) {
        std::string k = pump_.pollKey();
        if (!k.empty()) return k;
        // A wait may end for a timer or port activity without a key, hence the loop.
        pump_.waitUntil(std::nullopt);
    }
}

std::string Keyboard::inputLine(std::string_view prompt, bool stayOnRow) {
    std::string line;
    {
        // The inner block ends this scope before the check point below; otherwise a remembered F10
        // would still be held back there.
        EventPump::LineInputScope typing(pump_);
        CursorShown cursor(screen_);
        screen_.print(prompt);
        for (;;) {
            const std::string k = waitKey();
            if (k == key::enter) break;
            if (k == key::backspace) {
                // Nothing typed is left, so eraseBack must not run: it would eat into the prompt.
                if (line.empty()) continue;
                line.pop_back();
                screen_.eraseBack();
                continue;
            }
            // Drops multi-character keys and control characters; the cast keeps bytes from 128 up,
            // which a signed char would make negative.
            if (k.size() != 1 || static_cast<unsigned char>(k[0]) < 32) continue;
            line += k;
            screen_.print(k);
        }
        if (!stayOnRow) screen_.print("", true);
    }
    pump_.checkPoint();  // an F10 typed during the line acts now
    return line;
}

double Keyboard::inputNumber(std::string_view prompt, bool questionMark, bool stayOnRow) {
    return readNumber(prompt, questionMark, stayOnRow, false);
}

std::int16_t Keyboard::inputInteger16(std::string_view prompt, bool questionMark, bool stayOnRow) {
    // The cast loses nothing, because readNumber has already refused values outside 16 bits.
    return static_cast<std::int16_t>(readNumber(prompt, questionMark, stayOnRow, true));
}

double Keyboard::readNumber(std::string_view prompt, bool questionMark, bool stayOnRow,
                            bool integer16) {
    CursorShown cursor(screen_);
    for (;;) {
        screen_.print(prompt);
        if (questionMark) screen_.print("? ");
        // The line always stays on its row here, so that the row is ended below according to the
        // outcome.
        const std::string answer = inputLine({}, true);
        TypedNumber typed = parseTypedNumber(answer);
        if (integer16 && typed.check == NumberCheck::ok) {
            // Rounding comes before the range test: 32767.4 becomes 32767 and passes, 32767.5
            // becomes 32768 and overflows.
            typed.value = roundHalfEven(typed.value);
            if (typed.value < INT16_MIN || typed.value > INT16_MAX)
                typed.check = NumberCheck::overflow;
        }
        if (typed.check == NumberCheck::ok) {
            if (!stayOnRow) screen_.print("", true);
            return typed.value;
        }
        screen_.print("", true);
        if (typed.check == NumberCheck::overflow) screen_.print("Overflow", true);
        screen_.print("Redo from start", true);
    }
}

}  // namespace orvek
