// Field definitions: uniqueness without regard to case, rename, insert after the
// selection, delete with the selection that follows, and the button states.
#include <gtest/gtest.h>

#include "store/fieldRules.h"

using namespace tavir;

namespace {
// Names fields F0 to F(n-1) in ascending order, so an empty list grows by one field per call; n =
// 0 leaves it without fields.
void fields(PersonList &db, int n)
{
    for (int i = 0; i < n; ++i)
        db.SetFieldName(i, "F" + std::to_string(i));
}
}  // namespace

TEST(FieldRules, UniquenessUsesWindowsUpperCase)
{
    PersonList db;
    // The literal is split because a hex escape takes in each hex digit that follows, and the "e"
    // would become part of \xDF.
    db.SetFieldName(0, "Stra\xDF"
                       "e");            // Straße
    db.SetFieldName(1, "\xE4nderung");  // änderung
    db.SetFieldName(2, "&Name");
    // \xDF has no capital in the Windows code page, so it matches itself and is not expanded to
    // "ss". The ampersand counts in the comparison: "Name" is free beside "&Name", while "&NAME"
    // is taken.
    struct Case {
        const char *name;
        bool unique;
    } cases[] = {
        {"STRA\xDF"
         "E",
         false},
        {"\xC4NDERUNG", false},
        {"Name", true},
        {"&NAME", false},
        {"Strasse", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsFieldNameUnique(db, c.name), c.unique) << c.name;
}

TEST(FieldRules, RenameAcceptsCaseChangeAndRefusesDuplicates)
{
    PersonList db;
    db.SetFieldName(0, "Name");
    db.SetFieldName(1, "Ort");
    // The field being renamed must be left out of the duplicate check, or "Name" would block its
    // own change of case.
    EXPECT_EQ(RenameField(db, 0, "NAME"), FieldEdit::Applied);
    EXPECT_EQ(db.GetFieldName(0), "NAME");
    EXPECT_EQ(RenameField(db, 0, "oRT"), FieldEdit::Duplicate);
    EXPECT_EQ(db.GetFieldName(0), "NAME");
    EXPECT_EQ(RenameField(db, 0, ""), FieldEdit::Ignored);
    EXPECT_EQ(RenameField(db, -1, "X"), FieldEdit::Ignored);
}

TEST(FieldRules, InsertAfterSelectionMovesValues)
{
    PersonList db;
    fields(db, 5);
    auto p = std::make_unique<Person>(5);
    for (int i = 0; i < 5; ++i)
        p->SetValueKeepTime(i, "v" + std::to_string(i));
    db.AppendRecord(std::move(p));
    int index = -1;
    // The new field lands at 2 + 1 = 3, so v3 moves from 3 to 4, v4 from 4 to 5, and the record
    // gets an empty value at 3.
    ASSERT_EQ(InsertFieldAfter(db, 2, "Neu", &index), FieldEdit::Applied);
    EXPECT_EQ(index, 3);
    const Person &r = db.GetAt(db.GetHeadPosition());
    EXPECT_EQ(r.GetValue(3), "");
    EXPECT_EQ(r.GetValue(4), "v3");
    EXPECT_EQ(r.GetValue(5), "v4");
    EXPECT_EQ(db.GetColumnWidth(3), DefaultColumnWidth);
    EXPECT_EQ(InsertFieldAfter(db, 0, "neu", &index), FieldEdit::Duplicate);
    EXPECT_EQ(InsertFieldAfter(db, 0, "", &index), FieldEdit::Ignored);
}

TEST(FieldRules, InsertIntoEmptyDatabaseOrWithoutSelectionGoesFirst)
{
    PersonList db;
    int index = -1;
    // Selection 4 does not exist in an empty list, so the field goes to 0; -1 below also means 0
    // and pushes "Name" to 1.
    ASSERT_EQ(InsertFieldAfter(db, 4, "Name", &index), FieldEdit::Applied);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(InsertFieldAfter(db, -1, "Vorname", &index), FieldEdit::Applied);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(db.GetFieldName(1), "Name");
}

TEST(FieldRules, ButtonStates)
{
    // Insert stays on at 31 fields and goes off at 32, the limit; rename and delete need at least
    // one field.
    struct Case {
        int fields;
        FieldButtons want;
    } cases[] = {
        {0, {false, true, false}},
        {1, {true, true, true}},
        {31, {true, true, true}},
        {32, {true, false, true}},
    };
    for (const auto &c : cases) {
        PersonList db;
        fields(db, c.fields);
        FieldButtons b = FieldButtonStates(db);
        EXPECT_EQ(b.rename, c.want.rename) << c.fields;
        EXPECT_EQ(b.insert, c.want.insert) << c.fields;
        EXPECT_EQ(b.remove, c.want.remove) << c.fields;
    }
    PersonList full;
    fields(full, 32);
    int index;
    EXPECT_EQ(InsertFieldAfter(full, 31, "X", &index), FieldEdit::Ignored);
    DeleteField(full, 0);
    EXPECT_TRUE(FieldButtonStates(full).insert);
}

TEST(FieldRules, DeleteSelectsSameIndexOrLast)
{
    PersonList db;
    fields(db, 3);
    EXPECT_FALSE(DeleteFieldNeedsQuestion(db));
    // F2 slides into index 1 and is selected there; after the next deletion only F0 remains, so
    // the result is 0.
    EXPECT_EQ(DeleteField(db, 1), 1);
    EXPECT_EQ(DeleteField(db, 1), 0);
    db.AppendRecord(std::make_unique<Person>(1));
    EXPECT_TRUE(DeleteFieldNeedsQuestion(db));
    // Removing the last field also removes the records and returns -1, as nothing is left to
    // select.
    EXPECT_EQ(DeleteField(db, 0), -1);
    EXPECT_EQ(db.GetRecordCount(), 0);
}
