#pragma once
// CSV of a passage (RFC 4180: a header row, CR LF): one row per log record
// with every logged value, or one row per position fix of NMEA sentences.
#include <string>

#include "export/Output.h"
#include "export/Passage.h"

namespace orvek {

class CsvWriter : public PassageSink {
  public:
    CsvWriter(Output& out, SourceKind kind);
    void session(const std::string& vessel) override { vessel_ = vessel; }
    void record(const PassageRecord& record) override;
    void finish() { out_.flush(); }

  private:
    Output& out_;
    SourceKind kind_;
    std::string vessel_;
    std::string utc_;
};

}  // namespace orvek
