#include "platform/real/NetworkDevices.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/GpsdReportFilter.h"
#include "platform/NetworkLineEnds.h"

namespace orvek {

namespace {

// Happy Eyeballs (RFC 8305): the next address is tried when the one before
// has not answered within the attempt delay; each gets its own deadline.
constexpr double kAttemptDelay = 0.25;
constexpr double kAddressDeadline = 2.0;
constexpr double kGpsdAnswer = 3.0;
constexpr std::size_t kChunk = 4096;
constexpr int kChunksPerCall = 16;
// A peer that vanished without a word is noticed within about 20 s: probes
// after 5 s of silence, every 2 s, 3 unanswered ones end it; data that is
// not acknowledged for 20 s ends it too.
constexpr int kKeepIdleSeconds = 5;
constexpr int kKeepIntervalSeconds = 2;
constexpr int kKeepProbes = 3;
constexpr unsigned kUserTimeoutMs = 20000;

[[noreturn]] void unavailable(const std::string& reason) {
    throw IoError{code::deviceUnavailable, {}, reason};
}

int socketFor(int family, int type) {
    return ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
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

// Every TCP connection notices a peer that is gone without a FIN or RST.
void keepAlive(int fd) {
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUserTimeoutMs, sizeof kUserTimeoutMs);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
};

// "ADDRESS:PORT", an IPv6 address in brackets.
std::string endpointText(const Endpoint& e) {
    char host[NI_MAXHOST] = "";
    char port[NI_MAXSERV] = "";
    getnameinfo(reinterpret_cast<const sockaddr*>(&e.address), e.length, host, sizeof host, port,
                sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
    return e.family == AF_INET6 ? "[" + std::string(host) + "]:" + port
                                : std::string(host) + ":" + port;
}

// getaddrinfo for the socket type, any family; the caller frees the list.
int addressesOf(const char* host, const std::string& port, int type, int flags, addrinfo*& list) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    hints.ai_flags = flags;
    return getaddrinfo(host, port.c_str(), &hints, &list);
}

// The addresses of a host name, looked up on a thread of its own so that a
// resolver that never answers holds nothing else; the answer wakes the
// program's wait through a descriptor. A numeric address, or none (every
// address of this machine, for a socket that binds), needs no lookup.
class Lookup {
  public:
    void start(const PortAddress& a, int type = SOCK_STREAM, bool passive = false) {
        auto job = std::make_shared<Job>();
        const int flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
        addrinfo* list = nullptr;
        const int rc = addressesOf(a.host.empty() ? nullptr : a.host.c_str(), a.port, type,
                                   flags | AI_NUMERICHOST, list);
        job_ = job;
        if (rc != EAI_NONAME) return job->finish(rc, list);
        job->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (job->wake < 0) return job->finish(EAI_SYSTEM, nullptr);
        try {
            std::thread([job, host = a.host, port = a.port, type, flags] {
                addrinfo* list = nullptr;
                const int rc = addressesOf(host.c_str(), port, type, flags, list);
                job->finish(rc, list);
            }).detach();
        } catch (const std::system_error&) {
            // No thread: the answer is in at once, and the wait must hear it.
            job->finish(EAI_SYSTEM, nullptr);
        }
    }
    bool active() const { return job_ != nullptr; }
    // Its descriptor, readable once the answer is in, when there is a
    // lookup thread.
    void watch(std::vector<pollfd>& fds) const {
        if (job_ && job_->wake >= 0) fds.push_back({job_->wake, POLLIN, 0});
    }
    // The addresses, or the resolver's reason; nothing while it works.
    std::optional<std::variant<std::vector<Endpoint>, std::string>> take() {
        if (!job_) return std::nullopt;
        std::lock_guard guard(job_->lock);
        if (!job_->done) return std::nullopt;
        std::variant<std::vector<Endpoint>, std::string> answer = job_->endpoints;
        if (job_->rc != 0) answer = std::string(gai_strerror(job_->rc));
        job_.reset();
        return answer;
    }
    // A lookup still under way finishes on its own; its answer is not wanted.
    void abandon() { job_.reset(); }

