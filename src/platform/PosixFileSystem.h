#pragma once
// Files of a directory of the machine's file system, with every failure
// turned into the program's error codes.
#include <filesystem>
#include <memory>
#include <set>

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
    void closeAll() override;

    // The files open at the moment; each one leaves when it is destroyed.
    // Shared so that a file may outlive the file system that opened it.
    using OpenFiles = std::set<File*>;

  private:
    std::string pathOf(const std::string& name) const;

    std::filesystem::path base_;
    std::shared_ptr<OpenFiles> open_ = std::make_shared<OpenFiles>();
};

}  // namespace orvek
