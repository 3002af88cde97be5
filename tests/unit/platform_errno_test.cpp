// The one table from the system's errors to the program's codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/IoError.h"

namespace orvek {
namespace {

// Holds errorCodeFromErrno to literal program codes, several system errors sharing one code, as
// EACCES, EPERM and EROFS share 70.
TEST(ErrorCodeFromErrno, MapsEachConditionToItsCode) {
    const struct {
        int err;
        int code;
    } cases[] = {
        {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},  {EROFS, 70},        {ENOSPC, 61}, {EDQUOT, 61},
        {EIO, 72},     {EINVAL, 64}, {EISDIR, 64}, {ENAMETOOLONG, 64}, {EBADF, 52},  {EBUSY, 68},
        {ENXIO, 68},   {ENODEV, 68}, {EAGAIN, 71}, {ENOMEDIUM, 71},
    };
    for (auto c : cases) EXPECT_EQ(errorCodeFromErrno(c.err), c.code) << "errno " << c.err;
}

// ENOENT does not say which part of a path is missing, so the name decides: 53 if its directory
// exists, 76 if not. A bare name has no directory to miss.
TEST(ErrorCodeFromErrno, AMissingFileIsFileNotFoundAMissingDirectoryPathNotFound) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(errorCodeFromErrno(ENOENT, "ORVEK.CFG"), 53);
    EXPECT_EQ(errorCodeFromErrno(ENOENT, dir + "/no-such-orvek-file"), 53);
    EXPECT_EQ(errorCodeFromErrno(ENOENT, dir + "/no-such-orvek-dir/ORVEK.LOG"), 76);
}

}  // namespace
}  // namespace orvek