  private:
    struct Job {
        std::mutex lock;
        bool done = false;
        int rc = 0;
        std::vector<Endpoint> endpoints;
        int wake = -1;
        Job() = default;
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        ~Job() { closeFd(wake); }
        // Takes the list; wakes the wait when there is a lookup thread.
        void finish(int result, addrinfo* list) {
            std::vector<Endpoint> found;
            for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
                if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
                Endpoint e;
                std::memcpy(&e.address, ai->ai_addr, ai->ai_addrlen);
                e.length = ai->ai_addrlen;
                e.family = ai->ai_family;
                found.push_back(e);
            }
            if (list) freeaddrinfo(list);
            {
                std::lock_guard guard(lock);
                rc = result == 0 && found.empty() ? EAI_NONAME : result;
                endpoints = std::move(found);
                done = true;
            }
            if (wake < 0) return;
            const std::uint64_t one = 1;
            (void)!::write(wake, &one, sizeof one);
        }
    };
    std::shared_ptr<Job> job_;
};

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

// tcp:// and gpsd://: one connection, made in the background. A name is
// looked up afresh for every attempt; its addresses are tried in turn
// (the family that worked last first), a gpsd must greet before it counts.
// The connection is kept while the port is closed (a server that serves
// one client is not lost by F5 or F8); what came in meanwhile is thrown
// away when the port opens again.
class TcpDevice : public PortDevice {
  public:
    explicit TcpDevice(PortAddress address) : address_(std::move(address)) {}
    ~TcpDevice() override { reset(); }
    TcpDevice(const TcpDevice&) = delete;
    TcpDevice& operator=(const TcpDevice&) = delete;

    void open(const PortSettings&, PortDirection direction) override {
        if (gpsd() && direction == PortDirection::output) unavailable("gpsd can only be read");
        start(direction, true);
    }
    // While the program waits: as open, and an attempt that fails later is
    // the port still being down, not news.
    void reopen(const PortSettings&, PortDirection direction) override { start(direction, false); }
    void close() override { open_ = false; }
    Receipt receive(ReceiveBuffer& buffer) override {
        advance(monotonicSeconds());
        if (!open_) return Receipt::nothing;
        if (failed_) {
            failed_ = false;
            return Receipt::failed;
        }
        if (!pending_.empty()) {
            buffer.append(pending_);
            pending_.clear();
            return Receipt::bytes;
        }
        if (stage_ != Stage::connected || direction_ != PortDirection::input)
            return Receipt::nothing;
        std::string raw;
        const bool alive = readAvailable(peer_.fd, raw);
        std::string bytes = take(raw);
        if (!alive) lost("connection lost");
        // Bytes that came with the end are delivered first, so that the
        // connection counts as having worked; the end is reported next.
        if (bytes.empty()) return failed_ ? (failed_ = false, Receipt::failed) : Receipt::nothing;
        buffer.append(bytes);
        return Receipt::bytes;
    }
    void send(std::string_view bytes) override {
        // Not yet connected: lost, as while a device is gone.
        if (stage_ != Stage::connected) return;
        if (peer_.push(bytes)) return;
        lost("connection lost");
        failed_ = false;
        throw IoError{code::deviceIoError};
    }
    void watch(std::vector<pollfd>& fds) const override {
        switch (stage_) {
            case Stage::idle:
                break;
            case Stage::resolving:
                lookup_.watch(fds);
                break;
            case Stage::connecting:
                for (const auto& a : attempts_) fds.push_back({a.fd, POLLOUT, 0});
                break;
            case Stage::greeting:
                fds.push_back({peer_.fd, POLLIN, 0});
                break;
            case Stage::connected:
                if (open_)
                    fds.push_back({peer_.fd, peer_.events(direction_ == PortDirection::input), 0});
                break;
        }
    }
    bool serve(std::span<const pollfd> fds) override {
        const double now = monotonicSeconds();
        if (stage_ == Stage::connecting) {
            for (const pollfd& p : fds)
                if (p.revents) finishAttempt(p.fd, now);
        } else if (stage_ == Stage::greeting) {
            if (!fds.empty() && fds[0].revents) readGreeting();
        } else if (stage_ == Stage::connected && open_ && !fds.empty() && fds[0].fd == peer_.fd) {
            const bool hungUp = (fds[0].revents & (POLLERR | POLLNVAL)) ||
                                ((fds[0].revents & POLLHUP) && direction_ == PortDirection::output);
            if (hungUp || !peer_.flush()) lost("connection lost");
        }
        advance(now);
        // An input port hears of a failure from receive, after the bytes.
        if (!failed_ || !open_ || direction_ == PortDirection::input) return false;
        failed_ = false;
        return true;
    }
    std::optional<double> due() const override {
        if (failed_ && open_ && direction_ == PortDirection::input) return 0.0;
        if (stage_ == Stage::greeting) return greetingDeadline_;
        if (stage_ != Stage::connecting) return std::nullopt;
        std::optional<double> next;
        if (next_ < endpoints_.size()) next = nextStartAt_;
        for (const auto& a : attempts_)
            if (!next || a.deadline < *next) next = a.deadline;
        return next;
    }
    bool settling() const override {
        return stage_ == Stage::resolving || stage_ == Stage::connecting ||
               stage_ == Stage::greeting;
    }
    std::string awaited() const override {
        switch (stage_) {
            case Stage::resolving:
                return "cannot resolve " + address_.host;
            case Stage::connecting:
                return hostAndPort(address_);
            case Stage::greeting:
                return where();
            default:
                return {};
        }
    }
    std::string answeredBy() const override {
        return stage_ == Stage::connected ? answered_ : std::string{};
    }
    std::string takeOpenFailure() override { return std::exchange(openFailure_, {}); }
    void dropIfSilent(double seconds) override {
        const double now = monotonicSeconds();
        if (stage_ != Stage::connected || now - lastDelivery_ < seconds) return;
        reset();
        try {
            begin(now);
        } catch (const IoError&) {
            reset();  // tried again at the next opening
        }
    }

