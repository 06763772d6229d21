#pragma once
// A serial port for tests: it records every call made on it, in order, and fails
// the one step it is told to fail. Nothing ever arrives on it; writes are taken
// whole unless writes are the failing step, when each write takes one byte less.
#include <string>
#include <vector>

#include "platform/SerialPort.h"

namespace tavir {

class FailingSerialPort : public SerialPort {
public:
    enum class Step { Nothing, Open, SetState, Flush, Write, Read };

    explicit FailingSerialPort(Step failing = Step::Nothing) : failing_(failing) {}

    bool Open(std::string_view portName, std::size_t receiveQueue, std::size_t transmitQueue) override;
    bool SetState(const SerialState &state) override;
    bool Flush(SerialQueue queue) override;
    // Returns -1 when reads fail, else 0. Records one "read" per run of reads
    // in a row, with their count in reads.
    int Read(char *buffer, int max) override;
    int Write(std::string_view bytes) override;
    bool WaitReadable(int timeoutMs) override;
    int ReadableHandle() const override { return -1; }
    void Close() override;
    bool IsOpen() const override { return open_; }

    // One entry per call: "open COM1 1024 512", "state 300,n,8,1", "flush receive",
    // "flush transmit", "write <bytes taken>", "read", "close".
    std::vector<std::string> calls;
    // Every byte taken by a write, in order.
    std::string written;
    // How many reads were made in all.
    int reads = 0;

private:
    void record(std::string call);

    Step failing_;
    bool open_ = false;
};

}  // namespace tavir
