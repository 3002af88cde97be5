#pragma once
// The lines of a sentence file, each without its line end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace orvek::test {

inline std::vector<std::string> readSentenceLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace orvek::test
