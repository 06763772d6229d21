#pragma once
// The 3D look of dialogs and controls, and their background colour. On: Qt's
// Fusion style with raised, shaded controls. Off: the plain Windows look.
#include <QColor>

namespace tavir {

bool Ctl3dRegister();
bool Ctl3dAutoSubclass();
bool Ctl3dUnregister();
bool Ctl3dRegistered();
// The look without 3D controls (Qt's Windows style).
void UseFlatLook();

// From now on every dialog (Qt's own ones included) and message box gets bg as
// background and text as text colour when it is shown.
void SetDialogBkColor(QColor bg = QColor(192, 192, 192), QColor text = Qt::black);

}  // namespace tavir
