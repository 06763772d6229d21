/*
 * Shows message boxes and the help window and fills values into texts. AttachHelp ties F1 in a
 * dialog to ShowSetupHelp, which remembers the help window in a static pointer between calls and
 * turns it to the requested topic. The windows need a running QApplication.
 */
#include "setupUi.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

namespace setup {

void SetupMessageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QString::fromLatin1(InstallerName), text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

QString Fill(const QString &text, const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Near the end mid() returns fewer characters, so a last "%" is copied like any other.
        // "a%sb" with "X" gives "aXb".
        if (text.mid(i, 2) == QLatin1String("%s")) {
            out += value;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void AttachHelp(QDialog *dialog, const QString &topic)
{
    dialog->setProperty("helpTopic", topic);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, dialog, [dialog, topic] { ShowSetupHelp(dialog, topic); });
}

void ShowSetupHelp(QWidget *from, const QString &topic)
{
    // The window belongs to the asking window, so that a modal dialog does
    // not block it.
    static QPointer<QTextBrowser> window;
    QWidget *owner = from ? from->window() : nullptr;
    if (window && window->parentWidget() != owner)
        window->close();
    if (!window) {
        window = new QTextBrowser(owner);
        window->setWindowFlag(Qt::Window);
        // Once the closed window is deleted, the QPointer is null and the next call builds a new
        // one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("setupHelp"));
        window->setWindowTitle(QStringLiteral("Setup - Hilfe"));
        window->resize(window->fontMetrics().averageCharWidth() * 80, window->fontMetrics().height() * 30);
        QTextBrowser *w = window;
        new QShortcut(QKeySequence(Qt::Key_Escape), w, w, &QWidget::close);
    }
    // The topic becomes the address's fragment, so the browser scrolls to that anchor.
    window->setSource(QUrl(QStringLiteral("qrc:/setuphelp/setup.html#") + topic));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace setup
