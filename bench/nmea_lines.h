#pragma once
// The lines of a sentence file, for the benchmarks.
#include <fstream>
#include <string>
#include <vector>

namespace orvek::bench {

inline std::vector<std::string> readSentenceLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace orvek::bench
