#pragma once
// The files of the simulated machine: real files in a directory of their
// own, with failures that a test injects.
#include <map>
#include <optional>

#include "platform/PosixFileSystem.h"

namespace orvek::sim {

class SimFileSystem : public FileSystem {
  public:
    explicit SimFileSystem(std::filesystem::path base) : files_(std::move(base)) {}

    std::unique_ptr<File> open(const std::string& name, FileMode mode) override;
    // Real locks on the real files: a test holds one with flock as another
    // program would.
    std::unique_ptr<FileLock> lock(const std::string& name) override { return files_.lock(name); }
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& name) override;
    DirectoryListing listDirectory() override;
    std::string lastBytes(const std::string& name, std::size_t count) override;
    void closeAll() override { files_.closeAll(); }

    // A write failure puts the first `bytesWritten` bytes of the text into
    // the file before it fails, as a disk does that fills up part-way.
    struct WriteFailure {
        int code;
        std::size_t bytesWritten;
    };

    void failOpen(const std::string& name, int code) { openFailures_[name] = code; }
    void failWrite(const std::string& name, int code, std::size_t bytesWritten = 0) {
        writeFailures_[name] = {code, bytesWritten};
    }
    void failRead(const std::string& name, int code) { readFailures_[name] = code; }
    // The failure armed for the file, once.
    std::optional<WriteFailure> takeWriteFailure(const std::string& name);
    // Throws the failure armed for the file, once.
    void checkRead(const std::string& name);

  private:
    PosixFileSystem files_;
    std::map<std::string, int> openFailures_;
    std::map<std::string, WriteFailure> writeFailures_;
    std::map<std::string, int> readFailures_;
};

}  // namespace orvek::sim
