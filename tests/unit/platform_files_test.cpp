// Text files of a real directory: CR LF lines written and read back, and
// failures reported with the program's codes and the file's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/IoError.h"
#include "platform/PosixFileSystem.h"

namespace orvek {
namespace {

// Runs PosixFileSystem against a real directory, made afresh for each test by this function and
// removed again by the fixture. Files are written and read through the class, while a plain stream
// supplies or checks the raw bytes where line ends matter. Failures arrive as IoError, whose code
// and device name the tests compare. The fixture turns a failed open into a plain number with
// failureOf, and the other failures are caught where they happen.
std::filesystem::path makeDirectory() {
    // A string of its own, because mkdtemp writes the chosen letters over the six X's in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvek-files-XXXXXX").string();
    return mkdtemp(pattern.data());
}

class Files : public ::testing::Test {
  protected:
    ~Files() override {
        // Comes first because a test may have taken away the write permission, without which the
        // directory's entries cannot be removed.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }
    // Reads with a plain stream instead of the class under test, so that an error in its reading
    // cannot hide one in its writing.
    std::string contents(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The code of the failed open, or 0 when it succeeds, in which case the file is dropped at
    // once. It also checks that the error names the file as it was asked for.
    int failureOf(const std::string& name, FileMode mode) {
        try {
            files.open(name, mode);
        } catch (const IoError& e) {
            EXPECT_EQ(e.device, name);
            return e.code;
        }
        return 0;
    }

    // Declared before files, which is constructed from it; members are initialized in the order of
    // their declaration.
    std::filesystem::path dir = makeDirectory();
    PosixFileSystem files{dir};
};

// writeLine adds the CR LF and write adds nothing, so "two" and its line end go out separately and
// still read back as one line.
TEST_F(Files, LinesWrittenAndAppendedReadBackInOrder) {
    auto log = files.open("ORVEK.LOG", FileMode::write);
    log->writeLine("one");
    log->write("two");
    log->write("\r\n");
    log->close();
    auto more = files.open("ORVEK.LOG", FileMode::append);
    more->writeLine("three");
    more->sync();
    more->close();
    EXPECT_EQ(contents("ORVEK.LOG"), "one\r\ntwo\r\nthree\r\n");

    auto in = files.open("ORVEK.LOG", FileMode::read);
    for (const char* expected : {"one", "two", "three"}) {
        ASSERT_FALSE(in->atEnd());
        EXPECT_EQ(in->readLine(), expected);
    }
    EXPECT_TRUE(in->atEnd()) << "the CR LF of the last line leaves nothing after it";
    try {
        in->readLine();
        // Reached only when readLine returns instead of throwing.
        ADD_FAILURE() << "read past the end";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code, 62);
        EXPECT_EQ(e.device, "ORVEK.LOG");
    }
}

// Both files are temporaries that end with their statement, without a close(); the text has to
// arrive all the same. The second text is shorter, so a tail of the old one would show if the file
// were not emptied.
TEST_F(Files, WritingReplacesAnExistingFile) {
    files.open("ORVEK.CAP", FileMode::write)->writeLine("a long old line");
    files.open("ORVEK.CAP", FileMode::write)->writeLine("new");
    EXPECT_EQ(contents("ORVEK.CAP"), "new\r\n");
}

// Lines longer than any read chunk, and lines across chunk ends.
TEST_F(Files, ABigFileReadsLineByLine) {
    // The LF in front belongs to the line. Only CR ends a line, with one LF after it, so this one
    // has to come back as a character.
    const std::string sentence =
        "\n$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
    const std::string longLine(200000, 'x');
    {
        // The block ends the stream, which flushes it, before the file is opened for reading.
        std::ofstream out(dir / "BIG.CAP", std::ios::binary);
        for (int i = 0; i < 5000; ++i) out << sentence << "\r\n";
        out << longLine << "\r\n"
            << "last";
    }
    auto in = files.open("BIG.CAP", FileMode::read);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(in->readLine(), sentence) << i;
    EXPECT_EQ(in->readLine(), longLine);
    // The last line has no CR LF and is still delivered whole.
    EXPECT_EQ(in->readLine(), "last");
    EXPECT_TRUE(in->atEnd());
}

// The code is 53 when the file is missing, and 76 when the path to it is: either there is no such
// directory, or a plain file stands in its place. It is 64 when the name itself will not do, being
// a directory, empty or too long.
TEST_F(Files, FailuresHaveTheProgramsCodes) {
    std::filesystem::create_directory(dir / "SUB");
    std::ofstream(dir / "PLAIN") << "x";
    EXPECT_EQ(failureOf("MISSING.CAP", FileMode::read), 53);
    EXPECT_EQ(failureOf("NODIR/ORVEK.LOG", FileMode::append), 76);
    EXPECT_EQ(failureOf("PLAIN/ORVEK.LOG", FileMode::write), 76);
    EXPECT_EQ(failureOf("SUB", FileMode::read), 64);
    EXPECT_EQ(failureOf("SUB", FileMode::write), 64);
    EXPECT_EQ(failureOf("", FileMode::read), 64);
    EXPECT_EQ(failureOf(std::string(300, 'N'), FileMode::write), 64);
}

// Root may write anywhere, so the permission test needs another user.
TEST_F(Files, AReadOnlyDirectoryIsWriteProtected) {
    if (geteuid() == 0) GTEST_SKIP() << "root is not stopped by permissions";
    // Entries can still be listed and reached, but none can be created. The fixture's destructor
    // gives the permissions back.
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(failureOf("ORVEK.CFG", FileMode::write), 70);
}

TEST_F(Files, SizeTruncateAndTheLastBytes) {
    {
        auto file = files.open("T.TXT", FileMode::append);
        EXPECT_EQ(file->size(), 0u);
        file->write("HELLO\r\nWORLD");
        EXPECT_EQ(file->size(), 12u);
        // Keeps the first line with its end, 5 + 2 = 7 of the 12 bytes.
        file->truncate(7);
        EXPECT_EQ(file->size(), 7u);
        file->write("SEA");  // appending goes on at the new end
        file->close();
    }
    EXPECT_EQ(contents("T.TXT"), "HELLO\r\nSEA");
    EXPECT_EQ(files.lastBytes("T.TXT", 2), "EA");
    // Asking for more than the file holds gives the whole file, here 10 bytes, and no error.
    EXPECT_EQ(files.lastBytes("T.TXT", 100), "HELLO\r\nSEA");
    EXPECT_EQ(files.lastBytes("T.TXT", 0), "");
    files.open("EMPTY.TXT", FileMode::write)->close();
    EXPECT_EQ(files.lastBytes("EMPTY.TXT", 2), "");
    try {
        files.lastBytes("MISSING.TXT", 2);
        ADD_FAILURE() << "no failure";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code, code::fileNotFound);
        EXPECT_EQ(e.device, "MISSING.TXT");
    }
}

// A device that is always full: the whole write fails with the disk-full code.
TEST_F(Files, AWholeWriteOntoAFullDeviceIsDiskFull) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Rooted at "/", since the device lies outside the test's directory.
    PosixFileSystem root("/");
    // Opened outside the try block: the open must succeed, and only the write may fail.
    auto file = root.open("dev/full", FileMode::append);
    try {
        file->writeWhole("DATE=06-15-2026,\r\n");
        ADD_FAILURE() << "no failure";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code, code::diskFull);
    }
}

