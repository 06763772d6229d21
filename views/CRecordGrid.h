#pragma once
// The list presentation of a database window: one row per record, one column per
// field, a row-number column and a header row, painted directly; a one-line editor
// opens over the current cell; row heights and column widths are dragged at the
// borders and stored in the database.
//
// The grid keeps its scroll state in GridScrollState and carries out what that
// asks for: pixel scrolls of the rows or columns that stay (only the part that
// comes in is painted), full repaints, and the current-cell frame.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <memory>
#include <string_view>

#include "resources/controlIds/RecordGrid.h"
#include "views/GridRaster.h"
#include "views/GridScrollState.h"
#include "views/RecordPresentation.h"

class QAbstractScrollArea;
class QKeyEvent;
class QLineEdit;
class QPainter;
class QRegion;
class QWidget;

namespace tavir {

class CTavirDoc;
class GridCanvas;

// Mouse and key state flags of the grid's input operations.
enum MouseFlags : unsigned {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010
};

// The control id of the cell editor.
inline constexpr int CellEditorId = ctl::grid::CellEditor;

class CRecordGrid : public RecordPresentation {
public:
    // The grid's widget becomes a child of parent; host outlives the grid.
    CRecordGrid(PresentationHost &host, QWidget *parent);
    ~CRecordGrid() override;
    CRecordGrid(const CRecordGrid &) = delete;
    CRecordGrid &operator=(const CRecordGrid &) = delete;

    // --- RecordPresentation
    QWidget *widget() override;
    void initialise() override;
    void update(DocumentObserver *sender, long lHint, long hint) override;
    void activate(bool activating) override;
    void relayout() override;
    void commitPendingEdit() override;
    bool navigate(int commandId) override;
    bool preTranslateKey(QKeyEvent &key) override;
    int focusedField() const override { return 0; }

    // --- drawing
    // Paints the part of the grid within clip (widget coordinates) with painter.
    void paint(QPainter &painter, const QRect &clip);
    void hideCursor();
    void showCursor();
    void updateScrollBars();
    // The window was resized (minimized: nothing happens).
    void resize(bool minimized = false);
    void measure();

    // --- input
    void nextRow();
    void previousRow();
    void nextColumn();
    void previousColumn();
    void firstRecord();
    void lastRecord();
    void firstColumn();
    void lastColumn();
    void pageDown();
    void pageUp();
    void toggleMark();
    // A typed character (13 opens or closes the editor); key is the key press that
    // carried it, forwarded to the editor, or null.
    void character(int code, const QKeyEvent *key = nullptr);
    void commitEditor();
    void buttonDown(unsigned flags, QPoint point);
    void doubleClick(unsigned flags, QPoint point);
    void mouseMove(unsigned flags, QPoint point);
    void buttonUp(unsigned flags, QPoint point);
    // Keys that are not accelerators: Home, End, Left, Right, Delete. Returns
    // whether the key was one of them.
    bool keyDown(int key);
    void verticalScroll(ScrollCode code, int position);
    void horizontalScroll(ScrollCode code, int position);

    // --- state, for the window and for tests
    const GridScrollState &state() const { return state_; }
    QLineEdit *cellEditor() const { return cellEditor_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool sizingRow() const { return sizingRow_; }
    bool sizingColumn() const { return sizingColumn_; }
    QRect dragRect() const { return dragRect_; }
    QAbstractScrollArea *scrollArea() const;
    // The area that the current-cell frame covers (empty without one).
    QRect cursorRect() const;
    // The rectangle of the row of record number n (empty when not drawn).
    QRect rowRect(int recordNumber) const;

    // Whether the grid has been painted (mouse moves before that are ignored).
    bool paintedOnce() const { return paintedOnce_; }
    // The command a key press stands for: the host's accelerators, else the list's own keys.
    int commandForKey(const QKeyEvent &key) const;
    // Runs a command through the window that holds the grid.
    void runCommand(int commandId) { host_.runCommand(commandId); }

private:
    PersonList *store() const;
    void applyEffects();
    // Destroys the editor; with show, the cursor comes back and the grid takes
    // the focus.
    void closeEditor(bool show = true);
    void closeEditorIfOpen();
    // Repaints the row of record number n when it is drawn; returns whether its
    // bottom lies above the window's, so that another row can follow.
    bool drawRow(int recordNumber);
    void toggleMarkOf(int number, RecordPosition pos);
    void writeStatusLine();
    void updateFrame();
    bool editorKey(QKeyEvent &key);
    // Makes the glyphs of all text a paint up to the clip's right and bottom draws.
    void prepareGlyphs(int clipRight, int clipBottom);
    // Draw one row (or the header) into strip_ between the clip's left and right.
    void paintHeader(int clipLeft, int clipRight);
    void paintRow(RecordPosition pos, int number, int height, int clipLeft, int clipRight);

    PresentationHost &host_;
    GridScrollState state_;
    GridCanvas *canvas_ = nullptr;
    QLineEdit *cellEditor_ = nullptr;
    QFont gridFontObject_;
    int leading_ = 0;
    GridGlyphs glyphs_;
    bool glyphsBuilt_ = false;
    QImage strip_;
    QRgb background_ = 0xFFFFFFFF;
    bool cursorVisible_ = true;
    bool paintedOnce_ = false;
    QRect frameShown_;
    QRect dragRect_;
    QPoint dragStart_;
    int dragIndex_ = 0;
    bool sizingColumn_ = false;
    bool sizingRow_ = false;
    int scrollBarDepth_ = 0;
};

}  // namespace tavir
