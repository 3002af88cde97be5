#include "platform/real/TermiosDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/NmeaChecksum.h"

namespace orvek {

namespace {

// A write that makes no progress for this long means the device is stuck.
constexpr int kWriteStallMs = 2000;
// One call takes in at most this much, so a flooding device cannot hold the
// program; the rest is taken at the next call.
constexpr std::size_t kReceiveChunk = 4096;
constexpr int kReceiveChunksPerCall = 16;
// What the hunt keeps of the bytes at one speed: a few sentences' worth.
constexpr std::size_t kHuntHold = 1024;
constexpr std::size_t kHuntedCount = std::size(kHuntedSpeeds);

constexpr const char* kInUse = "in use by another program";

speed_t speedOf(int bitsPerSecond) {
    switch (bitsPerSecond) {
        case 50:
            return B50;
        case 75:
            return B75;
        case 110:
            return B110;
        case 134:
            return B134;
        case 150:
            return B150;
        case 200:
            return B200;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 1800:
            return B1800;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return B115200;
    }
}

tcflag_t parityFlags(char parity) {
    switch (parity) {
        case 'e':
            return PARENB;
        case 'o':
            return PARENB | PARODD;
        case 'm':
            return PARENB | CMSPAR | PARODD;
        case 's':
            return PARENB | CMSPAR;
        default:
            return 0;
    }
}

tcflag_t sizeFlag(int dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

// Raw bytes, no flow control, modem lines ignored (CLOCAL). VMIN 1 makes a
// non-blocking read without data fail with EAGAIN, so that a read of 0
// bytes can only mean a hangup.
bool configure(int fd, const PortSettings& s) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK);
    if (s.parityChecked) t.c_iflag |= INPCK;
    t.c_cflag &= ~tcflag_t(CRTSCTS | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    t.c_cflag |= CLOCAL | CREAD | sizeFlag(s.dataBits) | parityFlags(s.parity);
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const speed_t speed = speedOf(s.bitsPerSecond);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

bool setSpeed(int fd, int bitsPerSecond) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfsetispeed(&t, speedOf(bitsPerSecond));
    cfsetospeed(&t, speedOf(bitsPerSecond));
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

bool holdsChecksummedSentence(std::string_view bytes) {
    for (std::size_t start = bytes.find_first_of("$!"); start != std::string_view::npos;
         start = bytes.find_first_of("$!", start + 1)) {
        std::uint8_t sum = 0;
        std::size_t i = start + 1;
        // Printable characters only: line noise at a wrong speed is not.
        while (i < bytes.size() && bytes[i] != '*' && bytes[i] >= ' ' && bytes[i] <= '~' &&
               bytes[i] != '$' && bytes[i] != '!')
            sum ^= std::uint8_t(bytes[i++]);
        if (i + 3 >= bytes.size() || bytes[i] != '*' || i - start < 6) continue;
        const auto given = hexByte(bytes.substr(i + 1, 2));
        const char end = bytes[i + 3];
        if (given && (end == '\r' || end == '\n') && *given == sum) return true;
    }
    return false;
}

TermiosDevice::~TermiosDevice() {
    close();
    if (timer_ >= 0) ::close(timer_);
}

void TermiosDevice::open(const PortSettings& settings, PortDirection direction) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        std::string reason = path_ + ": " + std::strerror(err);
        if (err == EACCES) reason = "permission denied: add the user to the dialout group";
        // Another program set TIOCEXCL on it.
        if (err == EBUSY) reason = kInUse;
        throw IoError{code::deviceUnavailable, {}, reason};
    }
    // The lock serial programs take (root passes TIOCEXCL, not this). It
    // comes before the settings: a device another program holds is left
    // as that program set it, its input unflushed.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        throw IoError{code::deviceUnavailable, {}, kInUse};
    }
    const bool hunt = speed_.kind == PortSpeed::Kind::hunt && direction == PortDirection::input;
    if (hunt) {
        // A speed found before is tried first: the program closes and opens
        // the port between its screens.
        huntIndex_ = 0;
        for (std::size_t i = 0; i < kHuntedCount; ++i)
            if (kHuntedSpeeds[i] == found_) huntIndex_ = i;
    }
    PortSettings effective = settings;
    if (speed_.kind == PortSpeed::Kind::fixed) effective.bitsPerSecond = speed_.bitsPerSecond;
    if (hunt) effective.bitsPerSecond = kHuntedSpeeds[huntIndex_];
    if (!isatty(fd) || !configure(fd, effective)) {
        ::close(fd);
        throw IoError{code::deviceUnavailable, {}, path_ + " is not a serial device"};
    }
    // Keeps other programs off the line while it is ours (not root, though).
    ioctl(fd, TIOCEXCL);
    if (settings.requestToSendSuppressed) {
        int rts = TIOCM_RTS;
        ioctl(fd, TIOCMBIC, &rts);  // a pseudo terminal has no modem lines
    }
    // The line starts empty, as a freshly opened port does.
    tcflush(fd, TCIFLUSH);
    fd_ = fd;
    direction_ = direction;
    if (hunt) startHunt();
}

