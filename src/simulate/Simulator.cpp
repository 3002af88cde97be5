// Placeholder until the simulator is built.
#include "simulate/Simulator.h"
#include "runtime/ControlTransfer.h"
namespace orvek {
struct Simulator::Impl {};
Simulator::Simulator(Context&) {}
Simulator::~Simulator() = default;
void Simulator::simulateDevice() { throw ToMainMenu{}; }
}  // namespace orvek
