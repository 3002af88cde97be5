#pragma once
// A temporary file that holds a part of the output until the parts before it
// are written. It has no name: it goes when it is closed, whatever happens.
#include <fstream>
#include <optional>
#include <ostream>

namespace orvek {

class Spool {
  public:
    // In the temporary directory (TMPDIR, else /tmp); nothing when no file
    // can be made there.
    static std::optional<Spool> create();

    std::ostream& stream() { return file_; }
    // Whether everything written reached the file; then back to its start.
    bool rewind();
    // What was written, to out; a failure to read it back fails out too, so
    // that a cut output is never taken for a whole one.
    void copyTo(std::ostream& out);

  private:
    Spool() = default;
    std::fstream file_;
};

}  // namespace orvek
