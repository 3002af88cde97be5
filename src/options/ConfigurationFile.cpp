#include "options/ConfigurationFile.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "common/CommaRecord.h"
#include "common/LeadingNumber.h"
#include "common/Rounding.h"

namespace orvek {

namespace {

// Block numbers shown by the general error screen.
constexpr int kBlockLoad = 755;
constexpr int kBlockSave = 7130;
constexpr int kBlockRetrieve = 7140;

// A colour item that does not fit a 16-bit integer, or a number item beyond
// the range of a double.
constexpr int kOverflow = 6;

// The new contents are written here first and replace ORVEK.CFG only once
// they are complete on the disk, so that a failed save keeps the old file.
const std::string kNewConfigFileName = configFileName + ".new";

using Field = std::variant<double Configuration::*, std::string Configuration::*,
                           std::int16_t Configuration::*>;

// The items of the file, in order: the writer and both readers use this one list.
constexpr std::array<Field, 17> kItems{
    &Configuration::loranSource,     &Configuration::gpsSource,
    &Configuration::comPortNumber,   &Configuration::comOpenString,
    &Configuration::lossOfDataTimer, &Configuration::replaySpeed,
    &Configuration::replayOn,        &Configuration::replayOnText,
    &Configuration::redriveOn,       &Configuration::waypointFileName,
    &Configuration::startUpFunction, &Configuration::latLonFormat,
    &Configuration::colorDisplay,    &Configuration::vesselName,
    &Configuration::locationColor,   &Configuration::waypointColor,
    &Configuration::autopilotColor,
};

CommaItem itemOf(const Configuration& config, const Field& field) {
    return std::visit(
        [&](auto member) -> CommaItem {
            using Value = std::remove_cvref_t<decltype(config.*member)>;
            if constexpr (std::is_same_v<Value, std::string>)
                return config.*member;
            else
                return static_cast<double>(config.*member);
        },
        field);
}

void store(Configuration& config, const Field& field, const std::string& item) {
    std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(config.*member)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                config.*member = item;
            } else if constexpr (std::is_same_v<Value, double>) {
                const double number = leadingNumber(item);
                if (!std::isfinite(number)) throw IoError{kOverflow, {}};
                config.*member = number;
            } else {
                const double whole = roundHalfEven(leadingNumber(item));
                if (!(whole >= INT16_MIN && whole <= INT16_MAX)) throw IoError{kOverflow, {}};
                config.*member = static_cast<std::int16_t>(whole);
            }
        },
        field);
}

// Items of an open file, one at a time; they may be spread over lines.
class ItemSource {
  public:
    explicit ItemSource(File& file) : file_(file) {}

    std::string next() {
        for (;;) {
            if (reader_)
                if (auto item = reader_->nextItem()) return *item;
            line_ = file_.readLine();  // 62 once the file is used up
            reader_.emplace(line_);
        }
    }

  private:
    File& file_;
    std::string line_;
    std::optional<CommaRecordReader> reader_;
};

// An open that the handler skipped leaves no file; using it is a bad file number.
File& opened(const std::unique_ptr<File>& file) {
    if (!file) throw IoError{code::badFileNameOrNumber, configFileName};
    return *file;
}

// Reads the items over the record; `leave` when the handler asked to leave.
StepResult readConfiguration(Configuration& config, FileSystem& files, ErrorHandling& errors,
                             int block) {
    ErrorHandling::ConfigFileSteps steps(errors, block);
    std::unique_ptr<File> file;
    if (steps.guarded([&] { file = files.open(configFileName, FileMode::read); }) ==
        StepResult::leave)
        return StepResult::leave;
    std::optional<ItemSource> items;
    for (const Field& field : kItems) {
        if (steps.guarded([&] {
                if (!items) items.emplace(opened(file));
                store(config, field, items->next());
            }) == StepResult::leave)
            return StepResult::leave;
    }
    return steps.guarded([&] {
        opened(file).close();
        file.reset();
    });
}

}  // namespace

