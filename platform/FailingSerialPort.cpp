/*
 * Imitates a port in memory, with its state in open_ and one failing step fixed at construction.
 * Open, SetState and Flush log the call before judging it, so refused calls appear in the log too.
 */
#include "platform/FailingSerialPort.h"

#include <chrono>
#include <thread>

namespace tavir {

void FailingSerialPort::record(std::string call)
{
    calls.push_back(std::move(call));
}

bool FailingSerialPort::Open(std::string_view portName, std::size_t receiveQueue, std::size_t transmitQueue)
{
    record("open " + std::string(portName) + " " + std::to_string(receiveQueue) + " " + std::to_string(transmitQueue));
    if (open_ || failing_ == Step::Open || SerialPortNumber(portName) == 0)
        return false;
    open_ = true;
    return true;
}

bool FailingSerialPort::SetState(const SerialState &state)
{
    record("state " + std::to_string(state.baudRate) + "," + state.parity + "," + std::to_string(state.dataBits) + "," +
           std::to_string(state.stopBits));
    return open_ && failing_ != Step::SetState;
}

bool FailingSerialPort::Flush(SerialQueue queue)
{
    record(queue == SerialQueue::Receive ? "flush receive" : "flush transmit");
    return open_ && failing_ != Step::Flush;
}

int FailingSerialPort::Read(char *, int)
{
    ++reads;
    // A read straight after a read only raises the counter: read, read, write, read logs three
    // entries with reads at 3.
    if (calls.empty() || calls.back() != "read")
        record("read");
    if (!open_ || failing_ == Step::Read)
        return -1;
    return 0;
}

int FailingSerialPort::Write(std::string_view bytes)
{
    if (!open_) {
        record("write -1");
        return -1;
    }
    std::string_view taken = bytes;
    // With Write failing, "ATD" is taken as "AT" and gives 2; an empty write has no byte to drop
    // and gives 0.
    if (failing_ == Step::Write && !taken.empty())
        taken.remove_suffix(1);
    written += taken;
    record("write " + std::string(taken));
    return static_cast<int>(taken.size());
}

bool FailingSerialPort::WaitReadable(int timeoutMs)
{
    // Sleeps the full timeout as a silent line would, so a caller's wait loop does not spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0));
    return false;
}

void FailingSerialPort::Close()
{
    record("close");
    open_ = false;
}

}  // namespace tavir
