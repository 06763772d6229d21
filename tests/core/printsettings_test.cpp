// The page setup's print settings as an edit of the document: a change leaves an
// undo step and sets the modified flag, undo and redo give the settings back and
// forth with the flag following the saved state, an unchanged value leaves nothing,
// and an edit of a record undone afterwards keeps the flag of the page setup.
#include <gtest/gtest.h>

#include "formats/CTavirDoc.h"
#include "store/recordOps.h"

using namespace tavir;

namespace {

TEST(PrintSettingsEdit, IsUndoneAndRedoneWithTheModifiedFlag)
{
    CTavirDoc doc;
    const PrintSettings before = doc.printSettings;
    PrintSettings after = before;
    after.marginTop = 25;
    after.footerText = "Seite &p";
    doc.SetPrintSettings(after);
    EXPECT_EQ(doc.printSettings, after);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.History().CanUndo());
    EXPECT_EQ(doc.History().UndoStep().Kind(), EditKind::PageSetup);
    EXPECT_STREQ(EditKindName(EditKind::PageSetup), "Seite einrichten");
    doc.Undo();
    EXPECT_EQ(doc.printSettings, before);
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_EQ(doc.printSettings, after);
    EXPECT_TRUE(doc.IsModified());
}

TEST(PrintSettingsEdit, TheSameSettingsLeaveNoStep)
{
    CTavirDoc doc;
    doc.SetPrintSettings(doc.printSettings);
    EXPECT_FALSE(doc.History().CanUndo());
    EXPECT_FALSE(doc.IsModified());
}

TEST(PrintSettingsEdit, UndoingALaterRecordEditKeepsTheDocumentChanged)
{
    CTavirDoc doc;
    doc.Database().InsertField(0, "Name");
    PrintSettings s = doc.printSettings;
    s.lineStyle = 0;
    doc.SetPrintSettings(s);
    doc.InsertRecord(nullptr, RecordPosition());
    doc.Undo();
    EXPECT_EQ(doc.printSettings.lineStyle, 0);
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace
