/*
 * Fetches string-table texts, fills in their numbers, and converts Windows-1252 texts by way of
 * UTF-8 and paths by Qt's file name encoding.
 */
#include "framework/strings.h"

#include <QFile>

#include "platform/codepage.h"
#include "resources/strings/stringTable.h"

namespace tavir {

QString LoadQString(unsigned id)
{
    std::string_view s = LoadString(id);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString FileFilterWithUtf8Text(unsigned filterId)
{
    QString filter = LoadQString(filterId);
    // One bar of the end mark goes, so "Text|*.txt||" becomes "Text|*.txt|" and the new type can
    // follow it.
    if (filter.endsWith(QLatin1String("||")))
        filter.chop(1);
    return filter + LoadQString(ids::Utf8TextFileType) + QLatin1Char('|');
}

QString FillUnsigned(QString text, std::initializer_list<long long> values)
{
    qsizetype from = 0;
    for (long long value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%u"), from);
        if (at < 0)
            break;
        const QString number = QString::number(value);
        text.replace(at, 2, number);
        // The search goes on behind the inserted number: "%u of %u" with 3 and 12 becomes "3 of
        // %u", then "3 of 12".
        from = at + number.size();
    }
    return text;
}

QString FormatQString(unsigned id, std::initializer_list<long long> values)
{
    return FillUnsigned(LoadQString(id), values);
}

QString FromAnsi(const std::string &ansi)
{
    return QString::fromStdString(AnsiToUtf8(ansi));
}

std::string ToAnsi(const QString &text)
{
    return Utf8ToAnsi(text.toStdString());
}

QString FromPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace tavir
