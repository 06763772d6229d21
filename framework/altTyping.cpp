/*
 * Drops Alt key presses that an edit box would take as text. InstallAltTypingGuard() puts one
 * AltTypingGuard on qApp, whose eventFilter() sees events before their receivers do;
 * WouldTypeWithAlt() then checks modifiers, text and receiver in that order.
 */
#include "framework/altTyping.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace tavir {
namespace {

bool IsEditBox(const QObject *o)
{
    if (qobject_cast<const QLineEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
        qobject_cast<const QPlainTextEdit *>(o))
        return true;
    // A read-only QTextEdit takes no typing, so Alt presses pass through to it.
    if (const auto *text = qobject_cast<const QTextEdit *>(o))
        return !text->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(o))
        return combo->isEditable();
    return false;
}

}  // namespace

AltTypingGuard::AltTypingGuard(QObject *parent) : QObject(parent) {}

bool AltTypingGuard::WouldTypeWithAlt(const QObject *receiver, const QKeyEvent &key)
{
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (!(mods & Qt::AltModifier))
        return false;
    // AltGr: Windows-style Ctrl+Alt, or the X11 group switch.
    if ((mods & Qt::ControlModifier) || (mods & Qt::GroupSwitchModifier))
        return false;
    const QString text = key.text();
    // Arrow and function keys carry no text and Enter carries a control character, so Alt with
    // them passes.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return IsEditBox(receiver);
}

bool AltTypingGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && WouldTypeWithAlt(watched, *static_cast<QKeyEvent *>(event))) {
        ++dropped_;
        QApplication::beep();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

AltTypingGuard *InstallAltTypingGuard()
{
    // The QPointer turns null when qApp deletes the guard, its child, so a later application gets
    // a new one.
    static QPointer<AltTypingGuard> guard;
    if (!qApp)
        return nullptr;
    if (!guard) {
        guard = new AltTypingGuard(qApp);
        qApp->installEventFilter(guard);
    }
    return guard;
}

}  // namespace tavir
