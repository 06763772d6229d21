#pragma once
// The kinds of undo step that the document's edit operations leave (see
// editHistory.h). Each is made by its operation from what it changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/PrintSettings.h"
#include "formats/editHistory.h"
#include "store/PersonList.h"

namespace tavir {

class DocumentObserver;

// One value of one record, before and after.
struct ValueChange {
    RecordPosition record;
    int field = 0;  // 0-based
    std::string oldValue, newValue;
    int32_t oldTime = 0, newTime = 0;
};

// Values changed in place (typing, replace). A typing step absorbs the next
// typing step of the same record, field and window.
std::unique_ptr<EditStep> MakeValueStep(EditKind kind, std::vector<ValueChange> changes,
                                        const DocumentObserver *sender = nullptr);

// Marks inverted on the given records (undo and redo invert them again).
// setsModified: false for mark all and unmark all.
std::unique_ptr<EditStep> MakeMarkStep(EditKind kind, std::vector<RecordPosition> toggled, bool setsModified = true);

// Records that were added (they are in the list now) or removed (the step holds
// them). For removed records, prev is the record before each in the list as it
// was before the removal (none: it was first), in list order.
struct RemovedRecord {
    std::unique_ptr<Person> record;
    RecordPosition position;  // the record's own position, valid again once re-attached
    RecordPosition prev;
};
std::unique_ptr<EditStep> MakeAddedStep(EditKind kind, const PersonList &db, std::vector<RecordPosition> added);
std::unique_ptr<EditStep> MakeRemovedStep(EditKind kind, std::vector<RemovedRecord> removed);
// Detaches the records at positions (in list order) from db and returns them
// with their predecessors, ready for MakeRemovedStep.
std::vector<RemovedRecord> DetachRecords(PersonList &db, const std::vector<RecordPosition> &positions);

// The order of all records before and after (a sort).
std::unique_ptr<EditStep> MakeOrderStep(std::vector<RecordPosition> before, std::vector<RecordPosition> after);
std::vector<RecordPosition> RecordOrder(const PersonList &db);

// A row height or a column width, before and after.
std::unique_ptr<EditStep> MakeLinesStep(RecordPosition record, int oldLines, int newLines);
std::unique_ptr<EditStep> MakeWidthStep(int field, int oldWidth, int newWidth);

// The page setup's print settings, before and after.
std::unique_ptr<EditStep> MakePrintSettingsStep(PrintSettings before, PrintSettings after);

// The field definitions: names, widths and (when they moved) every record's
// values, before and after. REQUIRES: the same records before and after (a
// change that removed the records with the last field leaves no step).
struct FieldsState {
    std::vector<std::string> names;
    std::vector<int> widths;
    std::vector<std::vector<std::string>> values;  // per record in list order; empty when unchanged
};
FieldsState CaptureFields(const PersonList &db, bool withValues);
std::unique_ptr<EditStep> MakeFieldsStep(FieldsState before, FieldsState after);

}  // namespace tavir
