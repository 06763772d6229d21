// Serial ports: line settings read from "COMn:..." definitions, where each port
// name leads (WIN.INI's [Ports] or /dev/ttyS(n-1)), the terminal port against a
// modem on a pseudo-terminal (bytes both ways, waiting, the transmit queue, one
// owner at a time, failures while closed), and the test double that fails on
// demand.
#include <gtest/gtest.h>

#include <chrono>
#include <sys/resource.h>

#include "platform/FailingSerialPort.h"
#include "platform/TermiosSerialPort.h"
#include "platform/profile.h"
#include "tests/core/fakeModem.h"
#include "tests/core/testDir.h"

using namespace tavir;
using tavir::test::FakeModem;

namespace {

// A private config folder whose WIN.INI holds the given text.
struct WinIni {
    // Must stay declared before env, whose initializer takes this folder's path. Members are
    // initialized in the order of declaration.
    TestDir dir;
    ScopedEnv env{"XDG_CONFIG_HOME", dir.path()};
    explicit WinIni(const std::string &text = {})
    {
        // The members are set up before this body runs, so XDG_CONFIG_HOME already points at the
        // private folder when the profile paths are worked out.
        std::filesystem::create_directories(ProfileFolder());
        writeAll(WinIniPath(), text);
    }
};

// Reads from port until want bytes arrived or a second has passed.
std::string readUntil(SerialPort &port, size_t want)
{
    // On a timeout the part that did arrive is returned, so the caller's comparison shows it. The
    // result can also be longer than want, since one read takes up to 254 bytes.
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got.size() < want && std::chrono::steady_clock::now() < until) {
        // Waiting in slices of 50 ms brings the loop back to check its deadline even when the port
        // stays silent.
        if (!port.WaitReadable(50))
            continue;
        char buffer[254];
        const int n = port.Read(buffer, sizeof buffer);
        // Both 0 (nothing there) and -1 (error) add nothing. A port that keeps failing therefore
        // ends in the one-second timeout, not in an endless loop.
        if (n > 0)
            got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

}  // namespace

TEST(SerialState, DefinitionsThatAreRead)
{
    struct Case {
        const char *definition;
        // The port number is not part of the result. Parity comes back in lower case whatever the
        // definition used, so "E" gives 'e'.
        SerialState want;
    } cases[] = {
        {"COM1:300,n,8,1", {300, 'n', 8, 1}},   {"com2: 9600 , E , 7 , 2", {9600, 'e', 7, 2}},
        {"COM3:1200,o,5,1", {1200, 'o', 5, 1}}, {"COM4:115200,m,6,2", {115200, 'm', 6, 2}},
        {"COM12:110,S,8,1", {110, 's', 8, 1}},
    };
    for (const Case &c : cases) {
        const std::optional<SerialState> got = BuildSerialState(c.definition);
        // Stops the test before the next line dereferences an empty optional.
        ASSERT_TRUE(got) << c.definition;
        EXPECT_EQ(*got, c.want) << c.definition;
    }
}

TEST(SerialState, DefinitionsThatAreRefused)
{
    // Each entry breaks one rule: a port name with a number from 1 up, exactly four parts, a rate
    // from the known set (301 is not), one parity letter out of the known ones, 5 to 8 data bits,
    // and 1 or 2 whole stop bits.
    const char *cases[] = {
        "COM0:300,n,8,1",   "LPT1:300,n,8,1",   "300,n,8,1",       "COM1",           "COM1:300,n,8",   "COM1:301,n,8,1",
        "COM1:,n,8,1",      "COM1:300,x,8,1",   "COM1:300,no,8,1", "COM1:300,n,9,1", "COM1:300,n,4,1", "COM1:300,n,8,3",
        "COM1:300,n,8,1.5", "COM1:300,n,8,1,x", "COM1:-300,n,8,1",
    };
    for (const char *c : cases)
        EXPECT_FALSE(BuildSerialState(c)) << c;
}

TEST(SerialDevicePath, PortsSectionNamesDevicesElseTtyS)
{
    WinIni ini("[ports]\ncom2 = /dev/ttyUSB0\nCOM3=9600,n,8,1\nCOM1:=9600,n,8,1\n");
    struct Case {
        const char *name;
        // Without a device in [Ports] the number is lowered by one, so COM10 gives ttyS9. An empty
        // string means the name stands for no port: COM0 and COM256 lie just outside the accepted
        // numbers.
        const char *want;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},  // "COM1:" is another key
        {"COM2", "/dev/ttyUSB0"},
        {"com2", "/dev/ttyUSB0"},
        {"COM3", "/dev/ttyS2"},  // a value that is no path is no device
        {"COM10", "/dev/ttyS9"},
        {"COM0", ""},
        {"COM", ""},
        {"COMx", ""},
        {"COM-1", ""},
        {"COM256", ""},
        {"LPT1", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SerialDevicePath(c.name), c.want) << c.name;
}

TEST(TermiosSerialPort, TalksWithAModemNamedInPorts)
{
    FakeModem modem(FakeModem::Script::Ok);
    ASSERT_TRUE(modem.Ready());
    // The pseudo-terminal's path is only known at run time, so it is written into WIN.INI before
    // the port looks up COM2.
    WinIni ini("[Ports]\nCOM2=" + modem.DevicePath() + "\n");
    TermiosSerialPort port;
    ASSERT_TRUE(port.Open("COM2", 1024, 512));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_GE(port.ReadableHandle(), 0);
    ASSERT_TRUE(port.SetState(*BuildSerialState("COM2:300,n,8,1")));
    EXPECT_TRUE(port.Flush(SerialQueue::Receive));
    EXPECT_TRUE(port.Flush(SerialQueue::Transmit));
    // The ten bytes are ATDT0, a space, 55, the semicolon and the carriage return. All fit the
    // transmit queue of 512.
    EXPECT_EQ(port.Write("ATDT0 55;\r"), 10);
    // The answer is six bytes long: OK with a CR LF pair before and after it.
    EXPECT_EQ(readUntil(port, 6), "\r\nOK\r\n");
    // The modem runs on its own thread, so its record is compared only after the bytes have
    // reached it.
    ASSERT_TRUE(modem.WaitForBytes(10));
    EXPECT_EQ(modem.Received(), "ATDT0 55;\r");
    char buffer[8];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);  // nothing more: no wait, no error
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.ReadableHandle(), -1);
}

