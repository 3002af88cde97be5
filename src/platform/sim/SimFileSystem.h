#pragma once
// The files of the simulated machine: real files in a directory of their
// own, with failures that a test injects.
#include <map>

#include "platform/PosixFileSystem.h"

namespace orvek::sim {

class SimFileSystem : public FileSystem {
  public:
    explicit SimFileSystem(std::filesystem::path base) : files_(std::move(base)) {}

    std::unique_ptr<File> open(const std::string& name, FileMode mode) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& name) override;
    DirectoryListing listDirectory() override;

    void failOpen(const std::string& name, int code) { openFailures_[name] = code; }
    void failWrite(const std::string& name, int code) { writeFailures_[name] = code; }
    void failRead(const std::string& name, int code) { readFailures_[name] = code; }
    // Throw the failure armed for the file, once.
    void checkWrite(const std::string& name);
    void checkRead(const std::string& name);

  private:
    PosixFileSystem files_;
    std::map<std::string, int> openFailures_;
    std::map<std::string, int> writeFailures_;
    std::map<std::string, int> readFailures_;
};

}  // namespace orvek::sim
