#pragma once
// The pieces of the Hayes AT dialogue the dialer holds with the modem: the port
// and its line settings, the dial command, the answer it waits for and the
// closing commands. Bytes are Windows-1252, as the database holds them.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavir::modem {

inline constexpr std::string_view PortSettings = ":300,n,8,1";  // 300 baud, no parity, 8 data bits, 1 stop bit
inline constexpr std::string_view ToneDial = "ATDT";
inline constexpr std::string_view PulseDial = "ATDP";
// Back to command mode once dialled (the telephone takes the call), then the end of the line.
inline constexpr std::string_view CommandEnd = ";\r";
inline constexpr std::string_view Answer = "OK";
inline constexpr std::string_view HangUpAndReset = "ATH\rATZ\r";
inline constexpr std::size_t ReceiveQueue = 1024;
inline constexpr std::size_t TransmitQueue = 512;
inline constexpr int ReadSize = 254;  // bytes taken from the port per read

// "COM" followed by comPort in decimal ("COM0" for 0, which never opens).
std::string PortName(int comPort);
// The dial command: ATDT (tone) or ATDP, the prefix, the number, ";\r".
std::string DialCommand(bool toneDial, std::string_view prefix, std::string_view number);
// Whether one read's bytes hold the answer; an answer split over two reads is not seen.
bool HoldsAnswer(std::string_view bytesOfOneRead);

}  // namespace tavir::modem
