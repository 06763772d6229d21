// The form's geometry, computed without widgets from real font metrics.
// Cases are grouped as: the three height bands (rows hidden, rows without the
// navigation bar, everything), row placement and count, a window too narrow for
// the labels, and the field scroll offset for every scroll code.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QtTest>

#include "views/FormLayout.h"

using namespace tavir;

namespace {

// Every printable character of the Windows ANSI code page: ASCII, the 27 letters
// and signs at 0x80..0x9F, and Latin-1 from 0xA1.
QString AnsiCharacters()
{
    // Characters are collected one by one because the width test below measures each on its own,
    // so their order and any duplicate have no effect on its result.
    QString all;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        all += QChar(c);
    // These signs are spelled out because Unicode does not keep them at 0x80..0x9F. A loop over
    // those values would give control characters and leave the wide signs, such as ‰ and ™,
    // unmeasured.
    all += QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    // Starts after the no-break space at 0xA0 and steps over 0xAD, the soft hyphen, which is
    // normally invisible.
    for (char16_t c = 0xA1; c <= 0xFF; ++c)
        if (c != 0xAD)
            all += QChar(c);
    return all;
}

FormMetrics metricsOf(const QFont &font)
{
    // The fifth argument, the mark box's width, is left at its default. Only
    // markBoxStaysWholeInNarrowWindows passes one.
    return MeasureForm(font, 32, 26, 16);
}

QFont fontOfSize(int pixelSize)
{
    QFont f;
    // 0 stands for the application's default font in all data tables here. QFont rejects a pixel
    // size of 0, so the setter must not be called then.
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    return f;
}

}  // namespace

// Qt Test runs a slot with a _data partner once per row of that partner's table. The geometry is
// plain integer rectangles, so no window is opened.
class FormLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void heightBands_data();
    void heightBands();
    void rowsFitTheFieldArea_data();
    void rowsFitTheFieldArea();
    void narrowWindowCutsLabelsAndHidesEdits();
    void buttonsLeavingTheBarAreHidden();
    void scrollTarget_data();
    void scrollTarget();
    void charWidthIsTheWidestAnsiCharacter_data();
    void charWidthIsTheWidestAnsiCharacter();
    void markBoxStaysWholeInNarrowWindows_data();
    void markBoxStaysWholeInNarrowWindows();
};

void FormLayoutTest::heightBands_data()
{
    // The band limits are 7 lines for the rows and 12 for the navigation bar. Each limit is tested
    // exactly and one pixel below it, in several font sizes, because the limits move with the line
    // height.
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("lines");  // client height in lines (+ extra pixels)
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("tall");
    QTest::addColumn<bool>("rowsShown");
    for (int px : {0, 10, 18, 26}) {
        const QByteArray font = px ? QByteArray::number(px) + "px" : QByteArray("default");
        // The concatenated name is a temporary that lives until the end of the statement. That is
        // enough, as newRow copies it.
        QTest::newRow((font + " 6 lines").constData()) << px << 6 << 0 << false << false;
        QTest::newRow((font + " 7 lines less 1").constData()) << px << 7 << -1 << false << false;
        QTest::newRow((font + " 7 lines").constData()) << px << 7 << 0 << false << true;
        QTest::newRow((font + " 12 lines less 1").constData()) << px << 12 << -1 << false << true;
        QTest::newRow((font + " 12 lines").constData()) << px << 12 << 0 << true << true;
        QTest::newRow((font + " 30 lines").constData()) << px << 30 << 0 << true << true;
    }
}

void FormLayoutTest::heightBands()
{
    QFETCH(int, pixelSize);
    QFETCH(int, lines);
    QFETCH(int, extra);
    QFETCH(bool, tall);
    QFETCH(bool, rowsShown);
    const FormMetrics m = metricsOf(fontOfSize(pixelSize));
    // With lines of 20 pixels, "7 lines less 1" gives 139 and hides the rows, while 140 shows
    // them. The bar likewise needs 240, not 239.
    const int h = lines * m.lineHeight + extra;
    const FormGeometry g = ComputeFormLayout({0, 0, 60 * m.charWidth, h}, m, 10);
    QCOMPARE(g.tall, tall);
    QCOMPARE(g.rowsShown, rowsShown);
    // The separate size check must agree with the layout, or a window could show the rows and be
    // called too small at once.
    QCOMPARE(FormTooSmall(h, m.lineHeight), !rowsShown);
    // One direction only: a shown button requires the tall band, but a tall window may still be
    // too narrow for some buttons.
    for (bool shown : g.buttonShown)
        QVERIFY(!shown || tall);
    // With the bar, the field area ends four lines above the bar's bottom edge.
    QCOMPARE(g.fieldFrame.bottom, tall ? h - 5 * m.lineHeight : h - m.lineHeight);
    // The bar's frame is checked in the low bands too, since it is computed whether or not the bar
    // is shown. With lines of 20 and a height of 240 it runs from 160 to 220, and the field area
    // ends at 140, one line above it.
    QCOMPARE(g.navigationFrame.bottom, h - m.lineHeight);
    QCOMPARE(g.navigationFrame.top, h - 4 * m.lineHeight);
}

