#pragma once
// A database window stand-in for the list tests: it owns a document and the
// current cell, hosts one CRecordGrid, forwards the document's update hints to it
// and records what the grid asked of its window.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "formats/CTavirDoc.h"
#include "views/CRecordGrid.h"

namespace tavir::test {

struct HintSeen {
    long lHint;
    long hint;
};

// Fills db with fields "F1".."Fn" and records whose values are "r<record>c<field>".
inline void FillDatabase(PersonList &db, int fields, int records)
{
    for (int f = 0; f < fields; ++f)
        db.SetFieldName(f, "F" + std::to_string(f + 1));
    for (int r = 0; r < records; ++r) {
        auto p = std::make_unique<Person>(fields);
        for (int f = 0; f < fields; ++f)
            p->SetValueKeepTime(f, "r" + std::to_string(r + 1) + "c" + std::to_string(f + 1));
        db.AppendRecord(std::move(p));
    }
}

class GridWindow : public PresentationHost, public DocumentObserver {
public:
    // The window shares doc (several windows on one document) or owns a new one.
    explicit GridWindow(std::shared_ptr<CTavirDoc> doc = std::make_shared<CTavirDoc>(),
                        QFont font = QApplication::font())
        : doc_(std::move(doc)), font_(std::move(font))
    {
        doc_->AddView(this);
        window_.resize(400, 300);
    }
    ~GridWindow() override
    {
        doc_->RemoveView(this);
        grid_.reset();
    }

    // Creates the grid over the whole window and runs the initial update.
    CRecordGrid &open(QSize size = {400, 300})
    {
        PersonList &db = doc_->Database();
        if (db.GetRecordCount() > 0 && db.GetFieldCount() > 0)
            cursor_ = {1, 1, db.GetHeadPosition()};
        else
            cursor_ = {};
        grid_ = std::make_unique<CRecordGrid>(*this, &window_);
        grid_->widget()->setGeometry(0, 0, size.width(), size.height());
        window_.resize(size);
        window_.show();
        grid_->initialise();
        grid_->widget()->setFocus();
        QApplication::processEvents();
        return *grid_;
    }

    CRecordGrid &grid() { return *grid_; }
    QWidget *viewport() { return grid_->scrollArea()->viewport(); }
    std::shared_ptr<CTavirDoc> sharedDocument() { return doc_; }
    PersonList &db() { return doc_->Database(); }

    // --- PresentationHost
    CTavirDoc &document() override { return *doc_; }
    ViewCursor &cursor() override { return cursor_; }
    DocumentObserver *self() override { return this; }
    void setStatusText(const QString &text) override { status = text; }
    int acceleratorCommand(const QKeyEvent &) const override { return 0; }
    void runCommand(int commandId) override
    {
        commands.push_back(commandId);
        if (grid_)
            grid_->navigate(commandId);
    }
    QFont formFont() const override { return font_; }
    QFont gridFont() const override { return font_; }
    bool threeD() const override { return true; }

    // --- DocumentObserver
    void OnUpdate(DocumentObserver *, long lHint, long hint) override
    {
        hints.push_back({lHint, hint});
        if (grid_)
            grid_->update(nullptr, lHint, hint);
    }

    QString status;
    std::vector<int> commands;
    std::vector<HintSeen> hints;

private:
    std::shared_ptr<CTavirDoc> doc_;
    QFont font_;
    ViewCursor cursor_;
    QWidget window_;
    std::unique_ptr<CRecordGrid> grid_;
};

}  // namespace tavir::test
