// The distribution folder made by scripts/dist, installed into a temporary
// home with the installer's windows driven by Return alone: every file of the
// script arrives expanded (checked against msexpand where it is installed),
// the programs are executable and run from the target directory, the help
// file lies beside Tavir, and the menu entry runs the installed Tavir.
#include "CSetupDialog.h"
#include "dialogDriver.h"
#include "testSupport.h"
#include "versionInfo.h"

#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

using namespace setup;
using setup::test::DialogDriver;
namespace fs = std::filesystem;

class DistTest : public QObject {
    Q_OBJECT

private slots:
    void distributionInstallsARunningTavir()
    {
        test::TempDir root;
        test::ScopedEnv home("HOME", root.file("home")), data("XDG_DATA_HOME", root.file("data")),
            config("XDG_CONFIG_HOME", root.file("config"));
        fs::create_directories(root.file("home"));
        const QString dist = QString::fromStdString(root.file("dist"));
        QProcess make;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVIR_BUILD_DIR"), QStringLiteral(SETUP_BUILD_DIR));
        make.setProcessEnvironment(env);
        make.start(QStringLiteral(SETUP_SOURCE_DIR "/scripts/dist"), {QStringLiteral("--no-build"), dist});
        QVERIFY(make.waitForFinished(120000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());

        CSetupDialog dialog(dist);
        QSignalSpy finished(&dialog, &CSetupDialog::finished);
        QVERIFY(dialog.Create());
        dialog.show();
        DialogDriver driver;
        driver.then("groupDialog", [](QWidget *w) { DialogDriver::key(w, Qt::Key_Return); });
        driver.then("readyDialog", [](QWidget *w) { DialogDriver::key(w, Qt::Key_Return); });
        auto *edit = dialog.findChild<QLineEdit *>();
        const std::string target = root.file("Programme/Tavir");
        fs::create_directories(root.file("Programme"));
        QTest::keyClicks(edit, QString::fromStdString(target));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY2(driver.done(), qPrintable(driver.waitingFor()));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);

        const SetupScript &script = dialog.script();
        QVERIFY(script.files.size() >= 3);
        for (const FileEntry &f : script.files) {
            const std::string installed = target + "/" + f.targetName;
            QVERIFY2(fs::exists(installed), installed.c_str());
            const std::string source = dist.toStdString() + "/" + f.sourceName;
            if (*SETUP_MSEXPAND) {
                const std::string expanded = root.file("expanded");
                const std::string cmd = std::string(SETUP_MSEXPAND) + " < '" + source + "' > '" + expanded + "'";
                const bool compressed = f.sourceName.back() == '_';
                QVERIFY(!compressed || std::system(cmd.c_str()) == 0);
                QVERIFY2(test::ReadBytes(installed) == test::ReadBytes(compressed ? expanded : source),
                         f.targetName.c_str());
            }
        }
        struct stat st {};
        QCOMPARE(::stat((target + "/Tavir").c_str(), &st), 0);
        QVERIFY(st.st_mode & S_IXUSR);
        QVERIFY(fs::exists(target + "/TAVIR.HLP"));
        // The sound module lies beside the program, where the program loads it from.
        if (fs::exists(SETUP_BUILD_DIR "/tavir-sound.so"))
            QVERIFY(fs::exists(target + "/tavir-sound.so"));
        // Every manual page of the build is installed beside the programs.
        if (fs::is_directory(SETUP_BUILD_DIR "/man"))
            for (const auto &page : fs::directory_iterator(SETUP_BUILD_DIR "/man")) {
                const std::string installed = target + "/" + page.path().filename().string();
                QVERIFY2(test::ReadBytes(installed) == test::ReadBytes(page.path().string()), installed.c_str());
            }
        QCOMPARE(QString::fromStdString(VersionText(target + "/Tavir")), QStringLiteral(SETUP_PROJECT_VERSION));

        // The installed tool converts and dumps a database from its new place.
        test::WriteBytes(root.file("names.sdf"), "\"Anna\",\"Berlin\"\r\n\"Bert\",\"Köln\"\r\n");
        QProcess tool;
        tool.start(QString::fromStdString(target + "/tavir-tool"),
                   {QStringLiteral("convert"), QString::fromStdString(root.file("names.sdf")),
                    QString::fromStdString(root.file("names.tvx"))});
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitCode(), 0);
        tool.start(QString::fromStdString(target + "/tavir-tool"),
                   {QStringLiteral("dump"), QString::fromStdString(root.file("names.tvx"))});
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(tool.readAllStandardOutput().contains("Anna"));

        // The menu entry runs the installed program by its full path.
        const std::string entry =
            test::ReadBytes(root.file("data/applications/setup-tavir-tavir.desktop")).value_or("");
        QVERIFY2(entry.find("\nExec=" + target + "/Tavir\n") != std::string::npos, entry.c_str());
        QVERIFY2(entry.find("\nPath=" + target + "\n") != std::string::npos, entry.c_str());
        QVERIFY(fs::exists(root.file("data/desktop-directories/setup-tavir.directory")));
        const std::string menu =
            test::ReadBytes(root.file("config/menus/applications-merged/setup-tavir.menu")).value_or("");
        QVERIFY2(menu.find("<Filename>setup-tavir-tavir.desktop</Filename>") != std::string::npos, menu.c_str());
    }
};

QTEST_MAIN(DistTest)
#include "gui_dist_test.moc"
