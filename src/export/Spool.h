#pragma once
// A temporary file that holds a part of the output until the parts before it
// are written. It has no name: it goes when it is closed, whatever happens.
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>

namespace orvek {

class Spool {
  public:
    // In the temporary directory (TMPDIR, else /tmp); nothing when no file
    // can be made there.
    static std::optional<Spool> create();
    // In memory, where no file can be made and the input cannot be read
    // again: memory then grows with the part held.
    static Spool inMemory();

    std::ostream& stream() { return held(); }
    // Whether everything written reached the file; then back to its start.
    bool rewind();
    // What was written, to out; a failure to read it back fails out too, so
    // that a cut output is never taken for a whole one.
    void copyTo(std::ostream& out);

  private:
    Spool() = default;
    std::iostream& held() { return memory_ ? static_cast<std::iostream&>(*memory_) : file_; }

    std::fstream file_;
    std::optional<std::stringstream> memory_;
};

}  // namespace orvek
