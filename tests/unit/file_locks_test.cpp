// Files two ORVEKs in one directory would share: the log, a capture and the
// waypoint file. Held by another program (here a flock of the test's own,
// as another process would take it), they cannot be written: the write-
// protected reaction, retried after Enter, and the other's bytes untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/World.h"

namespace orvek {
namespace {

// Another program's hold on a file of the world's directory.
class OtherProgram {
  public:
    OtherProgram(const test::World& w, const std::string& name)
        : fd_(::open((w.platform.directory() / name).c_str(), O_RDONLY | O_CREAT, 0666)) {}
    ~OtherProgram() { ::close(fd_); }
    // Whether it can take the file now; it then holds it.
    bool takes() { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    void letGo() { ::flock(fd_, LOCK_UN); }

  private:
    int fd_;
};

// Descriptors of this process open on the file for writing.
int writersOf(const std::filesystem::path& file) {
    const std::filesystem::path wanted = std::filesystem::canonical(file);
    int writers = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) != wanted || ec) continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key, flags;
        while (info >> key && key != "flags:") {
        }
        info >> flags;
        if ((std::stoi(flags, nullptr, 8) & O_ACCMODE) != O_RDONLY) ++writers;
    }
    return writers;
}

bool showsRetryScreen(const test::World& w) {
    return w.row(10).substr(9, 20) == "DISK WRITE PROTECTED" &&
           w.row(13).substr(9, 26) == "FIX & PRESS ENTER TO RETRY";
}

TEST(FileLocks, ALogAnotherProgramHoldsIsNeitherEmptiedNorWrittenUntilItLetsGo) {
    for (const char* answer : {"N", "A"}) {
        SCOPED_TRACE(answer);
        test::World w;
        const std::string theirs = "Log For Vessel: OTHER\r\n\r\n";
        w.platform.writeFile("SHARED.LOG", theirs);
        OtherProgram other(w, "SHARED.LOG");
        ASSERT_TRUE(other.takes());
        // Enter at the first retry screen: still held, so the screen comes again.
        w.platform.typeText(std::string("SHARED.LOG\r") + answer + "\r\r");
        EXPECT_EQ(w.runStep([&] { w.parts().log.setUpLogFile(); }), "script exhausted");
        EXPECT_TRUE(showsRetryScreen(w)) << w.row(10);
        EXPECT_EQ(w.platform.readFile("SHARED.LOG"), theirs);
    }
}

TEST(FileLocks, TheLogIsHeldFromItsHeaderUntilTheMainMenuAndNotKeptOpenForWriting) {
    test::World w;
    w.platform.typeText("OURS.LOG\rN\r");
    ASSERT_EQ(w.runStep([&] { w.parts().log.setUpLogFile(); }), "returned");
    OtherProgram other(w, "OURS.LOG");
    EXPECT_FALSE(other.takes()) << "held while logging";
    EXPECT_EQ(writersOf(w.platform.directory() / "OURS.LOG"), 0);
    ASSERT_EQ(w.runStep([&] { w.parts().log.writeLogRecord(); }), "returned");
    EXPECT_FALSE(other.takes());
    // A record is on the disk when written, so the other may read it meanwhile.
    EXPECT_NE(w.platform.readFile("OURS.LOG").find("DATE="), std::string::npos);
    w.parts().shell.closeAll();  // what the main menu does first
    EXPECT_TRUE(other.takes()) << "let go at the main menu";
}

TEST(FileLocks, ACaptureAnotherProgramHoldsIsNotEmptied) {
    test::World w;
    const std::string theirs = "$GPGLL,1\r\n";
    w.platform.writeFile("SHARED.CAP", theirs);
    OtherProgram other(w, "SHARED.CAP");
    ASSERT_TRUE(other.takes());
    w.platform.typeText("ySHARED.CAP\rN\r\r");
    w.runStep([&] { w.parts().dump.dumpAndCapture(); });
    EXPECT_TRUE(showsRetryScreen(w)) << w.row(10);
    EXPECT_EQ(w.platform.readFile("SHARED.CAP"), theirs);

    // Free: captured, and held while capturing.
    test::World free;
    free.platform.typeText("yMINE.CAP\rN\r");
    free.runStep([&] { free.parts().dump.dumpAndCapture(); });
    ASSERT_TRUE(free.records().input.captureFile);
    OtherProgram later(free, "MINE.CAP");
    EXPECT_FALSE(later.takes());
    free.parts().shell.closeAll();
    EXPECT_TRUE(later.takes());
}

TEST(FileLocks, AWaypointFileAnotherProgramHoldsGetsNoAdditionMeanwhile) {
    test::World w;
    const std::string theirs = "AN01 ANNAPOLIS\r\n";
    w.platform.writeFile("WAYPOINT.CFG", theirs);
    w.config().waypointFileName = "WAYPOINT.CFG";
    w.nav().waypointId = "ZZ99";
    OtherProgram other(w, "WAYPOINT.CFG");
    ASSERT_TRUE(other.takes());
    w.platform.typeText("\r");
    EXPECT_EQ(w.runStep([&] { w.parts().waypoints.lookUpWaypoint(); }), "script exhausted");
    EXPECT_TRUE(showsRetryScreen(w)) << w.row(10);
    EXPECT_EQ(w.platform.readFile("WAYPOINT.CFG"), theirs);

    // Once it lets go, the addition goes through and is not held afterwards.
    other.letGo();
    test::World after;
    after.platform.writeFile("WAYPOINT.CFG", theirs);
    after.config().waypointFileName = "WAYPOINT.CFG";
    after.nav().waypointId = "ZZ99";
    ASSERT_EQ(after.runStep([&] { after.parts().waypoints.lookUpWaypoint(); }), "returned");
    EXPECT_EQ(after.records().navState.waypointText, "WAYPOINT NOT FOUND, ADDED");
    OtherProgram again(after, "WAYPOINT.CFG");
    EXPECT_TRUE(again.takes());
}

}  // namespace
}  // namespace orvek
