#pragma once
// Files of a directory of the machine's file system, with every failure
// turned into the program's error codes.
#include <filesystem>

#include "platform/FileSystem.h"

namespace orvek {

class PosixFileSystem : public FileSystem {
  public:
    // Names are taken relative to the base directory.
    explicit PosixFileSystem(std::filesystem::path base = ".") : base_(std::move(base)) {}

    std::unique_ptr<File> open(const std::string& name, FileMode mode) override;
    // A flock on a read-only descriptor.
    std::unique_ptr<FileLock> lock(const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& name) override;
    DirectoryListing listDirectory() override;
    std::string lastBytes(const std::string& name, std::size_t count) override;

  private:
    std::string pathOf(const std::string& name) const;

    std::filesystem::path base_;
};

}  // namespace orvek
