#pragma once

#include <QPointer>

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

    virtual void Loaded() {}
    virtual void DoEnter() {}
    virtual void DoExit() {}

private:
    // A plain reference: the form owns both; the guard only keeps a freed manager from being read.
    QPointer<TSmartSettingManager_NRL> m_settingManager;
};

// The loaded moment for a whole form: root first, then every control inside it.
void LoadControls(QWidget *root);
