#pragma once
// The form presentation of a database window: one record at a time as rows of
// label and one-line edit box, a field scroll bar when there are more fields than
// rows, and a navigation bar with four picture buttons and the mark check box, on
// a light gray background. Every keystroke in an edit box is stored in the record
// at once, so the form never holds unsaved input.
//
// The form reads and writes the current record and field through its host
// (PresentationHost::cursor()); it owns its controls and destroys them with itself.
#include <array>
#include <memory>

#include <QWidget>

#include "views/FormLayout.h"
#include "views/RecordPresentation.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace tavir {

class CachedPanelStyle;
class Person;

class CRecordForm : public QWidget, public RecordPresentation {
    Q_OBJECT
public:
    // Control ids, kept as the "controlId" property of each control.
    static constexpr int FieldFrameId = 1;
    static constexpr int NavigationFrameId = 2;
    static constexpr int MarkBoxId = 5;
    static constexpr int ScrollBarId = 6;
    static constexpr int EditBoxId = 100;

    CRecordForm(PresentationHost &host, QWidget *parent);
    ~CRecordForm() override;

    using QWidget::layout;
    using QWidget::update;

    // RecordPresentation
    QWidget *widget() override { return this; }
    void initialise() override;
    void update(DocumentObserver *sender, long lHint, long hint) override;
    void activate(bool) override { refreshRecord(); }
    void relayout() override { layout(); }
    void commitPendingEdit() override { commitFocusedEdit(); }
    bool navigate(int commandId) override;
    bool preTranslateKey(QKeyEvent &key) override;
    int focusedField() const override;
    // The 1-based field whose edit box is w, 0 when w is none of them.
    int fieldOf(const QWidget *w) const;

    // Measures the form font and places every control for the current size.
    void layout();
    // Shows the current record's values, mark and status line; sets the enable state.
    void refreshRecord();
    // Stores the focused control's state (edit box text or mark) in the record.
    void commitFocusedEdit();
    void scrollFields(FieldScroll code, int position = 0);
    void firstRecord();
    void previousRecord();
    void nextRecord();
    void lastRecord();
    // Types a '+' into the focused edit box (the keypad '+' is an accelerator).
    void typePlus();
    // Gives the focus to the edit box of field (1-based) when its row is shown,
    // with all its text selected or with the cursor where it was; returns whether
    // it did.
    bool focusField(int field, bool selectAll = true);
    // focusField in the window the user works in; another window keeps the field
    // for when it is activated.
    void moveFocusTo(int field);

    // State and controls, for the view and for tests.
    int firstVisibleField() const { return firstVisibleField_; }
    int hiddenFieldCount() const { return hiddenFieldCount_; }
    int rowCount() const { return rowCount_; }
    bool tall() const { return geometry_.tall; }
    const FormMetrics &metrics() const { return metrics_; }
    QLineEdit *editBox(int row) const { return row >= 0 && row < MaxFormRows ? edits_[row] : nullptr; }
    QLabel *label(int row) const { return row >= 0 && row < MaxFormRows ? labels_[row] : nullptr; }
    QCheckBox *markBox() const { return markBox_; }
    QAbstractButton *navigationButton(int i) const { return buttons_[i]; }
    QScrollBar *fieldScrollBar() const { return scrollBar_; }

    // Wide enough for the navigation buttons and the mark box (from the last layout).
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    void placeNavigation(bool show);
    void placeRows(bool show);
    void createRow(int i);
    void destroyRow(int i);
    // Row i shows the name of field (0-based; past the last field: none).
    void showFieldName(int i, int field);
    void applyEnableRules();
    void showRowTexts();
    void commitFrom(QWidget *source);
    void onScrollAction(int action);
    int rowOf(const QWidget *w) const;
    int visibleRowCount() const;
    PersonList &store() const;
    Person *recordAtCursor() const;
    bool keyFilter(QKeyEvent &key, bool shortcutOverride);

    PresentationHost &host_;
    Person *record_ = nullptr;
    int firstVisibleField_ = 0;
    int hiddenFieldCount_ = 0;
    int rowCount_ = 0;
    int minimumWidth_ = 0;
    bool updating_ = false;
    QFont *formFont_ = nullptr;
    // Shared by the edit boxes, so that their panels are drawn once for all.
    std::unique_ptr<CachedPanelStyle> editStyle_;
    FormMetrics metrics_;
    FormGeometry geometry_;

    QScrollBar *scrollBar_ = nullptr;
    QFrame *fieldFrame_ = nullptr;
    QFrame *navigationFrame_ = nullptr;
    QCheckBox *markBox_ = nullptr;
    std::array<QAbstractButton *, NavigationButtonCount> buttons_{};
    std::array<QLineEdit *, MaxFormRows> edits_{};
    std::array<QLabel *, MaxFormRows> labels_{};
};

}  // namespace tavir