  private:
    enum class Stage { idle, resolving, connecting, greeting, connected };
    struct Attempt {
        int fd;
        double deadline;
        std::size_t endpoint;
    };

    bool gpsd() const { return address_.kind == PortKind::gpsd; }
    std::string where() const {
        return gpsd() ? "no gpsd answering on " + hostAndPort(address_) : hostAndPort(address_);
    }
    // Why no address took the connection.
    std::string unanswered() const {
        return gpsd() ? where() : reason_ + " (" + hostAndPort(address_) + ")";
    }

    void start(PortDirection direction, bool first) {
        direction_ = direction;
        open_ = true;
        failed_ = false;
        openFailure_.clear();
        pending_.clear();
        firstAttempt_ = first;
        if (first) carryLineFeed_ = false;
        if (stage_ == Stage::connected) {
            std::string stale;
            if (readAvailable(peer_.fd, stale)) return;
            reset();
        }
        if (stage_ == Stage::idle) begin(monotonicSeconds());
    }
    // A new attempt. IoError 68 when it fails at once (a refusal on this
    // machine, a numeric address that is none).
    void begin(double now) {
        reset();
        stage_ = Stage::resolving;
        lookup_.start(address_);
        advance(now);
        if (stage_ != Stage::idle || !failed_) return;
        failed_ = false;
        openFailure_.clear();
        unavailable(unanswered());
    }
    void advance(double now) {
        if (stage_ == Stage::resolving) {
            auto answer = lookup_.take();
            if (!answer) return;
            if (auto* why = std::get_if<std::string>(&*answer))
                return fail("cannot resolve " + address_.host + ": " + *why);
            endpoints_ = std::move(std::get<std::vector<Endpoint>>(*answer));
            order();
            next_ = 0;
            reason_ = "no address";
            stage_ = Stage::connecting;
            startNext(now);
        }
        if (stage_ == Stage::connecting) {
            std::erase_if(attempts_, [&](Attempt& a) {
                if (a.deadline > now) return false;
                reason_ = errnoReason(ETIMEDOUT);
                closeFd(a.fd);
                return true;
            });
            while (stage_ == Stage::connecting && next_ < endpoints_.size() &&
                   (attempts_.empty() || now >= nextStartAt_))
                startNext(now);
            if (stage_ == Stage::connecting && attempts_.empty() && next_ >= endpoints_.size())
                fail(unanswered());
        }
        if (stage_ == Stage::greeting && now >= greetingDeadline_) fail(where());
    }
    // The addresses in the order of RFC 8305: the family that worked last
    // (else the resolver's first) first, then the families taking turns.
    void order() {
        std::vector<int> families;
        for (const auto& e : endpoints_) families.push_back(e.family);
        std::vector<Endpoint> ordered;
        for (std::size_t i : connectionOrder(families, preferredFamily_))
            ordered.push_back(endpoints_[i]);
        endpoints_ = std::move(ordered);
    }
    void startNext(double now) {
        while (next_ < endpoints_.size()) {
            const std::size_t i = next_++;
            const Endpoint& e = endpoints_[i];
            int fd = socketFor(e.family, SOCK_STREAM);
            if (fd < 0) {
                reason_ = errnoReason(errno);
                continue;
            }
            keepAlive(fd);
            const int err =
                ::connect(fd, reinterpret_cast<const sockaddr*>(&e.address), e.length) == 0 ? 0
                                                                                            : errno;
            if (err == 0) return won(fd, i, now);
            if (err == EINPROGRESS) {
                attempts_.push_back({fd, now + kAddressDeadline, i});
                nextStartAt_ = now + kAttemptDelay;
                return;
            }
            reason_ = errnoReason(err);
            closeFd(fd);
        }
    }
    void finishAttempt(int fd, double now) {
        const auto it = std::find_if(attempts_.begin(), attempts_.end(),
                                     [&](const Attempt& a) { return a.fd == fd; });
        if (it == attempts_.end()) return;
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        const Attempt attempt = *it;
        attempts_.erase(it);
        if (err == 0) return won(attempt.fd, attempt.endpoint, now);
        reason_ = errnoReason(err);
        ::close(attempt.fd);
        // The next address at once rather than after the delay.
        nextStartAt_ = now;
    }
    void won(int fd, std::size_t endpoint, double now) {
        for (auto& a : attempts_) closeFd(a.fd);
        attempts_.clear();
        peer_ = Peer{fd, {}};
        preferredFamily_ = endpoints_[endpoint].family;
        answered_ = endpointText(endpoints_[endpoint]);
        lastDelivery_ = now;
        filter_ = GpsdReportFilter{};
        lineEnds_ = NetworkLineEnds{};
        if (!gpsd()) {
            established();
            return;
        }
        // Asks gpsd for the raw NMEA; its greeting tells a gpsd from whatever
        // else may listen on the port.
        std::string watch = R"(?WATCH={"enable":true,"raw":1)";
        if (!address_.device.empty()) watch += R"(,"device":")" + address_.device + "\"";
        watch += "}\n";
        if (!peer_.push(watch)) return fail(where());
        greeting_.clear();
        greetingDeadline_ = now + kGpsdAnswer;
        stage_ = Stage::greeting;
    }
    void readGreeting() {
        const bool alive = readAvailable(peer_.fd, greeting_);
        const auto first = greeting_.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) {
            if (!alive) fail(where());
            return;
        }
        if (greeting_[first] != '{') return fail(where());
        lastDelivery_ = monotonicSeconds();
        const std::string rest = std::exchange(greeting_, {});
        established();
        pending_ = take(rest);
        if (!alive) lost("connection lost");
    }
    void established() {
        stage_ = Stage::connected;
        firstAttempt_ = false;
    }
    // What a read brought, as the reader is to see it.
    std::string take(const std::string& raw) {
        if (raw.empty()) return {};
        lastDelivery_ = monotonicSeconds();
        std::string out;
        // The line feed of the last line before a drop was thrown away with
        // what the port held; the next line begins with it all the same.
        if (carryLineFeed_) out += '\n';
        lineEnds_.convert(gpsd() ? filter_.pass(raw) : raw, out);
        if (out.size() == std::size_t(carryLineFeed_)) return {};
        carryLineFeed_ = false;
        endedLine_ = out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0;
        return out;
    }
    // The attempt, or the connection, is over.
    void fail(const std::string& reason) {
        if (firstAttempt_) openFailure_ = reason;
        reset();
        failed_ = true;
    }
    void lost(const std::string& reason) {
        firstAttempt_ = false;
        carryLineFeed_ = endedLine_;
        fail(reason);
    }
    void reset() {
        lookup_.abandon();
        for (auto& a : attempts_) closeFd(a.fd);
        attempts_.clear();
        closeFd(peer_.fd);
        peer_.queue.clear();
        stage_ = Stage::idle;
    }

    PortAddress address_;
    Stage stage_ = Stage::idle;
    Lookup lookup_;
    std::vector<Endpoint> endpoints_;
    std::size_t next_ = 0;
    std::vector<Attempt> attempts_;
    double nextStartAt_ = 0;
    int preferredFamily_ = AF_UNSPEC;
    std::string reason_;
    std::string answered_;
    Peer peer_;
    std::string greeting_;
    double greetingDeadline_ = 0;
    double lastDelivery_ = 0;
    std::string pending_;  // bytes that came with the greeting
    GpsdReportFilter filter_;
    NetworkLineEnds lineEnds_;
    std::string openFailure_;
    PortDirection direction_ = PortDirection::input;
    bool open_ = false;
    bool failed_ = false;         // to be reported to the port
    bool firstAttempt_ = false;   // the attempt open() started, until it stands
    bool endedLine_ = false;      // what was delivered last ended in CR LF
    bool carryLineFeed_ = false;  // the next connection's first line gets it
};

