/*
 * Puts failures armed by file name in front of a real file system. Each open hands out a wrapper
 * that keeps a reference back to this object and asks it, before a write or a line read, whether a
 * failure is waiting. A failure armed after a file was opened therefore still reaches it. Without
 * one, calls go straight through to the real file.
 */
#include "platform/sim/SimFileSystem.h"

#include "platform/IoError.h"

namespace orvek::sim {

namespace {

void throwArmed(std::map<std::string, int>& failures, const std::string& name) {
    const auto it = failures.find(name);
    if (it == failures.end()) return;
    const int failure = it->second;
    // Erased before the throw, so that a second try gets through. The code is copied first, since
    // erasing invalidates the iterator.
    failures.erase(it);
    throw IoError{failure, name};
}

class SimFile : public File {
  public:
    SimFile(std::unique_ptr<File> file, std::string name, SimFileSystem& files)
        : file_(std::move(file)), name_(std::move(name)), files_(files) {}

    bool atEnd() override { return file_->atEnd(); }
    std::string readLine() override {
        files_.checkRead(name_);
        return file_->readLine();
    }
    void readLineInto(std::string& line) override {
        files_.checkRead(name_);
        file_->readLineInto(line);
    }
    void write(std::string_view text) override {
        if (const auto failure = files_.takeWriteFailure(name_)) {
            // With bytesWritten 3, "HELLO" leaves "HEL" in the file and then throws. A count
            // beyond the length writes the whole text and still fails.
            file_->write(text.substr(0, failure->bytesWritten));
            throw IoError{failure->code, name_};
        }
        file_->write(text);
    }
    void sync() override { file_->sync(); }
    void close() override { file_->close(); }
    std::uint64_t size() override { return file_->size(); }
    void truncate(std::uint64_t length) override { file_->truncate(length); }

  private:
    std::unique_ptr<File> file_;
    std::string name_;
    // The file system must outlive the files it opened.
    SimFileSystem& files_;
};

}  // namespace

std::unique_ptr<File> SimFileSystem::open(const std::string& name, FileMode mode) {
    throwArmed(openFailures_, name);
    return std::make_unique<SimFile>(files_.open(name, mode), name, *this);
}

void SimFileSystem::rename(const std::string& from, const std::string& to) {
    files_.rename(from, to);
}

void SimFileSystem::remove(const std::string& name) {
    files_.remove(name);
}

DirectoryListing SimFileSystem::listDirectory() {
    return files_.listDirectory();
}

std::string SimFileSystem::lastBytes(const std::string& name, std::size_t count) {
    // Draws on the same armed failure as the line reads: whichever comes first uses it up.
    throwArmed(readFailures_, name);
    return files_.lastBytes(name, count);
}

// Returns the failure instead of throwing, because the caller has to write the partial bytes
// first.
std::optional<SimFileSystem::WriteFailure> SimFileSystem::takeWriteFailure(
    const std::string& name) {
    const auto it = writeFailures_.find(name);
    if (it == writeFailures_.end()) return std::nullopt;
    const WriteFailure failure = it->second;
    writeFailures_.erase(it);
    return failure;
}

void SimFileSystem::checkRead(const std::string& name) {
    throwArmed(readFailures_, name);
}

}  // namespace orvek::sim
