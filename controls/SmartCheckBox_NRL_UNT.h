#pragma once

#include <QCheckBox>
#include <QPointer>

#include "controls/SmartLabel_NRL_UNT.h"

class TSmartCheckBox_NRL : public QCheckBox, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartCheckBox_NRL(QWidget *parent = nullptr);

    TSmartLabel_NRL *LabelControl() const { return m_label; }
    void SetLabelControl(TSmartLabel_NRL *label) { m_label = label; }

    // Hands the manager to the label when it has none, and makes a click on the
    // label toggle the check box while it is enabled.
    void Loaded() override;

private:
    QPointer<TSmartLabel_NRL> m_label;
};
