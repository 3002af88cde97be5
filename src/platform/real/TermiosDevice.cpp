#include "platform/real/TermiosDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace orvek {

namespace {

// A write that makes no progress for this long means the device is stuck.
constexpr int kWriteStallMs = 2000;
// One call takes in at most this much, so a flooding device cannot hold the
// program; the rest is taken at the next call.
constexpr std::size_t kReceiveChunk = 4096;
constexpr int kReceiveChunksPerCall = 16;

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

}  // namespace

TermiosDevice::~TermiosDevice() {
    close();
}

void TermiosDevice::open(const PortSettings& settings, PortDirection direction) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        std::string reason = path_ + ": " + std::strerror(err);
        if (err == EACCES) reason = "permission denied: add the user to the dialout group";
        throw IoError{code::deviceUnavailable, {}, reason};
    }
    if (!isatty(fd) || !configure(fd, settings)) {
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
}

void TermiosDevice::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

PortDevice::Receipt TermiosDevice::receive(ReceiveBuffer& buffer) {
    char chunk[kReceiveChunk];
    Receipt receipt = Receipt::nothing;
    for (int i = 0; fd_ >= 0 && i < kReceiveChunksPerCall; ++i) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(std::string_view(chunk, std::size_t(n)));
            receipt = Receipt::bytes;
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
}

// A device that hung up would wake every wait: it fails instead.
bool TermiosDevice::serve(std::span<const pollfd> fds) {
    for (const pollfd& p : fds)
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            close();
            return true;
        }
    return false;
}

}  // namespace orvek
