/*
 * Builds and checks the modem's texts without touching a port; tone dialling 123 with prefix 0,
 * for example, gives ATDT0123 and then the command end.
 */
#include "dialer/modemDialogue.h"

namespace tavir::modem {

std::string PortName(int comPort)
{
    return "COM" + std::to_string(comPort);
}

std::string DialCommand(bool toneDial, std::string_view prefix, std::string_view number)
{
    std::string command(toneDial ? ToneDial : PulseDial);
    command += prefix;
    command += number;
    command += CommandEnd;
    return command;
}

bool HoldsAnswer(std::string_view bytesOfOneRead)
{
    return bytesOfOneRead.find(Answer) != std::string_view::npos;
}

}  // namespace tavir::modem