void FormLayoutTest::rowsFitTheFieldArea_data()
{
    // The cases cover both reasons for the number of rows: the height runs out, or the fields do.
    // Eight lines lie in the band without the bar, where the field area ends lower.
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("fields");
    for (int px : {0, 12, 22}) {
        const QByteArray font = px ? QByteArray::number(px) + "px" : QByteArray("default");
        QTest::newRow((font + " small window, many fields").constData()) << px << 14 << 32;
        QTest::newRow((font + " large window, few fields").constData()) << px << 60 << 5;
        QTest::newRow((font + " large window, 32 fields").constData()) << px << 80 << 32;
        QTest::newRow((font + " short window, 1 field").constData()) << px << 8 << 1;
        // Without fields there are no rows, so the row loop is skipped and only the counts and the
        // scroll bar are checked.
        QTest::newRow((font + " no fields").constData()) << px << 20 << 0;
    }
}

void FormLayoutTest::rowsFitTheFieldArea()
{
    QFETCH(int, pixelSize);
    QFETCH(int, lines);
    QFETCH(int, fields);
    const FormMetrics m = metricsOf(fontOfSize(pixelSize));
    const int lh = m.lineHeight;
    const LayoutRect client{0, 0, 50 * m.charWidth, lines * lh};
    const FormGeometry g = ComputeFormLayout(client, m, fields);
    const LayoutRect &f = g.fieldFrame;

    // The row count has three limits: the number of fields, MaxFormRows and the height of the
    // frame. The first two are checked here, the third in and after the loop.
    QVERIFY(g.rowCount() <= fields);
    QVERIFY(g.rowCount() <= MaxFormRows);
    QCOMPARE(g.hiddenFieldCount, fields - g.rowCount());
    // The loop below uses one index for both lists. QCOMPARE leaves the function when it fails, so
    // lists of different length are not read past their end.
    QCOMPARE(g.edits.size(), g.labels.size());
    if (fields > 0)
        QVERIFY(g.rowCount() >= 1);
    for (int i = 0; i < g.rowCount(); ++i) {
        // A row starts 3 pixels above its text line and ends 3 below it. With lines of 20, row 0
        // covers 37 to 63 below the frame's top and row 1 covers 77 to 103, which leaves 14 pixels
        // between them.
        QCOMPARE(g.labels[i].height(), lh + 6);
        QCOMPARE(g.labels[i].top, f.top + 2 * lh - 3 + 2 * i * lh);
        QCOMPARE(g.edits[i].top, g.labels[i].top);
        QCOMPARE(g.edits[i].left, g.labels[i].right + 2);
        QCOMPARE(g.edits[i].right, f.right - 4 * m.charWidth);
        // The first row is exempt because a form with fields must show at least one row, however
        // low its frame. For a frame 160 high with lines of 20 the limit is 120: row 1 ends at 103
        // and fits, row 2 would end at 143.
        if (i > 0)  // every row after the first keeps a line's gap above the frame's bottom
            QVERIFY2(g.labels[i].bottom <= f.bottom - 2 * lh, qPrintable(QString::number(i)));
    }
    // No further row would have fitted.
    if (g.rowCount() > 0 && g.rowCount() < fields && g.rowCount() < MaxFormRows)
        QVERIFY(g.labels.back().bottom + 2 * lh > f.bottom - 2 * lh);
    // The scroll bar runs inside the frame along its right edge.
    QCOMPARE(g.scrollBar.right, f.right - 1);
    // The bar keeps the width given in the metrics and takes the frame's height less one pixel at
    // each end, whatever the number of rows.
    QCOMPARE(g.scrollBar.width(), m.scrollBarWidth);
    QCOMPARE(g.scrollBar.top, f.top + 1);
    QCOMPARE(g.scrollBar.bottom, f.bottom - 1);
}

void FormLayoutTest::narrowWindowCutsLabelsAndHidesEdits()
{
    const FormMetrics m = metricsOf(fontOfSize(0));
    const int cw = m.charWidth;
    // The label needs 2 + 10 characters from the frame's left edge (less 2 pixels).
    const int wide = 1 + 12 * cw + 1;
    const FormGeometry fits = ComputeFormLayout({0, 0, wide + 2 * cw, 20 * m.lineHeight}, m, 3);
    QVERIFY(fits.editsShown);
    // Eight characters are less than the label column alone, so no room is left for the edit
    // boxes.
    const FormGeometry narrow = ComputeFormLayout({0, 0, 8 * cw, 20 * m.lineHeight}, m, 3);
    QVERIFY(!narrow.editsShown);
    // A cut label ends two characters before the frame's right edge instead of running over it.
    for (const LayoutRect &l : narrow.labels)
        QCOMPARE(l.right, narrow.fieldFrame.right - 2 * cw);
}

