#include "views/recordStatus.h"

#include <ctime>
#include <string>

#include "resources/strings/stringTable.h"

namespace tavir {

QString RecordStatusLine(int number, int count, int32_t changeTime)
{
    QString line = QString::fromUtf8(LoadString(ids::RecordStatus).data(),
                                     static_cast<qsizetype>(LoadString(ids::RecordStatus).size()));
    line.replace(line.indexOf(QLatin1String("%u")), 2, QString::number(number));
    line.replace(line.indexOf(QLatin1String("%u")), 2, QString::number(count));

    const std::time_t t = changeTime;
    std::tm local{};
    char buffer[128] = {};
    const std::string format(LoadString(ids::DateFormat));
    if (localtime_r(&t, &local))
        std::strftime(buffer, sizeof buffer, format.c_str(), &local);
    return line + QString::fromUtf8(buffer);
}

}  // namespace tavir