// udp:// and tcp-listen://: a socket bound (for UDP output: connected) to
// the port's address. A numeric address, or none, is taken at once, and
// what is wrong with it is told at once, as of a missing device. A name is
// looked up in the background; until its answer is in the port is one
// without data, and a name that does not resolve, or an answer that cannot
// be bound, is told later as a connection that never stood.
class BoundDevice : public PortDevice {
  public:
    std::optional<double> due() const override {
        return failed_ ? std::optional<double>(0.0) : std::nullopt;
    }
    bool settling() const override { return lookup_.active(); }
    std::string awaited() const override {
        return lookup_.active() ? "cannot resolve " + address_.host : std::string{};
    }
    std::string takeOpenFailure() override { return std::exchange(openFailure_, {}); }

  protected:
    BoundDevice(PortAddress address, int type) : address_(std::move(address)), type_(type) {}
    const PortAddress& address() const { return address_; }
    // Makes the socket of the first of the addresses that takes one; the
    // reason in words when none does.
    virtual std::optional<std::string> bind(const std::vector<Endpoint>& endpoints) = 0;
    // The port opens (first: by open, else a reopen while the program waits).
    void opened(bool first) {
        open_ = true;
        failed_ = false;
        openFailure_.clear();
        firstAttempt_ = first;
    }
    // After opened: the socket is made when the answer is in, unless a
    // lookup is still under way. IoError 68 when the address needs no
    // lookup and cannot be bound.
    void lookUp(bool passive) {
        if (lookup_.active()) return;
        lookup_.start(address_, type_, passive);
        advance();
        if (!std::exchange(failed_, false)) return;
        open_ = false;
        openFailure_.clear();
        unavailable(reason_);
    }
    // An answer that comes while the port is closed is not used; the next
    // opening looks the name up again.
    void closed() {
        open_ = false;
        failed_ = false;
    }
    // Binds when the answer is in.
    void advance() {
        auto answer = lookup_.take();
        if (!answer || !open_) return;
        const auto* why = std::get_if<std::string>(&*answer);
        const auto unbound = why ? std::optional("cannot resolve " + address_.host + ": " + *why)
                                 : bind(std::get<std::vector<Endpoint>>(*answer));
        if (!unbound) return;
        reason_ = *unbound;
        if (firstAttempt_) openFailure_ = reason_;
        failed_ = true;
    }
    void watchLookup(std::vector<pollfd>& fds) const { lookup_.watch(fds); }
    // Once: the lookup failed, or its answer could not be bound.
    bool takeFailure() { return std::exchange(failed_, false); }
    bool isOpen() const { return open_; }

