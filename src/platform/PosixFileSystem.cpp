/*
 * Carries out the file operations with POSIX calls and throws their failures as IoError, with a
 * code from errorCodeFromErrno. open returns a PosixFile, which owns its descriptor and enters
 * itself in the shared collection open_, so that closeAll can close files their owners still hold.
 * Reads fill a chunk that feeds a LineReader, while writes go straight to the descriptor. Where a
 * step gives a file a new name, the directory is synced as well. Calls that a signal may interrupt
 * are repeated on EINTR.
 */
#include "platform/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "common/LineReader.h"
#include "platform/IoError.h"

namespace orvek {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The caller hands over the error number, so it must save errno before any cleanup, such as
// ::close, that could overwrite it.
[[noreturn]] void fail(int err, const std::string& name, const std::string& path) {
    throw IoError{errorCodeFromErrno(err, path), name};
}

// A new or renamed file's name is only on the disk once its directory is.
// This runs after the step itself has succeeded, so it does what the disk
// allows and reports nothing.
void syncDirectoryOf(const std::string& path) {
    const std::string directory = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// fd_ is -1 once the file is closed, and later reads, writes and syncs then throw
// badFileNameOrNumber. The object stays registered until it is destroyed, not until it is closed,
// so closeAll can walk the collection while it closes the files in it.
class PosixFile : public File {
  public:
    PosixFile(int fd, std::string name, std::string path, bool created,
              const std::shared_ptr<PosixFileSystem::OpenFiles>& openFiles)
        : fd_(fd),
          name_(std::move(name)),
          path_(std::move(path)),
          created_(created),
          openFiles_(openFiles) {
        openFiles->insert(this);
    }
    ~PosixFile() override {
        // A destructor must not throw, so a failing close goes unreported here; an owner who needs
        // to know calls close() first.
        if (fd_ >= 0) ::close(fd_);
        // The collection is held weakly: if it is already gone, there is no entry to take out.
        if (const auto files = openFiles_.lock()) files->erase(this);
    }

    // A closed file has no lines left to give, even ones already read ahead.
    bool atEnd() override {
        if (fd_ < 0) throw IoError{code::badFileNameOrNumber, name_};
        while (!reader_.hasLine() && !eof_) fill();
        return !reader_.hasLine();
    }

    std::string readLine() override {
        std::string line;
        readLineInto(line);
        return line;
    }

    void readLineInto(std::string& line) override {
        // atEnd has read on until a line is ready or the file has ended, so when it returns false
        // there is a line for next.
        if (atEnd()) throw IoError{code::inputPastEnd, name_};
        reader_.next(line);
    }

    void write(std::string_view text) override {
        while (!text.empty()) {
            const ssize_t n = ::write(descriptor(), text.data(), text.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(errno, name_, path_);
            }
            // A write may take only part of the text: if 4 of 10 bytes are taken, the next round
            // offers the other 6.
            text.remove_prefix(std::size_t(n));
        }
    }

    // Pipes and devices cannot be synced; that is no failure.
    void sync() override {
        if (::fsync(descriptor()) != 0 && errno != EINVAL && errno != EROFS)
            fail(errno, name_, path_);
        // The flag is cleared as it is read, so the directory is synced once, after the first sync
        // of the contents that did not fail.
        if (std::exchange(created_, false)) syncDirectoryOf(path_);
    }

    void close() override {
        // fd_ is given up before ::close runs, so a second call does nothing, and a failed close
        // is not repeated on a number that may by then belong to another file.
        const int fd = std::exchange(fd_, -1);
        if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail(errno, name_, path_);
    }

    std::uint64_t size() override {
        struct stat st {};
        if (::fstat(descriptor(), &st) != 0) fail(errno, name_, path_);
        return std::uint64_t(st.st_size);
    }

    void truncate(std::uint64_t length) override {
        int result;
        do result = ::ftruncate(descriptor(), off_t(length));
        while (result != 0 && errno == EINTR);
        if (result != 0) fail(errno, name_, path_);
    }

  private:
    int descriptor() const {
        if (fd_ < 0) throw IoError{code::badFileNameOrNumber, name_};
        return fd_;
    }

    void fill() {
        // The buffer is made at the first read, so a file that is only written does without it.
        if (chunk_.empty()) chunk_.resize(kChunk);
        ssize_t n;
        do n = ::read(descriptor(), chunk_.data(), chunk_.size());
        while (n < 0 && errno == EINTR);
        if (n < 0) fail(errno, name_, path_);
        if (n == 0) {
            eof_ = true;
            reader_.finish();
            return;
        }
        reader_.feed(std::string_view(chunk_.data(), std::size_t(n)));
    }

    int fd_;
    std::string name_;
    std::string path_;
    bool created_;  // the open made the file: its name still has to reach the disk
    std::weak_ptr<PosixFileSystem::OpenFiles> openFiles_;
    LineReader reader_;
    std::string chunk_;
    bool eof_ = false;
};

int openFlags(FileMode mode) {
    switch (mode) {
        case FileMode::read:
            return O_RDONLY;
        case FileMode::write:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case FileMode::append:
            return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

// The flock belongs to the open descriptor, and closing that lets it go, so the lock is held for
// as long as this object lives. A copy would close the same descriptor twice, hence no copying.
class PosixLock : public FileLock {
  public:
    explicit PosixLock(int fd) : fd_(fd) {}
    ~PosixLock() override { ::close(fd_); }
    PosixLock(const PosixLock&) = delete;
    PosixLock& operator=(const PosixLock&) = delete;

  private:
    int fd_;
};

}  // namespace

std::unique_ptr<FileLock> PosixFileSystem::lock(const std::string& name) {
    if (name.empty()) throw IoError{code::badFileName, name};
    const std::string path = pathOf(name);
    // Asked before the open, because O_CREAT does not tell whether it made the file.
    const bool created = ::access(path.c_str(), F_OK) != 0;
    int fd;
    // There is no O_TRUNC here, so taking the lock leaves the contents of an existing file alone.
    do fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno, name, path);
    int held;
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the program.
    do held = ::flock(fd, LOCK_EX | LOCK_NB);
    while (held != 0 && errno == EINTR);
    if (held != 0) {
        const int err = errno;
        ::close(fd);
        // Held by another program: it cannot be written now, as a
        // write-protected file cannot; the operator may retry.
        if (err == EWOULDBLOCK) throw IoError{code::writeProtected, name};
        fail(err, name, path);
    }
    if (created) syncDirectoryOf(path);
    return std::make_unique<PosixLock>(fd);
}

std::unique_ptr<File> PosixFileSystem::open(const std::string& name, FileMode mode) {
    if (name.empty()) throw IoError{code::badFileName, name};
    const std::string path = pathOf(name);
    const bool created = mode != FileMode::read && ::access(path.c_str(), F_OK) != 0;
    int fd;
    do fd = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno, name, path);
    // Opening a directory for reading succeeds; it is no text file.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // st starts zeroed, so after a failed fstat it is no directory and errno gives the reason.
        // Either way the number is saved before ::close.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        fail(err, name, path);
    }
    return std::make_unique<PosixFile>(fd, name, path, created, open_);
}

