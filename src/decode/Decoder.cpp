#include "decode/Decoder.h"

#include <algorithm>
#include <cstring>

#include "decode/CommaScan.h"
#include "decode/SentenceTypes.h"
#include "decode/ShortCopy.h"

namespace orvek {

using namespace decode;

namespace {

constexpr std::string_view kValid = "VALID    ";
constexpr std::string_view kNotValid = "NOT VALID";

bool isLetter(const std::string& text, char letter) {
    return text.size() == 1 && text[0] == letter;
}

// As many blanks as the widest padding.
constexpr std::string_view kBlanks = "                ";

// The text, blanks up to the width, then the suffix. Every field is written
// through here into its existing string: once the string has held the
// field, no allocation.
[[gnu::always_inline]] inline void setText(std::string& value, std::string_view text,
                                           std::size_t width = 0, std::string_view suffix = {}) {
    const std::size_t padded = std::max(text.size(), width);
    const std::size_t size = padded + suffix.size();
    if (value.size() != size) value.resize(size);
    char* out = value.data();
    copyText(out, text.data(), text.size());
    if (padded > text.size()) copyShort(out + text.size(), kBlanks.data(), padded - text.size());
    if (!suffix.empty()) copyShort(out + padded, suffix.data(), suffix.size());
}

inline void replaceLetter(std::string& text, char letter, std::string_view word) {
    if (isLetter(text, letter)) setText(text, word);
}

inline void applyWord(std::string& text, Word word) {
    switch (word) {
        case Word::none:
            break;
        case Word::units:
            replaceLetter(text, 'N', "NM");
            replaceLetter(text, 'K', "KM");
            break;
        case Word::direction:
            replaceLetter(text, 'L', "LEFT");
            replaceLetter(text, 'R', "RIGHT");
            break;
    }
}

void toSign(std::string& hemisphere, char plus, char minus) {
    replaceLetter(hemisphere, plus, "+");
    replaceLetter(hemisphere, minus, "-");
}

}  // namespace

void Decoder::decodeSentence() {
    outcome_ = {};
    CommaScan commas(nav_.currentSentence);
    const std::size_t firstComma = commas.next();
    if (const SentenceType* type = recognise(firstComma)) decodeFields(*type, firstComma, commas);
    finalStep();
}

const SentenceType* Decoder::recognise(std::size_t firstComma) {
    const bool loran = config_.loranSource == 1 && config_.gpsSource == 0;
    const bool gps = config_.gpsSource == 1 && config_.loranSource == 0;
    if (!loran && !gps) return nullptr;
    // The name is the six characters before the first comma; a line without
    // room for them has none, and looking for it is a decoding fault.
    if (firstComma < 7) {
        nav_.currentSentence.clear();
        return nullptr;
    }
    const char* name = nav_.currentSentence.data() + (firstComma - 7);
    if (gps && modern_) {
        if (!isModernGpsTalker(name)) return nullptr;
    } else {
        const char* talker = loran ? "$LC" : "$GP";
        if (name[0] != talker[0] || name[1] != talker[1] || name[2] != talker[2]) return nullptr;
    }
    const SentenceType* type = findSentenceType(std::string_view(name + 3, 3), loran);
    outcome_.recognised = type != nullptr;
    return type;
}

// Inlined into the field loop: it runs for every field of every sentence.
[[gnu::always_inline]] inline bool Decoder::store(const Field& field, std::string_view text) {
    bool fault = text.size() > field.longest;
    char fitted[kFitRoom];
    if (fault && modern_ && field.number != Number::none) [[unlikely]] {
        // Only its decimals make it too long: rounded to the width.
        const std::string_view number = fitNumber(text, field.longest, field.number, fitted);
        if (!number.empty()) {
            text = number;
            fault = false;
        }
    }
    if (field.target != nullptr) {
        std::string& value = nav_.*field.target;
        // A text too long is kept whole, so the padding adds nothing.
        setText(value, text.substr(0, field.kept), field.paddedTo, fault ? "" : field.suffix);
        if (!fault && field.word != Word::none) applyWord(value, field.word);
    }
    if (field.then != Then::nothing) afterField(field.then);
    return fault;
}

// A decoding fault: the rest of the sentence is not read.
void Decoder::fault() {
    outcome_.faulted = true;
    nav_.currentSentence.clear();
}

// The step that follows a field in some sentence types, after the field was
// stored or faulted.
void Decoder::afterField(Then step) {
    switch (step) {
        case Then::nothing:
            break;
        case Then::validityFromAV:
            if (isLetter(nav_.statusLetter1, 'A')) setText(nav_.dataValidity, kValid);
            if (isLetter(nav_.statusLetter1, 'V')) setText(nav_.dataValidity, kNotValid);
            break;
        case Then::validityFromA:
            setText(nav_.dataValidity, isLetter(nav_.statusLetter1, 'A') ? kValid : kNotValid);
            break;
        case Then::validityFromBothA: {
            const bool valid =
                isLetter(nav_.statusLetter1, 'A') && isLetter(nav_.statusLetter2, 'A');
            setText(nav_.dataValidity, valid ? kValid : kNotValid);
            break;
        }
        case Then::crossTrackInMiles:
            setText(nav_.crossTrackUnits, "NM");
            break;
    }
}

void Decoder::decodeFields(const SentenceType& type, std::size_t firstComma, CommaScan& commas) {
    // Read through a view held here, so that writing the fields' texts does
    // not make the compiler reload the sentence for every field.
    const std::string_view sentence = nav_.currentSentence;
    const bool hasLast = type.last != LastField::none;
    const std::size_t stepped = type.fields.size() - (hasLast ? 1 : 0);
    const bool longer = modern_ && !type.longer.empty();
    // The number of fields after the name.
    const auto count = [&] { return 1 + commaCount(sentence, firstComma); };

    // Each field runs to the next comma. Past the last comma there is none
    // once, and then the commas are found again from the first on, so a
    // missing comma makes later fields re-read the sentence from its name on.
    std::size_t previous = firstComma;
    bool faulted = false;
    for (std::size_t k = 0; k < stepped && !faulted; ++k) {
        const std::size_t comma = commas.next();
        if (comma != 0)
            faulted = store(type.fields[k], sentence.substr(previous, comma - 1 - previous));
        previous = comma;
    }
    if (faulted) {
        // In a longer layout the classic last field is an ordinary one, and
        // after a fault it keeps its value as any unread field does.
        const bool skipLast = longer && type.readsLonger(count());
        fault();
        if (!hasLast || skipLast) return;
    }
    if (!hasLast) return;

    // The last field runs to the end of the sentence, checksum included.
    std::string_view text;
    if (!faulted) {
        if (const std::size_t comma = commas.next(); comma != 0) {
            if (longer) {
                if (const std::size_t fields = count(); type.readsLonger(fields))
                    return decodeLonger(type, sentence, previous, comma, fields, commas);
            }
            outcome_.notLast = true;
            nav_.statusMessage.assign(type.notLastMessage);
            if (type.notLast != NotLast::reportAndEnd) errors_.sentenceError(type.block);
            nav_.currentSentence.clear();
            if (type.notLast != NotLast::rejectAndBlank) return;
        } else {
            text = sentence.substr(previous);
        }
    }
    if (type.last == LastField::starCheck && text.starts_with('*')) text = {};
    if (store(type.fields.back(), text)) fault();
}

// The classic last field (up to `comma`) and those of the longer layout
// after it, each up to its comma; the final one runs to the end of the
// sentence, its checksum cut off. Every comma is there: the fields were
// counted.
void Decoder::decodeLonger(const SentenceType& type, std::string_view sentence,
                           std::size_t previous, std::size_t comma, std::size_t count,
                           CommaScan& commas) {
    const std::size_t extra = count - type.fields.size();
    for (std::size_t i = 0; i < extra; ++i) {
        if (i > 0) comma = commas.next();
        const Field& field = i == 0 ? type.fields.back() : type.longer[i - 1];
        if (store(field, sentence.substr(previous, comma - 1 - previous))) return fault();
        previous = comma;
    }
    std::string_view text = sentence.substr(previous);
    text = text.substr(0, text.find('*'));
    if (store(type.longer[extra - 1], text)) fault();
}

void Decoder::finalStep() {
    if (config_.latLonFormat == 2) {
        toSign(nav_.latitudeHemisphere, 'N', 'S');
        toSign(nav_.waypointLatitudeHemisphere, 'N', 'S');
        toSign(nav_.longitudeHemisphere, 'E', 'W');
        toSign(nav_.waypointLongitudeHemisphere, 'E', 'W');
    }
    std::string& id = nav_.waypointId;
    if (!id.empty()) {
        if (const auto star = std::find(id.begin(), id.end(), '*'); star != id.end())
            id.erase(star, id.end());
        if (id.size() < 4) id.resize(4, ' ');
    }
}

}  // namespace orvek
