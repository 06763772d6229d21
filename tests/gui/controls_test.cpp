// The small shared pieces: the digit edit box, the picture button (its scaling rule
// and the image it paints in each state), the start dialog's results, the title
// window's multimedia commands and the help window's contexts and keywords.
#include "guiTestSupport.h"

#include <cstring>

#include <QClipboard>
#include <QListWidget>
#include <QDialog>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>

#include "controls/CDigitEdit.h"
#include "app/CHelpWindow.h"
#include "controls/CScaledBitmapButton.h"
#include "controls/buttonPictures.h"
#include "app/CStartDialog.h"
#include "app/CTitleWindow.h"
#include "media/QtMciOutputs.h"
#include "framework/CWinApp.h"
#include "framework/dialogUnits.h"
#include "recordingMci.h"

using namespace tavir;
using namespace tavir::test;

// Qt Test calls each slot that has a _data partner once per table row, fetching the columns with
// QFETCH; the others run once. The widgets live on the stack of their test, so the state that can
// leak from one row to the next is what free functions set, chiefly the dialog base units, which
// cleanup() resets.
class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void digitEditTakesOnlyDigits_data();
    void digitEditTakesOnlyDigits();
    void digitEditTakesPastedText();
    void bitmapsScaleOutsideNormalUnits_data();
    void bitmapsScaleOutsideNormalUnits();
    void buttonPaintsImageOfItsState();
    void buttonWithoutNormalImageFails();
    void picturesAreCrispAtEveryScale_data();
    void picturesAreCrispAtEveryScale();
    void startDialogButtonsEndIt_data();
    void startDialogButtonsEndIt();
    void startDialogTabsLeftToRight();
    void titleWindowClosesSoundUnlessPlaying_data();
    void titleWindowClosesSoundUnlessPlaying();
    void titleWithoutAudioDeviceShowsSilently();
    void titlePictureDecodedAheadIsThePicture();
    void titleSoundIsFoundBesideTheProgram();
    void helpShowsPagesByContextAndKeyword_data();
    void helpShowsPagesByContextAndKeyword();
    void helpAskedFromDialogOutlivesIt();
    void helpScrollsToTheTopicOfAContext();
    void helpSearchFindsWordsInKeywords_data();
    void helpSearchFindsWordsInKeywords();
    void helpSearchTabTakesTheTyping();
    void helpClosesByKey_data();
    void helpClosesByKey();
    void helpOpensWhollyOnTheScreen();
};

void ControlsTest::cleanup()
{
    // Qt Test runs cleanup() after each row, also after a failed one, so units set by one row do
    // not size the buttons of the next. The QSize() passed here is the invalid size, not a real
    // pair of units.
    SetDialogBaseUnitsForTest(QSize());
}

// The beep count is the number of characters refused: "1a2b" loses a and b, so 2 beeps and "12"
// remain.
void ControlsTest::digitEditTakesOnlyDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    QTest::newRow("digits") << "0123456789"
                            << "0123456789" << 0;
    QTest::newRow("letters dropped") << "1a2b"
                                     << "12" << 2;
    QTest::newRow("sign and blank dropped") << "-4 4"
                                            << "44" << 2;
    QTest::newRow("punctuation dropped") << "*7."
                                         << "7" << 2;
}

void ControlsTest::digitEditTakesOnlyDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    CDigitEdit edit;
    edit.show();
    // keyClicks sends one key event per character, so each letter passes the filter by itself and
    // can beep by itself.
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.Beeps(), beeps);
    // Backspace is no digit either, yet it has to get through the filter and delete the last
    // character. The isEmpty() guard keeps chopped() from being asked for more characters than the
    // text has.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), text.chopped(text.isEmpty() ? 0 : 1));
}

