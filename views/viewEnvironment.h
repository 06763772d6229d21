#pragma once
// What a database window takes from the application and the main frame: the view
// settings, the insert dialog's remembered filter index, the list of view windows
// refreshed after a settings change, and the file dialog of "Ein&fügen aus...".
// Each has a default that works without the application object, and tests
// install their own.
#include <functional>
#include <optional>

#include <QFont>
#include <QString>

class QWidget;

namespace tavir {

struct ViewSettings {
    int standardView = 0;  // 1: new windows open as list, else as form
    bool threeD = true;
    QFont formFont;
    QFont gridFont;
};

ViewSettings CurrentViewSettings();
// An empty function restores the default source.
void SetViewSettingsSource(std::function<ViewSettings()> source);

// The 1-based filter index last chosen in the insert dialog.
int InsertFilterIndex();
void SetInsertFilterIndex(int index);

// Adds a view window to the main frame's list (at most MaxViewWindows entries;
// later windows are not added). Returns whether it was added.
inline constexpr int MaxViewWindows = 51;
bool RegisterViewWindow(QWidget *view);
int RegisteredViewWindowCount();

// The insert dialog: the chosen path, with filterIndex set, or nothing on cancel.
using InsertFileDialog = std::function<std::optional<QString>(int &filterIndex)>;
std::optional<QString> AskInsertFile(int &filterIndex);
// An empty function restores the real dialog.
void SetInsertFileDialog(InsertFileDialog dialog);

}  // namespace tavir
