#pragma once
// Streams and flags of sentence input, shared by NAV, dump and simulator.
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace orvek {

struct InputState {
    // Open serial ports by number (0 = closed).
    int portStream = 0;
    int redriveStream = 0;
    std::unique_ptr<File> dataFile;         // replay or simulator input
    std::unique_ptr<File> captureFile;      // the dump's capture
    std::unique_ptr<FileLock> captureLock;  // held while capturing

    double dataArrived = 0;
    double simulating = 0;
    double replayType = 0;
    std::string inputFileName;
    std::string keyPressed;

    double captureOn = 0;
};

}  // namespace orvek