void TermiosDevice::reopen(const PortSettings& settings, PortDirection direction) {
    found_ = 0;
    open(settings, direction);
}

void TermiosDevice::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    hunting_ = false;
    held_.clear();
    armHuntTimer(false);
}

std::optional<int> TermiosDevice::speedFound() const {
    if (speed_.kind != PortSpeed::Kind::hunt) return std::nullopt;
    return hunting_ ? 0 : found_;
}

void TermiosDevice::startHunt() {
    hunting_ = true;
    found_ = 0;
    held_.clear();
    heard_ = false;
    silentSpeeds_ = 0;
    if (timer_ < 0) timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    armHuntTimer(true);
}

void TermiosDevice::armHuntTimer(bool armed) {
    timerArmed_ = armed && timer_ >= 0;
    if (timer_ < 0) return;
    itimerspec when{};
    if (timerArmed_) when.it_value.tv_sec = kHuntSecondsPerSpeed;
    timerfd_settime(timer_, 0, &when, nullptr);
}

void TermiosDevice::huntTimeUp() {
    silentSpeeds_ = heard_ ? 0 : silentSpeeds_ + 1;
    // A round without a byte: a receiver switched off. Trying on would wake
    // the program every two seconds for nothing; the next byte goes on.
    if (silentSpeeds_ >= int(kHuntedCount)) {
        armHuntTimer(false);
        return;
    }
    huntIndex_ = (huntIndex_ + 1) % kHuntedCount;
    setSpeed(fd_, kHuntedSpeeds[huntIndex_]);
    tcflush(fd_, TCIFLUSH);
    held_.clear();
    heard_ = false;
    armHuntTimer(true);
}

bool TermiosDevice::hunted(std::string_view bytes) {
    heard_ = true;
    if (!timerArmed_) {
        silentSpeeds_ = 0;
        armHuntTimer(true);
    }
    held_.append(bytes);
    if (holdsChecksummedSentence(held_)) {
        hunting_ = false;
        found_ = kHuntedSpeeds[huntIndex_];
        armHuntTimer(false);
        return true;
    }
    if (held_.size() > kHuntHold) held_.erase(0, held_.size() - kHuntHold);
    return false;
}

PortDevice::Receipt TermiosDevice::receive(ReceiveBuffer& buffer) {
    char chunk[kReceiveChunk];
    Receipt receipt = Receipt::nothing;
    for (int i = 0; fd_ >= 0 && i < kReceiveChunksPerCall; ++i) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            const std::string_view bytes(chunk, std::size_t(n));
            if (!hunting_) {
                buffer.append(bytes);
                receipt = Receipt::bytes;
            } else if (hunted(bytes)) {
                // What arrived at the speed found goes on as received.
                buffer.append(held_);
                held_.clear();
                receipt = Receipt::bytes;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Hangup (0) or a device error such as EIO after unplugging.
        close();
        return Receipt::failed;
    }
    return receipt;
}

void TermiosDevice::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            int ready;
            do ready = ::poll(&p, 1, kWriteStallMs);
            while (ready < 0 && errno == EINTR);
            if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
        }
        close();
        throw IoError{code::deviceIoError};
    }
}

void TermiosDevice::watch(std::vector<pollfd>& fds) const {
    if (fd_ >= 0 && direction_ == PortDirection::input) fds.push_back({fd_, POLLIN, 0});
    if (timerArmed_) fds.push_back({timer_, POLLIN, 0});
}

// A device that hung up would wake every wait: it fails instead.
bool TermiosDevice::serve(std::span<const pollfd> fds) {
    for (const pollfd& p : fds) {
        if (p.fd == fd_ && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            close();
            return true;
        }
        if (p.fd == timer_ && timerArmed_ && (p.revents & POLLIN)) {
            std::uint64_t expirations = 0;
            if (::read(timer_, &expirations, sizeof expirations) > 0 && hunting_) huntTimeUp();
        }
    }
    return false;
}

}  // namespace orvek
