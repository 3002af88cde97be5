#pragma once
// Text of the program's files (code page 437) written into UTF-8 outputs.
#include <string>
#include <string_view>

namespace orvek {

// Appends the text as UTF-8, with XML's five special characters as
// entities. Control characters become their code page glyphs, so that the
// output stays well-formed XML whatever a file holds.
void appendXmlText(std::string& out, std::string_view cp437);

// Appends the text as UTF-8 as one CSV field: in double quotes, doubled
// inside, when it holds a comma, a quote or a line end. A text beginning
// with =, +, -, @, a tab or a CR gets a leading ' so that a spreadsheet
// does not run it as a formula; a plain decimal number ("-12.5") stays as
// it is.
void appendCsvField(std::string& out, std::string_view cp437);

}  // namespace orvek
