// ORVEK.CFG read, saved and read again: whatever the file holds, the busy
// flag ends cleared, no temporary file is left, a saved file reads back to
// the record it was saved from (numbers to their 16 digits), and save ->
// load -> save writes the same bytes again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "FuzzProgram.h"
#include "common/CommaRecord.h"
#include "common/LeadingNumber.h"
#include "common/NumberText.h"

namespace orvek::fuzz {
namespace {

constexpr const char* kNewFile = "ORVEK.CFG.new";

// Loads ORVEK.CFG as at start-up; true when it was read whole.
bool load(FuzzProgram& p) {
    p.parts().configFile.setDefaults();
    p.platform.typeText("\r\r\r\r");  // Enter for any message
    const bool returned = p.run([&] { p.parts().configFile.loadConfiguration(); });
    require(!p.parts().errors.configFileBusy());
    return returned && p.parts().records.nav.errorFlag == 0;
}

std::string save(FuzzProgram& p) {
    ErrorHandling::UnitScope unit(p.parts().errors, Unit::options);
    require(p.run([&] { p.parts().configFile.saveConfiguration(); }));
    require(!p.parts().errors.configFileBusy());
    require(p.parts().records.nav.errorFlag == 0);
    require(!p.platform.fileExists(kNewFile));
    return p.platform.readFile("ORVEK.CFG");
}

// A text item as the writer puts it: a double quote becomes an apostrophe.
std::string asWritten(std::string text) {
    for (char& c : text)
        if (c == '"') c = '\'';
    return text;
}

bool near(double saved, double read) {
    return std::isfinite(read) &&
           std::fabs(saved - read) <=
               std::fabs(saved) * 1e-15 + std::numeric_limits<double>::denorm_min();
}

// b is the record a read back after a save; exact: to the bit.
void compare(const Configuration& a, const Configuration& b, bool exact) {
    for (auto number :
         {&Configuration::loranSource, &Configuration::gpsSource, &Configuration::comPortNumber,
          &Configuration::lossOfDataTimer, &Configuration::replaySpeed, &Configuration::replayOn,
          &Configuration::redriveOn, &Configuration::startUpFunction, &Configuration::latLonFormat,
          &Configuration::colorDisplay})
        require(exact ? a.*number == b.*number : near(a.*number, b.*number));
    for (auto text : {&Configuration::comOpenString, &Configuration::replayOnText,
                      &Configuration::waypointFileName, &Configuration::vesselName})
        require(asWritten(a.*text) == b.*text);
    for (auto colour : {&Configuration::locationColor, &Configuration::waypointColor,
                        &Configuration::autopilotColor})
        require(a.*colour == b.*colour);
}

// The saved line: 17 items, each number item a number text that reads back
// as a finite number written the same way again (never Inf or NaN).
void requireNumbersReadBack(const std::string& saved) {
    require(saved.size() >= 2 && saved.compare(saved.size() - 2, 2, "\r\n") == 0);
    CommaRecordReader items(saved);
    for (int n = 1; n <= 17; ++n) {
        const std::optional<std::string> item = items.nextItem();
        require(item.has_value());
        if (n == 4 || n == 8 || n == 10 || n == 14) continue;
        const double value = leadingNumber(*item);
        require(std::isfinite(value) && numberTextBare(value) == *item);
    }
    require(!items.nextItem());
}

}  // namespace
}  // namespace orvek::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvek::fuzz;
    FuzzProgram p;
    p.platform.writeFile("ORVEK.CFG", std::string(reinterpret_cast<const char*>(data), size));
    if (!load(p)) return 0;
    const orvek::Configuration first = p.parts().records.config;
    for (double number : {first.replaySpeed, first.lossOfDataTimer}) require(std::isfinite(number));

    const std::string saved = save(p);
    requireNumbersReadBack(saved);
    require(load(p));
    const orvek::Configuration second = p.parts().records.config;
    compare(first, second, false);

    require(save(p) == saved);
    require(load(p));
    compare(second, p.parts().records.config, true);
    return 0;
}
