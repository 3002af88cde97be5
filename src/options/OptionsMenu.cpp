// Placeholder until the options screen is built.
#include "options/OptionsMenu.h"
namespace orvek {
struct OptionsMenu::Impl {};
OptionsMenu::OptionsMenu(Context&, ConfigurationFile&) {}
OptionsMenu::~OptionsMenu() = default;
void OptionsMenu::optionsMenu() {}
}  // namespace orvek
