#pragma once
// The configuration record's defaults, its file ORVEK.CFG, and the clearing
// of per-run state at every entry to the main menu.
#include "errors/ErrorHandling.h"
#include "platform/FileSystem.h"
#include "records/Records.h"

namespace orvek {

class ConfigurationFile {
public:
    ConfigurationFile(Records& records, FileSystem& files, ErrorHandling& errors)
        : records_(records), files_(files), errors_(errors) {}

    void setDefaults();
    // A failure is handled by the main unit's handler, which leaves the load
    // for the main menu; the start-up function is then not run.
    void loadConfiguration();
    void saveConfiguration();
    void retrieveConfiguration();
    void clearSessionState();

private:
    Records& records_;
    FileSystem& files_;
    ErrorHandling& errors_;
};

}  // namespace orvek
