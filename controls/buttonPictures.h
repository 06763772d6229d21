#pragma once
// The pictures of the start dialog's buttons (NEW, OPEN, CANCEL, HELP in the
// states U, D, F) and of the form's navigation buttons (BUTSTART, BUTLEFT,
// BUTRIGHT, BUTEND in the states U, D, F, X), drawn as shapes at any size and
// device pixel ratio, so that they are crisp however far they are scaled. The
// files in resources/images hold the same pictures at their design size.
#include <QImage>
#include <QSize>
#include <QString>

namespace tavir {

// The design size of the named picture, or an empty size when no drawing of
// that name exists.
QSize ButtonPictureSize(const QString &name);

// The named picture drawn at logicalSize points for a device pixel ratio dpr:
// an image of logicalSize x dpr pixels with that ratio set. Null for a name
// without a drawing.
QImage DrawButtonPicture(const QString &name, QSize logicalSize, qreal dpr);

}  // namespace tavir
