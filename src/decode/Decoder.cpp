#include "decode/Decoder.h"

#include "decode/SentenceTypes.h"
#include "platform/IoError.h"

namespace orvek {

using namespace decode;

namespace {

constexpr std::string_view kValid = "VALID    ";
constexpr std::string_view kNotValid = "NOT VALID";

// Comma positions count from 1; 0 means none. The search starts just after
// position `after` (0: from the start) and finds nothing in an emptied text.
std::size_t commaAfter(const std::string& text, std::size_t after) {
    const std::size_t i = text.find(',', after);
    return i == std::string::npos ? 0 : i + 1;
}

void replaceLetter(std::string& text, char letter, std::string_view word) {
    if (text.size() == 1 && text[0] == letter) text.assign(word);
}

void applyWord(std::string& text, Word word) {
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
        case Word::knots:
            text.append(" KTS");
            break;
    }
}

void toSign(std::string& hemisphere, char plus, char minus) {
    replaceLetter(hemisphere, plus, "+");
    replaceLetter(hemisphere, minus, "-");
}

}  // namespace

void Decoder::decodeSentence() {
    ErrorHandling::UnitScope scope(errors_, Unit::decoder);
    const std::size_t firstComma = commaAfter(nav_.currentSentence, 0);
    if (const SentenceType* type = recognise(firstComma)) decodeFields(*type, firstComma);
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
    const std::string_view name = std::string_view(nav_.currentSentence).substr(firstComma - 7, 6);
    if (name.substr(0, 3) != (loran ? "$LC" : "$GP")) return nullptr;
    return findSentenceType(name.substr(3), loran);
}

void Decoder::decodeFields(const SentenceType& type, std::size_t firstComma) {
    std::string& sentence = nav_.currentSentence;
    const bool hasLast = type.last != LastField::none;
    const std::size_t stepped = type.fields.size() - (hasLast ? 1 : 0);

    // Each search starts after the previous field's comma, or from the start
    // when that search failed, so a missing comma makes later fields re-read
    // the sentence from its name on.
    std::size_t previous = firstComma;
    for (std::size_t k = 0; k < stepped; ++k) {
        const std::size_t comma = commaAfter(sentence, previous);
        if (comma != 0)
            store(type.fields[k],
                  std::string_view(sentence).substr(previous, comma - 1 - previous));
        previous = comma;
    }
    if (!hasLast) return;

    if (commaAfter(sentence, previous) != 0) {
        nav_.statusMessage.assign(type.notLastMessage);
        if (type.notLast != NotLast::reportAndEnd) errors_.raise(code::sentenceError, type.block);
        sentence.clear();
        if (type.notLast != NotLast::rejectAndBlank) return;
    }

    // The last field runs to the end of the sentence, checksum included.
    std::string_view text;
    if (previous <= sentence.size()) text = std::string_view(sentence).substr(previous);
    if (type.last == LastField::starCheck && text.starts_with('*')) text = {};
    store(type.fields.back(), text);
}

void Decoder::store(const Field& field, std::string_view text) {
    bool fault = false;
    if (field.rule == Rule::widthOnly) fault = text.size() > field.width;
    if (field.target != nullptr) {
        std::string& value = nav_.*field.target;
        switch (field.rule) {
            case Rule::ignored:
            case Rule::widthOnly:
                break;
            case Rule::asSent:
                value.assign(text);
                break;
            case Rule::pad:
                value.assign(text);
                fault = text.size() > field.width;
                if (!fault) value.resize(field.width, ' ');
                break;
            case Rule::cut:
                value.assign(text.substr(0, field.width));
                value.resize(field.width, ' ');
                break;
            case Rule::firstCharacter:
                value.assign(text.substr(0, 1));
                break;
        }
        if (!fault) applyWord(value, field.word);
    }
    // A decoding fault: the rest of the sentence is not read.
    if (fault) nav_.currentSentence.clear();

    switch (field.then) {
        case Then::nothing:
            break;
        case Then::validityFromAV:
            if (nav_.statusLetter1 == "A") nav_.dataValidity.assign(kValid);
            if (nav_.statusLetter1 == "V") nav_.dataValidity.assign(kNotValid);
            break;
        case Then::validityFromA:
            nav_.dataValidity.assign(nav_.statusLetter1 == "A" ? kValid : kNotValid);
            break;
        case Then::validityFromBothA:
            nav_.dataValidity.assign(
                nav_.statusLetter1 == "A" && nav_.statusLetter2 == "A" ? kValid : kNotValid);
            break;
        case Then::crossTrackInMiles:
            nav_.crossTrackUnits.assign("NM");
            break;
    }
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
        if (const std::size_t star = id.find('*'); star != std::string::npos) id.resize(star);
        if (id.size() < 4) id.resize(4, ' ');
    }
}

}  // namespace orvek
