#pragma once
// The geometry of the record form, without widgets: where the navigation bar, the
// rows of label and edit box and the field scroll bar go for a client rectangle
// and the form font's metrics, and how the field scroll offset moves. Rectangles
// are (left, top, right, bottom) with right and bottom exclusive.
#include <array>
#include <optional>
#include <vector>

class QFont;

namespace tavir {

struct LayoutRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const LayoutRect &) const = default;
};

struct FormMetrics {
    int charWidth = 0;    // the form font's widest character of the ANSI code page
    int lineHeight = 0;   // font height + external leading + 2
    int buttonWidth = 0;  // size of the first navigation button's picture
    int buttonHeight = 0;
    int scrollBarWidth = 0;  // width of a vertical scroll bar
    int markBoxWidth = 0;    // the mark box's own width (its check and text); 0: unknown
};

// The widest character of the ANSI code page (the characters a value can hold)
// in font.
int WidestAnsiCharacter(const QFont &font);

// The metrics of the form font, with the size of the navigation button's picture,
// the scroll bar's width and the mark box's own width.
FormMetrics MeasureForm(const QFont &formFont, int buttonWidth, int buttonHeight, int scrollBarWidth,
                        int markBoxWidth = 0);

inline constexpr int MaxFormRows = 32;
inline constexpr int NavigationButtonCount = 4;

struct FormGeometry {
    // At least 12 lines high: the navigation bar is shown.
    bool tall = false;
    // At least 7 lines high: the rows are shown (else "too small" is painted).
    bool rowsShown = false;
    // The labels fit: the edit boxes are shown (else the labels are cut).
    bool editsShown = false;
    LayoutRect navigationFrame;
    std::array<LayoutRect, NavigationButtonCount> buttons{};
    std::array<bool, NavigationButtonCount> buttonShown{};
    LayoutRect markBox;
    LayoutRect fieldFrame;
    // One entry per row laid out (at least one when there are fields, even if it
    // does not fit; at most the field count and MaxFormRows).
    std::vector<LayoutRect> labels;
    std::vector<LayoutRect> edits;
    LayoutRect scrollBar;
    // Field count minus rows: the largest scroll offset that keeps every row on a field.
    int hiddenFieldCount = 0;

    int rowCount() const { return static_cast<int>(labels.size()); }
};

// The layout of a client rectangle for a database of fieldCount fields.
FormGeometry ComputeFormLayout(const LayoutRect &client, const FormMetrics &m, int fieldCount);

// The narrowest client width that shows all four navigation buttons, the whole
// mark box (when its width is known) and edit boxes at least four characters wide.
int FormMinimumWidth(const FormMetrics &m);

// Whether the client height leaves room for the rows (else "too small" is painted).
bool FormTooSmall(int clientHeight, int lineHeight);

enum class FieldScroll { LineUp, LineDown, PageUp, PageDown, ThumbTrack, Top, Bottom, ThumbPosition, EndScroll };

// The new first visible field for a scroll request, or nothing when the request
// does not move the rows: no step, or a step that would leave 0..hidden (a page
// step past an end is not shortened). A form whose offset lies past hidden (the
// window grew while the fields were scrolled) may still step back towards it.
std::optional<int> FieldScrollTarget(FieldScroll code, int position, int firstVisibleField, int hiddenFieldCount,
                                     int rowCount);

}  // namespace tavir
