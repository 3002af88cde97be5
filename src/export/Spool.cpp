/*
 * Holds output back in an unlinked temporary file or in a string stream. A caller fills stream(),
 * checks rewind(), then calls copyTo(); all three go through held(), so both kinds work alike.
 */
#include "export/Spool.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace orvek {

std::optional<Spool> Spool::create() {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) return std::nullopt;
    std::string path = (dir / "orvek-export-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return std::nullopt;
    Spool spool;
    // Opened by name before the unlink, because an fstream cannot take over the descriptor from
    // mkstemp; the open stream then keeps the file alive.
    spool.file_.open(path, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    ::unlink(path.c_str());
    ::close(fd);
    if (!spool.file_) return std::nullopt;
    return spool;
}

Spool Spool::inMemory() {
    Spool spool;
    spool.memory_.emplace(std::ios::in | std::ios::out | std::ios::binary);
    return spool;
}

bool Spool::rewind() {
    std::iostream& file = held();
    file.flush();
    if (!file) return false;
    file.seekg(0);
    return static_cast<bool>(file);
}

void Spool::copyTo(std::ostream& out) {
    std::iostream& file = held();
    std::vector<char> block(64 * 1024);
    while (file && out) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        // gcount() covers the short last block, whose read sets the fail state and so ends the
        // loop.
        out.write(block.data(), file.gcount());
    }
    if (file.bad()) out.setstate(std::ios::badbit);
}

}  // namespace orvek
