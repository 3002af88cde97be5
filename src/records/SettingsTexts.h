#pragma once
// The texts the current-settings screen shows for the settings that have
// named values. Each keeps its last text while its setting holds an
// unnamed value; a restart empties them with every other record.
#include <string>

namespace orvek {

struct SettingsTexts {
    std::string sourceText;
    std::string redriveText;
    std::string startUpText;
    std::string latLonText;
};

}  // namespace orvek
