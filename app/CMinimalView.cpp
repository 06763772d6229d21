/*
 * Shows the document's field names, one to a line, then a blank line and the record count, in one
 * label that is rebuilt whole at each update.
 */
#include "app/CMinimalView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "framework/ViewEnvironment.h"
#include "formats/CTavirDoc.h"
#include "framework/strings.h"

namespace tavir {

CMinimalView::CMinimalView(CDocHost &host, QWidget *parent) : CView(host, parent), label_(new QLabel(this))
{
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Field names come from the document; as plain text, one that looks like markup is shown
    // literally.
    label_->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    resize(400, 300);
}

void CMinimalView::OnInitialUpdate()
{
    Environment().registerViewWindow(this);
    refresh();
}

void CMinimalView::OnUpdate(DocumentObserver *, long, long)
{
    // The hints are ignored, as refresh reads everything again.
    refresh();
}

QString CMinimalView::Text() const
{
    return label_->text();
}

void CMinimalView::refresh()
{
    const PersonList &db = GetDocument()->Database();
    QStringList lines;
    for (int i = 0; i < db.GetFieldCount(); ++i)
        lines << FromAnsi(db.GetFieldName(i));
    lines << QString() << QStringLiteral("Datensätze: %1").arg(db.GetRecordCount());
    label_->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace tavir
