// Placeholder until the dump is built.
#include "dump/Dump.h"
namespace orvek {
struct Dump::Impl {};
Dump::Dump(Context&) {}
Dump::~Dump() = default;
void Dump::dumpAndCapture() {}
}  // namespace orvek
