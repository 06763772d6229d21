/*
 * Checks port names and line definitions strictly and turns names into device paths, keeping
 * nothing between calls. BuildSerialState cuts the text at the colon, takes four parts with
 * nextPart and gives up at the first that does not fit. It and SerialDevicePath both leave the
 * verdict on a name to SerialPortNumber.
 */
#include "platform/SerialPort.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "platform/profile.h"

namespace tavir {

namespace {

constexpr int MaxPortNumber = 255;
// The rates the terminal interface can set.
constexpr std::array<unsigned, 12> BaudRates = {110,  150,  300,   600,   1200,  2400,
                                                4800, 9600, 19200, 38400, 57600, 115200};

std::string_view trim(std::string_view s)
{
    // isspace is undefined for negative values other than EOF, which a char may hold, hence the
    // cast.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// A whole decimal number without sign, or nothing.
std::optional<unsigned> number(std::string_view s)
{
    unsigned value = 0;
    const char *end = s.data() + s.size();
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front())))
        return std::nullopt;
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // Parsing must reach the end, so "8x" is refused; a value too large for unsigned sets ec
    // rather than wrapping.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The next comma-separated part of s (trimmed); s loses it and its comma.
std::string_view nextPart(std::string_view &s)
{
    const size_t comma = s.find(',');
    // From "300,n,8,1" this takes "300" and leaves "n,8,1". Without a comma it takes everything,
    // and later calls give empty parts, which the caller's checks refuse.
    std::string_view part = s.substr(0, comma);
    s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
    return trim(part);
}

}  // namespace

int SerialPortNumber(std::string_view portName)
{
    if (portName.size() < 4)
        return 0;
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(portName[i])) != "COM"[i])
            return 0;
    // Leading zeros pass, so "COM01" gives 1, while "COM256" gives 0.
    const std::optional<unsigned> n = number(portName.substr(3));
    return n && *n >= 1 && *n <= MaxPortNumber ? static_cast<int>(*n) : 0;
}

std::string SerialDevicePath(std::string_view portName)
{
    const int n = SerialPortNumber(portName);
    if (n == 0)
        return {};
    // The key is rebuilt from the number, so "com01" also looks up COM1.
    const std::string mapped = GetWinIniString("Ports", "COM" + std::to_string(n), "");
    if (!mapped.empty() && mapped.front() == '/')
        return mapped;
    // COM names count from 1 and ttyS devices from 0: COM1 becomes /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(n - 1);
}

std::optional<SerialState> BuildSerialState(std::string_view definition)
{
    const size_t colon = definition.find(':');
    if (colon == std::string_view::npos || SerialPortNumber(trim(definition.substr(0, colon))) == 0)
        return std::nullopt;
    std::string_view rest = definition.substr(colon + 1);
    const std::string_view baud = nextPart(rest);
    const std::string_view parity = nextPart(rest);
    const std::string_view data = nextPart(rest);
    const std::string_view stop = nextPart(rest);
    if (!trim(rest).empty())
        return std::nullopt;

    SerialState state;
    const std::optional<unsigned> rate = number(baud);
    // A rate added to BaudRates also needs a case in speedOf of TermiosSerialPort.cpp, or SetState
    // there refuses it.
    if (!rate || std::find(BaudRates.begin(), BaudRates.end(), *rate) == BaudRates.end())
        return std::nullopt;
    state.baudRate = *rate;
    // Refuses an empty part, for which front() would be undefined, and words such as "even".
    if (parity.size() != 1)
        return std::nullopt;
    state.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(parity.front())));
    if (std::string_view("neoms").find(state.parity) == std::string_view::npos)
        return std::nullopt;
    const std::optional<unsigned> bits = number(data);
    if (!bits || *bits < 5 || *bits > 8)
        return std::nullopt;
    state.dataBits = static_cast<int>(*bits);
    const std::optional<unsigned> stops = number(stop);
    if (!stops || (*stops != 1 && *stops != 2))
        return std::nullopt;
    state.stopBits = static_cast<int>(*stops);
    return state;
}

}  // namespace tavir
