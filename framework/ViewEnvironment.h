#pragma once
// What a database window takes from the program: the settings (default view,
// fonts, the 3D look), the settings file for what the window's dialogs keep there
// (search histories), the list of windows that hear of a settings change, and the
// insert dialog's remembered filter index. The document template hands its
// environment to every view it creates; a template without one hands
// DefaultViewEnvironment() (the settings' defaults, nothing kept).
#include <optional>

#include <QFont>

#include "formats/settings.h"

namespace tavir {

class CView;

class ViewEnvironment {
public:
    virtual ~ViewEnvironment() = default;

    virtual const Settings &settings() const = 0;
    virtual SettingsFile &settingsFile() = 0;
    // The settings' fonts as Qt fonts; a record without a chosen font (height 0)
    // is the application's default font.
    virtual QFont formFont() const;
    virtual QFont gridFont() const;

    // A view that wants to hear of settings changes (OnSettingsChanged).
    virtual void registerViewWindow(CView *view);
    // The 1-based filter index last chosen in the insert dialog.
    virtual int insertFilterIndex() const { return insertFilterIndex_; }
    virtual void setInsertFilterIndex(int index) { insertFilterIndex_ = index; }

private:
    int insertFilterIndex_ = 1;
};

// An environment with fixed settings; its settings file is TAVIR.INI, read when
// first asked for (and again when TavirIniPath() has changed since).
class FixedViewEnvironment : public ViewEnvironment {
public:
    FixedViewEnvironment() = default;
    explicit FixedViewEnvironment(const Settings &s) : settings_(s) {}
    const Settings &settings() const override { return settings_; }
    SettingsFile &settingsFile() override;
    Settings &mutableSettings() { return settings_; }

private:
    Settings settings_;
    std::optional<SettingsFile> file_;
};

ViewEnvironment &DefaultViewEnvironment();

}  // namespace tavir
