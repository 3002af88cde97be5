// What NAV mode writes reaches the disk before its file is closed: the log
// header and every record, and every waypoint added to the waypoint file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nav/LogFile.h"
#include "nav/WaypointFile.h"
#include "support/World.h"

namespace orvek {
namespace {

// Files of the simulated machine with every operation noted, and what the
// operator saw on row 24 when the file was opened.
class NotingFiles : public FileSystem {
  public:
    // Keeps references only: the wrapped file system and the world must outlive this object.
    NotingFiles(FileSystem& inner, const test::World& world) : inner_(inner), world_(world) {}

    // Opens, writes, syncs, closes and truncations in the order they happen, across all files.
    // Reads, sizes, renames and removals pass through without an entry.
    std::vector<std::string> events;
    // One entry for each open, in the order of the opens, so index 1 belongs to the second.
    std::vector<std::string> statusWhenOpened;

    std::unique_ptr<File> open(const std::string& name, FileMode mode) override {
        // Noted before the inner open, so an open that throws still appears in the list.
        events.push_back("open " + name);
        // The 70 characters from the fifth column on. They are copied now, because the row may
        // have changed by the time the test looks.
        statusWhenOpened.push_back(world_.row(24).substr(4, 70));
        return std::make_unique<NotedFile>(inner_.open(name, mode), events);
    }
    void rename(const std::string& from, const std::string& to) override {
        inner_.rename(from, to);
    }
    void remove(const std::string& name) override { inner_.remove(name); }
    DirectoryListing listDirectory() override { return inner_.listDirectory(); }
    std::string lastBytes(const std::string& name, std::size_t count) override {
        return inner_.lastBytes(name, count);
    }
    void closeAll() override { inner_.closeAll(); }

  private:
    // Passes each call on first and notes it afterwards, so a write or sync that throws leaves no
    // event and cannot pass for one that was done.
    class NotedFile : public File {
      public:
        NotedFile(std::unique_ptr<File> file, std::vector<std::string>& events)
            : file_(std::move(file)), events_(events) {}
        bool atEnd() override { return file_->atEnd(); }
        std::string readLine() override { return file_->readLine(); }
        void write(std::string_view text) override {
            file_->write(text);
            events_.push_back("write");
        }
        void sync() override {
            file_->sync();
            events_.push_back("sync");
        }
        // Only an explicit close is noted; a file that is merely destroyed leaves no "close" in
        // the list.
        void close() override {
            file_->close();
            events_.push_back("close");
        }
        std::uint64_t size() override { return file_->size(); }
        void truncate(std::uint64_t length) override {
            file_->truncate(length);
            events_.push_back("truncate");
        }

      private:
        std::unique_ptr<File> file_;
        // Refers to the list in NotingFiles, so a file must not be used after that object is gone.
        std::vector<std::string>& events_;
    };

    FileSystem& inner_;
    const test::World& world_;
};

// Every write of the file is followed by a sync before it is closed.
void expectSyncedBeforeClose(const std::vector<std::string>& events) {
    // An assertion here ends only this helper; the calling test goes on.
    ASSERT_FALSE(events.empty());
    // True from a write until the next sync. Several writes may share one sync, as long as it
    // comes before the close.
    bool unsynced = false;
    int closes = 0;
    for (const std::string& e : events) {
        if (e == "write") unsynced = true;
        if (e == "sync") unsynced = false;
        if (e == "close") {
            EXPECT_FALSE(unsynced) << "closed with unsynced writes";
            ++closes;
        }
    }
    // Without a close in the list the check in the loop would never run, and the helper would pass
    // having shown nothing.
    EXPECT_GT(closes, 0);
}

TEST(Durability, LogHeaderAndRecordsAreSyncedBeforeTheFileCloses) {
    test::World w;
    NotingFiles files(w.platform.files(), w);
    // The program's parts, on the noting files.
    Orvek::Parts& p = w.parts();
    Records& r = p.records;
    // Built by hand from the world's own parts, with only the file system swapped for the noting
    // one.
    LogFile log(r.nav, r.navState, r.config, r.texts, p.screen, p.keyboard, p.prompts, p.tones,
                files, w.platform.clock(), p.errors, p.dialogs);

    // The keys are typed ahead, since nothing else supplies input once setUpLogFile runs: first
    // the file name, then N.
    w.platform.typeText("VOYAGE.LOG\rN\r");
    log.setUpLogFile();
    w.records().navState.logComment = " STATUS CHANGE ";
    log.writeLogRecord();
    log.writeLogRecord();
    // The first four events come from the set-up and four more from each record. The file is
    // closed after each record, so none waits in an open file for the next one.
    EXPECT_EQ(files.events,
              (std::vector<std::string>{"open VOYAGE.LOG", "write", "sync", "close",
                                        "open VOYAGE.LOG", "write", "sync", "close",
                                        "open VOYAGE.LOG", "write", "sync", "close"}));
    expectSyncedBeforeClose(files.events);
    ASSERT_EQ(files.statusWhenOpened.size(), 3u);
    // Index 1 is the open for the first record. The message has 24 characters, and 46 blanks fill
    // it up to the 70 that were copied.
    EXPECT_EQ(files.statusWhenOpened[1], "WRITING LOG FILE TO DISK" + std::string(46, ' '));
}

TEST(Durability, AnAddedWaypointIsSyncedBeforeTheFileCloses) {
    test::World w;
    NotingFiles files(w.platform.files(), w);
    w.config().waypointFileName = "WAYPOINT.CFG";
    // The file holds another waypoint, so the search for HP04 reads it and finds nothing.
    w.platform.writeFile("WAYPOINT.CFG", "AN01 ANNAPOLIS\r\n");
    Records& r = w.records();
    WaypointFile waypoints(r.nav, r.navState, r.config, files, w.platform.clock(),
                           w.parts().errors);
    w.nav().waypointId = "HP04";
    waypoints.lookUpWaypoint();
    EXPECT_EQ(w.records().navState.waypointText, "WAYPOINT NOT FOUND, ADDED");
    // The file is opened twice, and only the second open writes. The first leaves no "close", as
    // this lookup does not call close() on it.
    EXPECT_EQ(files.events, (std::vector<std::string>{"open WAYPOINT.CFG", "open WAYPOINT.CFG",
                                                      "write", "sync", "close"}));
    expectSyncedBeforeClose(files.events);
}

}  // namespace
}  // namespace orvek
