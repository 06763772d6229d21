#pragma once
// What the dialer takes from the program's settings.
#include <functional>

#include <QString>

namespace tavir {

struct DialSettings {
    int comPort = 1;              // the modem's port: COM1, COM2, ...
    int toneDial = 0;             // non-zero: tone dialling, else pulse dialling
    QString dialPrefix;           // dialled ahead of every number (an outside-line digit)
    unsigned windowsVersion = 0;  // from 395 on, more controls get the stock font
};

// Gives the settings as they are when a dial starts.
using DialSettingsSource = std::function<DialSettings()>;

}  // namespace tavir