TEST(TermiosSerialPort, WaitingForASilentModemSleeps)
{
    FakeModem modem(FakeModem::Script::Silent);
    WinIni ini("[Ports]\nCOM1=" + modem.DevicePath() + "\n");
    TermiosSerialPort port;
    ASSERT_TRUE(port.Open("COM1", 1024, 512));
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.WaitReadable(300));
    const auto waited = std::chrono::steady_clock::now() - start;
    ::getrusage(RUSAGE_SELF, &after);
    // The limit is 50 ms below the requested 300 ms, which leaves room for timer rounding while
    // still catching a wait that returns at once.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    // User and system time together in microseconds, for the whole process and not just this
    // thread. Only the difference between two readings means anything here.
    const auto cpuUs = [](const rusage &r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
    };
    // The modem's own thread polls too; a waiting port that spun would take the whole 300 ms.
    EXPECT_LT(cpuUs(after) - cpuUs(before), 100000L);
}

TEST(TermiosSerialPort, WritesNoMoreThanTheTransmitQueueTakes)
{
    FakeModem modem(FakeModem::Script::Silent);
    WinIni ini("[Ports]\nCOM1=" + modem.DevicePath() + "\n");
    TermiosSerialPort port;
    // A transmit queue of 4 bytes, smaller than the command written below.
    ASSERT_TRUE(port.Open("COM1", 1024, 4));
    ASSERT_TRUE(port.SetState(*BuildSerialState("COM1:300,n,8,1")));
    // Six bytes are offered and four are taken. The return value tells the caller how much went
    // out; the remaining ";\r" is dropped rather than sent later, as the modem's record confirms.
    EXPECT_EQ(port.Write("ATDT;\r"), 4);
    ASSERT_TRUE(modem.WaitForBytes(4));
    EXPECT_EQ(modem.Received(), "ATDT");
}

TEST(TermiosSerialPort, OnlyOneOwnerAtATime)
{
    FakeModem modem(FakeModem::Script::Silent);
    // Both names lead to the same device, so ownership has to be tied to the device and not to the
    // COM name.
    WinIni ini("[Ports]\nCOM1=" + modem.DevicePath() + "\nCOM2=" + modem.DevicePath() + "\n");
    TermiosSerialPort first, second;
    ASSERT_TRUE(first.Open("COM1", 1024, 512));
    // Opening an open port is refused and leaves it as it was: the next two attempts by second
    // fail because first still holds the device.
    EXPECT_FALSE(first.Open("COM1", 1024, 512)) << "already open";
    EXPECT_FALSE(second.Open("COM1", 1024, 512));
    EXPECT_FALSE(second.Open("COM2", 1024, 512)) << "another name for the same device";
    first.Close();
    EXPECT_TRUE(second.Open("COM2", 1024, 512)) << "free again once closed";
    second.Close();
    EXPECT_TRUE(first.Open("COM1", 1024, 512)) << "and once more: the exclusive mode went with the close";
}

