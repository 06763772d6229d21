#pragma once
// The dial command of database windows (32803, "&Nummer wählen..."): the text of
// the current field of the current record goes unchanged into the dial dialog.
#include "dialer/DialSettings.h"

namespace tavir {

class CTavirView;
class SerialPort;

// Adds the dial command to view, always enabled. settings is asked when a dial
// starts; port (kept by the caller, for tests) replaces the system's serial ports.
void AttachDialerCommands(CTavirView &view, DialSettingsSource settings, SerialPort *port = nullptr);

// Commits the window's pending edit and returns the text to dial: the current
// record's value of the current field (in a form, the field whose box has the
// focus), or an empty text when there is no current record or field.
QString NumberToDial(CTavirView &view);

}  // namespace tavir
