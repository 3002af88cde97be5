#include "platform/FileSystem.h"

namespace orvek {

void File::writeLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text).append("\r\n");
    write(line);
}

}  // namespace orvek