void ControlsTest::digitEditTakesPastedText()
{
    CDigitEdit edit;
    edit.show();
    // Pasting does not go through the key filter: the letters stay in the box and no beep is
    // counted. Code that reads such a box therefore cannot rely on its holding digits alone.
    QApplication::clipboard()->setText(QStringLiteral("12ab"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("12ab"));
    QCOMPARE(edit.Beeps(), 0);
}

// The scaled sizes are those of 28 by 30 dialog units, where a horizontal unit is a quarter of the
// base width and a vertical one an eighth of the base height: 12 x 24 gives 28*12/4 = 84 and
// 30*24/8 = 90, and 8 x 15 gives 56 by 56.25, cut to 56. One measure outside the normal range is
// enough to rescale both: 7 x 16 has a normal height but still becomes 49 x 60.
void ControlsTest::bitmapsScaleOutsideNormalUnits_data()
{
    QTest::addColumn<QSize>("units");
    QTest::addColumn<QSize>("expected");  // empty: unchanged
    QTest::newRow("8 x 16") << QSize(8, 16) << QSize();
    QTest::newRow("11 x 23") << QSize(11, 23) << QSize();
    QTest::newRow("12 x 24") << QSize(12, 24) << QSize(84, 90);
    QTest::newRow("7 x 16") << QSize(7, 16) << QSize(49, 60);
    QTest::newRow("8 x 15") << QSize(8, 15) << QSize(56, 56);
}

void ControlsTest::bitmapsScaleOutsideNormalUnits()
{
    QFETCH(QSize, units);
    QFETCH(QSize, expected);
    SetDialogBaseUnitsForTest(units);
    CScaledBitmapButton b(QStringLiteral("NEW"));
    QVERIFY(b.AutoLoad());
    const QSize original = QPixmap(QStringLiteral(":/images/NEWU.png")).size();
    // A default QSize is -1 by -1 and so not valid, which is how the rows marked unchanged select
    // the size of the stored picture.
    const QSize want = expected.isValid() ? expected : original;
    for (int i = 0; i < 3; ++i)  // U, D, F exist; the size does not depend on the image
        QCOMPARE(b.Bitmap(i).size(), want);
    // AutoLoad succeeded above though this picture is missing, so a missing disabled image does
    // not fail the load.
    QVERIFY(b.Bitmap(3).isNull());  // no disabled image
    QCOMPARE(b.size(), want);
}

void ControlsTest::buttonPaintsImageOfItsState()
{
    SetDialogBaseUnitsForTest(QSize(8, 16));
    QWidget parent;
    auto *b = new CScaledBitmapButton(QStringLiteral("OPEN"), &parent);
    // A second widget that can take the focus, so that the picture button can be tested without
    // it.
    auto *other = new QPushButton(QStringLiteral("x"), &parent);
    other->move(100, 0);
    QVERIFY(b->AutoLoad());
    parent.show();
    // Keyboard focus takes effect only in the active window; without this wait the focused state
    // below might not be reached.
    parent.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&parent));
    other->setFocus();
    // Copies of a pixmap share their cache key, so equal keys show that the button picked this
    // very image and not one that merely looks alike. The indexes are 0 normal, 1 pressed, 2
    // focused and 3 disabled.
    QCOMPARE(b->CurrentBitmap().cacheKey(), b->Bitmap(0).cacheKey());
    b->setFocus();
    QCOMPARE(b->CurrentBitmap().cacheKey(), b->Bitmap(2).cacheKey());
    // The button still has the focus here, so this also proves that the pressed image takes
    // precedence over the focused one.
    b->setDown(true);
    QCOMPARE(b->CurrentBitmap().cacheKey(), b->Bitmap(1).cacheKey());
    b->setDown(false);
    other->setFocus();
    b->setEnabled(false);  // no disabled image: the normal one
    QCOMPARE(b->CurrentBitmap().cacheKey(), b->Bitmap(0).cacheKey());
    // The painted pixels are the image's.
    b->setEnabled(true);
    // The focus stayed with the other button, so after enabling it again the normal image is the
    // one to be painted.
    const QImage shown = b->grab().toImage();
    QCOMPARE(shown.pixel(20, 20), b->Bitmap(0).toImage().pixel(20, 20));
}

void ControlsTest::picturesAreCrispAtEveryScale_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("units");
    QTest::addColumn<qreal>("scale");
    // Four pictures at two scales and two unit sizes make 16 rows. The 12 x 24 units lie outside
    // the normal range, so these rows cover the unit scaling and the pixel ratio together.
    for (const char *picture : {"NEW", "CANCEL", "BUTRIGHT", "BUTSTART"})
        for (qreal scale : {1.0, 2.0}) {
            const QByteArray tag = QByteArray(picture) + " at " + QByteArray::number(int(scale * 100)) + " %";
            QTest::newRow(tag.constData()) << picture << QSize(8, 16) << scale;
            QTest::newRow((tag + ", large units").constData()) << picture << QSize(12, 24) << scale;
        }
}

