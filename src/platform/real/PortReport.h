#pragma once
// orvek --ports: what COM1 and COM2 are mapped to and whether they open.
#include <ostream>
#include <string>

namespace orvek {

// Opens COM1 for input and COM2 for output, as NAV with redrive does, and
// says how it went; 0 when both opened, 1 otherwise. No terminal is used.
int reportPorts(const std::string& com1, const std::string& com2, std::ostream& out);

}  // namespace orvek
