// The framework and the display server: the key-lock indicators, asked for once
// the window has painted and following the X server's lock state; paints sent
// at once (UpdateWindow); drawings made in pieces that look as made in one go.
#include <cstdlib>
#include <memory>

#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionToolBar>
#include <QToolBar>
#include <QtTest>

#include "framework/CMDIFrameWnd.h"
#include "framework/CStatusPanes.h"
#include "framework/drawInPieces.h"
#include "framework/strings.h"
#include "framework/windowPlacement.h"
#include "resources/strings/stringTable.h"
#include "tests/gui/guiTestSupport.h"

#ifdef TAVIR_HAVE_XCB_XKB
#include <xcb/xcb.h>
// The header names a member "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

using namespace tavir;

class DisplayTest : public QObject {
    Q_OBJECT
private slots:
    void keyLocksWaitForTheFirstPaint();
    void keyLocksFollowTheServersIndicators();
    void updateWindowPaintsOnlyWhatWaits();
    void drawingInPiecesLooksAsDrawingInOneGo_data();
    void drawingInPiecesLooksAsDrawingInOneGo();
};

// The key-lock indicators are asked for once the window has painted (each
// question is a round trip to the display server), and then on every idle pass.
void DisplayTest::keyLocksWaitForTheFirstPaint()
{
    SetKeyLockSource([] { return KeyLocks{true, false}; });
    const unsigned indicators[] = {ids::CapsIndicator};
    CMDIFrameWnd frame;
    frame.CreateStatusBar(200, indicators);
    frame.OnIdleUpdate();
    QCOMPARE(frame.PaneText(1), QString());
    frame.resize(400, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.repaint();
    QTest::qWait(20);  // the work after the first paint runs from the event loop
    frame.OnIdleUpdate();
    QCOMPARE(frame.PaneText(1), LoadQString(ids::CapsIndicator));
    SetKeyLockSource([] { return KeyLocks{}; });
    frame.OnIdleUpdate();
    QCOMPARE(frame.PaneText(1), QString());
    SetKeyLockSource({});
}

// UpdateWindow paints at once what waits for a paint, and nothing when the
// window is painted already.
void DisplayTest::updateWindowPaintsOnlyWhatWaits()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    test::PaintSpy paints(&window);
    UpdateWindow(&window);
    QVERIFY(paints.rects.isEmpty());
    window.update(QRect(10, 10, 20, 20));
    UpdateWindow(&window);
    QCOMPARE(paints.rects, QList<QRect>({QRect(10, 10, 20, 20)}));
}

void DisplayTest::drawingInPiecesLooksAsDrawingInOneGo_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QSize>("size");
    QTest::newRow("3D toolbar") << "Fusion" << QSize(683, 28);
    QTest::newRow("3D toolbar narrower than a piece") << "Fusion" << QSize(50, 28);
    QTest::newRow("flat toolbar") << "Windows" << QSize(683, 28);
}

// A main window's toolbar as the style draws it (a gradient, semi-transparent
// lines along its whole length): drawn in pieces, of which none is larger than
// a piece, the picture is the one drawn in one go.
void DisplayTest::drawingInPiecesLooksAsDrawingInOneGo()
{
    QFETCH(QString, style);
    QFETCH(QSize, size);
    std::unique_ptr<QStyle> look(QStyleFactory::create(style));
    QVERIFY(look);
    QMainWindow window;
    auto *bar = new QToolBar(&window);
    window.addToolBar(Qt::TopToolBarArea, bar);
    QStyleOptionToolBar opt;
    opt.initFrom(bar);
    opt.rect = QRect(QPoint(0, 0), size);
    opt.state |= QStyle::State_Horizontal;
    opt.toolBarArea = Qt::TopToolBarArea;
    opt.positionOfLine = QStyleOptionToolBar::OnlyOne;
    opt.positionWithinLine = QStyleOptionToolBar::OnlyOne;
    opt.palette.setColor(QPalette::Window, QColor(192, 192, 192));
    QList<QSize> pieces;
    auto picture = [&](bool inPieces) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        auto draw = [&](QPainter &on) {
            pieces << QSize(on.device()->width(), on.device()->height());
            look->drawControl(QStyle::CE_ToolBar, &opt, &on, bar);
        };
        if (inPieces)
            DrawInPieces(p, opt.rect, draw);
        else
            draw(p);
        return image;
    };
    const QImage whole = picture(false);
    pieces.clear();
    const QImage pieced = picture(true);
    QCOMPARE(pieced, whole);
    QCOMPARE(pieces.size(), qsizetype((size.width() + DrawingPiece - 1) / DrawingPiece));
    for (const QSize &piece : pieces)
        QVERIFY(piece.width() <= DrawingPiece && piece.height() <= DrawingPiece);
}

// On an X server (the test's X11 entry runs it under a private one): the
// indicators follow the server's lock state, set here as locked modifiers the
// way the lock keys set them (Lock drives "Caps Lock", Mod2 "Num Lock").
void DisplayTest::keyLocksFollowTheServersIndicators()
{
#ifdef TAVIR_HAVE_XCB_XKB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X11 platform (the X11 entry of this test runs it)");
    xcb_connection_t *c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    auto lock = [c](uint8_t mods) {
        xcb_void_cookie_t done = xcb_xkb_latch_lock_state_checked(
            c, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2, mods, 0, 0, 0, 0, 0);
        xcb_generic_error_t *error = xcb_request_check(c, done);
        std::free(error);
        return error == nullptr;
    };
    auto restore = qScopeGuard([&] { lock(0); });
    const struct {
        uint8_t mods;
        bool caps, num;
    } cases[] = {
        {XCB_MOD_MASK_LOCK, true, false},
        {XCB_MOD_MASK_2, false, true},
        {XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2, true, true},
        {0, false, false},
    };
    for (const auto &k : cases) {
        QVERIFY(lock(k.mods));
        const KeyLocks locks = CurrentKeyLocks();
        QCOMPARE(locks.capsLock, k.caps);
        QCOMPARE(locks.numLock, k.num);
    }
#else
    QSKIP("built without xcb-xkb: the indicators stay off");
#endif
}

QTEST_MAIN(DisplayTest)
#include "display_test.moc"
