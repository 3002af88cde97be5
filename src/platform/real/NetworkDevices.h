#pragma once
// The network forms of a COM port: a TCP connection (also to gpsd), UDP
// datagrams and a TCP server. Every socket is non-blocking; output never
// waits for a peer, and a connection is made without the program waiting.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/PortAddress.h"
#include "platform/real/PortDevice.h"

namespace orvek {

// The bytes a stalled peer may owe before it is given up.
inline constexpr std::size_t kPeerQueueLimit = 64 * 1024;
// Clients a TCP server serves at once; one more is accepted and closed.
inline constexpr std::size_t kMaxServerClients = 16;

std::unique_ptr<PortDevice> makeNetworkDevice(const PortAddress& address);

// The order in which a connection tries the addresses of a name, given
// their families in the resolver's order: the preferred family (the one
// that worked last; else that of the resolver's first) first, then the
// families taking turns (RFC 8305). Indexes into `families`.
std::vector<std::size_t> connectionOrder(const std::vector<int>& families, int preferredFamily);

}  // namespace orvek
