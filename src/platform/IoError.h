#pragma once
// Failures of platform operations, reported with the program's own error codes.
#include <string>
#include <utility>

namespace orvek {

namespace code {
inline constexpr int badFileNameOrNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int deviceIoError = 57;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEnd = 62;
inline constexpr int badFileName = 64;
inline constexpr int deviceUnavailable = 68;
inline constexpr int receiveOverrun = 69;
inline constexpr int writeProtected = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int diskMediaError = 72;
inline constexpr int pathNotFound = 76;
inline constexpr int sentenceError = 250;
}  // namespace code

struct IoError {
    IoError(int code = 0, std::string device = {}, std::string reason = {})
        : code(code), device(std::move(device)), reason(std::move(reason)) {}
    int code = 0;
    std::string device;  // the failing file or port, as the operator named it
    std::string reason;  // why, in words, where the platform knows (for --ports)
};

// Whether the code reports a failing device (a port, a disk) rather than a
// bad name or a condition of the program.
bool isDeviceFailure(int code);

// The device of the most recent device failure, as the platform reported
// it; kept until a restart clears it, so that a later error screen still
// names it.
class FailedDevice {
  public:
    void report(const IoError& error) {
        if (isDeviceFailure(error.code) && !error.device.empty()) name_ = error.device;
    }
    const std::string& name() const { return name_; }
    void clear() { name_.clear(); }

  private:
    std::string name_;
};

// The one table from errno to the program's codes. `path` decides between
// "file not found" and "path not found" for ENOENT.
int errorCodeFromErrno(int err, const std::string& path = {});

}  // namespace orvek
