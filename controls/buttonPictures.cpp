/*
 * Turns a picture name into a drawing. Parse splits the name into glyph and state, and both public
 * functions go through it, so they accept the same names. DrawButtonPicture scales the painter to
 * the target image, which lets the drawing helpers work in a fixed grid of 56 x 60 units for start
 * buttons and 32 x 26 for navigation buttons. The helpers share only the painter, and each sets
 * the pen and brush it needs.
 */
#include "controls/buttonPictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {
namespace {

const QColor Face(192, 192, 192);
const QColor Shadow(128, 128, 128);

struct Kind {
    bool start = false;  // a start dialog button (else a navigation button)
    QString glyph;       // NEW, OPEN, CANCEL, HELP / START, LEFT, RIGHT, END
    QChar state;         // U, D, F, X
};

// Splits off the last character as the state and looks up the rest: "BUTLEFTX" gives glyph LEFT in
// state X. "NEWX" is refused, since start buttons have no disabled picture. After false, k may be
// partly filled and must not be used.
bool Parse(const QString &name, Kind &k)
{
    if (name.size() < 2)
        return false;
    k.state = name.back();
    const QString base = name.left(name.size() - 1);
    static const QStringList starts = {"NEW", "OPEN", "CANCEL", "HELP"};
    static const QStringList navs = {"START", "LEFT", "RIGHT", "END"};
    if (starts.contains(base) && QStringLiteral("UDF").contains(k.state)) {
        k.start = true;
        k.glyph = base;
        return true;
    }
    if (base.startsWith(QLatin1String("BUT")) && navs.contains(base.mid(3)) &&
        QStringLiteral("UDFX").contains(k.state)) {
        k.glyph = base.mid(3);
        return true;
    }
    return false;
}

// A one-unit line of the design grid along a pixel edge: crisp at every scale.
void Edge(QPainter &p, qreal x0, qreal y0, qreal x1, qreal y1, const QColor &c)
{
    // The end coordinates are inclusive, hence the + 1: an edge from (0, 0) to (31, 0) fills 32 x
    // 1 units.
    p.fillRect(QRectF(QPointF(x0, y0), QPointF(x1 + 1, y1 + 1)), c);
}

void Bevel(QPainter &p, qreal w, qreal h, bool pressed, bool outline)
{
    // The outline takes the outermost unit and moves the bevel in by one: at width 32 the light
    // edge starts at 1 and the right edge lies at 30. The dark edges are drawn last and so own the
    // top right and bottom left corners.
    const qreal o = outline ? 1 : 0;
    if (outline) {
        QPen pen(Qt::black, 1);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }
    const QColor light = pressed ? Shadow : QColor(Qt::white);
    const QColor dark = pressed ? QColor(Qt::white) : Shadow;
    Edge(p, o, o, w - 1 - o, o, light);
    Edge(p, o, o, o, h - 1 - o, light);
    Edge(p, o, h - 1 - o, w - 1 - o, h - 1 - o, dark);
    Edge(p, w - 1 - o, o, w - 1 - o, h - 1 - o, dark);
}

void FocusFrame(QPainter &p, const QRectF &r)
{
    QPen pen(Qt::black, 1, Qt::CustomDashLine);
    pen.setDashPattern({1, 1});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the half-unit inset keeps the one-unit line wholly inside
    // r.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Navigation glyphs in the 32 x 26 design grid.
void NavGlyph(QPainter &p, const QString &g, qreal dx, qreal dy, const QColor &ink)
{
    const qreal t = 7 + dy, b = 20 + dy, m = 13.5 + dy;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The side at xBase is upright and the tip lies at half height, (7 + 20) / 2 = 13.5. A tip
    // left of the base points left, as in LEFT from 20 to 12.
    auto tri = [&](qreal xBase, qreal xTip) {
        p.drawPolygon(QPolygonF({QPointF(xBase + dx, t), QPointF(xBase + dx, b), QPointF(xTip + dx, m)}));
    };
    if (g == QLatin1String("START")) {
        p.drawRect(QRectF(9 + dx, t, 2, b - t));
        tri(21, 13);
    } else if (g == QLatin1String("LEFT")) {
        tri(20, 12);
    } else if (g == QLatin1String("RIGHT")) {
        tri(13, 21);
    } else {
        tri(12, 20);
        p.drawRect(QRectF(21 + dx, t, 2, b - t));
    }
}

void DrawNavigation(QPainter &p, const Kind &k)
{
    p.fillRect(QRectF(0, 0, 32, 26), Face);
    const bool pressed = k.state == QLatin1Char('D');
    Bevel(p, 32, 26, pressed, true);
    const qreal off = pressed ? 1 : 0;
    if (k.state == QLatin1Char('X')) {
        // The white copy, one unit down and right, must come first: the grey one then covers all
        // but its rim, which looks engraved.
        NavGlyph(p, k.glyph, 1, 1, Qt::white);
        NavGlyph(p, k.glyph, 0, 0, Shadow);
    } else {
        NavGlyph(p, k.glyph, off, off, Qt::black);
    }
    if (k.state == QLatin1Char('F'))
        FocusFrame(p, QRectF(4, 4, 24, 18));
}

// Start dialog glyphs in the 56 x 60 design grid, above the caption.
void StartGlyph(QPainter &p, const QString &g)
{
    // Smoothing is for the slanted and round glyph shapes only; it is switched off again at the
    // end so that the bevel and focus frame stay sharp.
    p.setRenderHint(QPainter::Antialiasing, true);
    if (g == QLatin1String("NEW")) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{16.5, 6.5}, {34.5, 6.5}, {40.5, 12.5}, {40.5, 38.5}, {16.5, 38.5}}));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{34.5, 6.5}, {34.5, 12.5}, {40.5, 12.5}}));
        p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(28.5, 17), QPointF(28.5, 32));
        p.drawLine(QPointF(21, 24.5), QPointF(36, 24.5));
    } else if (g == QLatin1String("OPEN")) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 215, 0));
        p.drawPolygon(QPolygonF({{10.5, 12.5}, {20.5, 12.5}, {22.5, 15.5}, {42.5, 15.5}, {42.5, 38.5}, {10.5, 38.5}}));
        p.setBrush(QColor(184, 134, 11));
        p.drawPolygon(QPolygonF({{15.5, 21.5}, {47.5, 21.5}, {42.5, 38.5}, {10.5, 38.5}}));
    } else if (g == QLatin1String("CANCEL")) {
        p.setPen(QPen(QColor(192, 0, 0), 5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(18, 10), QPointF(38, 32));
        p.drawLine(QPointF(38, 10), QPointF(18, 32));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        // The circle spans 14 to 42 across and 7 to 35 down, the same square in which the question
        // mark is centred.
        p.drawEllipse(QPointF(28, 21), 14, 14);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(22);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(14, 7, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

QString Caption(const QString &g)
{
    if (g == QLatin1String("NEW"))
        return LoadQString(ids::StartNewCaption);
    if (g == QLatin1String("OPEN"))
        return LoadQString(ids::StartOpenCaption);
    if (g == QLatin1String("CANCEL"))
        return LoadQString(ids::StartCancelCaption);
    return LoadQString(ids::StartHelpCaption);
}

void DrawStart(QPainter &p, const Kind &k)
{
    p.fillRect(QRectF(0, 0, 56, 60), Face);
    const bool pressed = k.state == QLatin1Char('D');
    const qreal off = pressed ? 1 : 0;
    // The shift of a pressed button applies to glyph and caption only; the restore before Bevel
    // keeps the border in place.
    p.save();
    p.translate(off, off);
    StartGlyph(p, k.glyph);
    // The caption sits inside the focus frame with room to spare: a long one is
    // set smaller, and the longest narrower still.
    const QString caption = Caption(k.glyph);
    const QRectF box(7, 41, 42, 11);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Tries 9, 8 and 7 pixels in design units and stops at the first size that fits the 42 units
    // of the box.
    int size = 9;
    f.setPixelSize(size);
    while (size > 7 && QFontMetricsF(f).horizontalAdvance(caption) > box.width())
        f.setPixelSize(--size);
    const qreal width = QFontMetricsF(f).horizontalAdvance(caption);
    p.setFont(f);
    p.setPen(Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (width > box.width()) {
        // Still too wide at 7 pixels, so the text is squeezed about the box centre at x = 28. A
        // width of 50 gives a factor of 0.84, and the text rectangle from 3 to 53 lands on 7 to
        // 49.
        p.translate(box.center().x(), 0);
        p.scale(box.width() / width, 1);
        p.translate(-box.center().x(), 0);
        p.drawText(QRectF(box.center().x() - width / 2, box.top(), width, box.height()), Qt::AlignCenter, caption);
    } else {
        p.drawText(box, Qt::AlignCenter, caption);
    }
    p.restore();
    Bevel(p, 56, 60, pressed, false);
    if (k.state == QLatin1Char('F'))
        FocusFrame(p, QRectF(4, 4, 48, 52));
}

}  // namespace

QSize ButtonPictureSize(const QString &name)
{
    Kind k;
    if (!Parse(name, k))
        return {};
    return k.start ? QSize(56, 60) : QSize(32, 26);
}

QImage DrawButtonPicture(const QString &name, QSize logicalSize, qreal dpr)
{
    Kind k;
    if (!Parse(name, k) || logicalSize.isEmpty())
        return {};
    const QSize design = ButtonPictureSize(name);
    // The painter's scale is taken from these rounded pixel counts, not from dpr, so the drawing
    // reaches the last row and column. A 32 x 26 picture at ratio 1.25 becomes 40 x 33 pixels,
    // scaled by 33 / 26 vertically.
    QImage img(QSize(qRound(logicalSize.width() * dpr), qRound(logicalSize.height() * dpr)), QImage::Format_RGB32);
    img.fill(Face);
    QPainter p(&img);
    // Whole design pixels map to whole device pixels where the scale allows.
    p.scale(qreal(img.width()) / design.width(), qreal(img.height()) / design.height());
    if (k.start)
        DrawStart(p, k);
    else
        DrawNavigation(p, k);
    p.end();
    // Set only after painting: a painter opened on an image that already has a ratio would apply
    // it on top of the scale above.
    img.setDevicePixelRatio(dpr);
    return img;
}

}  // namespace tavir
