#pragma once
// The search and replace state of one database window and the window operations
// of the search, replace and go-to commands: moving to the next hit, replacing in
// the current record, jumping to a record number. The state lives as long as its
// window (it is a child object of the view). Only this window moves and is
// updated; a replacement goes through the document and reaches every window.
#include <cstdint>

#include <QObject>

#include "store/search.h"

namespace tavir {

class CTavirView;
class PersonList;

class ViewSearch : public QObject {
    Q_OBJECT
public:
    explicit ViewSearch(CTavirView &view);
    // The state of view, made on first use.
    static ViewSearch &Of(CTavirView &view);

    // Criteria and first hits of the last search and replace dialogs.
    SearchSpec searchSpec;
    int16_t searchCombination = COMBINE_NONE;
    RecordPosition firstSearchHit;
    SearchCriterion replaceCriterion;
    RecordPosition firstReplaceHit;

    // The commands (F3, F4, Ctrl+G).
    void SearchCommand();
    void ReplaceCommand();
    void GotoCommand();

    // Moves the window to the next hit of searchSpec; message 312 and false when
    // there is none or it would be the first hit again. True when a further hit
    // lies beyond the one now shown.
    bool FindNextInView();
    // Moves the window to the next record matching replaceCriterion; message 312
    // and false when there is none or it would be the first one again.
    bool FindNextReplaceHit();
    // Replaces in the current record when it matches, then FindNextReplaceHit.
    bool ReplaceAndFindNext();

private:
    PersonList &store() const;
    void openFindNextBox();
    void openReplaceNextBox();

    CTavirView &view_;
};

}  // namespace tavir
