#pragma once
// Serial ports under their Windows names (COM1, COM2, ...): the interface the
// program talks to a port through, the line settings read from a definition such
// as "COM1:300,n,8,1", and where on this system each name leads.
//
// Implementations: TermiosSerialPort (the system's terminal devices) and
// FailingSerialPort (a double for tests that records every call and fails the
// step it is told to).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavir {

// The line settings of a port.
struct SerialState {
    unsigned baudRate = 0;  // one of 110, 150, 300, 600, 1200, ..., 115200
    char parity = 'n';      // 'n' none, 'e' even, 'o' odd, 'm' mark, 's' space
    int dataBits = 8;       // 5 to 8
    int stopBits = 1;       // 1 or 2

    bool operator==(const SerialState &) const = default;
};

// Reads a definition "COMn:baud,parity,data,stop" (blanks around the parts
// allowed, parity letter in either case, as in "COM1:300,n,8,1"). Returns nothing
// when the name is not COMn, a part is missing or a value is not one of those
// above.
std::optional<SerialState> BuildSerialState(std::string_view definition);

// The port number n of a name "COMn" (letters in either case), or 0 when the name
// is no such name or n is 0 or above 255.
int SerialPortNumber(std::string_view portName);

// The device a port name leads to: the value of key COMn in section [Ports] of
// the Windows-profile stand-in WIN.INI when that value is an absolute path
// ("COM2=/dev/ttyUSB0"), else /dev/ttyS(n-1). Empty when SerialPortNumber(name)
// is 0 (COM0 and other names lead nowhere).
std::string SerialDevicePath(std::string_view portName);

enum class SerialQueue { Receive, Transmit };

// One serial port, opened by one owner at a time. Every operation but Open fails
// while the port is closed. Nothing here blocks except WaitReadable and Close
// (which lets queued output leave for a bounded time).
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the port with room for receiveQueue bytes of input and transmitQueue
    // bytes of output. False when the name leads to no device, the device cannot be
    // opened or is no terminal, another owner holds it, or this port is already open.
    virtual bool Open(std::string_view portName, std::size_t receiveQueue, std::size_t transmitQueue) = 0;
    // Sets the line settings (raw bytes, no flow control). False when they cannot be set.
    virtual bool SetState(const SerialState &state) = 0;
    // Discards what waits in the queue. False on failure.
    virtual bool Flush(SerialQueue queue) = 0;
    // Takes up to max bytes that have arrived, without waiting. Returns their
    // count, 0 when nothing has arrived, -1 on an error.
    virtual int Read(char *buffer, int max) = 0;
    // Queues bytes for sending, as many as the transmit queue has room for.
    // Returns how many were taken, -1 on an error.
    virtual int Write(std::string_view bytes) = 0;
    // Waits at most timeoutMs milliseconds for input. True when input is waiting.
    virtual bool WaitReadable(int timeoutMs) = 0;
    // A file descriptor that polls readable when input arrives, for an event
    // loop to watch; -1 when the port is closed or has none.
    virtual int ReadableHandle() const = 0;
    // Closes the port (nothing when it is closed). The port can be opened again.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

}  // namespace tavir
