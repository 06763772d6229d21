#pragma once
// The small modeless boxes that step through further hits after a search or a
// replacement ("Suchen" 117, "Ersetzen" 611). A box floats over the main window
// with its top edge at the main window's top edge. A step that finds a further
// hit gives the focus back to the box, so that Return steps again; a step without
// one, "Abbrechen" and Escape destroy the box.
#include <functional>

#include "framework/CDialog.h"

class QPushButton;

namespace tavir {

class CNextBox : public CDialog {
    Q_OBJECT
public:
    // A step: true when a further hit exists.
    using Step = std::function<bool()>;

    // Shows the box over the main window and places it.
    void Open();
    QPushButton *FindNextButton() const { return findNext_; }

protected:
    CNextBox(unsigned templateId, const QString &caption, QWidget *mainWindow);
    // Adds a button that runs step; the buttons stand in the order they are added
    // before "Abbrechen" and "&Hilfe".
    QPushButton *addStepButton(const QString &text, int id, Step step);
    void OnCancel() override;
    void OnOK() override;

private:
    void runStep(const Step &step);
    void takeFocus();

    QWidget *mainWindow_;
    QPushButton *findNext_ = nullptr;
    QList<QWidget *> buttons_;
};

// "Suchen" (117): "Weitersuchen" steps with the window's FindNextInView.
class CFindNextBox : public CNextBox {
    Q_OBJECT
public:
    CFindNextBox(Step findNextInView, QWidget *mainWindow);
};

// "Ersetzen" (611): "Weitersuchen" steps with FindNextReplaceHit, "&Ersetzen"
// with ReplaceAndFindNext.
class CReplaceNextBox : public CNextBox {
    Q_OBJECT
public:
    CReplaceNextBox(Step findNextReplaceHit, Step replaceAndFindNext, QWidget *mainWindow);
};

}  // namespace tavir
