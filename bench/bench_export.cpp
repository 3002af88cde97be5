// Passage export of a long log: the sample log's records repeated to
// 100,000 records (and more with an argument), exported to GPX and to CSV
// into a stream that only counts the bytes. Reading the same file line by
// line in the same run gives the yardstick; the peak resident memory after
// a tenth of the records and after all of them shows that the export
// streams.
//
//     bench_export [records]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "export/Export.h"
#include "export/TextLines.h"
#include "stopwatch.h"

using namespace orvek;

namespace {

using bench::secondsSince;
using bench::Stopwatch;

// Counts what is written and keeps none of it.
class CountingBuffer : public std::streambuf {
  public:
    std::size_t bytes = 0;

  protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        ++bytes;
        return c;
    }
};

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The records of the sample log (each from its DATE line to its empty line).
std::vector<std::string> sampleRecords(std::string& header) {
    std::ifstream in(std::string(ORVEK_SAMPLE_DATA) + "/gps-passage.log", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string log = all.str();
    std::vector<std::string> records;
    std::size_t pos = log.find("DATE=");
    header = log.substr(0, pos);
    while (pos != std::string::npos) {
        const std::size_t next = log.find("DATE=", pos + 1);
        records.push_back(log.substr(pos, next - pos));
        pos = next;
    }
    return records;
}

// Written record by record, so that building it keeps no copy in memory.
std::string writeLongLog(const std::string& name, long count) {
    std::string header;
    const std::vector<std::string> records = sampleRecords(header);
    if (records.empty()) {
        std::fprintf(stderr, "no records in data/gps-passage.log\n");
        std::exit(1);
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()))).string();
    std::ofstream out(path, std::ios::binary);
    out << header;
    for (long i = 0; i < count; ++i) out << records[static_cast<std::size_t>(i) % records.size()];
    return path;
}

double readLineByLine(const std::string& path, long& lines) {
    const auto start = Stopwatch::now();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    lines = 0;
    while (std::getline(in, line)) ++lines;
    return secondsSince(start);
}

// The same with the export's own line reader (CR LF, LF or CR).
double readTextLines(const std::string& path) {
    const auto start = Stopwatch::now();
    std::ifstream in(path, std::ios::binary);
    TextLines lines(in);
    while (lines.next()) {
    }
    return secondsSince(start);
}

double exportOnce(const std::string& path, ExportFormat format, std::size_t& bytes) {
    CountingBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    const auto start = Stopwatch::now();
    if (exportPassage({format, path, "", 0}, out, err) != 0) {
        std::fprintf(stderr, "export failed: %s", err.str().c_str());
        std::exit(1);
    }
    const double seconds = secondsSince(start);
    bytes = sink.bytes;
    return seconds;
}

template <class Run>
double best(int rounds, Run run) {
    double fastest = 1e30;
    for (int i = 0; i < rounds; ++i) fastest = std::min(fastest, run());
    return fastest;
}

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 100'000;
    const std::string small = writeLongLog("orvek-bench-export-small-", records / 10);
    const std::string path = writeLongLog("orvek-bench-export-", records);

    std::size_t bytes = 0;
    exportOnce(small, ExportFormat::gpx, bytes);
    const long peakSmall = peakKiB();

    long lines = 0;
    const double read = best(5, [&] { return readLineByLine(path, lines); });
    const double textLines = best(5, [&] { return readTextLines(path); });
    const double gpx = best(5, [&] { return exportOnce(path, ExportFormat::gpx, bytes); });
    const std::size_t gpxBytes = bytes;
    const double csv = best(5, [&] { return exportOnce(path, ExportFormat::csv, bytes); });
    const long peakLarge = peakKiB();

    std::printf("log: %ld records, %ld lines, %.1f MB\n", records, lines,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    std::printf("read line by line: %8.3f us/record\n", read / records * 1e6);
    std::printf("read by TextLines: %8.3f us/record\n", textLines / records * 1e6);
    std::printf("export to GPX:     %8.3f us/record  %.2fx reading  (%.1f MB out)\n",
                gpx / records * 1e6, gpx / read, static_cast<double>(gpxBytes) / 1e6);
    std::printf("export to CSV:     %8.3f us/record  %.2fx reading\n", csv / records * 1e6,
                csv / read);
    std::printf("peak memory: %ld KiB after %ld records, %ld KiB after %ld\n", peakSmall,
                records / 10, peakLarge, records);
    std::filesystem::remove(small);
    std::filesystem::remove(path);
    return 0;
}
