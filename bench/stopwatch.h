#pragma once
// Wall-clock time of a benchmark's pass.
#include <chrono>

namespace orvek::bench {

using Stopwatch = std::chrono::steady_clock;

inline double secondsSince(Stopwatch::time_point start) {
    return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

}  // namespace orvek::bench
