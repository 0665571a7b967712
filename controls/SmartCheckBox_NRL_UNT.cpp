/*
 * A check box that a separate label can toggle: Loaded wires the label's click, so SetLabelControl
 * has to come before it.
 */
#include "controls/SmartCheckBox_NRL_UNT.h"

TSmartCheckBox_NRL::TSmartCheckBox_NRL(QWidget *parent) : QCheckBox(parent)
{
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("Nirelk"), -13));
}

void TSmartCheckBox_NRL::Loaded()
{
    if (!m_label)
        return;
    if (!m_label->SettingManager())
        m_label->SetSettingManager(SettingManager());
    // The label may outlive the check box, hence the guarded pointer.
    QPointer<TSmartCheckBox_NRL> self(this);
    m_label->OnClick = [self] {
        if (self && self->isEnabled())
            self->setChecked(!self->isChecked());
    };
}
