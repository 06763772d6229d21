#pragma once
// The rules of defining fields: unique names, rename, insert after, delete, and
// which of the field dialog's buttons are enabled. The dialog calls these and
// shows the messages they report.
#include <string_view>

#include "store/PersonList.h"

namespace tavir {

// True when no field's name equals name after Windows-1252 upper-casing
// ('&' counts as a character). exceptIndex (>= 0) leaves that field out.
bool IsFieldNameUnique(const PersonList &db, std::string_view name, int exceptIndex = -1);

enum class FieldEdit { Applied, Ignored, Duplicate };

// Renames field index (-1: nothing selected). A change of case alone is accepted.
FieldEdit RenameField(PersonList &db, int index, std::string_view name);

// Inserts a field named name after field selected (-1: nothing selected, or no
// field: at 0). On Applied, *newIndex is the new field's index.
FieldEdit InsertFieldAfter(PersonList &db, int selected, std::string_view name, int *newIndex);

// Whether deleting a field must be confirmed first: the database holds records.
bool DeleteFieldNeedsQuestion(const PersonList &db);

// Deletes field index and returns the index to select afterwards (the same, or the
// last one when the deleted field was last; -1 when no field remains).
int DeleteField(PersonList &db, int index);

struct FieldButtons {
    bool rename;  // "&Ändern"
    bool insert;  // "&Einfügen nach"
    bool remove;  // "&Löschen"
};
FieldButtons FieldButtonStates(const PersonList &db);

}  // namespace tavir
