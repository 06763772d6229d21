/*
 * Drives a terminal device through a non-blocking descriptor, fd_, where -1 means closed. Open
 * claims the device and stores the transmit limit, SetState makes the line raw, and Write admits
 * only what fits under that limit beside the bytes the kernel still holds. Close resets both
 * fields, so the object can be opened again.
 */
#include "platform/TermiosSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tavir {

namespace {

speed_t speedOf(unsigned baud)
{
    switch (baud) {
    case 110: return B110;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // B0 means hang up to a terminal, so SetState treats it as an unknown rate and never passes it
    // on.
    default: return B0;
    }
}

tcflag_t sizeOf(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// Bytes written but not yet sent, 0 when the device cannot tell.
int pendingOutput(int fd)
{
    int pending = 0;
    return ::ioctl(fd, TIOCOUTQ, &pending) == 0 ? pending : 0;
}

}  // namespace

TermiosSerialPort::~TermiosSerialPort()
{
    Close();
}

bool TermiosSerialPort::Open(std::string_view portName, std::size_t receiveQueue, std::size_t transmitQueue)
{
    if (fd_ >= 0 || receiveQueue == 0 || transmitQueue == 0)
        return false;
    const std::string path = SerialDevicePath(portName);
    if (path.empty())
        return false;
    // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
    // at once.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Exclusive mode comes last, so a failure at any of the three leaves nothing to undo but the
    // lock, which closing fd drops. fd_ is still -1 then, and the port stays closed.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    transmitQueue_ = transmitQueue;
    return true;
}

bool TermiosSerialPort::SetState(const SerialState &state)
{
    const speed_t speed = speedOf(state.baudRate);
    termios t{};
    if (fd_ < 0 || speed == B0 || ::tcgetattr(fd_, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)
        return false;
    // Clears the old size, parity, stop and flow bits first, since the lines below only add bits
    // and would otherwise mix with a former user's settings.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem's carrier line, and CREAD turns the receiver on.
    t.c_cflag |= sizeOf(state.dataBits) | CLOCAL | CREAD;
    switch (state.parity) {
    case 'e': t.c_cflag |= PARENB; break;
    case 'o': t.c_cflag |= PARENB | PARODD; break;
    // CMSPAR makes the parity bit constant: 1 with PARODD (mark), 0 without it (space).
    case 'm': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 's': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (state.stopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at 0, a read without input may return 0 instead of failing with EAGAIN; Read
    // reports 0 in either case.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return ::tcsetattr(fd_, TCSANOW, &t) == 0;
}

bool TermiosSerialPort::Flush(SerialQueue queue)
{
    return fd_ >= 0 && ::tcflush(fd_, queue == SerialQueue::Receive ? TCIFLUSH : TCOFLUSH) == 0;
}

int TermiosSerialPort::Read(char *buffer, int max)
{
    if (fd_ < 0 || max < 0)
        return -1;
    const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(max));
    if (n >= 0)
        return static_cast<int>(n);
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

int TermiosSerialPort::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return -1;
    const auto pending = static_cast<std::size_t>(pendingOutput(fd_));
    // Both values are unsigned, so the comparison prevents a wrap when more is pending than the
    // limit. With a limit of 512 and 500 pending, 12 bytes of a 20-byte write are taken.
    const std::size_t room = pending < transmitQueue_ ? transmitQueue_ - pending : 0;
    const std::size_t take = std::min(bytes.size(), room);
    if (take == 0)
        return 0;
    const ssize_t n = ::write(fd_, bytes.data(), take);
    if (n >= 0)
        return static_cast<int>(n);
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

bool TermiosSerialPort::WaitReadable(int timeoutMs)
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    // poll also returns above 0 for a hang-up or error alone, which is not input.
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN) != 0;
}

void TermiosSerialPort::Close()
{
    if (fd_ < 0)
        return;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(CloseDrainMs);
    // A device that cannot report its pending output counts as empty, so the loop ends at once.
    // tcdrain would wait without this deadline.
    while (pendingOutput(fd_) > 0) {
        // Output that does not leave (flow stopped, no device) would hold the close
        // for the driver's own time limit, up to half a minute.
        if (Clock::now() >= deadline) {
            ::tcflush(fd_, TCOFLUSH);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The terminal keeps its exclusive mode as long as any program has it open.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    transmitQueue_ = 0;
}

}  // namespace tavir