// A picture button rendered into a picture of pixel ratio 1 and 2: its image has
// as many pixels as the ratio asks (not a small image blown up), the navigation
// pictures hold only their four colours (no blur), a blown-up image's pairs of
// equal rows do not occur, and the focus frame of a start button keeps clear of
// its caption.
void ControlsTest::picturesAreCrispAtEveryScale()
{
    QFETCH(QString, picture);
    QFETCH(QSize, units);
    QFETCH(qreal, scale);
    SetDialogBaseUnitsForTest(units);
    CScaledBitmapButton b(picture);
    // The pictures whose names begin with BUT are loaded by four explicit names, including a
    // disabled one with the suffix X; the start buttons find theirs from the caption through
    // AutoLoad.
    const bool navigation = picture.startsWith("BUT");
    if (navigation)
        QVERIFY(b.LoadBitmaps(picture + "U", picture + "D", picture + "F", picture + "X"));
    else
        QVERIFY(b.AutoLoad());
    b.resize(b.sizeHint());
    const QSize logical = b.sizeHint();
    // The pixmap has logical size times scale real pixels, and the ratio set on it lets the button
    // keep painting in logical coordinates. It is set before render() because this is the only way
    // the scale reaches the button.
    QPixmap pm(logical * scale);
    pm.setDevicePixelRatio(scale);
    // Magenta occurs in none of the navigation colours, so an area the button leaves unpainted
    // stands out.
    pm.fill(Qt::magenta);
    b.render(&pm);
    const QImage shown = pm.toImage();
    // Read after render(), since the button learns the ratio of its target only by being painted.
    // Reading it earlier would give the image for the ratio the widget had before.
    const QImage normal = b.Bitmap(0).toImage();
    QCOMPARE(normal.size(), logical * scale);
    QCOMPARE(shown.pixel(shown.width() / 2, shown.height() / 2), normal.pixel(normal.width() / 2, normal.height() / 2));

    if (navigation) {
        const QList<QRgb> palette = {qRgb(192, 192, 192), qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(0, 0, 0)};
        for (int i = 0; i < 4; ++i) {
            // In RGB32 pixel() returns an alpha of 255, as qRgb() does, so the values can be
            // compared directly. Smoothed edges would bring in mixed greys outside the four
            // colours.
            const QImage img = b.Bitmap(i).toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    QVERIFY2(palette.contains(img.pixel(x, y)), qPrintable(QString("%1 %2,%3").arg(i).arg(x).arg(y)));
        }
    }
    // Rows of a blown-up image come in equal runs as long as the factor; the
    // slanted edges of a drawn one change from device row to device row.
    const int factor = normal.height() / ButtonPictureSize(picture + "U").height();
    // The division above is an integer one, so a picture 1.5 times its design height counts as
    // factor 1. At scale 1 such a picture is skipped, as it has no regularly doubled rows to look
    // for.
    if (scale * factor >= 2) {
        int changes = 0;
        // Stepping by two compares rows 0 and 1, 2 and 3, and so on. In a doubled image both rows
        // of each pair are copies and the count stays 0; here more than a quarter of the pairs
        // must differ, for a height of 120 more than 15 of 60.
        for (int y = 0; y + 1 < normal.height(); y += 2)
            changes += std::memcmp(normal.constScanLine(y), normal.constScanLine(y + 1), normal.bytesPerLine()) != 0;
        QVERIFY2(changes > normal.height() / 8, qPrintable(QString::number(changes)));
    }
    if (!navigation) {
        // The focus frame: what the focused image adds to the normal one.
        const QImage focused = b.Bitmap(2).toImage();
        // Both start as null rectangles, and uniting a null rectangle with a pixel gives that
        // pixel, so each grows into the bounding box of the pixels found.
        QRect frame, caption;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x) {
                if (focused.pixel(x, y) != normal.pixel(x, y))
                    frame |= QRect(x, y, 1, 1);
                // The caption is taken to be the dark pixels in the lower third of the normal
                // image; the frame cannot be mistaken for it, as only the focused image has one.
                if (y > normal.height() * 2 / 3 && qGray(normal.pixel(x, y)) < 100)
                    caption |= QRect(x, y, 1, 1);
            }
        QVERIFY(!frame.isEmpty() && !caption.isEmpty());
        // Shrinking the frame by one pixel demands that the caption lies strictly inside. That
        // also keeps the loops below within the image when they go one pixel beyond the caption.
        QVERIFY2(frame.adjusted(1, 1, -1, -1).contains(caption),
                 qPrintable(QString("frame %1,%2 %3x%4 caption %5,%6 %7x%8")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(caption.x())
                                .arg(caption.y())
                                .arg(caption.width())
                                .arg(caption.height())));
        // Clear of the frame by two design pixels at least on every side, so not cut.
        const int gap = 2 * normal.width() / ButtonPictureSize(picture + "U").width();
        // The gap is two design pixels in device pixels: an image twice as wide as its design
        // needs more than 4.
        QVERIFY(caption.left() - frame.left() > gap && frame.right() - caption.right() > gap);
        QVERIFY(frame.bottom() - caption.bottom() > gap);
        // The caption with a margin of one pixel must be the same in both images, which rules out
        // a frame line crossing it, something the bounding boxes alone would not show.
        for (int y = caption.top() - 1; y <= caption.bottom() + 1; ++y)
            for (int x = caption.left() - 1; x <= caption.right() + 1; ++x)
                QVERIFY2(focused.pixel(x, y) == normal.pixel(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
    }
}

void ControlsTest::buttonWithoutNormalImageFails()
{
    CScaledBitmapButton b(QStringLiteral("NOSUCH"));
    QVERIFY(!b.AutoLoad());
    QVERIFY(b.CurrentBitmap().isNull());
    // A given image that is missing fails the load though the normal one loaded.
    QVERIFY(!b.LoadBitmaps(QStringLiteral("NEWU"), QStringLiteral("NOSUCHD")));
    // The failed call keeps what it could load, so a caller has to go by the return value and not
    // by whether a normal image is present.
    QVERIFY(!b.Bitmap(0).isNull());
}

void ControlsTest::startDialogButtonsEndIt_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("byKey");  // Return on the focused button instead of a click
    QTest::addColumn<int>("result");
    QTest::newRow("new") << 1063 << false << 1063;
    QTest::newRow("open") << 1064 << false << 1064;
    QTest::newRow("cancel") << 2 << false << int(IDCANCEL);
    QTest::newRow("Return on new") << 1063 << true << 1063;
    QTest::newRow("Return on open") << 1064 << true << 1064;
    QTest::newRow("Return on cancel") << 2 << true << int(IDCANCEL);
}

