// The installer's windows driven with real key events on the offscreen
// platform. Groups: the main window's target steps (typed full path with the
// whole Return flow, relative path completed first, root, missing parent,
// missing script), the questions during copying (overwrite kept, cancel), the
// group choice "-Keine-", the progress bar's drawing, and help and About.
#include "CGroupDialog.h"
#include "CProgressBar.h"
#include "CSetupDialog.h"
#include "dialogDriver.h"
#include "peFixture.h"
#include "setupIds.h"
#include "setupStrings.h"
#include "testSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>
#include <filesystem>

using namespace setup;
using setup::test::DialogDriver;
namespace fs = std::filesystem;

// Drives the installer from the typed target to the closing message and checks window texts,
// installed files and menu entries. init gives each test a fresh root with its own home, data and
// config folders; a test then writes SETUP.INF with writeScript and opens a CSetupDialog on
// dist(). Return in the path field can open further windows with event loops of their own, so the
// DialogDriver steps are queued before that key is sent. Their actions store what they saw in
// local variables, which the test compares after driver.done().
class SetupWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> root_;
    // Holds HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and LD_LIBRARY_PATH in that order, so menu files
    // land below root_ and not in the real home.
    std::unique_ptr<test::ScopedEnv> env_[4];

    QString path(const char *name) const { return QString::fromStdString(root_->file(name)); }
    std::string dist() const { return root_->file("dist"); }

    // files is a run of "-source" and "-target" lines and must end with a line break, because the
    // closing ## is appended directly. The %s in items stands for the target folder: with the
    // target Ziel, the menu entry runs Ziel/PROG by its full path.
    void writeScript(const std::string &files, const std::string &items = "%s/PROG\nProg\n##")
    {
        test::WriteBytes(dist() + "/SETUP.INF",
                         "Titel\nProg\n~/Prog\n1,2 MB\nHallo\n.\nEnde\n##\n" + files + "##\n" + items);
    }

    // Presses Return in the group dialog and on the closing message, noting what they showed.
    void expectGroupAndReady(DialogDriver &driver, QStringList &groups, QString &message)
    {
        // The action keeps a reference to groups, so the caller's list must live until the step
        // has run.
        driver.then("groupDialog", [&groups](QWidget *w) {
            auto *list = w->findChild<QListWidget *>();
            // Without a list widget nothing is collected, and the caller's comparison fails
            // instead of the test crashing.
            for (int i = 0; list && i < list->count(); ++i)
                groups << list->item(i)->text();
            // Sent last, because Return closes the dialog whose entries were just read.
            DialogDriver::key(w, Qt::Key_Return);
        });
        driver.then("readyDialog", [&message](QWidget *w) {
            message = DialogDriver::text(w, ids::Text1);
            DialogDriver::key(w, Qt::Key_Return);
        });
    }

    // Takes the first line edit found below the window, the one for the target path; the result is
    // null if there is none.
    QLineEdit *edit(CSetupDialog &d) const { return d.findChild<QLineEdit *>(); }

