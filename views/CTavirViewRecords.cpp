// The database window's record commands: insert, delete and cut a record, copy
// and paste it through the clipboard, mark or unmark all, delete the marked
// records and insert the records of another file. Each one goes through the
// document, which changes the store and tells every window.
#include "views/CTavirView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CWaitCursor.h"
#include "framework/CWinApp.h"
#include "framework/ViewEnvironment.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"
#include "store/recordOps.h"
#include "views/clipboardText.h"
#include "views/viewEnvironment.h"

namespace tavir {

namespace {

// Messages of a document that reads a file to be inserted go to the window's
// document; its path never becomes the window's or joins the recent files.
class InsertReadUi : public DocumentUi {
public:
    explicit InsertReadUi(DocumentUi &target) : target_(target) {}
    void ShowMessage(unsigned id, const std::string &text, MessageIcon icon) override
    {
        target_.ShowMessage(id, text, icon);
    }
    Answer AskYesNoCancel(unsigned id, const std::string &text) override { return target_.AskYesNoCancel(id, text); }
    std::optional<std::string> AskSavePath(const std::string &, int &) override { return std::nullopt; }
    void BeginWaitCursor() override { target_.BeginWaitCursor(); }
    void EndWaitCursor() override { target_.EndWaitCursor(); }

private:
    DocumentUi &target_;
};

// Text from other programs on this system ends its lines with LF alone (or CR
// alone): each line still goes to a field of its own, as with CR LF text.
QString withWindowsLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

}  // namespace

void CTavirView::commit()
{
    OnUpdate(this, 0, HINT_COMMIT_EDIT);
}

bool CTavirView::refuseAtLimit()
{
    if (store().GetRecordCount() < MaxRecords)
        return false;
    AfxMessageBox(ids::DatabaseFull, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void CTavirView::insertRecord()
{
    if (refuseAtLimit())
        return;
    commit();
    const bool hadRecord = static_cast<bool>(cursor_.currentPosition);
    // This window shows the new record before the others hear of it.
    GetDocument()->InsertRecord(this, cursor_.currentPosition, [this, hadRecord](RecordPosition added) {
        cursor_.currentPosition = added;
        if (!hadRecord)
            cursor_.currentRecord = store().GetRecordCount();
        cursor_.currentField = 1;
        OnUpdate(this, 0, HINT_RECORDS_ADDED_REMOVED);
    });
}

void CTavirView::removeCurrent(EditKind kind)
{
    const bool wasLast = cursor_.currentPosition == store().GetTailPosition();
    GetDocument()->DeleteRecord(
        this, cursor_.currentPosition,
        [this, wasLast](RecordPosition next) {
            cursor_.currentPosition = next;
            if (!next)
                cursor_.currentRecord = 0;
            else if (wasLast)
                cursor_.currentRecord -= 1;
            OnUpdate(this, 0, HINT_RECORDS_ADDED_REMOVED);
        },
        kind);
}

void CTavirView::deleteRecord()
{
    if (!cursor_.currentPosition)
        return;
    commit();
    if (AfxMessageBox(ids::AskDeleteRecord, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    removeCurrent();
}

void CTavirView::copy()
{
    if (!cursor_.currentPosition)
        return;
    commit();
    const Person &record = store().GetAt(cursor_.currentPosition);
    QGuiApplication::clipboard()->setText(FromAnsi(RecordToClipboardText(store(), record)));
}

void CTavirView::cut()
{
    if (!cursor_.currentPosition)
        return;
    copy();
    removeCurrent(EditKind::Cut);
}

void CTavirView::paste()
{
    if (store().GetFieldCount() == 0)
        return;
    commit();
    if (refuseAtLimit())
        return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    const bool hadRecord = static_cast<bool>(cursor_.currentPosition);
    // Every window hears of the new record, this one too: it is current here first.
    GetDocument()->PasteRecord(ToAnsi(withWindowsLineEnds(mime->text())), cursor_.currentPosition,
                               [this, hadRecord](RecordPosition added) {
                                   cursor_.currentPosition = added;
                                   if (!hadRecord)
                                       cursor_.currentRecord = store().GetRecordCount();
                               });
}

void CTavirView::markAll()
{
    GetDocument()->MarkAll();
}

void CTavirView::unmarkAll()
{
    GetDocument()->UnmarkAll();
}

void CTavirView::deleteMarked()
{
    commit();
    if (AfxMessageBox(ids::AskDeleteMarked, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    GetDocument()->DeleteMarkedRecords();
}

// The file is read into a document of its own, so that the window's document
// keeps its path, page setup, sort keys, format and modified flag whatever the
// file holds, and its records stay in place while the file is read.
void CTavirView::insertFromFile()
{
    int filterIndex = Environment().insertFilterIndex();
    const std::optional<QString> path = AskInsertFile(filterIndex);
    if (!path)
        return;
    Environment().setInsertFilterIndex(filterIndex);

    int read = 0;
    int inserted = 0;
    {
        CTavirDoc source;
        InsertReadUi ui(*GetDocHost());
        source.SetUi(&ui);
        bool ok = false;
        try {
            ok = source.OnOpenDocument(ToPath(*path));
        } catch (const std::bad_alloc &) {
            AfxMessageBox(ids::OutOfMemory, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (ok) {
            read = source.Database().GetRecordCount();
            CWaitCursor wait;
            inserted =
                static_cast<int>(GetDocument()->MergeRecords(source.Database(), cursor_.currentPosition).changed);
        }
    }
    AfxMessageBox(FormatQString(ids::InsertedCount, {inserted, read}), MB_OK | MB_ICONINFORMATION,
                  HelpPromptBase + ids::InsertedCount);
}

}  // namespace tavir
