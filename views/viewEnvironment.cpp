#include "views/viewEnvironment.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {

namespace {

std::function<ViewSettings()> &settingsSource()
{
    static std::function<ViewSettings()> source;
    return source;
}

InsertFileDialog &insertDialog()
{
    static InsertFileDialog dialog;
    return dialog;
}

int insertFilterIndex = 1;
std::vector<QPointer<QWidget>> viewWindows;

// "Name (*.x)|*.x|..." as Qt's name filters ("Name (*.x)").
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i];
    return out;
}

std::optional<QString> realInsertDialog(int &filterIndex)
{
    QFileDialog dialog(AfxGetMainWnd(), LoadQString(327));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = nameFilters(LoadQString(ids::OpenFilter));
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(LoadQString(ids::NativeExtension));
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (filterIndex < 1)
        filterIndex = 1;
    return dialog.selectedFiles().front();
}

}  // namespace

ViewSettings CurrentViewSettings()
{
    if (settingsSource())
        return settingsSource()();
    ViewSettings s;
    if (CWinApp *app = AfxGetApp()) {
        s.standardView = app->GetProfileInt("Settings", "StandardView", 0);
        s.threeD = app->GetProfileInt("Settings", "ThreeD", 1) != 0;
    }
    s.formFont = QApplication::font();
    s.gridFont = QApplication::font();
    return s;
}

void SetViewSettingsSource(std::function<ViewSettings()> source)
{
    settingsSource() = std::move(source);
}

int InsertFilterIndex()
{
    return insertFilterIndex;
}

void SetInsertFilterIndex(int index)
{
    insertFilterIndex = index;
}

bool RegisterViewWindow(QWidget *view)
{
    if (static_cast<int>(viewWindows.size()) >= MaxViewWindows)
        return false;
    viewWindows.emplace_back(view);
    return true;
}

int RegisteredViewWindowCount()
{
    return static_cast<int>(viewWindows.size());
}

std::optional<QString> AskInsertFile(int &filterIndex)
{
    if (insertDialog())
        return insertDialog()(filterIndex);
    return realInsertDialog(filterIndex);
}

void SetInsertFileDialog(InsertFileDialog dialog)
{
    insertDialog() = std::move(dialog);
}

}  // namespace tavir
