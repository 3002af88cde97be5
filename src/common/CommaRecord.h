#pragma once
// The configuration file's record: items separated by commas, text items in
// double quotes, numbers as number text without the leading blank.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvek {

using CommaItem = std::variant<double, std::string>;

// One line, without its line end. A double quote inside a text item is
// written as an apostrophe, so that the record always reads back.
std::string writeCommaRecord(const std::vector<CommaItem>& items);

// Reads items one by one from a text that may span several lines; items are
// separated by commas or line ends (CR, LF or both), blanks and line ends
// before an item are skipped, quotes are removed, and an unquoted item loses
// its trailing blanks.
class CommaRecordReader {
  public:
    explicit CommaRecordReader(std::string_view text) : text_(text) {}
    // The next item's raw text, or nothing at the end of the text.
    std::optional<std::string> nextItem();
    // The same item as a view into the text, for readers that must not allocate.
    std::optional<std::string_view> nextView();

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace orvek
