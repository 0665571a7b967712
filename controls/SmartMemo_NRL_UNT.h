#pragma once

#include <QPlainTextEdit>

#include "controls/StyledControl.h"

// A multi-line text edit. Its own Enabled only chooses its colour: the memo
// always takes input.
class TSmartMemo_NRL : public QPlainTextEdit, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartMemo_NRL(QWidget *parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;

private:
    bool m_enabled = false;
    TColor m_color = clWindow;
};