void FormLayoutTest::buttonsLeavingTheBarAreHidden()
{
    const FormMetrics m = metricsOf(fontOfSize(0));
    const int cw = m.charWidth;
    const int h = 20 * m.lineHeight;
    // With characters of 10 and buttons of 30 pixels the widths run from 40 to just below 240. The
    // small step of 3 puts the bar's edge at many places within a button.
    for (int width = 4 * cw; width < 8 * cw + 4 * (m.buttonWidth + cw); width += 3) {
        const FormGeometry g = ComputeFormLayout({0, 0, width, h}, m, 2);
        const LayoutRect &n = g.navigationFrame;
        for (int i = 0; i < NavigationButtonCount; ++i) {
            const QString name = QString("width %1 button %2").arg(width).arg(i);
            // Buttons that do not fit keep their full width. They are hidden as a whole, never
            // squeezed.
            QCOMPARE(g.buttons[i].width(), m.buttonWidth);
            // The comparison is strict: with the bar's right edge at 200 and characters of 10, a
            // button ending at 189 is shown and one ending at 190 is hidden.
            QVERIFY2(g.buttonShown[i] == (g.buttons[i].right < n.right - cw), qPrintable(name));
            if (i > 0) {
                QVERIFY2(g.buttons[i].left == g.buttons[i - 1].right + cw, qPrintable(name));
                // The shown buttons have no gaps: once one is hidden, those to its right are
                // hidden too.
                QVERIFY2(!g.buttonShown[i] || g.buttonShown[i - 1], qPrintable(name));
            }
        }
        // With characters of 10 and buttons of 30, a fourth button ending at 170 puts the mark box
        // at 170 + 10 + 30 + 20 = 230. This exact place is checked only for metrics measured
        // without a mark width.
        QCOMPARE(g.markBox.left, g.buttons[3].right + cw + m.buttonWidth + 2 * cw);
        QCOMPARE(g.markBox.right, n.right - cw);
    }
}

void FormLayoutTest::scrollTarget_data()
{
    // Offsets count from 0, and first may normally run from 0 to hidden. Position matters only for
    // the thumb codes; the other rows pass 0.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<int>("rows");
    // Valid offsets are not negative, so -1 can stand for an empty result without being mistaken
    // for a target.
    QTest::addColumn<int>("expected");  // -1: nothing happens
    using S = FieldScroll;
    QTest::newRow("line down") << int(S::LineDown) << 0 << 2 << 5 << 4 << 3;
    QTest::newRow("line down at the end") << int(S::LineDown) << 0 << 5 << 5 << 4 << -1;
    QTest::newRow("line up") << int(S::LineUp) << 0 << 2 << 5 << 4 << 1;
    QTest::newRow("line up at the top") << int(S::LineUp) << 0 << 0 << 5 << 4 << -1;
    // A page is as long as the number of rows: 1 + 4 = 5 just reaches the last offset. From 2 it
    // would be 6, and the step is refused rather than cut to 5.
    QTest::newRow("page down") << int(S::PageDown) << 0 << 1 << 5 << 4 << 5;
    QTest::newRow("page down past the end is not shortened") << int(S::PageDown) << 0 << 2 << 5 << 4 << -1;
    QTest::newRow("page up") << int(S::PageUp) << 0 << 4 << 5 << 4 << 0;
    QTest::newRow("page up past the top is not shortened") << int(S::PageUp) << 0 << 3 << 5 << 4 << -1;
    QTest::newRow("thumb track") << int(S::ThumbTrack) << 3 << 1 << 5 << 4 << 3;
    // A target equal to the present offset counts as nothing to do, so the caller need not redraw.
    QTest::newRow("thumb track to the same place") << int(S::ThumbTrack) << 1 << 1 << 5 << 4 << -1;
    QTest::newRow("thumb track past the end") << int(S::ThumbTrack) << 6 << 1 << 5 << 4 << -1;
    QTest::newRow("thumb track below zero") << int(S::ThumbTrack) << -1 << 1 << 5 << 4 << -1;
    QTest::newRow("top") << int(S::Top) << 0 << 3 << 5 << 4 << 0;
    QTest::newRow("bottom") << int(S::Bottom) << 0 << 3 << 5 << 4 << 5;
    // Position 4 would be a valid new offset, yet the codes that end a drag give no target. Only
    // ThumbTrack moves the fields.
    QTest::newRow("thumb position") << int(S::ThumbPosition) << 4 << 1 << 5 << 4 << -1;
    QTest::newRow("end scroll") << int(S::EndScroll) << 4 << 1 << 5 << 4 << -1;
    QTest::newRow("no hidden fields") << int(S::LineDown) << 0 << 0 << 0 << 4 << -1;
    // The window grew while scrolled: the offset lies past hidden and may only come back.
    QTest::newRow("grown window steps back") << int(S::LineUp) << 0 << 4 << 2 << 6 << 3;
    QTest::newRow("grown window does not go further") << int(S::LineDown) << 0 << 4 << 2 << 6 << -1;
    // Here Bottom moves backwards, from 4 to 2, because its target is hidden itself.
    QTest::newRow("grown window to the bottom") << int(S::Bottom) << 0 << 4 << 2 << 6 << 2;
}

