#pragma once
// A plain database window: the document's field names and its record count, the
// view factory's default when no other view class is set.
#include "framework/CView.h"

class QLabel;

namespace tavir {

class CMinimalView : public CView {
    Q_OBJECT
public:
    explicit CMinimalView(CDocHost &host, QWidget *parent = nullptr);

    void OnInitialUpdate() override;
    void OnUpdate(DocumentObserver *sender, long lHint, long hint) override;
    // What the window shows.
    QString Text() const;

private:
    void refresh();
    QLabel *label_;
};

}  // namespace tavir
