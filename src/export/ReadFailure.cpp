/*
 * Turns a file that cannot be read into a ReadFailure exception, and prints such failures as one
 * line on the error stream.
 */
#include "export/ReadFailure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace orvek {

void sayReadFailure(std::ostream& err, const std::string& file, long line,
                    const std::string& what) {
    err << "orvek: " << file << ':' << line << ": " << what << '\n';
}

std::ifstream openOrFail(const std::string& name) {
    std::error_code ec;
    // Tested first, since on some platforms a directory opens as a stream and fails only on
    // reading.
    if (std::filesystem::is_directory(name, ec))
        throw ReadFailure{name, 1, "cannot read: " + std::string(std::strerror(EISDIR))};
    std::ifstream in(name, std::ios::binary);
    if (!in) throw ReadFailure{name, 1, "cannot open: " + std::string(std::strerror(errno))};
    return in;
}

}  // namespace orvek