TEST_F(Files, RenameReplacesAndRemoveReportsAMissingFile) {
    files.open("ORVEK.NEW", FileMode::write)->writeLine("new");
    files.open("ORVEK.CFG", FileMode::write)->writeLine("old");
    files.rename("ORVEK.NEW", "ORVEK.CFG");
    EXPECT_EQ(contents("ORVEK.CFG"), "new\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "ORVEK.NEW"));
    // The rename has taken the old name away, so removing it is removing a missing file.
    try {
        files.remove("ORVEK.NEW");
        ADD_FAILURE() << "removed a missing file";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code, 53);
    }
}

// Closing all closes the files their holders still have, read ahead or
// not; files opened afterwards and the holders' own close are unaffected.
TEST_F(Files, CloseAllClosesEveryOpenFileForItsHolders) {
    files.open("A.TXT", FileMode::write)->writeLine("one");
    auto reading = files.open("A.TXT", FileMode::read);
    // Fills the read-ahead, so the checks below show that closeAll also withdraws a line that was
    // already buffered.
    ASSERT_FALSE(reading->atEnd());  // its line is read ahead
    auto writing = files.open("B.TXT", FileMode::append);
    files.closeAll();

    // Runs one step and gives the code of its failure, or 0, so that each step can be checked on a
    // line of its own.
    auto codeOf = [](auto&& step) {
        try {
            step();
        } catch (const IoError& e) {
            return e.code;
        }
        return 0;
    };
    EXPECT_EQ(codeOf([&] { reading->atEnd(); }), code::badFileNameOrNumber);
    EXPECT_EQ(codeOf([&] { reading->readLine(); }), code::badFileNameOrNumber);
    EXPECT_EQ(codeOf([&] { writing->write("x"); }), code::badFileNameOrNumber);
    // The holder's own close after closeAll is no error, so a holder can still tidy up in its
    // usual way.
    EXPECT_EQ(codeOf([&] { writing->close(); }), 0);
    EXPECT_EQ(contents("B.TXT"), "");

    // A file gone from its holder is gone from the open files too.
    auto after = files.open("A.TXT", FileMode::read);
    // Destroys a file that closeAll has already closed. The next closeAll must cope with its
    // absence and still reach the one opened since.
    reading.reset();
    files.closeAll();
    EXPECT_EQ(codeOf([&] { after->readLine(); }), code::badFileNameOrNumber);
    auto last = files.open("A.TXT", FileMode::read);
    EXPECT_EQ(last->readLine(), "one");
}

TEST_F(Files, TheListingIsSortedWithTheFreeSpace) {
    // Created out of alphabetical order, so the sorted result cannot come from the order of
    // creation.
    for (const char* name : {"WAYPOINT.CFG", "ORVEK.LOG", "B.CAP"}) std::ofstream(dir / name) << "";
    const DirectoryListing listing = files.listDirectory();
    EXPECT_EQ(listing.names, (std::vector<std::string>{"B.CAP", "ORVEK.LOG", "WAYPOINT.CFG"}));
    EXPECT_GT(listing.freeBytes, 0u);
}

}  // namespace
}  // namespace orvek
