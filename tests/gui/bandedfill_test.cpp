// The look's banded painting: scroll bars and the toolbar painted piece by piece
// look exactly as their base style paints them in one go, and painting them
// wakes no helper threads.
#include <QDir>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QToolBar>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <optional>

#include "framework/BandedFillStyle.h"

using namespace tavir;

namespace {

// Draws the same scroll bars and toolbar twice, through a BandedFillStyle around a base style and
// through that base style alone, and compares the resulting images. DrawScrollBar and GrabToolBar
// make the pictures, and LargestDifference allows the scroll bars a small rounding error, while
// toolbars must match exactly. The splitting of a rectangle is checked separately, on the geometry
// Pieces returns. The thread test compares thread counts of the whole process, so it depends on
// running before any other painting; Qt Test runs the slots in the order of their declaration.
qsizetype ThreadsOfThisProcess()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The picture style draws for a scroll bar of size in state.
QImage DrawScrollBar(const QStyle &style, QSize size, int value, QStyle::State state, QStyle::SubControl active)
{
    // The shape decides the orientation: 900 by 16 is horizontal, 16 by 600 vertical, and a square
    // would be vertical.
    QScrollBar bar(size.width() > size.height() ? Qt::Horizontal : Qt::Vertical);
    bar.resize(size);
    bar.setRange(0, 5999);
    bar.setPageStep(20);
    bar.setValue(value);
    QStyleOptionSlider opt;
    opt.initFrom(&bar);
    opt.rect = QRect(QPoint(0, 0), size);
    opt.orientation = bar.orientation();
    opt.minimum = bar.minimum();
    opt.maximum = bar.maximum();
    opt.sliderPosition = opt.sliderValue = value;
    opt.pageStep = bar.pageStep();
    opt.singleStep = 1;
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = active;
    // initFrom has set the enabled flag from the widget, which is enabled. It is cleared first so
    // that a state of 0 really draws a disabled bar.
    opt.state = (opt.state & ~QStyle::State_Enabled) | state;
    if (opt.orientation == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, spots the style leaves unpainted
    // could differ between two pictures.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &opt, &painter, &bar);
    return image;
}

// The largest difference of one colour channel between two pictures of one
// size, or 0 where none is larger than two steps: where two semi-transparent
// lines cross, drawing them onto a piece first rounds by a step or two. Empty
// for pictures of different sizes.
std::optional<int> LargestDifference(const QImage &a, const QImage &b)
{
    // An empty result never equals the expected optional 0, so a size mismatch fails the
    // comparison instead of reading outside a picture.
    if (a.size() != b.size())
        return std::nullopt;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = std::max(largest, std::abs(d));
        }
    // Differences up to 2 become 0, while a 3 stays 3, so a failing comparison reports the real
    // size of the deviation.
    return largest <= 2 ? 0 : largest;
}

// The picture of a toolbar in a main window that is never shown; grab() renders it off screen.
// With a null style the toolbar keeps the style it has. setStyle does not take ownership, so the
// caller's style must outlive this call.
QImage GrabToolBar(QStyle *style)
{
    QMainWindow window;
    auto *bar = new QToolBar(&window);
    bar->addAction(QStringLiteral("Eins"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Zwei"));
    window.addToolBar(bar);
    window.resize(700, 200);
    if (style)
        bar->setStyle(style);
    window.ensurePolished();
    return bar->grab().toImage();
}

}  // namespace

class BandedFillTest : public QObject {
    Q_OBJECT
private slots:
    // First: no test before it has painted, so that the helper threads of the
    // raster engine do not exist yet.
    void paintingStartsNoHelperThread();
    void piecesCoverTheRectangleOnce_data();
    void piecesCoverTheRectangleOnce();
    void scrollBarLooksAsItsStyleDrawsIt_data();
    void scrollBarLooksAsItsStyleDrawsIt();
    void toolBarLooksAsItsStyleDrawsIt_data();
    void toolBarLooksAsItsStyleDrawsIt();
    void applicationStyleKeyNamesTheBase();
};

void BandedFillTest::paintingStartsNoHelperThread()
{
    BandedFillStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
    // Counted after the style exists, so that only threads started by the painting itself can
    // change the number.
    const qsizetype before = ThreadsOfThisProcess();
    for (const QSize size : {QSize(16, 600), QSize(900, 16)})
        DrawScrollBar(banded, size, 3000, QStyle::State_Enabled, QStyle::SC_ScrollBarSlider);
    GrabToolBar(&banded);
    QCOMPARE(ThreadsOfThisProcess(), before);

    // The same painting by the base style alone: where it starts threads, the
    // check above is one that could fail.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    DrawScrollBar(*plain, QSize(16, 600), 3000, QStyle::State_Enabled, QStyle::SC_ScrollBarSlider);
    // An unchanged count here means the comparison above proved nothing, so the test is reported
    // as skipped rather than passed.
    if (ThreadsOfThisProcess() == before)
        QSKIP("this Qt paints a scroll bar without helper threads anyway");
}

void BandedFillTest::piecesCoverTheRectangleOnce_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::newRow("vertical scroll bar") << QRect(3, 20, 16, 601);
    QTest::newRow("toolbar") << QRect(0, 0, 1025, 30);
    QTest::newRow("one piece") << QRect(5, 5, BandedFillStyle::Piece, BandedFillStyle::Piece);
    // The smallest width that no longer fits one piece, which catches an off-by-one error at the
    // boundary.
    QTest::newRow("one pixel over") << QRect(0, 0, BandedFillStyle::Piece + 1, 1);
    QTest::newRow("empty") << QRect(0, 0, 0, 10);
}

// Pieces inside the rectangle that do not overlap, and whose areas add up to its area, must cover
// it without gaps. For the toolbar row the areas have to sum to 1025 * 30 = 30750.
void BandedFillTest::piecesCoverTheRectangleOnce()
{
    QFETCH(QRect, rect);
    const std::vector<QRect> pieces = BandedFillStyle::Pieces(rect);
    qint64 area = 0;
    QRegion covered;
    for (const QRect &p : pieces) {
        QVERIFY(p.width() <= BandedFillStyle::Piece && p.height() <= BandedFillStyle::Piece);
        QVERIFY(rect.contains(p));
        // Tested before the piece joins the region, since afterwards it would intersect itself.
        QVERIFY(!covered.intersects(p));
        covered += p;
        area += qint64(p.width()) * p.height();
    }
    QCOMPARE(area, qint64(rect.width()) * std::max(0, rect.height()));
    // Regions compare by the points they cover, so the order and number of the pieces do not
    // matter here.
    QCOMPARE(covered, rect.isEmpty() ? QRegion() : QRegion(rect));
}

void BandedFillTest::scrollBarLooksAsItsStyleDrawsIt_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("active");
    const int on = QStyle::State_Enabled;
    for (const char *base : {"Fusion", "Windows"}) {
        // The base name goes into each row name, which keeps the rows of the two styles apart in
        // the output.
        const QByteArray b(base);
        QTest::newRow(b + " vertical at the top") << QString(base) << QSize(16, 600) << 0 << on << 0;
        QTest::newRow(b + " vertical in the middle, handle pressed")
            << QString(base) << QSize(16, 533) << 2999 << int(on | QStyle::State_Sunken)
            << int(QStyle::SC_ScrollBarSlider);
        QTest::newRow(b + " vertical at the end, arrow under the pointer")
            << QString(base) << QSize(17, 480) << 5999 << int(on | QStyle::State_MouseOver)
            << int(QStyle::SC_ScrollBarAddLine);
        QTest::newRow(b + " horizontal") << QString(base) << QSize(1000, 16) << 1234 << on << 0;
        // State 0 lacks State_Enabled, which makes this the disabled case.
        QTest::newRow(b + " disabled") << QString(base) << QSize(16, 300) << 10 << 0 << 0;
    }
}

