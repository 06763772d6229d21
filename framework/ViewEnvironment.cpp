/*
 * Turns the settings' font records into QFonts and serves a settings file that is read on first
 * use and then kept.
 */
#include "framework/ViewEnvironment.h"

#include <QApplication>

#include "framework/logFont.h"

namespace tavir {
namespace {

QFont fontOf(const LOGFONT &lf)
{
    return lf.lfHeight == 0 ? QApplication::font() : FontFromLogFont(lf);
}

}  // namespace

QFont ViewEnvironment::formFont() const
{
    return fontOf(settings().formFont);
}

QFont ViewEnvironment::gridFont() const
{
    return fontOf(settings().gridFont);
}

void ViewEnvironment::registerViewWindow(CView *) {}

SettingsFile &FixedViewEnvironment::settingsFile()
{
    if (!file_ || file_->Profile().Path() != TavirIniPath()) {
        // emplace() destroys the SettingsFile held before, so a reference from an earlier call
        // dies when the path has changed.
        file_.emplace();
        file_->Load();
    }
    return *file_;
}

ViewEnvironment &DefaultViewEnvironment()
{
    static FixedViewEnvironment environment;
    return environment;
}

}  // namespace tavir
