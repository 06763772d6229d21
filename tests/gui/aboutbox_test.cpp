// The About box. Groups: the facts shown and their texts, the fonts by platform
// version, the animation driven tick by tick (normal, alternate, switching in
// either direction by double click), and what each step draws.
#include "guiTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include "dialogs/CAboutDialog.h"
#include "dialogs/CAnimatedIconButton.h"
#include "framework/logFont.h"
#include "resources/controlIds/CAboutDialog.h"

using namespace tavir;
using namespace tavir::test;
namespace id = tavir::ctl::about;

namespace {

// Fixed facts, so that the expected texts do not depend on the machine that runs the test.
SystemFacts someFacts()
{
    SystemFacts f;
    f.freeMemoryBytes = 16ull * 1024 * 1024;
    // The ull suffix makes the whole product 64 bits wide; in int it would overflow. The box shows
    // it divided by 1024, as 5242880 KB.
    f.freeDiskBytes = 5ull * 1024 * 1024 * 1024;  // beyond 32 bits
    f.kernel = {6, 1};
    f.cLibrary = {2, 36};
    return f;
}

// Runs check on the box while it is open, then closes it.
void whileOpen(CAboutDialog &dlg, std::function<void(CAboutDialog *)> check)
{
    // Registered before DoModal, which returns only when the box has been closed.
    WhenModal<CAboutDialog>([check](CAboutDialog *d) {
        // A failed QCOMPARE returns from the check early, so the closing is left to a guard:
        // without it the box would stay open and DoModal would not return. A box that the check
        // itself has closed is left alone, which keeps its result, as okStopsTheTimer needs.
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        check(d);
    });
    dlg.DoModal();
}

// Each entry is taken before its tick, so the state after the last tick is not in the list. A path
// like ":/images/TAVIR.png" is cut down to "TAVIR", and a step without a picture leaves nothing
// after the colon, as in "4:".
QString picturesOf(CAboutDialog *d, int ticks)
{
    QStringList seen;
    for (int i = 0; i < ticks; ++i) {
        seen << QString::number(d->Picture()->frame) + ":" +
                    d->Picture()->CurrentPicture().section('/', -1).section('.', 0, 0);
        d->OnAnimationTimer();
    }
    return seen.join(' ');
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is no test of its own; it fills
// the rows for the slot of the same name.
class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void factsAreShown();
    void factTexts_data();
    void factTexts();
    void okButtonFontFollowsPlatformVersion_data();
    void okButtonFontFollowsPlatformVersion();
    void animationSteps_data();
    void animationSteps();
    void stepsDrawTheirPicture();
    void okStopsTheTimer();
};

void AboutBoxTest::factsAreShown()
{
    CAboutDialog dlg(someFacts(), 310);
    whileOpen(dlg, [](CAboutDialog *d) {
        QCOMPARE(d->Item<QLabel>(id::Memory)->text(), QString("16384 KB Frei"));
        QCOMPARE(d->Item<QLabel>(id::Disk)->text(), QString("5242880 KB Frei"));
        QCOMPARE(d->Item<QLabel>(id::Coprocessor)->text(), QString("Vorhanden"));
        // Both numbers come from the facts: the kernel's {6, 1} gives the first and the C
        // library's {2, 36} the second.
        QCOMPARE(d->Item<QLabel>(id::Version)->text(), QString("Windows: 6.1, DOS: 2.36"));
        // This is the name of Qt's platform plugin, so the test has to run on the offscreen
        // platform.
        QCOMPARE(d->Item<QLabel>(id::Mode)->text(), QString("offscreen"));
        QCOMPARE(d->Item<QLabel>(id::ProgramName)->text(), QString("Tavir V2.0"));
        QCOMPARE(d->Item<QLabel>(id::ProgramName)->font().pixelSize(), 20);
        QVERIFY(d->Item<QLabel>(id::ProgramName)->font().bold());
        // The build time changes, so only its form is checked. A day below 10 is padded with a
        // space, which is why the day's first place may be blank.
        QVERIFY(
            QRegularExpression("^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] 2[0-9]{3}$")
                .match(d->Item<QLabel>(id::BuildDate)->text())
                .hasMatch());
        QCOMPARE(d->Picture()->size(), QSize(72, 72));
        QVERIFY(d->Item<QPushButton>(id::Ok)->isDefault());
        QVERIFY(d->AnimationTimer().isActive());
        QCOMPARE(d->AnimationTimer().interval(), 150);
        // Return reaches OK as the default button and closes the box, so the guard in whileOpen
        // finds nothing left to do.
        QTest::keyClick(d, Qt::Key_Return);
        QVERIFY(!d->isVisible());
    });
}

void AboutBoxTest::factTexts_data()
{
    QTest::addColumn<qulonglong>("memory");
    QTest::addColumn<bool>("diskKnown");
    QTest::addColumn<qulonglong>("disk");
    QTest::addColumn<QString>("memoryText");
    QTest::addColumn<QString>("diskText");
    // 1023 bytes round down to 0 KB. A known size of 0 KB still gets the number; only a size that
    // was never asked gets the other text.
    QTest::newRow("16 MB") << 16777216ull << true << 1023ull << "16384 KB Frei"
                           << "0 KB Frei";
    QTest::newRow("disk not asked") << 1024ull << false << 0ull << "1 KB Frei"
                                    << "Kein Platz vorhanden";
}

void AboutBoxTest::factTexts()
{
    QFETCH(qulonglong, memory);
    QFETCH(bool, diskKnown);
    QFETCH(qulonglong, disk);
    QFETCH(QString, memoryText);
    QFETCH(QString, diskText);
    SystemFacts f;
    f.freeMemoryBytes = memory;
    // Left unset when the size is not known, which is a different state from a size of zero.
    if (diskKnown)
        f.freeDiskBytes = disk;
    QCOMPARE(CAboutDialog::MemoryText(f), memoryText);
    QCOMPARE(CAboutDialog::DiskText(f), diskText);
}

void AboutBoxTest::okButtonFontFollowsPlatformVersion_data()
{
    QTest::addColumn<unsigned>("version");
    QTest::addColumn<bool>("okStock");
    QTest::newRow("3.10") << 310u << false;
    QTest::newRow("3.95") << 395u << true;
}

void AboutBoxTest::okButtonFontFollowsPlatformVersion()
{
    QFETCH(unsigned, version);
    QFETCH(bool, okStock);
    // A font unlike the stock font, so that the change shows.
    QFont big = QApplication::font();
    // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize()
    // would return -1.
    big.setPixelSize(QFontInfo(big).pixelSize() + 7);
    CAboutDialog dlg(someFacts(), version);
    dlg.setFont(big);
    const QFont stock = FontFromLogFont(StockVarFont());
    whileOpen(dlg, [&](CAboutDialog *d) {
        // Version 3.95 gives the button the stock font, and 3.10 leaves it the larger font of the
        // dialog. The labels below have the stock font in both versions.
        QCOMPARE(d->Item<QPushButton>(id::Ok)->font().pixelSize() == stock.pixelSize(), okStock);
        QCOMPARE(d->Item<QLabel>(id::Memory)->font().pixelSize(), stock.pixelSize());
        QCOMPARE(d->Item<QLabel>(id::BuildDate)->font().pixelSize(), stock.pixelSize());
    });
}

void AboutBoxTest::animationSteps_data()
{
    QTest::addColumn<int>("ticksBefore");  // timer ticks before the double click (-1: none)
    QTest::addColumn<int>("ticksAfter");
    QTest::addColumn<QString>("seen");  // frame:picture before each tick after the click
    // The normal animation has three steps and the alternate one five, so the step counter wraps
    // at a different place in each.
    QTest::newRow("normal runs 1 to 3") << -1 << 7 << "1:TAVIR 2:ICO115 3:ICO116 1:TAVIR 2:ICO115 3:ICO116 1:TAVIR";
    // Two ticks lead from step 1 to step 3. The double click changes the picture set at once but
    // keeps the step, so the alternate run begins at 3 and not at 1.
    QTest::newRow("double click during step 3") << 2 << 6 << "3:BMP115 4:BMP130 5:BMP130 1:BMP115 2:BMP115 3:BMP115";
    // Two ticks, a double click and six more ticks pass through 4, 5, 1, 2, 3 to step 4. After
    // switching back, steps 4 and 5 have no normal picture; they run on empty until the counter
    // wraps to 1.
    QTest::newRow("back to normal during step 4") << 8 << 4 << "4: 5: 1:TAVIR 2:ICO115";
}

void AboutBoxTest::animationSteps()
{
    QFETCH(int, ticksBefore);
    QFETCH(int, ticksAfter);
    QFETCH(QString, seen);
    CAboutDialog dlg(someFacts(), 310);
    whileOpen(dlg, [&](CAboutDialog *d) {
        CAnimatedIconButton *picture = d->Picture();
        if (ticksBefore >= 0) {
            // The last row switches on at step 3, runs into step 4, then switches back.
            const int first = std::min(ticksBefore, 2);
            for (int i = 0; i < first; ++i)
                d->OnAnimationTimer();
            QTest::mouseDClick(picture, Qt::LeftButton);
            for (int i = first; i < ticksBefore; ++i)
                d->OnAnimationTimer();
            // Only the last row has ticks beyond the first two, so it alone gets the second double
            // click.
            if (ticksBefore > first)
                QTest::mouseDClick(picture, Qt::LeftButton);
        }
        QCOMPARE(picturesOf(d, ticksAfter), seen);
    });
}

void AboutBoxTest::stepsDrawTheirPicture()
{
    CAboutDialog dlg(someFacts(), 310);
    whileOpen(dlg, [&](CAboutDialog *d) {
        // The window must be exposed first, since a widget that is not shown does not paint.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        CAnimatedIconButton *picture = d->Picture();
        d->OnAnimationTimer();  // paints step 1
        const QImage normal = picture->Canvas();
        const int w = normal.width();
        const int h = normal.height();
        QCOMPARE(normal.pixel(0, 0), qRgb(0, 0, 0));             // the frame
        QCOMPARE(normal.pixel(w - 2, h - 2), qRgb(64, 64, 64));  // the shadow
        // The upper right corner lies beside the shadow and keeps the window's colour.
        QCOMPARE(normal.pixel(w - 2, 1), d->palette().color(QPalette::Window).rgb());
        // The icon at twice its size: icon pixel (4, 16) lands at (2 + 8, 2 + 32).
        const QImage icon(QStringLiteral(":/images/TAVIR.png"));
        // Setting the alpha bits makes the icon's colour opaque, as the canvas pixel is, so that
        // only the colour is compared.
        QCOMPARE(normal.pixel(2 + 2 * 4, 2 + 2 * 16), icon.pixel(4, 16) | 0xFF000000u);

        // The alternate animation stretches its picture over the whole button.
        picture->alternate = 1;
        // Step 4 of the alternate animation shows BMP130. Since the fields are set directly,
        // repaint() has to follow; it paints before it returns, so the canvas can be read on the
        // next line.
        picture->frame = 4;
        picture->repaint();
        const QImage bitmap(QStringLiteral(":/images/BMP130.png"));
        // The middle column stays the middle column however wide the picture is stretched. Reading
        // it near the top and near the bottom shows that the picture reaches both edges.
        QCOMPARE(picture->Canvas().pixel(w / 2, 2), bitmap.pixel(bitmap.width() / 2, 2));
        QCOMPARE(picture->Canvas().pixel(w / 2, h - 2), bitmap.pixel(bitmap.width() / 2, bitmap.height() - 2));
    });
}

void AboutBoxTest::okStopsTheTimer()
{
    CAboutDialog dlg(someFacts(), 310);
    whileOpen(dlg, [](CAboutDialog *d) { d->Item<QPushButton>(id::Ok)->click(); });
    // Read after DoModal has returned, while the dialog object still exists.
    QVERIFY(!dlg.AnimationTimer().isActive());
    // Stays IDOK because the guard in whileOpen calls done(IDCANCEL) only on a box that is still
    // visible.
    QCOMPARE(dlg.result(), int(IDOK));
}

QTEST_MAIN(AboutBoxTest)
#include "aboutbox_test.moc"
