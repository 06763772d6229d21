// The settings values the main frame parses (WindowPos, FileFilters) and the
// frame's placement kept across runs of the program, also when it would lie off
// every screen.
#include "programFixture.h"

#include <QScreen>

#include "app/CMainFrame.h"

using namespace tavir;
using namespace tavir::test;

// Runs the program on given settings text and reads the frame's fields and geometry back, or calls
// the parsing functions directly. QtTest calls init before every data row and cleanup after it, so
// a row starts without the frame of the row before. The restart test needs two runs on one
// fixture: Finish ends the first and leaves its settings in config, and Run starts the second from
// them.
class MainFramePlacementTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fx_ = std::make_unique<ProgramFixture>(); }
    void cleanup() { fx_.reset(); }
    void windowPosNeedsTenNumbers_data();
    void windowPosNeedsTenNumbers();
    void fileFiltersBelowOneAreAllReset_data();
    void fileFiltersBelowOneAreAllReset();
    void placementSurvivesRestart_data();
    void placementSurvivesRestart();
    void placementOffEveryScreenComesBack();

private:
    std::unique_ptr<ProgramFixture> fx_;
};

void MainFramePlacementTest::windowPosNeedsTenNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ten numbers") << "2,3,-1,-1,-4,-4,10,20,610,420" << true;
    QTest::newRow("nine numbers") << "2,3,-1,-1,-4,-4,10,20,610" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "a,3,-1,-1,-4,-4,10,20,610,420" << false;
}

void MainFramePlacementTest::windowPosNeedsTenNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    WindowPlacement p;
    QCOMPARE(ParseWindowPos(text.toStdString(), p), valid);
    // A rejected text has no defined fields to check. For the valid row the ninth number is the
    // right edge, 610, and formatting must give back the very same text, so the order of the ten
    // numbers is fixed in both directions.
    if (valid) {
        QCOMPARE(p.flags, 2u);
        QCOMPARE(p.showCmd, 3u);
        QCOMPARE(p.right, 610);
        QCOMPARE(FormatWindowPos(p), text.toStdString());
    }
}

void MainFramePlacementTest::fileFiltersBelowOneAreAllReset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<unsigned>>("expected");  // open, insert, save as
    QTest::newRow("kept") << "3,2,4" << QList<unsigned>{3, 2, 4};
    // One value below one discards its neighbours too: 0,2,3 gives 1,1,1 and not 1,2,3. A list
    // that is too short is treated the same way.
    QTest::newRow("a zero resets all") << "0,2,3" << QList<unsigned>{1, 1, 1};
    QTest::newRow("two numbers") << "2,2" << QList<unsigned>{1, 1, 1};
    QTest::newRow("empty") << "" << QList<unsigned>{1, 1, 1};
}

void MainFramePlacementTest::fileFiltersBelowOneAreAllReset()
{
    QFETCH(QString, text);
    QFETCH(QList<unsigned>, expected);
    QVERIFY(fx_->Start("[Settings]\nShowTitle=0\nFileFilters=" + text.toLatin1() + "\n"));
    QCOMPARE((QList<unsigned>{fx_->frame()->openFilterIndex, fx_->frame()->insertFilterIndex,
                              fx_->frame()->saveAsFilterIndex}),
             expected);
}

void MainFramePlacementTest::placementSurvivesRestart_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("showCommand");  // at the restart
    QTest::addColumn<QString>("expected");
    QTest::newRow("normal") << "normal" << 1 << "normal";
    QTest::newRow("maximised") << "maximised" << 1 << "maximised";
    // A show command other than 1 overrides the saved state: 2 minimises a frame saved maximised,
    // 3 maximises one saved normal.
    QTest::newRow("maximised, started minimised") << "maximised" << 2 << "minimised";
    QTest::newRow("normal, started maximised") << "normal" << 3 << "maximised";
}

void MainFramePlacementTest::placementSurvivesRestart()
{
    QFETCH(QString, state);
    QFETCH(int, showCommand);
    QFETCH(QString, expected);
    QVERIFY(fx_->Start());
    const QRect normal(40, 50, 520, 380);
    fx_->frame()->showNormal();
    // Set before maximising, so that this rectangle is the normal geometry that has to come back
    // in all rows, whatever state the frame ends in.
    fx_->frame()->setGeometry(normal);
    if (state == "maximised")
        fx_->frame()->showMaximized();
    QCoreApplication::processEvents();
    fx_->Finish();
    const QString saved = fx_->config.IniText();
    QVERIFY(saved.contains(state == "maximised" ? "WindowPos=2,3," : "WindowPos=0,1,"));

    auto *app = new CTavirApp;
    // The show command has to be in place before Run, which shows the frame.
    app->startupShowCommand = showCommand;
    QVERIFY(fx_->Run(app));
    QCoreApplication::processEvents();
    const QString now = fx_->frame()->isMinimized()   ? "minimised"
                        : fx_->frame()->isMaximized() ? "maximised"
                                                      : "normal";
    QCOMPARE(now, expected);
    // normalGeometry can be invalid for a window that is not maximised or minimised; then the
    // current geometry is the one to compare.
    QCOMPARE(fx_->frame()->normalGeometry().isValid() ? fx_->frame()->normalGeometry() : fx_->frame()->geometry(),
             normal);
}

void MainFramePlacementTest::placementOffEveryScreenComesBack()
{
    QVERIFY(fx_->Start("[Settings]\nShowTitle=0\nWindowPos=0,1,-1,-1,-1,-1,9000,9000,9400,9300\n"));
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.intersects(fx_->frame()->geometry()));
    // Only the position may change: 9000 to 9400 and 9000 to 9300 still give 400 by 300.
    QCOMPARE(fx_->frame()->size(), QSize(400, 300));
}

QTEST_MAIN(MainFramePlacementTest)
#include "mainframe_placement_test.moc"