void ControlsTest::startDialogButtonsEndIt()
{
    QFETCH(int, button);
    QFETCH(bool, byKey);
    QFETCH(int, result);
    CStartDialog d;
    // DoModal() blocks until the dialog ends, so the input is queued first and runs once its event
    // loop turns. Capturing by reference is sound because the locals outlive that loop.
    QTimer::singleShot(0, [&] {
        QCOMPARE(d.windowTitle(), QStringLiteral("Tavir-Start"));
        QVERIFY(!d.Button(button)->Bitmap(0).isNull());
        if (byKey) {
            d.Button(button)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(d.Button(button), Qt::Key_Return);
        } else {
            QTest::mouseClick(d.Button(button), Qt::LeftButton);
        }
    });
    QCOMPARE(d.DoModal(), result);
}

void ControlsTest::startDialogTabsLeftToRight()
{
    CStartDialog d;
    d.show();
    QStringList order;
    QWidget *w = d.Button(1063);
    for (int i = 0; i < 4; ++i) {
        order << QString::number(w->property("controlId").toInt());
        // The focus chain also holds widgets that are not picture buttons, and they are skipped.
        // The chain is a ring, so the search ends at the latest back at the button it started
        // from.
        do
            w = w->nextInFocusChain();
        while (!qobject_cast<CScaledBitmapButton *>(w));
    }
    QCOMPARE(order, QStringList({"1063", "1064", "2", "57669"}));
}

