/*
 * Joins two string resources into one line: the first takes number and count, the second is a
 * strftime pattern for the change time.
 */
#include "views/recordStatus.h"

#include <ctime>
#include <string>

#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {

QString RecordStatusLine(int number, int count, int32_t changeTime)
{
    const QString line = FormatQString(ids::RecordStatus, {number, count});

    const std::time_t t = changeTime;
    std::tm local{};
    char buffer[128] = {};
    const std::string format(LoadString(ids::DateFormat));
    // If the conversion fails, the zeroed buffer adds nothing to the line.
    if (localtime_r(&t, &local))
        std::strftime(buffer, sizeof buffer, format.c_str(), &local);
    return line + QString::fromUtf8(buffer);
}

}  // namespace tavir