  private:
    PortAddress address_;
    int type_;
    Lookup lookup_;
    std::string reason_;
    std::string openFailure_;
    bool open_ = false;
    bool failed_ = false;        // to be reported to the port
    bool firstAttempt_ = false;  // the lookup open() started
};

// udp://: bound and receiving for input, sending to the address for output.
class UdpDevice : public BoundDevice {
  public:
    explicit UdpDevice(PortAddress address) : BoundDevice(std::move(address), SOCK_DGRAM) {}
    ~UdpDevice() override { closeFd(fd_); }
    UdpDevice(const UdpDevice&) = delete;
    UdpDevice& operator=(const UdpDevice&) = delete;

    void open(const PortSettings&, PortDirection direction) override { start(direction, true); }
    void reopen(const PortSettings&, PortDirection direction) override { start(direction, false); }
    void close() override {
        closeFd(fd_);
        closed();
    }
    // Each datagram joins the stream as if it had come down a serial line;
    // one that does not end its last line gets a CR.
    Receipt receive(ReceiveBuffer& buffer) override {
        if (takeFailure()) return Receipt::failed;
        if (fd_ < 0 || !input_) return Receipt::nothing;
        Receipt receipt = Receipt::nothing;
        char datagram[65536];
        for (int i = 0; i < kChunksPerCall; ++i) {
            const ssize_t n = ::recv(fd_, datagram, sizeof datagram, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // an empty datagram or nothing more
            std::string bytes;
            lineEnds_.convert(std::string_view(datagram, std::size_t(n)), bytes);
            if (bytes.back() != '\r' && bytes.back() != '\n') lineEnds_.endLine(bytes);
            buffer.append(bytes);
            receipt = Receipt::bytes;
        }
        return receipt;
    }
    // A datagram that cannot go at once is lost, as on a busy radio link;
    // so is one for an address still being looked up.
    void send(std::string_view bytes) override {
        if (fd_ >= 0) (void)::send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    void watch(std::vector<pollfd>& fds) const override {
        watchLookup(fds);
        if (fd_ >= 0 && input_) fds.push_back({fd_, POLLIN, 0});
    }
    // An input port hears of a failure from receive.
    bool serve(std::span<const pollfd>) override {
        advance();
        return !input_ && takeFailure();
    }

  private:
    void start(PortDirection direction, bool first) {
        closeFd(fd_);
        input_ = direction == PortDirection::input;
        if (!input_ && address().host.empty()) unavailable("no address to send to");
        opened(first);
        lookUp(input_);
    }
    std::optional<std::string> bind(const std::vector<Endpoint>& endpoints) override {
        std::string reason = "no address";
        for (const Endpoint& e : endpoints) {
            int fd = socketFor(e.family, SOCK_DGRAM);
            if (fd < 0) continue;
            int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
            const auto* to = reinterpret_cast<const sockaddr*>(&e.address);
            const int rc = input_ ? ::bind(fd, to, e.length) : ::connect(fd, to, e.length);
            if (rc == 0) {
                fd_ = fd;
                return std::nullopt;
            }
            reason = errnoReason(errno);
            closeFd(fd);
        }
        return reason + " (" + hostAndPort(address()) + ")";
    }

    int fd_ = -1;
    bool input_ = true;
    NetworkLineEnds lineEnds_;
};

// tcp-listen://: a server that keeps its socket and its clients for the
// whole run, so that F5, F8 or the menu disconnect no chart plotter. Input
// is what the clients send, merged line by line; output goes to them all.
class TcpServerDevice : public BoundDevice {
  public:
    explicit TcpServerDevice(PortAddress address) : BoundDevice(std::move(address), SOCK_STREAM) {}
    ~TcpServerDevice() override {
        for (auto& c : clients_) closeFd(c.peer.fd);
        closeFd(listener_);
    }
    TcpServerDevice(const TcpServerDevice&) = delete;
    TcpServerDevice& operator=(const TcpServerDevice&) = delete;

    void open(const PortSettings& settings, PortDirection direction) override {
        start(settings, direction, true);
    }
    void reopen(const PortSettings& settings, PortDirection direction) override {
        start(settings, direction, false);
    }
    void close() override { closed(); }
    Receipt receive(ReceiveBuffer& buffer) override {
        if (takeFailure()) return Receipt::failed;
        if (std::exchange(overrun_, false) && isOpen()) buffer.noteOverrun();
        if (!isOpen() || merged_.empty()) return Receipt::nothing;
        buffer.append(merged_);
        merged_.clear();
        return Receipt::bytes;
    }
    void send(std::string_view bytes) override {
        // A client that connected before these bytes gets them, even when
        // the program has not waited since.
        if (listener_ >= 0) accept();
        for (auto& c : clients_)
            if (c.peer.fd >= 0 && !c.peer.push(bytes)) closeFd(c.peer.fd);
        std::erase_if(clients_, [](const Client& c) { return c.peer.fd < 0; });
    }
    void watch(std::vector<pollfd>& fds) const override {
        if (listener_ < 0) return watchLookup(fds);
        fds.push_back({listener_, POLLIN, 0});
        for (const auto& c : clients_) fds.push_back({c.peer.fd, c.peer.events(true), 0});
    }
    bool serve(std::span<const pollfd> fds) override {
        if (listener_ < 0) {
            // An input port hears of a failure from receive.
            advance();
            return direction_ == PortDirection::output && takeFailure();
        }
        for (std::size_t i = 1; i < fds.size() && i <= clients_.size(); ++i) {
            Client& c = clients_[i - 1];
            if (!fds[i].revents) continue;
            std::string bytes;
            const bool alive = readAvailable(c.peer.fd, bytes) && c.peer.flush();
            if (isOpen() && direction_ == PortDirection::input) merge(c, bytes);
            if (!alive) closeFd(c.peer.fd);
        }
        std::erase_if(clients_, [](const Client& c) { return c.peer.fd < 0; });
        if (!fds.empty() && (fds[0].revents & POLLIN)) accept();
        return false;
    }

  private:
    struct Client {
        Peer peer;
        std::string partial;      // the start of a line not yet ended
        bool discarding = false;  // the rest of a line too long to keep
        NetworkLineEnds lineEnds;
        void startAfresh() {
            partial.clear();
            discarding = false;
            lineEnds = NetworkLineEnds{};
        }
    };

    void start(const PortSettings& settings, PortDirection direction, bool first) {
        opened(first);
        if (listener_ < 0) lookUp(true);
        direction_ = direction;
        capacity_ = settings.receiveBufferSize;
        merged_.clear();
        overrun_ = false;
        for (auto& c : clients_) c.startAfresh();
    }
    std::optional<std::string> bind(const std::vector<Endpoint>& endpoints) override {
        std::string reason = "no address";
        for (const Endpoint& e : endpoints) {
            int fd = socketFor(e.family, SOCK_STREAM);
            if (fd < 0) continue;
            int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&e.address), e.length) == 0 &&
                ::listen(fd, 16) == 0) {
                listener_ = fd;
                return std::nullopt;
            }
            reason = errnoReason(errno);
            closeFd(fd);
        }
        return reason + " (" + hostAndPort(address()) + ")";
    }
    void accept() {
        for (;;) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            if (clients_.size() >= kMaxServerClients) {
                ::close(fd);
                continue;
            }
            keepAlive(fd);
            Client& c = clients_.emplace_back();
            c.peer.fd = fd;
        }
    }
    // Whole lines only, so that two clients' lines never mix. A line end is
    // looked for in the new bytes only; a line longer than the receive
    // buffer is lost whole, as the buffer's overrun loses it.
    void merge(Client& c, const std::string& bytes) {
        std::string text;
        c.lineEnds.convert(bytes, text);
        std::string_view rest = text;
        if (c.discarding) {
            const auto cr = rest.find('\r');
            if (cr == std::string_view::npos) return;
            rest.remove_prefix(cr + 1);
            c.discarding = false;
        }
        const auto cr = rest.rfind('\r');
        if (cr != std::string_view::npos) {
            merged_ += c.partial;
            merged_.append(rest.substr(0, cr + 1));
            c.partial.assign(rest.substr(cr + 1));
        } else {
            c.partial.append(rest);
        }
        if (c.partial.size() <= capacity_) return;
        c.partial.clear();
        c.discarding = true;
        overrun_ = true;
    }

    int listener_ = -1;
    std::vector<Client> clients_;
    std::string merged_;
    std::size_t capacity_ = 9600;
    bool overrun_ = false;  // a client's line was too long
    PortDirection direction_ = PortDirection::output;
};

}  // namespace

std::vector<std::size_t> connectionOrder(const std::vector<int>& families, int preferredFamily) {
    std::vector<std::size_t> first, second;
    const int lead = std::find(families.begin(), families.end(), preferredFamily) != families.end()
                         ? preferredFamily
                         : (families.empty() ? AF_UNSPEC : families.front());
    for (std::size_t i = 0; i < families.size(); ++i)
        (families[i] == lead ? first : second).push_back(i);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < std::max(first.size(), second.size()); ++i) {
        if (i < first.size()) order.push_back(first[i]);
        if (i < second.size()) order.push_back(second[i]);
    }
    return order;
}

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
