#include "platform/real/TermiosSerialPorts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

TermiosSerialPorts::TermiosSerialPorts(std::array<std::string, 2> devices)
    : devices_(std::move(devices)) {}

TermiosSerialPorts::~TermiosSerialPorts() {
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void TermiosSerialPorts::openDevice(const PortSettings& settings, PortDirection direction) {
    const int i = settings.port - 1;
    const int fd = ::open(devices_[i].c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || !isatty(fd) || !configure(fd, settings)) {
        if (fd >= 0) ::close(fd);
        throw IoError{code::deviceUnavailable, portName(settings.port)};
    }
    // Keeps other programs off the line while it is ours (not root, though).
    ioctl(fd, TIOCEXCL);
    if (settings.requestToSendSuppressed) {
        int rts = TIOCM_RTS;
        ioctl(fd, TIOCMBIC, &rts);  // a pseudo terminal has no modem lines
    }
    // The line starts empty, as a freshly opened port does.
    tcflush(fd, TCIFLUSH);
    fds_[i] = fd;
    directions_[i] = direction;
}

void TermiosSerialPorts::closeDevice(int port) {
    int& fd = fds_[port - 1];
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool TermiosSerialPorts::receive(int port, ReceiveBuffer& buffer) {
    const int fd = fds_[port - 1];
    char chunk[kReceiveChunk];
    bool arrived = false;
    for (int i = 0; i < kReceiveChunksPerCall; ++i) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(std::string_view(chunk, std::size_t(n)));
            arrived = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Hangup (0) or a device error such as EIO after unplugging.
        failReads(port, code::deviceIoError, true);
        break;
    }
    return arrived;
}

void TermiosSerialPorts::send(int port, std::string_view bytes) {
    const int fd = fds_[port - 1];
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do ready = ::poll(&p, 1, kWriteStallMs);
            while (ready < 0 && errno == EINTR);
            if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
        }
        throw IoError{code::deviceIoError, portName(port)};
    }
}

bool TermiosSerialPorts::wait(std::span<pollfd> others, int timeoutMs) {
    std::vector<pollfd> fds(others.begin(), others.end());
    std::vector<int> watched;
    for (int port : {1, 2}) {
        const int fd = fds_[port - 1];
        if (fd < 0 || directions_[port - 1] != PortDirection::input || failed(port)) continue;
        fds.push_back({fd, POLLIN, 0});
        watched.push_back(port);
    }
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0) return true;  // a signal (such as SIGWINCH) is activity too
    for (std::size_t i = 0; i < others.size(); ++i) others[i].revents = fds[i].revents;
    // A device that hung up would wake every wait: it fails instead.
    for (std::size_t i = 0; i < watched.size(); ++i)
        if (fds[others.size() + i].revents & (POLLHUP | POLLERR | POLLNVAL))
            failReads(watched[i], code::deviceIoError, true);
    return ready > 0;
}

}  // namespace orvek