// Only the two words for playing keep the sound open, in whatever case they are written. Other
// answers, an error text included, lead to a close.
void ControlsTest::titleWindowClosesSoundUnlessPlaying_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("closed");
    QTest::newRow("stopped") << "stopped" << true;
    QTest::newRow("no device (error text)") << "Kein Gerät" << true;
    QTest::newRow("playing") << "playing" << false;
    QTest::newRow("Wiedergabe") << "Wiedergabe" << false;
    QTest::newRow("PLAYING") << "PLAYING" << false;
    QTest::newRow("wIEDERGABE") << "wIEDERGABE" << false;
}

void ControlsTest::titleWindowClosesSoundUnlessPlaying()
{
    QFETCH(QString, mode);
    QFETCH(bool, closed);
    RecordingMci mci;
    // Scripts the answer to the mode query that DestroyWindow() sends before it decides whether to
    // close the sound.
    mci.answers["status song mode"] = ToAnsi(mode);
    QWidget owner;
    owner.resize(800, 600);
    CTitleWindow title(&owner, mci);
    QVERIFY(title.Create());
    QCOMPARE(title.size(), QSize(480, 390));
    QCOMPARE(mci.TakeSent(), QStringList());  // the picture alone: the sound follows the first paint
    // Called by hand because the window is not shown in this test, so no first paint comes to
    // start the sound.
    title.StartSound();
    QCOMPARE(mci.TakeSent(), QStringList({"open tavir1.wav type waveaudio alias song", "play song"}));
    QVERIFY(title.DestroyWindow());
    // The query is sent in either case. While the sound plays no close follows, so it can play on
    // after the window is gone.
    QStringList expected{"status song mode"};
    if (closed)
        expected << "close song";
    QCOMPARE(mci.TakeSent(), expected);
}

void ControlsTest::titleWithoutAudioDeviceShowsSilently()
{
    // The real routine, its wave file present, but no audio output.
    QTemporaryDir dir;
    // An empty file is enough: it only has to exist, so that the failure comes from the missing
    // audio output and not from a missing file.
    QFile(dir.path() + "/tavir1.wav").open(QIODevice::WriteOnly);
    MciEnvironment env;
    env.soundFolders = {dir.path().toStdString()};
    // Here the recorder is given the real routine to work with, so the commands are logged and
    // their results are real ones.
    RecordingMci mci(CreateMciSystem(env));
    MessageRecorder messages;
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    CTitleWindow title(&owner, mci);
    QVERIFY(title.Create());
    // The sound is started before the window is shown; the log below holds a single open and play,
    // so the first paint does not send them again.
    title.StartSound();
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    QCOMPARE(title.size(), QSize(480, 390));
    QVERIFY(title.DestroyWindow());
    QCOMPARE(mci.TakeSent(),
             QStringList({"open tavir1.wav type waveaudio alias song", "play song", "status song mode", "close song"}));
    // The failing commands must not bring up a message box, which would hold up the start of the
    // program.
    QVERIFY(messages.messages.isEmpty());
}

