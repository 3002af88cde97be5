#include "platform/FileSystem.h"

#include "platform/IoError.h"

namespace orvek {

void File::writeLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text).append("\r\n");
    write(line);
}

void File::writeWhole(std::string_view text) {
    const std::uint64_t before = size();
    try {
        write(text);
        sync();
    } catch (const IoError&) {
        // The part that got through would glue itself to the next text.
        try {
            truncate(before);
        } catch (const IoError&) {
        }
        throw;
    }
}

}  // namespace orvek