void BandedFillTest::scrollBarLooksAsItsStyleDrawsIt()
{
    QFETCH(QString, base);
    QFETCH(QSize, size);
    QFETCH(int, value);
    QFETCH(int, state);
    QFETCH(int, active);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(base));
    const BandedFillStyle banded(QStyleFactory::create(base));
    const auto s = QStyle::State(state);
    const auto a = QStyle::SubControl(active);
    // Both pictures get the same size, value and state, so any difference beyond the tolerance
    // comes from the banded style.
    QCOMPARE(LargestDifference(DrawScrollBar(banded, size, value, s, a), DrawScrollBar(*plain, size, value, s, a)),
             std::optional<int>(0));
}

void BandedFillTest::toolBarLooksAsItsStyleDrawsIt_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("3D") << "Fusion";
    QTest::newRow("flat") << "Windows";
}

void BandedFillTest::toolBarLooksAsItsStyleDrawsIt()
{
    QFETCH(QString, base);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(base));
    BandedFillStyle banded(QStyleFactory::create(base));
    const QImage expected = GrabToolBar(plain.get());
    // The window is 700 wide, so this shows that the layout has stretched the toolbar. A narrow
    // picture could match without testing a long fill.
    QVERIFY(expected.width() >= 600);
    QCOMPARE(GrabToolBar(&banded), expected);
}

void BandedFillTest::applicationStyleKeyNamesTheBase()
{
    QStyle *before = QApplication::style();
    // The name is kept for restoring the style, not the pointer: QApplication owns its style and
    // deletes it when another one is set.
    const QString beforeKey = before->name();
    QApplication::setStyle(new BandedFillStyle(QStyleFactory::create(QStringLiteral("Windows"))));
    // Lower case on both sides, so the test does not depend on how the key is capitalised.
    QCOMPARE(ApplicationStyleKey().toLower(), QStringLiteral("windows"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCOMPARE(ApplicationStyleKey().toLower(), QStringLiteral("fusion"));
    // Creates the earlier style anew from its name, so the change does not outlast this test.
    QApplication::setStyle(QStyleFactory::create(beforeKey));
}

// Supplies the QApplication that the widgets and styles need.
QTEST_MAIN(BandedFillTest)
#include "bandedfill_test.moc"
