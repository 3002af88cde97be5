// Decoder and checksum over the real sentences of known types: sentences per
// second and heap allocations per sentence.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "gps_decoding.h"
#include "input/Checksum.h"
#include "nmea_lines.h"

namespace {

// Counts every allocation of the process; operator new can only be replaced
// globally.
std::atomic<long> allocations{0};

const std::vector<std::string>& realLines() {
    static const auto lines =
        orvek::bench::readSentenceLines(ORVEK_TEST_DATA "/nmea/real-known-types.nmea");
    return lines;
}

// Runs `step` over the lines, one line per iteration, after one warm-up pass
// that gives the record's strings their capacity.
template <class Step>
void overLines(benchmark::State& state, Step&& step) {
    const auto& lines = realLines();
    for (const std::string& line : lines) step(line);
    const long before = allocations.load();
    std::size_t i = 0;
    for (auto _ : state) {
        step(lines[i]);
        if (++i == lines.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["sentences/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/sentence"] =
        double(allocations.load() - before) / double(state.iterations());
}

void decodeSentences(benchmark::State& state) {
    orvek::bench::GpsDecoding decoding;
    orvek::NavData& nav = decoding.nav;
    orvek::Decoder& decoder = decoding.decoder;
    overLines(state, [&](const std::string& line) {
        nav.currentSentence.assign(line);
        decoder.decodeSentence();
    });
}
BENCHMARK(decodeSentences);

void appendChecksums(benchmark::State& state) {
    std::string sentence;
    overLines(state, [&](const std::string& line) {
        sentence.assign(line);
        orvek::appendChecksum(sentence);
        benchmark::DoNotOptimize(sentence.data());
    });
}
BENCHMARK(appendChecksums);

}  // namespace

// GCC pairs the free below with the caller's new-expression once inlined and
// takes it for a mismatch; operator new and delete do use malloc and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
