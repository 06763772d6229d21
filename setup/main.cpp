// The installer: installs the program described by SETUP.INF in its own folder.
#include "CSetupDialog.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QStyle>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("setup"));
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    palette.setColor(QPalette::ButtonText, Qt::black);
    app.setPalette(palette);
    app.setWindowIcon(app.style()->standardIcon(QStyle::SP_DriveFDIcon));
    // Closing a window must not end the program by itself; the exit code comes with finished().
    app.setQuitOnLastWindowClosed(false);

    setup::CSetupDialog dialog(QCoreApplication::applicationDirPath());
    // Queued, so exit() runs from the event loop and not inside the code that emits the signal;
    // its argument becomes the result of exec().
    QObject::connect(&dialog, &setup::CSetupDialog::finished, &app, &QApplication::exit, Qt::QueuedConnection);
    // Without a script the event loop is not started.
    if (!dialog.Create())
        return 1;
    dialog.show();
    return app.exec();
}
