/*
 * Checks and applies changes to a database's field list, reporting rename and insert outcomes as a
 * FieldEdit so that the caller can choose the message. Both share IsFieldNameUnique and change the
 * list only when they return Applied. No state is kept here between calls.
 */
#include "store/fieldRules.h"

#include <string>

#include "platform/codepage.h"

namespace tavir {

bool IsFieldNameUnique(const PersonList &db, std::string_view name, int exceptIndex)
{
    const std::string upper = AnsiUpperCopy(name);
    for (int i = 0; i < db.GetFieldCount(); ++i)
        if (i != exceptIndex && AnsiUpperCopy(db.FieldName(i)) == upper)
            return false;
    return true;
}

FieldEdit RenameField(PersonList &db, int index, std::string_view name)
{
    if (name.empty() || index < 0 || index >= db.GetFieldCount())
        return FieldEdit::Ignored;
    // The uniqueness test would find the field's own name, so a change of case alone must bypass
    // it.
    if (AnsiUpperCopy(name) != AnsiUpperCopy(db.FieldName(index)) && !IsFieldNameUnique(db, name))
        return FieldEdit::Duplicate;
    db.SetFieldName(index, name);
    return FieldEdit::Applied;
}

FieldEdit InsertFieldAfter(PersonList &db, int selected, std::string_view name, int *newIndex)
{
    if (name.empty())
        return FieldEdit::Ignored;
    if (db.GetFieldCount() >= MaxFields)
        return FieldEdit::Ignored;
    int index = (db.GetFieldCount() == 0 || selected < 0) ? 0 : selected + 1;
    if (!IsFieldNameUnique(db, name))
        return FieldEdit::Duplicate;
    db.InsertField(index, name);
    if (newIndex)
        *newIndex = index;
    return FieldEdit::Applied;
}

bool DeleteFieldNeedsQuestion(const PersonList &db)
{
    return db.GetRecordCount() > 0;
}

int DeleteField(PersonList &db, int index)
{
    db.RemoveField(index);
    if (db.GetFieldCount() == 0)
        return -1;
    // With three fields, deleting index 1 returns 1, the field that moved up; deleting index 2
    // returns 1, the new last field.
    return index < db.GetFieldCount() ? index : db.GetFieldCount() - 1;
}

FieldButtons FieldButtonStates(const PersonList &db)
{
    bool any = db.GetFieldCount() > 0;
    return {any, db.GetFieldCount() < MaxFields, any};
}

}  // namespace tavir
