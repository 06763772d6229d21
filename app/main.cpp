#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tavir: das Hauptfenster folgt."));
    label.setWindowTitle(QStringLiteral("Tavir"));
    label.resize(360, 120);
    label.show();
    return app.exec();
}
