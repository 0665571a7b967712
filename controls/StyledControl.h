#pragma once

#include <QPointer>
#include <optional>

#include "controls/SmartSettingManager_NRL_UNT.h"

class QWidget;

// The style moments of the library's controls. A control applies its style when the
// form calls LoadControls (loaded), when the focus enters or leaves it or, for a
// container, any control inside it (enter, exit), and on its own enabled changes.
class TStyledControl {
public:
    TStyledControl();
    virtual ~TStyledControl() = default;

    TSmartSettingManager_NRL *SettingManager() const { return m_settingManager; }
    void SetSettingManager(TSmartSettingManager_NRL *manager) { m_settingManager = manager; }

    // One colour of the manager's edit style; nothing without a manager.
    std::optional<TColor> EditStyleColor(TColor TEditStyle::*which) const
    {
        if (!m_settingManager)
            return std::nullopt;
        return m_settingManager->EditStyle().*which;
    }
    // The colour an enabled or disabled edit-like control shows.
    std::optional<TColor> EnabledColor(bool enabled, bool focused) const
    {
        return EditStyleColor(!enabled ? &TEditStyle::DisableColor
                              : focused ? &TEditStyle::FocusedColor
                                        : &TEditStyle::Color);
    }

    virtual void Loaded() {}
    virtual void DoEnter() {}
    virtual void DoExit() {}

private:
    // A plain reference: the form owns both; the guard only keeps a freed manager from being read.
    QPointer<TSmartSettingManager_NRL> m_settingManager;
};

// The loaded moment for a whole form: root first, then every control inside it.
void LoadControls(QWidget *root);
