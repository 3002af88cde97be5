#pragma once
// How the file readers without a terminal fail: one line on standard error,
// "orvek: FILE:LINE: what", and exit status 1.
#include <fstream>
#include <ostream>
#include <string>

namespace orvek {

struct ReadFailure {
    std::string file;
    long line;
    std::string what;
};

void sayReadFailure(std::ostream& err, const std::string& file, long line, const std::string& what);

// The file opened for reading; a directory or a file that does not open
// throws ReadFailure at its line 1.
std::ifstream openOrFail(const std::string& name);

}  // namespace orvek
