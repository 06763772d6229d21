#pragma once
// A serial port on the system's terminal devices (/dev/ttyS0, /dev/ttyUSB0, a
// pseudo-terminal), through the terminal interface.
//
// Open takes the device for itself: an exclusive advisory lock (flock), which
// every program that locks serial devices respects, and the terminal's own
// exclusive mode (TIOCEXCL), which refuses any further open by a program without
// administrator rights. So no second program, and no second port object of this
// program, can write into a dial. The device does not become the controlling
// terminal, and reads and writes never wait.
#include "platform/SerialPort.h"

namespace tavir {

class TermiosSerialPort : public SerialPort {
public:
    TermiosSerialPort() = default;
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort &) = delete;
    TermiosSerialPort &operator=(const TermiosSerialPort &) = delete;

    bool Open(std::string_view portName, std::size_t receiveQueue, std::size_t transmitQueue) override;
    bool SetState(const SerialState &state) override;
    bool Flush(SerialQueue queue) override;
    int Read(char *buffer, int max) override;
    // The kernel's own output buffer is larger; this port takes no more than the
    // transmit queue size given to Open minus what still waits to be sent.
    int Write(std::string_view bytes) override;
    bool WaitReadable(int timeoutMs) override;
    int ReadableHandle() const override { return fd_; }
    // Waits up to CloseDrainMs for queued output to leave, discards the rest, then
    // closes the device.
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }

    // Long enough for a few dozen bytes at 300 baud.
    static constexpr int CloseDrainMs = 2000;

private:
    int fd_ = -1;
    std::size_t transmitQueue_ = 0;
};

}  // namespace tavir
