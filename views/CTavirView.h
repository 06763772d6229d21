#pragma once
// The database window: shows one document as a form or a list, holds the window's
// current record and field, and carries the record commands (insert, delete, cut,
// copy, paste, mark all, unmark all, delete marked, insert from file, switching
// between form and list, the context menu). Several windows on one document keep
// each other current through the document's update hints.
#include <memory>

#include <QPointer>

#include "framework/CView.h"
#include "views/RecordPresentation.h"

namespace tavir {

class CRecordForm;
class PersonList;

class CTavirView : public CView, public PresentationHost {
    Q_OBJECT
public:
    explicit CTavirView(CDocHost &host, QWidget *parent = nullptr);
    ~CTavirView() override;

    // CView
    void OnInitialUpdate() override;
    void OnUpdate(DocumentObserver *sender, long lHint, long hint) override;
    void OnActivateView(bool activate, CView *activateView, CView *deactiveView) override;
    void OnActivateFrame(bool active) override;
    void OnSettingsChanged() override;

    // PresentationHost
    CTavirDoc &document() override { return *GetDocument(); }
    ViewCursor &cursor() override { return cursor_; }
    DocumentObserver *self() override { return this; }
    void setStatusText(const QString &text) override;
    int acceleratorCommand(const QKeyEvent &key) const override;
    void runCommand(int commandId) override;
    QFont formFont() const override;
    QFont gridFont() const override;
    bool threeD() const override;
    bool inContextHelpMode() const override;
    bool isCurrentWindow() const override;
    void focusOnActivation(int field) override;

    // The window's state.
    int currentRecord() const { return cursor_.currentRecord; }
    int currentField() const { return cursor_.currentField; }
    RecordPosition currentPosition() const { return cursor_.currentPosition; }
    bool isListMode() const { return isListMode_; }
    RecordPresentation *presentation() const { return presentation_.get(); }
    CRecordForm *form() const;

    // The record commands (also reached through the command ids).
    void insertRecord();
    void deleteRecord();
    void cut();
    void copy();
    void paste();
    void markAll();
    void unmarkAll();
    void deleteMarked();
    void insertFromFile();
    void switchPresentation();

    // What the search, replace and go-to commands use.
    // Writes back a value being typed (hint 7 to this window alone).
    void commitEdit() { commit(); }
    // Removes the list's current-cell marker before the window moves elsewhere;
    // the form has none.
    void removeCellMarker();
    // Makes the record at pos (its 1-based number) and the 1-based field current
    // and updates this window alone with hint.
    void moveToRecord(RecordPosition pos, int number, int field, long hint);
    // The modeless find-next and replace-next boxes of this window. The window
    // destroys them when its database holds fewer than two records and when it
    // goes; a box destroyed otherwise is forgotten by itself.
    void setFindNextBox(QWidget *box);
    void setReplaceNextBox(QWidget *box);
    QWidget *findNextBox() const { return findNextBox_; }
    QWidget *replaceNextBox() const { return replaceNextBox_; }
    void CloseFindNextBox();
    void CloseReplaceNextBox();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The presentation's: the form needs room for its navigation bar.
    QSize minimumSizeHint() const override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void registerCommands();
    void registerEnableRules();
    void createPresentation();
    void commit();
    void removeCurrent(EditKind kind = EditKind::DeleteRecord);
    void followStore();
    void onFocusChanged(QWidget *old, QWidget *now);
    bool restoreFocus();
    bool refuseAtLimit();
    bool canShowList() const;
    PersonList &store() const;

    ViewCursor cursor_;
    std::unique_ptr<RecordPresentation> presentation_;
    bool isListMode_ = false;
    bool paintedOnce_ = false;
    bool initialised_ = false;  // the first initial update is done
    QPointer<QWidget> savedFocus_;
    // The control inside the window that has (or last had, until the focus left
    // the window) the focus.
    QPointer<QWidget> innerFocus_;
    // The field whose edit box had the focus when the focus left the window: the
    // box itself may be gone when the window was too small in between.
    int savedField_ = 0;
    // Activated while too small to show that field: retried when the size changes.
    bool restorePending_ = false;
    // The modeless find-next and replace-next boxes (closed with fewer than two records).
    QPointer<QWidget> findNextBox_;
    QPointer<QWidget> replaceNextBox_;
};

}  // namespace tavir
