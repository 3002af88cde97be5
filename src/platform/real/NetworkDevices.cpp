#include "platform/real/NetworkDevices.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/GpsdReportFilter.h"

namespace orvek {

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kGpsdAnswerMs = 3000;
constexpr std::size_t kChunk = 4096;
constexpr int kChunksPerCall = 16;

[[noreturn]] void unavailable(const std::string& reason) {
    throw IoError{code::deviceUnavailable, {}, reason};
}

struct AddressList {
    addrinfo* list = nullptr;
    ~AddressList() {
        if (list) freeaddrinfo(list);
    }
};

// Resolves the host (empty: every address) for the socket type.
void resolve(const PortAddress& a, int type, bool passive, AddressList& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    const int rc =
        getaddrinfo(a.host.empty() ? nullptr : a.host.c_str(), a.port.c_str(), &hints, &out.list);
    if (rc != 0) unavailable("cannot resolve " + a.host + ": " + gai_strerror(rc));
}

int socketFor(const addrinfo& ai) {
    return ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string errnoReason(int err) {
    if (err == ECONNREFUSED) return "connection refused";
    if (err == EACCES) return "permission denied";
    if (err == EADDRINUSE) return "address in use";
    std::string text = std::strerror(err);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// 0 once the connection of the socket stands, EINPROGRESS while it is
// under way after the timeout (milliseconds), else why it failed.
int connectResult(int fd, int timeoutMs) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0) return errno;
    if (ready == 0) return EINPROGRESS;
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err == 0) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return err;
}

// Connects to the first address that answers within the timeout (0: does
// not wait; a connection still under way is left in `pending`). The
// descriptor, or -1 and the reason.
int connectTcp(const PortAddress& a, int timeoutMs, std::string& reason, int& pending) {
    AddressList addresses;
    resolve(a, SOCK_STREAM, false, addresses);
    reason = "no address";
    for (addrinfo* ai = addresses.list; ai; ai = ai->ai_next) {
        int fd = socketFor(*ai);
        if (fd < 0) continue;
        int err = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 ? 0 : errno;
        if (err == EINPROGRESS) err = connectResult(fd, timeoutMs);
        if (err == 0) return fd;
        if (err == EINPROGRESS && timeoutMs == 0) {
            pending = fd;
            reason = "connecting";
            return -1;
        }
        reason = errnoReason(err == EINPROGRESS ? ETIMEDOUT : err);
        closeFd(fd);
    }
    return -1;
}

// Bytes for a peer that could not take them yet.
struct Peer {
    int fd = -1;
    std::string queue;