void PosixFileSystem::rename(const std::string& from, const std::string& to) {
    const std::string source = pathOf(from);
    const std::string target = pathOf(to);
    if (::rename(source.c_str(), target.c_str()) != 0) fail(errno, from, source);
    syncDirectoryOf(target);
}

void PosixFileSystem::remove(const std::string& name) {
    const std::string path = pathOf(name);
    if (::unlink(path.c_str()) != 0) fail(errno, name, path);
}

DirectoryListing PosixFileSystem::listDirectory() {
    const std::string dir = base_.string();
    DirectoryListing listing;
    DIR* d = ::opendir(dir.c_str());
    if (!d) fail(errno, dir, dir);
    // readdir returns null both at the end and on an error, and errno alone tells them apart. It
    // is cleared first and saved before closedir can change it.
    errno = 0;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") listing.names.push_back(name);
    }
    const int readError = errno;
    ::closedir(d);
    if (readError != 0) fail(readError, dir, dir);
    // readdir gives the names in no particular order.
    std::sort(listing.names.begin(), listing.names.end());
    struct statvfs fs {};
    if (::statvfs(dir.c_str(), &fs) != 0) fail(errno, dir, dir);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes are 4096000 bytes.
    listing.freeBytes = std::uint64_t(fs.f_bavail) * fs.f_frsize;
    return listing;
}

std::string PosixFileSystem::lastBytes(const std::string& name, std::size_t count) {
    if (name.empty()) throw IoError{code::badFileName, name};
    const std::string path = pathOf(name);
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno, name, path);
    struct stat st {};
    std::string bytes;
    int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err == 0) {
        const off_t size = st.st_size;
        // With count 100, a file of 250 bytes is read from 150 and one of 40 bytes from 0. If the
        // file shrinks before the read, the result is cut to what was read.
        const off_t start = size > off_t(count) ? size - off_t(count) : 0;
        bytes.resize(std::size_t(size - start));
        ssize_t n;
        do n = ::pread(fd, bytes.data(), bytes.size(), start);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            err = errno;
        else
            bytes.resize(std::size_t(n));
    }
    ::close(fd);
    if (err != 0) fail(err, name, path);
    return bytes;
}

void PosixFileSystem::closeAll() {
    // A file that fails to close does not keep the others from being closed.
    for (File* file : *open_) {
        try {
            file->close();
        } catch (const IoError&) {
        }
    }
}

std::string PosixFileSystem::pathOf(const std::string& name) const {
    // An absolute name replaces base_ under the path operator, so only relative names are looked
    // up below it.
    return (base_ / name).string();
}

}  // namespace orvek