TEST(TermiosSerialPort, PortsThatDoNotOpen)
{
    TestDir files;
    writeAll(files.file("plain"), "not a terminal");
    // COM5 leads to a path that does not exist, and COM6 to a file that exists but is no terminal.
    // The other two names in the table have no device path at all.
    WinIni ini("[Ports]\nCOM5=/nonexistent/tty\nCOM6=" + files.file("plain") + "\n");
    struct Case {
        const char *name;
        size_t receive, transmit;
    } cases[] = {
        {"COM0", 1024, 512},
        {"COM5", 1024, 512},
        {"COM6", 1024, 512},
        {"XYZ", 1024, 512},
    };
    for (const Case &c : cases) {
        TermiosSerialPort port;
        EXPECT_FALSE(port.Open(c.name, c.receive, c.transmit)) << c.name;
        EXPECT_FALSE(port.IsOpen()) << c.name;
    }
    FakeModem modem(FakeModem::Script::Silent);
    // From here on COM1 leads to a working pseudo-terminal, so a failing open can only be due to
    // the queue size of 0.
    WinIni modemIni("[Ports]\nCOM1=" + modem.DevicePath() + "\n");
    TermiosSerialPort port;
    EXPECT_FALSE(port.Open("COM1", 0, 512)) << "no receive queue";
    EXPECT_FALSE(port.Open("COM1", 1024, 0)) << "no transmit queue";
}

TEST(TermiosSerialPort, EveryOperationFailsWhileClosed)
{
    TermiosSerialPort port;
    char buffer[4];
    EXPECT_FALSE(port.SetState(SerialState{300, 'n', 8, 1}));
    EXPECT_FALSE(port.Flush(SerialQueue::Receive));
    // A closed port gives -1, which callers can tell from the 0 that an open port returns when no
    // bytes are waiting.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), -1);
    EXPECT_EQ(port.Write("AT\r"), -1);
    EXPECT_FALSE(port.WaitReadable(0));
    EXPECT_EQ(port.ReadableHandle(), -1);
    port.Close();  // nothing to close: no harm
}

TEST(FailingSerialPort, FailsTheStepItIsToldAndRecordsEveryCall)
{
    using Step = FailingSerialPort::Step;
    struct Case {
        // The step that is told to fail, followed by what each call must then return. A failed
        // Open makes every later call fail too, while the other steps fail alone.
        Step failing;
        bool open, state, flush;
        // Write returns the number of bytes taken, normally all 3 of "AT\r". When told to fail it
        // takes only 2, so callers meet a short write and not an error.
        int read, write;
    } cases[] = {
        {Step::Nothing, true, true, true, 0, 3},   {Step::Open, false, false, false, -1, -1},
        {Step::SetState, true, false, true, 0, 3}, {Step::Flush, true, true, false, 0, 3},
        {Step::Write, true, true, true, 0, 2},     {Step::Read, true, true, true, -1, 3},
    };
    for (const Case &c : cases) {
        // c refers to the element inside the array, so the pointer difference is its index. This
        // would break if the loop copied the cases.
        const int index = static_cast<int>(&c - cases);
        FailingSerialPort port(c.failing);
        char buffer[4];
        EXPECT_EQ(port.Open("COM1", 1024, 512), c.open) << index;
        EXPECT_EQ(port.SetState(SerialState{300, 'n', 8, 1}), c.state) << index;
        EXPECT_EQ(port.Flush(SerialQueue::Receive), c.flush) << index;
        EXPECT_EQ(port.Read(buffer, 4), c.read) << index;
        // A second read in a row adds no second "read" entry to calls; only the reads counter goes
        // up to 2. Polling thus does not flood the record.
        EXPECT_EQ(port.Read(buffer, 4), c.read) << index;
        EXPECT_EQ(port.Write("AT\r"), c.write) << index;
        port.Close();
        // Calls are recorded even when they fail, so the list has the same steps in every case.
        // Only the write entry varies: "write AT\r" for 3 bytes, "write AT" for 2, and "write -1"
        // when the port never opened.
        const std::vector<std::string> want = {"open COM1 1024 512",
                                               "state 300,n,8,1",
                                               "flush receive",
                                               "read",
                                               c.write < 0 ? "write -1"
                                                           : "write " + std::string("AT\r", 3).substr(0, c.write),
                                               "close"};
        EXPECT_EQ(port.calls, want) << index;
        EXPECT_EQ(port.reads, 2) << index;
    }
    FailingSerialPort port;
    EXPECT_FALSE(port.Open("COM0", 1024, 512)) << "COM0 never opens";
}
