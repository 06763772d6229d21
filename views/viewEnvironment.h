#pragma once
// What a database window takes from the application and the main frame: the view
// settings, the insert dialog's remembered filter index, the list of view windows
// refreshed after a settings change, and the file dialog of "Ein&fügen aus...".
// Each works without the application object too (defaults), and tests install
// their own settings and dialog.
#include <functional>
#include <optional>

#include <QFont>
#include <QString>

class QWidget;

namespace tavir {

// What the main window offers its database windows; the program's main frame
// implements it. Without one, the functions below fall back to their defaults.
class ViewFrameServices {
public:
    virtual int ViewInsertFilterIndex() const = 0;
    virtual void SetViewInsertFilterIndex(int index) = 0;
    virtual void RegisterViewWindow(QWidget *view) = 0;

protected:
    ~ViewFrameServices() = default;
};

struct ViewSettings {
    int standardView = 0;  // 1: new windows open as list, else as form
    bool threeD = true;
    QFont formFont;
    QFont gridFont;
};

// The application implements this to hand its settings to the views.
class ViewSettingsProvider {
public:
    virtual ViewSettings CurrentViewSettings() const = 0;

protected:
    ~ViewSettingsProvider() = default;
};

ViewSettings CurrentViewSettings();
// An empty function restores the default source.
void SetViewSettingsSource(std::function<ViewSettings()> source);

// The 1-based filter index last chosen in the insert dialog.
int InsertFilterIndex();
void SetInsertFilterIndex(int index);

// Adds a view window to the main frame's list of windows refreshed after a
// settings change (the frame keeps at most 51). Nothing without the main frame.
void RegisterViewWindow(QWidget *view);

// The insert dialog: the chosen path, with filterIndex set, or nothing on cancel.
using InsertFileDialog = std::function<std::optional<QString>(int &filterIndex)>;
std::optional<QString> AskInsertFile(int &filterIndex);
// An empty function restores the real dialog.
void SetInsertFileDialog(InsertFileDialog dialog);

}  // namespace tavir
