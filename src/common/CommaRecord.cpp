#include "common/CommaRecord.h"

#include "common/NumberText.h"

namespace orvek {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string writeCommaRecord(const std::vector<CommaItem>& items) {
    std::string line;
    for (const CommaItem& item : items) {
        if (!line.empty()) line += ',';
        if (const double* number = std::get_if<double>(&item)) {
            line += numberTextBare(*number);
            continue;
        }
        // A quote inside the text would end the item early when read back;
        // an apostrophe stands in for it.
        line += '"';
        for (char c : std::get<std::string>(item)) line += c == '"' ? '\'' : c;
        line += '"';
    }
    return line;
}

std::optional<std::string> CommaRecordReader::nextItem() {
    const std::optional<std::string_view> item = nextView();
    if (!item) return std::nullopt;
    return std::string(*item);
}

std::optional<std::string_view> CommaRecordReader::nextView() {
    // Blanks and line ends before an item are skipped, so a record may be
    // spread over several lines.
    while (pos_ < text_.size() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_]))) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;

    std::string_view item;
    if (text_[pos_] == '"') {
        const std::size_t start = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && !isLineEnd(text_[pos_])) ++pos_;
        item = text_.substr(start, pos_ - start);
        // Anything between the closing quote and the separator is dropped.
        while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    } else {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
        std::size_t end = pos_;
        while (end > start && isBlank(text_[end - 1])) --end;
        item = text_.substr(start, end - start);
    }
    if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
    return item;
}

}  // namespace orvek