void ControlsTest::titlePictureDecodedAheadIsThePicture()
{
    // The program starts decoding the picture before its windows exist; the
    // window shows the same picture either way, and a second window decodes
    // its own.
    const QImage expected = QImage(QStringLiteral(":/images/TLOGO.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!expected.isNull());
    RecordingMci mci;
    QWidget owner;
    StartLoadingTitlePicture();
    StartLoadingTitlePicture();  // a second start changes nothing
    for (const char *which : {"decoded ahead", "decoded by the window"}) {
        CTitleWindow title(&owner, mci);
        QVERIFY2(title.Create(), which);
        // Both images are brought to one format first, so that the comparison is about pixels and
        // not about how each is stored.
        QVERIFY2(title.Picture().toImage().convertToFormat(QImage::Format_ARGB32) == expected, which);
        QCOMPARE(title.size(), expected.size());
    }
}

void ControlsTest::titleSoundIsFoundBesideTheProgram()
{
    // Not in the current folder: the program's folder holds the title sound.
    QTemporaryDir elsewhere;
    const QString old = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    std::unique_ptr<Mci> mci = CreateProgramMci();
    const unsigned long found = mciCommand(*mci, "open tavir1.wav type waveaudio alias song");
    const unsigned long missing = mciCommand(*mci, "open tavir2.wav type waveaudio alias other");
    // Restored before the checks, because a failing check leaves the function at once and later
    // tests would then run in a folder that has been removed.
    QDir::setCurrent(old);
    // A machine without sound gives MciErrNoAudioOutput, which still proves that the file was
    // found: a missing one is reported as MciErrFileNotFound, as the second command shows.
    QVERIFY2(found == MciNoError || found == MciErrNoAudioOutput, qPrintable(QString::number(found)));
    QCOMPARE(missing, (unsigned long)MciErrFileNotFound);
}

// Contexts are a base plus the number of a dialog or command, and the expected page may carry an
// anchor after "#" for a topic within it. A context with no entry leads to the contents page.
void ControlsTest::helpShowsPagesByContextAndKeyword_data()
{
    QTest::addColumn<qulonglong>("context");
    QTest::addColumn<QString>("page");
    QTest::newRow("field dialog") << qulonglong(HelpResourceBase + 606) << "fields.html";
    QTest::newRow("start dialog") << qulonglong(HelpResourceBase + 122) << "start.html";
    QTest::newRow("CD panel") << qulonglong(HelpResourceBase + 132) << "cdplayer.html";
    QTest::newRow("search dialog") << qulonglong(HelpResourceBase + 607) << "searchdialog.html";
    QTest::newRow("find-next box") << qulonglong(HelpResourceBase + 117) << "searchdialog.html#next";
    QTest::newRow("replace dialog") << qulonglong(HelpResourceBase + 608) << "replacedialog.html";
    QTest::newRow("replace-next box") << qulonglong(HelpResourceBase + 611) << "replacedialog.html#next";
    QTest::newRow("sort dialog") << qulonglong(HelpResourceBase + 610) << "sortdialog.html";
    QTest::newRow("go-to dialog") << qulonglong(HelpResourceBase + 609) << "gotodialog.html";
    QTest::newRow("insert file dialog") << qulonglong(120) << "filedialogs.html#insert";
    QTest::newRow("save command") << qulonglong(HelpCommandBase + 57603) << "file.html#save";
    QTest::newRow("unknown: contents") << qulonglong(7) << "contents.html";
}

void ControlsTest::helpShowsPagesByContextAndKeyword()
{
    QFETCH(qulonglong, context);
    QFETCH(QString, page);
    CHelpWindow help(QStringLiteral(TAVIR_HELP_FILE));
    QVERIFY(help.IsLoaded());
    help.ShowContext(static_cast<unsigned long>(context));
    QCOMPARE(help.CurrentPage(), page);
    // The search runs in the same window after a page was shown and ignores case: "spei" finds
    // "Speichern" and also "Änderungen speichern", whose second word begins with it.
    help.ShowSearch(QStringLiteral("spei"));
    QCOMPARE(help.Keywords(), QStringList({"Speichern", "Speichern unter", "Speicherplatz", "Änderungen speichern"}));
}

void ControlsTest::helpAskedFromDialogOutlivesIt()
{
    // Asked for from a modal dialog, the help window belongs to it while it is open
    // (a modal dialog blocks every other window), and stays open on its own after it.
    QDialog dialog;
    // Declared after the dialog and so destroyed before it. While the dialog is its parent, the
    // reverse order would have the dialog delete an object that lives on the stack.
    CHelpWindow help(QStringLiteral(TAVIR_HELP_FILE));
    QWidget *ownerWhileOpen = nullptr;
    QTimer::singleShot(0, [&] {
        help.ShowContents();
        // The parent has to be noted while the dialog is still open; once exec() has returned it
        // is already null again.
        ownerWhileOpen = help.parentWidget();
        dialog.accept();
    });
    dialog.exec();
    QCOMPARE(ownerWhileOpen, &dialog);
    QVERIFY(help.isVisible());
    QCOMPARE(help.parentWidget(), nullptr);
    QCOMPARE(help.CurrentPage(), QStringLiteral("contents.html"));
}

void ControlsTest::helpScrollsToTheTopicOfAContext()
{
    // A topic in the middle of a long page stands at the top of the window, also when
    // the window opens for it.
    CHelpWindow help(QStringLiteral(TAVIR_HELP_FILE));
    help.ShowContext(HelpPromptBase + 339);
    QCOMPARE(help.CurrentPage(), QStringLiteral("messages.html#m339"));
    auto *browser = help.findChild<QTextBrowser *>();
    QVERIFY(browser);
    // The scroll position can be judged only once the window is laid out at its real size.
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // The point lies just inside the upper left corner of the text area, so its block is the
    // paragraph at the top of the window.
    const QString top = browser->cursorForPosition(QPoint(4, 4)).block().text();
    QVERIFY2(top.contains(QStringLiteral("Wollen Sie den Datensatz wirklich löschen?")), qPrintable(top));
}

// The rows name only some keywords, and others may stand between them. The empty text shows that Ö
// sorts as O, between N and P, and "d" that "dBASE" stands between "Datensatz" and "Drucken",
// where an order by character code would put it after both.
void ControlsTest::helpSearchFindsWordsInKeywords_data()
{
    // Keywords that begin with the text first, then those with a later word that
    // does, each in German alphabetical order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("inOrder");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("start before inside") << "spei"
                                         << QStringList{"Speichern", "Speichern unter", "Speicherplatz",
                                                        "Änderungen speichern"}
                                         << QStringList{};
    QTest::newRow("a later word") << "lösch" << QStringList{"Datensatz löschen"} << QStringList{};
    QTest::newRow("umlaut among its letter")
        << "" << QStringList{"Nummer wählen", "Öffnen", "Papierformat"} << QStringList{};
    QTest::newRow("small letters among capitals")
        << "d" << QStringList{"Datensatz löschen", "dBASE", "Drucken"} << QStringList{"Speichern"};
    QTest::newRow("inside a word is no match") << "ichern" << QStringList{} << QStringList{"Speichern"};
}

void ControlsTest::helpSearchFindsWordsInKeywords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, inOrder);
    QFETCH(QStringList, absent);
    CHelpWindow help(QStringLiteral(TAVIR_HELP_FILE));
    help.ShowSearch(text);
    const QStringList shown = help.Keywords();
    // indexOf() gives -1 for a missing keyword, so starting at -1 lets one comparison check both
    // presence and order: a missing one fails as -1 > -1, and one out of order fails against the
    // position before it.
    qsizetype last = -1;
    for (const QString &k : inOrder) {
        const qsizetype at = shown.indexOf(k);
        QVERIFY2(at > last, qPrintable(k + " in " + shown.join(", ")));
        last = at;
    }
    for (const QString &k : absent)
        QVERIFY2(!shown.contains(k), qPrintable(k));
}

