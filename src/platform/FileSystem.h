#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvek {

enum class FileMode { read, write, append };

// An open text file. Every failure is an IoError with the program's code.
class File {
  public:
    virtual ~File() = default;
    virtual bool atEnd() = 0;
    // The next line: it ends at a carriage return, and one line feed right
    // after it belongs to the line end; any other line feed is an ordinary
    // character; NULs are dropped; the last line needs no line end.
    // IoError 62 when the file is already at its end.
    virtual std::string readLine() = 0;
    // The same into `line`, whose storage is reused, so that reading a long
    // file line by line needs no allocation per line. `line` is left alone
    // when the read fails.
    virtual void readLineInto(std::string& line) { line = readLine(); }
    virtual void write(std::string_view text) = 0;
    // Writes the line followed by CR LF.
    void writeLine(std::string_view text);
    // Writes the text and puts it on the disk, or leaves the file as it was:
    // a failed write (a full disk) is cut back off before its error goes on.
    void writeWhole(std::string_view text);
    // Puts everything written so far on the disk (fsync).
    virtual void sync() = 0;
    virtual void close() = 0;
    // The length in bytes.
    virtual std::uint64_t size() = 0;
    // Cuts the file to the length.
    virtual void truncate(std::uint64_t length) = 0;
};

// A file held for this program: another program that asks to hold it meanwhile
// is refused. Let go when destroyed.
class FileLock {
  public:
    virtual ~FileLock() = default;
};

struct DirectoryListing {
    std::vector<std::string> names;  // sorted
    std::uint64_t freeBytes = 0;
};

// Files in the current directory (or wherever their names lead).
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<File> open(const std::string& name, FileMode mode) = 0;
    // Holds the file (made empty when missing) until the lock is destroyed,
    // without keeping it open for writing; IoError 70, as a file that cannot
    // be written, while another program (another ORVEK) holds it.
    virtual std::unique_ptr<FileLock> lock(const std::string& name) {
        (void)name;
        return std::make_unique<FileLock>();
    }
    // Replaces `to` by `from` in one step and puts the new name on the disk.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    virtual void remove(const std::string& name) = 0;
    virtual DirectoryListing listDirectory() = 0;
    // The last `count` bytes of the file (all of a shorter one).
    virtual std::string lastBytes(const std::string& name, std::size_t count) = 0;
    // Closes every file it opened that is still open, whoever holds it; the
    // holders find them closed (a bad file number). Reports nothing.
    virtual void closeAll() = 0;
};

}  // namespace orvek