    // Sends what it can now, keeps the rest; false when the peer is lost or
    // owes too much.
    bool push(std::string_view bytes) {
        if (!flush()) return false;
        if (queue.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
            if (n > 0) bytes.remove_prefix(std::size_t(n));
        }
        queue.append(bytes);
        return queue.size() <= kPeerQueueLimit;
    }
    bool flush() {
        while (!queue.empty()) {
            const ssize_t n = ::send(fd, queue.data(), queue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                queue.erase(0, std::size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        return true;
    }
    short events(bool reading) const {
        return short((reading ? POLLIN : 0) | (queue.empty() ? 0 : POLLOUT));
    }
};

// Reads what is there; false at the end of the stream or on an error.
bool readAvailable(int fd, std::string& into) {
    char chunk[kChunk];
    for (int i = 0; i < kChunksPerCall; ++i) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            into.append(chunk, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// tcp:// and gpsd://. The connection is kept while the port is closed (a
// server that serves one client is not lost by F5 or F8); what came in
// meanwhile is thrown away when the port opens again.
class TcpDevice : public PortDevice {
  public:
    explicit TcpDevice(PortAddress address) : address_(std::move(address)) {}
    ~TcpDevice() override {
        closeFd(peer_.fd);
        closeFd(connecting_);
    }
    TcpDevice(const TcpDevice&) = delete;
    TcpDevice& operator=(const TcpDevice&) = delete;

    void open(const PortSettings&, PortDirection direction) override {
        const bool gpsd = address_.kind == PortKind::gpsd;
        if (gpsd && direction == PortDirection::output) unavailable("gpsd can only be read");
        direction_ = direction;
        if (peer_.fd >= 0) {
            std::string stale;
            if (readAvailable(peer_.fd, stale)) {
                open_ = true;
                return;
            }
            closeFd(peer_.fd);
        }
        closeFd(connecting_);
        std::string reason;
        const int fd = connectTcp(address_, kConnectTimeoutMs, reason, connecting_);
        if (fd < 0) {
            if (gpsd) unavailable("no gpsd answering on " + hostAndPort(address_));
            unavailable(reason + " (" + hostAndPort(address_) + ")");
        }
        established(fd);
    }
    // While the program waits: a connection is started, and looked at again
    // at the next attempt, never waited for.
    void reopen(const PortSettings&, PortDirection direction) override {
        direction_ = direction;
        std::string reason = "connecting";
        int fd = -1;
        if (connecting_ < 0) {
            fd = connectTcp(address_, 0, reason, connecting_);
        } else if (const int err = connectResult(connecting_, 0); err != EINPROGRESS) {
            fd = std::exchange(connecting_, -1);
            if (err != 0) {
                reason = errnoReason(err);
                closeFd(fd);
            }
        }
        if (fd < 0) unavailable(reason);
        // A gpsd that was there before is taken at its word: waiting for its
        // greeting here would hold up the whole program.
        established(fd, false);
    }
    void close() override { open_ = false; }
    Receipt receive(ReceiveBuffer& buffer) override {
        if (!open_ || peer_.fd < 0 || direction_ != PortDirection::input) return Receipt::nothing;
        std::string bytes;
        const bool alive = readAvailable(peer_.fd, bytes);
        if (address_.kind == PortKind::gpsd) bytes = filter_.pass(bytes);
        buffer.append(bytes);
        if (!alive) {
            closeFd(peer_.fd);
            open_ = false;
            return Receipt::failed;
        }
        return bytes.empty() ? Receipt::nothing : Receipt::bytes;
    }
    void send(std::string_view bytes) override {
        if (peer_.push(bytes)) return;
        closeFd(peer_.fd);
        open_ = false;
        throw IoError{code::deviceIoError};
    }
    void watch(std::vector<pollfd>& fds) const override {
        if (open_ && peer_.fd >= 0)
            fds.push_back({peer_.fd, peer_.events(direction_ == PortDirection::input), 0});
    }
    bool serve(std::span<const pollfd> fds) override {
        if (fds.empty() || peer_.fd < 0) return false;
        const bool hungUp = (fds[0].revents & (POLLERR | POLLNVAL)) ||
                            ((fds[0].revents & POLLHUP) && direction_ == PortDirection::output);
        if (!hungUp && peer_.flush()) return false;
        closeFd(peer_.fd);
        open_ = false;
        return true;
    }

  private:
    void established(int fd, bool awaitGreeting = true) {
        peer_ = Peer{fd, {}};
        filter_ = GpsdReportFilter{};
        if (address_.kind == PortKind::gpsd) startWatch(awaitGreeting);
        open_ = true;
    }
    // Asks gpsd for the raw NMEA; at the first open it also waits for the
    // greeting, which tells a gpsd from whatever else may listen on the port.
    void startWatch(bool awaitGreeting) {
        std::string watch = R"(?WATCH={"enable":true,"raw":1)";
        if (!address_.device.empty()) watch += R"(,"device":")" + address_.device + "\"";
        watch += "}\n";
        const bool sent = peer_.push(watch);
        if (!awaitGreeting) return;
        std::string greeting;
        pollfd p{peer_.fd, POLLIN, 0};
        if (sent)
            while (greeting.empty() && ::poll(&p, 1, kGpsdAnswerMs) > 0)
                if (!readAvailable(peer_.fd, greeting)) break;
        if (greeting.empty() || greeting.front() != '{') {
            closeFd(peer_.fd);
            unavailable("no gpsd answering on " + hostAndPort(address_));
        }
        filter_.pass(greeting);
    }

    PortAddress address_;
    Peer peer_;
    GpsdReportFilter filter_;
    int connecting_ = -1;  // a connection under way
    PortDirection direction_ = PortDirection::input;
    bool open_ = false;
};

// udp://: bound and receiving for input, sending to the address for output.
class UdpDevice : public PortDevice {
  public:
    explicit UdpDevice(PortAddress address) : address_(std::move(address)) {}
    ~UdpDevice() override { closeFd(fd_); }
    UdpDevice(const UdpDevice&) = delete;
    UdpDevice& operator=(const UdpDevice&) = delete;

    void open(const PortSettings&, PortDirection direction) override {
        const bool input = direction == PortDirection::input;
        if (!input && address_.host.empty()) unavailable("no address to send to");
        AddressList addresses;
        resolve(address_, SOCK_DGRAM, input, addresses);
        std::string reason = "no address";
        for (addrinfo* ai = addresses.list; ai; ai = ai->ai_next) {
            int fd = socketFor(*ai);
            if (fd < 0) continue;
            int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
            const int rc = input ? ::bind(fd, ai->ai_addr, ai->ai_addrlen)
                                 : ::connect(fd, ai->ai_addr, ai->ai_addrlen);
            if (rc == 0) {
                fd_ = fd;
                input_ = input;
                return;
            }
            reason = errnoReason(errno);
            closeFd(fd);
        }
        unavailable(reason + " (" + hostAndPort(address_) + ")");
    }
    void close() override { closeFd(fd_); }
    // Each datagram joins the stream as if it had come down a serial line;
    // one that does not end its last line gets a CR.
    Receipt receive(ReceiveBuffer& buffer) override {
        if (fd_ < 0 || !input_) return Receipt::nothing;
        Receipt receipt = Receipt::nothing;
        char datagram[65536];
        for (int i = 0; i < kChunksPerCall; ++i) {
            const ssize_t n = ::recv(fd_, datagram, sizeof datagram, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // an empty datagram or nothing more
            std::string_view bytes(datagram, std::size_t(n));
            buffer.append(bytes);
            if (bytes.back() != '\r' && bytes.back() != '\n') buffer.append("\r");
            receipt = Receipt::bytes;
        }
        return receipt;
    }
    // A datagram that cannot go at once is lost, as on a busy radio link.
    void send(std::string_view bytes) override {
        if (fd_ >= 0) (void)::send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    void watch(std::vector<pollfd>& fds) const override {
        if (fd_ >= 0 && input_) fds.push_back({fd_, POLLIN, 0});
    }
    bool serve(std::span<const pollfd>) override { return false; }

  private:
    PortAddress address_;
    int fd_ = -1;
    bool input_ = true;
};

// tcp-listen://: a server that keeps its socket and its clients for the
// whole run, so that F5, F8 or the menu disconnect no chart plotter. Input
// is what the clients send, merged line by line; output goes to them all.
class TcpServerDevice : public PortDevice {
  public:
    explicit TcpServerDevice(PortAddress address) : address_(std::move(address)) {}
    ~TcpServerDevice() override {
        for (auto& c : clients_) closeFd(c.peer.fd);
        closeFd(listener_);
    }
    TcpServerDevice(const TcpServerDevice&) = delete;
    TcpServerDevice& operator=(const TcpServerDevice&) = delete;

    void open(const PortSettings&, PortDirection direction) override {
        if (listener_ < 0) listen();
        direction_ = direction;
        open_ = true;
        merged_.clear();
        for (auto& c : clients_) c.partial.clear();
    }
    void close() override { open_ = false; }
    Receipt receive(ReceiveBuffer& buffer) override {
        if (!open_ || merged_.empty()) return Receipt::nothing;
        buffer.append(merged_);
        merged_.clear();
        return Receipt::bytes;
    }
    void send(std::string_view bytes) override {
        for (auto& c : clients_)
            if (c.peer.fd >= 0 && !c.peer.push(bytes)) closeFd(c.peer.fd);
        std::erase_if(clients_, [](const Client& c) { return c.peer.fd < 0; });
    }
    void watch(std::vector<pollfd>& fds) const override {
        if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
        for (const auto& c : clients_) fds.push_back({c.peer.fd, c.peer.events(true), 0});
    }
    bool serve(std::span<const pollfd> fds) override {
        for (std::size_t i = 1; i < fds.size() && i <= clients_.size(); ++i) {
            Client& c = clients_[i - 1];
            if (!fds[i].revents) continue;
            std::string bytes;
            const bool alive = readAvailable(c.peer.fd, bytes) && c.peer.flush();
            if (open_ && direction_ == PortDirection::input) merge(c, bytes);
            if (!alive) closeFd(c.peer.fd);
        }
        std::erase_if(clients_, [](const Client& c) { return c.peer.fd < 0; });
        if (!fds.empty() && (fds[0].revents & POLLIN)) accept();
        return false;
    }

  private:
    struct Client {
        Peer peer;
        std::string partial;  // the start of a line not yet ended
    };

    void listen() {
        AddressList addresses;
        resolve(address_, SOCK_STREAM, true, addresses);
        std::string reason = "no address";
        for (addrinfo* ai = addresses.list; ai; ai = ai->ai_next) {
            int fd = socketFor(*ai);
            if (fd < 0) continue;
            int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            if (::bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd, 16) == 0) {
                listener_ = fd;
                return;
            }
            reason = errnoReason(errno);
            closeFd(fd);
        }
        unavailable(reason + " (" + hostAndPort(address_) + ")");
    }
    void accept() {
        for (;;) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            if (clients_.size() >= kMaxServerClients) {
                ::close(fd);
                continue;
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            clients_.push_back(Client{Peer{fd, {}}, {}});
        }
    }
    // Whole lines only, so that two clients' lines never mix.
    void merge(Client& c, const std::string& bytes) {
        c.partial += bytes;
        const auto cr = c.partial.rfind('\r');
        if (cr == std::string::npos) return;
        merged_.append(c.partial, 0, cr + 1);
        c.partial.erase(0, cr + 1);
    }

    PortAddress address_;
    int listener_ = -1;
    std::vector<Client> clients_;
    std::string merged_;
    PortDirection direction_ = PortDirection::output;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<PortDevice> makeNetworkDevice(const PortAddress& address) {
    switch (address.kind) {
        case PortKind::tcp:
        case PortKind::gpsd:
            return std::make_unique<TcpDevice>(address);
        case PortKind::udp:
            return std::make_unique<UdpDevice>(address);
        case PortKind::tcpListen:
            return std::make_unique<TcpServerDevice>(address);
        case PortKind::device:
            break;
    }
    return nullptr;
}

}  // namespace orvek