void FormLayoutTest::scrollTarget()
{
    QFETCH(int, code);
    QFETCH(int, position);
    QFETCH(int, first);
    QFETCH(int, hidden);
    QFETCH(int, rows);
    QFETCH(int, expected);
    const std::optional<int> target = FieldScrollTarget(static_cast<FieldScroll>(code), position, first, hidden, rows);
    QCOMPARE(target.value_or(-1), expected);
}

void FormLayoutTest::charWidthIsTheWidestAnsiCharacter_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("default font") << 0;
    QTest::newRow("10px") << 10;
    QTest::newRow("18px") << 18;
}

// The character unit is the widest character a value can hold, not the widest
// glyph of the font; the label column is ten of them.
void FormLayoutTest::charWidthIsTheWidestAnsiCharacter()
{
    QFETCH(int, pixelSize);
    const QFont font = fontOfSize(pixelSize);
    const QFontMetrics fm(font);
    int widest = 0;
    // The expected width comes straight from the font, without MeasureForm. A unit taken from
    // QFontMetrics::maxWidth() would fail here in a font with wider glyphs outside this character
    // set.
    for (QChar c : AnsiCharacters())
        widest = std::max(widest, fm.horizontalAdvance(c));
    const FormMetrics m = metricsOf(font);
    QCOMPARE(m.charWidth, widest);
    const FormGeometry g = ComputeFormLayout({0, 0, 60 * m.charWidth, 30 * m.lineHeight}, m, 3);
    // For a widest character of 15 pixels the label is 148 wide: ten characters less 2 pixels.
    QCOMPARE(g.labels[0].width(), 10 * widest - 2);
}

void FormLayoutTest::markBoxStaysWholeInNarrowWindows_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("extra");  // pixels beyond the narrowest width
    for (int px : {0, 10, 18}) {
        const QByteArray font = px ? QByteArray::number(px) + "px" : QByteArray("default");
        // 0 tests the narrowest width itself. The larger values make sure that nothing disappears
        // again as the window grows.
        for (int extra : {0, 1, 7, 40, 200})
            QTest::newRow((font + " +" + QByteArray::number(extra)).constData()) << px << extra;
    }
}

// From the narrowest window the form accepts on, the four buttons and the whole
// mark box ("Markierung" with its check) are shown, side by side inside the bar,
// and the edit boxes still hold several characters.
void FormLayoutTest::markBoxStaysWholeInNarrowWindows()
{
    QFETCH(int, pixelSize);
    QFETCH(int, extra);
    const QFont font = fontOfSize(pixelSize);
    const QFontMetrics fm(font);
    // The width of the text in the tested font plus 24 pixels for the check, so the demand grows
    // with the font.
    const int markWidth = fm.horizontalAdvance("Markierung") + 24;
    const FormMetrics m = MeasureForm(font, 32, 26, 16, markWidth);
    const int width = FormMinimumWidth(m) + extra;
    const FormGeometry g = ComputeFormLayout({0, 0, width, 30 * m.lineHeight}, m, 3);
    for (int i = 0; i < NavigationButtonCount; ++i)
        QVERIFY2(g.buttonShown[i], qPrintable(QString::number(i)));
    // The box may be wider than asked for but not narrower, or its text would be cut.
    QVERIFY2(g.markBox.width() >= markWidth, qPrintable(QString::number(g.markBox.width())));
    QVERIFY(g.markBox.left > g.buttons[3].right);
    QVERIFY(g.markBox.right <= g.navigationFrame.right);
    QVERIFY(g.editsShown);
    QVERIFY2(g.edits[0].width() >= 4 * m.charWidth, qPrintable(QString::number(g.edits[0].width())));
    // One pixel less and something of the bar no longer fits.
    const FormGeometry less = ComputeFormLayout({0, 0, FormMinimumWidth(m) - 1, 30 * m.lineHeight}, m, 3);
    QVERIFY(!less.buttonShown[3] || less.markBox.width() < markWidth || less.edits[0].width() < 4 * m.charWidth);
}

// Font metrics need a running GUI application object, which this macro creates before it runs the
// slots.
QTEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
