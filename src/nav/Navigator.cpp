// Placeholder until NAV mode is built.
#include "nav/Navigator.h"
#include "runtime/ControlTransfer.h"
namespace orvek {
struct Navigator::Impl {};
Navigator::Navigator(Context&) {}
Navigator::~Navigator() = default;
void Navigator::navigate() { throw ToMainMenu{}; }
}  // namespace orvek