private slots:
    // Qt Test calls this before each test function. The root has to exist before the variables
    // that point into it.
    void init()
    {
        root_ = std::make_unique<test::TempDir>();
        env_[0] = std::make_unique<test::ScopedEnv>("HOME", root_->file("home"));
        env_[1] = std::make_unique<test::ScopedEnv>("XDG_DATA_HOME", root_->file("data"));
        env_[2] = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", root_->file("config"));
        env_[3] = std::make_unique<test::ScopedEnv>("LD_LIBRARY_PATH", std::nullopt);
        fs::create_directories(root_->file("home"));
        test::WriteBytes(dist() + "/PROG_", "#!/bin/sh\necho program\n");
        test::WriteBytes(dist() + "/HELP_", "help text");
        test::WriteBytes(dist() + "/DATA_", "data");
    }
    // Qt Test calls this after each test function, also after a failed one. The variables go
    // first, so none of them still points into the folder when it is dropped.
    void cleanup()
    {
        for (auto &e : env_)
            e.reset();
        root_.reset();
    }

    void typedFullPathInstallsWithReturnOnly()
    {
        writeScript("-PROG_\n-PROG\n-HELP_\n-HELP\n-DATA_\n-DATA\n");
        CSetupDialog dialog(QString::fromStdString(dist()));
        QSignalSpy finished(&dialog, &CSetupDialog::finished);
        QVERIFY(dialog.Create());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(DialogDriver::text(&dialog, ids::Text1), QStringLiteral("Willkommen zur Installation von Prog!"));
        QCOMPARE(DialogDriver::text(&dialog, ids::Ok), QStringLiteral("OK, Prog installieren"));
        QCOMPARE(DialogDriver::text(&dialog, ids::DiskSpaceText),
                 QStringLiteral("Auf dem angegebenen Laufwerk müssen ca. 1,2 MB frei sein."));
        // The preset must be selected as a whole, otherwise the typed path would be inserted into
        // it instead of replacing it.
        QCOMPARE(edit(dialog)->selectedText(), QStringLiteral("~/Prog"));

        DialogDriver driver;
        QStringList groups;
        QString message;
        expectGroupAndReady(driver, groups, message);
        const QString target = path("Ziel");
        QTest::keyClicks(edit(dialog), target);  // replaces the selected preset
        QTest::keyClick(edit(dialog), Qt::Key_Return);
        // Keeps the event loop turning while it waits, which the driver's timer needs in order to
        // run its steps.
        QTRY_VERIFY(driver.done());

        QCOMPARE(finished.count(), 1);
        // The argument of finished is 0 after a completed installation; the fatal cases below
        // expect 1.
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QCOMPARE(groups, (QStringList{"Prog", "-Keine-"}));
        // The script line holding a single dot comes out as the blank line between Hallo and Ende.
        QCOMPARE(message, QStringLiteral("Hallo\n\nEnde\n"));
        QCOMPARE(test::ReadBytes(root_->file("Ziel/PROG")).value_or(""), std::string("#!/bin/sh\necho program\n"));
        QCOMPARE(test::ReadBytes(root_->file("Ziel/HELP")).value_or(""), std::string("help text"));
        QCOMPARE(test::ReadBytes(root_->file("Ziel/DATA")).value_or(""), std::string("data"));
        const std::string entry =
            test::ReadBytes(root_->file("data/applications/setup-prog-prog.desktop")).value_or("");
        // The line breaks in the search text tie it to the whole line, so a longer path or an
        // added argument would not match.
        QVERIFY2(entry.find("\nExec=" + target.toStdString() + "/PROG\n") != std::string::npos, entry.c_str());
        QVERIFY(!dialog.isVisible());
    }

    void relativePathIsCompletedAndWaitsForASecondOk()
    {
        writeScript("-DATA_\n-DATA\n");
        CSetupDialog dialog(QString::fromStdString(dist()));
        QSignalSpy finished(&dialog, &CSetupDialog::finished);
        QVERIFY(dialog.Create());
        dialog.show();
        const QString old = QDir::currentPath();
        // A relative entry is completed from the working folder, so prog becomes the folder prog
        // below root_.
        QDir::setCurrent(QString::fromStdString(root_->path()));
        QTest::keyClicks(edit(dialog), QStringLiteral("prog"));
        QTest::keyClick(edit(dialog), Qt::Key_Return);
        QCOMPARE(edit(dialog)->text(), path("prog"));
        // The first Return only writes the full path back and selects it. Nothing may be created
        // until the user has confirmed that path with a second Return.
        QCOMPARE(edit(dialog)->selectedText(), path("prog"));
        QVERIFY(dialog.isVisible());
        QVERIFY(!fs::exists(root_->file("prog")));

        DialogDriver driver;
        QStringList groups;
        QString message;
        expectGroupAndReady(driver, groups, message);
        QTest::keyClick(edit(dialog), Qt::Key_Return);
        QTRY_VERIFY(driver.done());
        // The working folder belongs to the whole process, so it is put back before the checks
        // that could leave the test early.
        QDir::setCurrent(old);
        QCOMPARE(test::ReadBytes(root_->file("prog/DATA")).value_or(""), std::string("data"));
        QCOMPARE(finished.count(), 1);
    }

    // FullPath works on the text alone here: none of these folders has to exist. "/a/b/../c/"
    // loses b, the dots and the final slash and becomes "/a/c". A missing result turns into an
    // empty string and fails the comparison.
    void homeAndDotsAreCompleted()
    {
        QCOMPARE(CSetupDialog::FullPath(QStringLiteral("~/Prog")).value_or(QString()), QDir::homePath() + "/Prog");
        QCOMPARE(CSetupDialog::FullPath(QStringLiteral("/a/b/../c/")).value_or(QString()), QStringLiteral("/a/c"));
        QCOMPARE(CSetupDialog::FullPath(QStringLiteral("/opt/x")).value_or(QString()), QStringLiteral("/opt/x"));
    }

    void rootDoesNothing()
    {
        writeScript("-DATA_\n-DATA\n");
        CSetupDialog dialog(QString::fromStdString(dist()));
        QSignalSpy finished(&dialog, &CSetupDialog::finished);
        QVERIFY(dialog.Create());
        dialog.show();
        QTest::keyClicks(edit(dialog), QStringLiteral("/"));
        QTest::keyClick(edit(dialog), Qt::Key_Return);
        // Gives delayed events 20 ms to run, so a late close or finished signal would still be
        // noticed.
        QTest::qWait(20);
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit(dialog)->text(), QStringLiteral("/"));
        QCOMPARE(finished.count(), 0);
    }

    void missingParentIsFatal()
    {
        writeScript("-DATA_\n-DATA\n");
        CSetupDialog dialog(QString::fromStdString(dist()));
        QSignalSpy finished(&dialog, &CSetupDialog::finished);
        QVERIFY(dialog.Create());
        dialog.show();
        DialogDriver driver;
        QString fatal;
        driver.then("QMessageBox", [&fatal](QWidget *w) {
            // The cast holds because the driver matches the name "QMessageBox" by the widget's
            // type and not by its object name.
            fatal = static_cast<QMessageBox *>(w)->text();
            DialogDriver::key(w, Qt::Key_Return);
        });
        // Neither A nor B exists. A missing last folder is accepted, as Ziel is in the other
        // tests, but a missing parent ends the installation.
        QTest::keyClicks(edit(dialog), path("A/B"));
        QTest::keyClick(edit(dialog), Qt::Key_Return);
        QTRY_VERIFY(driver.done());
        QCOMPARE(fatal, QString::fromUtf8(FatalText));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        QVERIFY(!fs::exists(root_->file("A")));
    }

    void missingScriptIsFatal()
    {
        CSetupDialog dialog(path("nowhere"));
        QSignalSpy finished(&dialog, &CSetupDialog::finished);
        DialogDriver driver;
        QString fatal;
        driver.then("QMessageBox", [&fatal](QWidget *w) {
            fatal = static_cast<QMessageBox *>(w)->text();
            DialogDriver::key(w, Qt::Key_Return);
        });
        // Create itself brings up the message box and returns only after it is closed, so the
        // driver step has to be queued before this call.
        QVERIFY(!dialog.Create());
        QCOMPARE(fatal, QString::fromUtf8(FatalText));
        QCOMPARE(finished.count(), 1);
    }

    void keepingAHigherInstalledVersionRemovesTheNewCopy()
    {
        const test::PeVersion installed{2, 0, 0, 0}, incoming{1, 5, 0, 0};
        test::WriteBytes(dist() + "/PROG.EX_", test::BuildPe(&incoming));
        test::WriteBytes(root_->file("Ziel/PROG.EXE"), test::BuildPe(&installed));
        // The second pair has no source file. It shows that a file that cannot be read is reported
        // and the installation still goes on to the group dialog.
        writeScript("-PROG.EX_\n-PROG.EXE\n-MISSING_\n-MISSING\n");
        CSetupDialog dialog(QString::fromStdString(dist()));
        QVERIFY(dialog.Create());
        dialog.show();
        DialogDriver driver;
        QStringList shown;
        // Steps run strictly in the order they are queued, so this also checks that the version
        // question comes before the message about the missing file.
        driver.then("overwriteDialog", [&shown](QWidget *w) {
            for (int id : {ids::InstalledName, ids::OldVersion, ids::NewVersion})
                shown << DialogDriver::text(w, id);
            DialogDriver::key(w, Qt::Key_Escape);  // Beibehalten
        });
        QString missing;
        driver.then("QMessageBox", [&missing](QWidget *w) {
            missing = static_cast<QMessageBox *>(w)->text();
            DialogDriver::key(w, Qt::Key_Return);
        });
        QStringList groups;
        QString message;
        expectGroupAndReady(driver, groups, message);
        QTest::keyClicks(edit(dialog), path("Ziel"));
        QTest::keyClick(edit(dialog), Qt::Key_Return);
        QTRY_VERIFY2(driver.done(), qPrintable(driver.waitingFor()));
        QCOMPARE(shown, (QStringList{path("Ziel/PROG.EXE"), "2.0.0.0", "1.5.0.0"}));
        QCOMPARE(missing, QStringLiteral("Datei MISSING_ konnte nicht installiert werden."));
        QCOMPARE(test::ReadBytes(root_->file("Ziel/PROG.EXE")).value_or(""), test::BuildPe(&installed));
        // Listing every file proves that the refused copy left no temporary file behind and that
        // nothing was created for MISSING.
        QCOMPARE(QDir(path("Ziel")).entryList(QDir::Files), QStringList{"PROG.EXE"});
    }

    void cancelStopsBeforeTheNextFile()
    {
        writeScript("-PROG_\n-PROG\n-HELP_\n-HELP\n-DATA_\n-DATA\n");
        CSetupDialog dialog(QString::fromStdString(dist()));
        QSignalSpy finished(&dialog, &CSetupDialog::finished);
        QVERIFY(dialog.Create());
        dialog.show();
        DialogDriver driver;
        int percentAtCancel = -1;
        // The step has a third argument, a condition that holds it back until the bar shows at
        // least 33 percent. With three files that is the state after the first one, 100 / 3
        // rounded down.
        driver.then(
            "copyProgressDialog",
            [&percentAtCancel](QWidget *w) {
                // Read before Escape is sent, since the key may close the window and take the bar
                // with it.
                percentAtCancel = w->findChild<CProgressBar *>()->percent();
                DialogDriver::key(w, Qt::Key_Escape);
            },
            [](QWidget *w) { return w->findChild<CProgressBar *>()->percent() >= 33; });
        QString fatal;
        driver.then("QMessageBox", [&fatal](QWidget *w) {
            fatal = static_cast<QMessageBox *>(w)->text();
            DialogDriver::key(w, Qt::Key_Return);
        });
        QTest::keyClicks(edit(dialog), path("Ziel"));
        QTest::keyClick(edit(dialog), Qt::Key_Return);
        QTRY_VERIFY2(driver.done(), qPrintable(driver.waitingFor()));
        QCOMPARE(fatal, QString::fromUtf8(FatalText));
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        // Esc after the first file: it stays, the others are not copied.
        QCOMPARE(percentAtCancel, 33);
        QCOMPARE(QDir(path("Ziel")).entryList(QDir::Files), QStringList{"PROG"});
        // Cancelling comes before the menu step, so not even the folder for entries may exist.
        QVERIFY(!fs::exists(root_->file("data/applications")));
    }

    void noGroupWritesNoMenuEntry()
    {
        writeScript("-DATA_\n-DATA\n");
        CSetupDialog dialog(QString::fromStdString(dist()));
        QVERIFY(dialog.Create());
        dialog.show();
        DialogDriver driver;
        driver.then("groupDialog", [](QWidget *w) {
            // Row 0, the script's own group, is selected at first; one step down reaches
            // "-Keine-".
            DialogDriver::key(w, Qt::Key_Down);
            DialogDriver::key(w, Qt::Key_Return);
        });
        driver.then("readyDialog", [](QWidget *w) { DialogDriver::key(w, Qt::Key_Return); });
        QTest::keyClicks(edit(dialog), path("Ziel"));
        QTest::keyClick(edit(dialog), Qt::Key_Return);
        QTRY_VERIFY(driver.done());
        QVERIFY(fs::exists(root_->file("Ziel/DATA")));
        // The folders themselves must be missing, not just the entry files.
        QVERIFY(!fs::exists(root_->file("data")));
        QVERIFY(!fs::exists(root_->file("config")));
    }

    void groupDialogOffersEarlierGroups()
    {
        // The second argument lists the known groups, one per line with CR LF. Tavir is both the
        // suggestion and a known group and must appear only once, at the top.
        CGroupDialog dialog(QStringLiteral("Tavir"), "Hauptgruppe\r\nTavir\r\nZubehör\r\n", nullptr);
        auto *list = dialog.findChild<QListWidget *>();
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        QCOMPARE(entries, (QStringList{"Tavir", "-Keine-", "Hauptgruppe", "Zubehör"}));
        QCOMPARE(list->currentRow(), 0);
        // Row 2 is Hauptgruppe, after the suggestion and "-Keine-". accept then copies the
        // selected text into chosenGroup, without the dialog ever being shown.
        list->setCurrentRow(2);
        dialog.accept();
        QCOMPARE(dialog.chosenGroup, QStringLiteral("Hauptgruppe"));
    }

    // The expected width is width / 100 in whole pixels, times percent. 250 gives 2 pixels per
    // percent, so 33 fills 66 and 99 fills 198; 199 gives only 1, so 99 fills 99. Below 100 pixels
    // the step is 0 and the bar stays empty.
    void progressBarFillsByWholeHundredths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("filled");
        QTest::newRow("33 of 250") << 250 << 33 << 66;
        QTest::newRow("66 of 250") << 250 << 66 << 132;
        QTest::newRow("99 of 250") << 250 << 99 << 198;
        QTest::newRow("99 of 199") << 199 << 99 << 99;
        QTest::newRow("narrower than 100") << 99 << 99 << 0;
        QTest::newRow("nothing yet") << 250 << 0 << 0;
    }
    void progressBarFillsByWholeHundredths()
    {
        QFETCH(int, width);
        QFETCH(int, percent);
        QFETCH(int, filled);
        CProgressBar bar;
        const int height = bar.fontMetrics().height() + 8;
        bar.resize(width, height);
        bar.setPercent(percent);
        // grab renders the widget into an image without a visible window.
        const QImage image = bar.grab().toImage();
        const int y = height / 2;
        // The 2-pixel edge lines cover columns 1 to 3 and width-3 to width-1.
        int black = 0, white = 0;
        // Leaves out four columns on each side, so the edge lines are not counted as part of the
        // filling.
        for (int x = 4; x < width - 4; ++x) {
            const QRgb c = image.pixel(x, y);
            black += c == qRgb(0, 0, 0);
            white += c == qRgb(255, 255, 255);
            QVERIFY2(c == (x < filled ? qRgb(0, 0, 0) : qRgb(255, 255, 255)), qPrintable(QString::number(x)));
        }
        // The first four columns were skipped, so 66 filled columns count as 62; an empty bar
        // gives 0 instead of -4.
        QCOMPARE(black, std::max(filled - 4, 0));
        QCOMPARE(image.pixel(width / 2, 0), qRgb(0, 0, 0));  // the border
    }

    void f1OpensTheWindowsHelpAndAboutShowsTheVersion()
    {
        writeScript("-DATA_\n-DATA\n");
        CSetupDialog dialog(QString::fromStdString(dist()));
        QVERIFY(dialog.Create());
        dialog.show();
        // F1 and the focus depend on the window being active, so the key must wait for that.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(edit(dialog), Qt::Key_F1);
        // Looked up by object name below the dialog, so the help window has to be a child of the
        // setup window.
        auto *help = dialog.findChild<QTextBrowser *>(QStringLiteral("setupHelp"));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // The fragment names the help section, which shows that F1 opened the page at the topic
        // for this window.
        QCOMPARE(help->source().fragment(), QStringLiteral("main"));
        QVERIFY(help->toPlainText().contains(QStringLiteral("Das Setup-Fenster")));
        help->close();

        DialogDriver driver;
        QStringList about;
        // Queued before the button is clicked, since the click may not return until the About
        // dialog is closed.
        driver.then("setupAboutDialog", [&about](QWidget *w) {
            about << w->windowTitle() << DialogDriver::text(w, ids::Text1);
            DialogDriver::key(w, Qt::Key_Return);
        });
        // The button is found by its controlId property, so the test does not depend on its label
        // or position.
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->property("controlId").toInt() == ids::AboutButton)
                QTest::mouseClick(b, Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        // The comparison is exact, including the two blanks after "auch".
        QCOMPARE(about, (QStringList{"Info über Setup",
                                     "Dieses Setup-Programm können Sie auch  für Ihre eigenen Programme nutzen!"}));
        QVERIFY(dialog.isVisible());
    }
};

// Supplies main, creates the QApplication and runs the test slots in order of declaration. The moc
// file has to be included below because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_MAIN(SetupWindowsTest)
#include "gui_setup_test.moc"