void ControlsTest::helpSearchTabTakesTheTyping()
{
    CHelpWindow help(QStringLiteral(TAVIR_HELP_FILE));
    help.ShowContents();
    help.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    // Alt+S moves the focus to the search text, so the focus widget is asked for anew before each
    // key instead of being kept in a variable.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wiederh"));
    QCOMPARE(help.Keywords(), QStringList({"Wiederherstellen"}));
    // Return in the search text opens the page of the keyword found, without a step into the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(help.CurrentPage(), QStringLiteral("edit.html#redo"));
}

void ControlsTest::helpClosesByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << int(Qt::AltModifier);
}

void ControlsTest::helpClosesByKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    CHelpWindow help(QStringLiteral(TAVIR_HELP_FILE));
    help.ShowSearch(QString());
    help.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    // The key goes to the child that has the focus, not to the window itself, so closing has to
    // work from inside the search page too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!help.isVisible());
}

void ControlsTest::helpOpensWhollyOnTheScreen()
{
    // A window in the screen's lower right corner: the help centred over it would
    // reach past the screen's edges, so it is moved in.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // The owner is 100 wide and starts 120 from the right edge, 80 high and 90 from the bottom. A
    // larger window centred on it must cross both edges.
    owner.setGeometry(area.right() - 120, area.bottom() - 90, 100, 80);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    CHelpWindow help(QStringLiteral(TAVIR_HELP_FILE), &owner);
    // Changing the flags hides a widget, so this comes before ShowContents().
    help.setWindowFlags(Qt::Window);
    help.ShowContents();
    QVERIFY(help.isVisible());
    // frameGeometry() includes the title bar and borders that geometry() leaves out, so these have
    // to fit on the screen as well.
    QVERIFY2(area.contains(help.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(help.frameGeometry().x())
                                                                 .arg(help.frameGeometry().y())
                                                                 .arg(help.frameGeometry().width())
                                                                 .arg(help.frameGeometry().height())));
}

// Unlike the guiless variant this creates a QApplication, which the widgets need. The moc output
// is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
