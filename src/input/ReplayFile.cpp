#include "input/ReplayFile.h"

#include "input/SentenceFilter.h"

namespace orvek {

namespace {

constexpr int kBlockFileRead = 210;

}  // namespace

StepResult ReplayFile::open(const std::string& name, int block) {
    // Dropped before the open, so that a failed one leaves no old file to read from.
    input_.dataFile.reset();
    return errors_.guarded(block, [&] { input_.dataFile = files_.open(name, FileMode::read); });
}

bool ReplayFile::dataFileAtEnd(int block) {
    bool atEnd = true;
    errors_.guarded(block, [&] { atEnd = !input_.dataFile || input_.dataFile->atEnd(); });
    return atEnd;
}

ReplayFile::FileLine ReplayFile::nextLine(int block) {
    std::string& line = nav_.currentSentence;
    for (bool skipped = false;; skipped = true) {
        bool atEnd = true;
        StepResult step =
            errors_.guarded(block, [&] { atEnd = !input_.dataFile || input_.dataFile->atEnd(); });
        if (step == StepResult::leave) return FileLine::leave;
        if (atEnd) return skipped ? FileLine::emptyAtEnd : FileLine::atEnd;
        step = errors_.guarded(block, [&] { input_.dataFile->readLineInto(line); });
        if (step == StepResult::leave) return FileLine::leave;
        if (step == StepResult::skipped) {
            line.clear();
            return FileLine::failed;
        }
        if (!line.empty()) return FileLine::line;
    }
}

bool ReplayFile::readFileSentence() {
    for (bool rejected = false;; rejected = true) {
        const FileLine read = nextLine(kBlockFileRead);
        if (read == FileLine::leave) return false;
        // A file that ends on skipped lines delivers the last of them; one
        // with no line left (an empty file) delivers nothing.
        if (read == FileLine::atEnd) return rejected;
        if (read == FileLine::emptyAtEnd) return true;
        if (input_.simulating == 1) return read == FileLine::line;
        // A failed read delivers an empty line, paced like any other, rather
        // than the previous line once more.
        if (read == FileLine::line && input_.replayType == 0 &&
            !passesSentenceFilter(nav_.currentSentence))
            continue;
        replayDelay();
        return read == FileLine::line;
    }
}

void ReplayFile::replayDelay() {
    pump_.sleepFor(config_.replaySpeed);
}

}  // namespace orvek
