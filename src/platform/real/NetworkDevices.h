#pragma once
// The network forms of a COM port: a TCP connection (also to gpsd), UDP
// datagrams and a TCP server. Every socket is non-blocking; output never
// waits for a peer.
#include <memory>

#include "platform/PortAddress.h"
#include "platform/real/PortDevice.h"

namespace orvek {

// The bytes a stalled peer may owe before it is given up.
inline constexpr std::size_t kPeerQueueLimit = 64 * 1024;
// Clients a TCP server serves at once; one more is accepted and closed.
inline constexpr std::size_t kMaxServerClients = 16;

std::unique_ptr<PortDevice> makeNetworkDevice(const PortAddress& address);

}  // namespace orvek