void ConfigurationFile::setDefaults() {
    Configuration& c = config_;
    c.loranSource = 0;
    c.gpsSource = 1;
    c.lossOfDataTimer = 30;
    c.startUpFunction = 1;
    c.replaySpeed = 0;
    c.comOpenString = com1OpenString;
    c.comPortNumber = 1;
    c.locationColor = 2;
    c.waypointColor = 3;
    c.autopilotColor = 7;
    c.replayOnText = "OFF";
    c.colorDisplay = 1;
    c.waypointFileName = "WAYPOINT.CFG";
    navState_.logFileName.clear();
}

void ConfigurationFile::loadConfiguration() {
    if (readConfiguration(config_, files_, errors_, kBlockLoad) == StepResult::leave) return;
    Configuration& c = config_;
    if (c.latLonFormat < 1 || c.latLonFormat > 2) c.latLonFormat = 1;
    if (c.startUpFunction < 1 || c.startUpFunction > 4) c.startUpFunction = 1;
    if (c.replaySpeed == 0) c.replaySpeed = 0.5;
    if (c.colorDisplay < 1 || c.colorDisplay > 2) c.colorDisplay = 1;
}

StepResult ConfigurationFile::retrieveConfiguration() {
    return readConfiguration(config_, files_, errors_, kBlockRetrieve);
}

StepResult ConfigurationFile::saveConfiguration() {
    ErrorHandling::ConfigFileSteps steps(errors_, kBlockSave);

    // Whatever ends the save early takes the unfinished new file away.
    struct Discard {
        FileSystem& files;
        bool committed = false;
        ~Discard() {
            if (committed) return;
            try {
                files.remove(kNewConfigFileName);
            } catch (const IoError&) {
            }
        }
    } discard{files_};

    std::vector<CommaItem> items;
    for (const Field& field : kItems) items.push_back(itemOf(config_, field));
    const std::string line = writeCommaRecord(items);

    std::unique_ptr<File> file;
    StepResult result =
        steps.guarded([&] { file = files_.open(kNewConfigFileName, FileMode::write); });
    if (result == StepResult::leave) return result;
    result = steps.guarded([&] {
        // A retried write starts the new file afresh.
        if (!file) file = files_.open(kNewConfigFileName, FileMode::write);
        std::unique_ptr<File> writing = std::move(file);
        writing->writeLine(line);
        writing->sync();
        writing->close();
    });
    // A write the handler let pass unfinished must not replace the old file.
    if (result != StepResult::done) return result;
    // ORVEK.CFG itself must be writable, as if it were opened for writing.
    result = steps.guarded([&] { files_.open(configFileName, FileMode::append)->close(); });
    if (result == StepResult::leave) return result;
    return steps.guarded([&] {
        files_.rename(kNewConfigFileName, configFileName);
        discard.committed = true;
    });
}

void ConfigurationFile::clearSessionState() {
    NavData& n = nav_;
    for (std::string* text : {&n.currentSentence,      &n.latitude,
                              &n.latitudeHemisphere,   &n.longitude,
                              &n.longitudeHemisphere,  &n.courseTrue,
                              &n.courseTrueLetter,     &n.courseMagnetic,
                              &n.courseMagneticLetter, &n.speedOverGround,
                              &n.waypointLatitude,     &n.waypointLatitudeHemisphere,
                              &n.waypointLongitude,    &n.waypointLongitudeHemisphere,
                              &n.bearingTrue,          &n.bearingTrueLetter,
                              &n.bearingMagnetic,      &n.bearingMagneticLetter,
                              &n.waypointDistance,     &n.waypointDistanceUnits,
                              &n.waypointId,           &n.statusLetter1,
                              &n.statusLetter2,        &n.dataValidity,
                              &n.crossTrackError,      &n.steerDirection,
                              &n.crossTrackUnits,      &n.arrivalFlag,
                              &n.passedFlag,           &n.statusMessage})
        text->clear();
    n.errorFlag = errorFlag::none;

    InputState& input = input_;
    input.captureOn = 0;
    input.simulating = 0;
    input.inputFileName.clear();
    input.replayType = 0;

    NavState& nav = navState_;
    nav.previousWaypointId.clear();
    nav.waypointText.clear();
    nav.logComment.clear();
}

}  // namespace orvek
