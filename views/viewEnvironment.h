#pragma once
// The file dialog of "Ein&fügen aus..." for database windows; tests install
// their own. (Settings, fonts and the window list come from the view's
// ViewEnvironment.)
#include <functional>
#include <optional>

#include <QString>

namespace tavir {

// The insert dialog: the chosen path, with filterIndex set, or nothing on cancel.
using InsertFileDialog = std::function<std::optional<QString>(int &filterIndex)>;
std::optional<QString> AskInsertFile(int &filterIndex);
// An empty function restores the real dialog.
void SetInsertFileDialog(InsertFileDialog dialog);

}  // namespace tavir
