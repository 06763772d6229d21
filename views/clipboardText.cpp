/*
 * Keeps the clipboard's last answer in function statics; the dataChanged signal marks it stale,
 * and the next call asks again.
 */
#include "views/clipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tavir {

bool ClipboardHasText()
{
    static bool known = false;
    static bool hasText = false;
    static QClipboard *watched = nullptr;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Connects once per clipboard object; connecting at every call would pile up handlers.
    if (clipboard != watched) {
        QObject::connect(clipboard, &QClipboard::dataChanged, [] { known = false; });
        watched = clipboard;
        known = false;
    }
    if (!known) {
        const QMimeData *mime = clipboard->mimeData();
        hasText = mime && mime->hasText();
        known = true;
    }
    return hasText;
}

}  // namespace tavir
