#pragma once
// The record status line that the form and the list write into pane 0 of the
// status bar: "Datensatz <number> von <count>, " followed by the record's last
// change in local time ("Letzte Änderung: 24.12.1994 - 18:30").
#include <cstdint>

#include <QString>

namespace tavir {

QString RecordStatusLine(int number, int count, int32_t changeTime);

}  // namespace tavir
