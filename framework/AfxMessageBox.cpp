/*
 * Shows modal message boxes and turns the button pressed into the ID values callers compare with.
 * A call by string number loads the text and goes on to the call by text, which first asks the
 * installed hook and builds a real box only when there is none.
 */
#include "framework/AfxMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>

#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {
namespace {

// Holds the one hook shared by all message boxes; as a local static it is constructed on first
// use, whatever the start order of other statics.
MessageBoxHook &Hook()
{
    static MessageBoxHook hook;
    return hook;
}

QMessageBox::Icon IconOf(unsigned type)
{
    // Masks out the button bits: 0x24, a question with Yes and No, leaves 0x20.
    switch (type & 0xF0) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

QWidget *MessageBoxOwner()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    QWidget *frame = AfxGetMainWnd();
    return frame && frame->isVisible() ? frame : nullptr;
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}

void ApplyDialogColours(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(pal);
    // Without this a child widget would not paint the palette's window colour itself.
    w->setAutoFillBackground(true);
}

int AfxMessageBox(const QString &text, unsigned type, unsigned long helpContext)
{
    // The hook gets no help context, and neither an owner window nor a box is needed on this path.
    if (Hook())
        return Hook()(text, type);
    QMessageBox box(IconOf(type), LoadQString(ids::AppName), text, QMessageBox::NoButton, MessageBoxOwner());
    ApplyDialogColours(&box);
    const unsigned buttons = type & 0x0F;
    switch (buttons) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    // Any button value not listed above gets a lone OK button.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }
    if (helpContext != 0) {
        box.setProperty("helpContext", qulonglong(helpContext));
        // The shortcut is a child of the box and goes away with it; the topic number is captured
        // by value.
        QObject::connect(new QShortcut(QKeySequence(Qt::Key_F1), &box), &QShortcut::activated, &box, [helpContext] {
            if (CWinApp *app = AfxGetApp())
                app->WinHelp(HELP_CONTEXT, helpContext);
        });
    }
    // Escape or closing the box yields the escape button set above, so a Yes/No box then returns
    // IDNO.
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return buttons == MB_OK ? IDOK : IDCANCEL;
    }
}

int AfxMessageBox(unsigned stringId, unsigned type)
{
    return AfxMessageBox(LoadQString(stringId), type, HelpPromptBase + stringId);
}

}  // namespace tavir
