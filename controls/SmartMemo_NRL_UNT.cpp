#include "controls/SmartMemo_NRL_UNT.h"

TSmartMemo_NRL::TSmartMemo_NRL(QWidget *parent) : QPlainTextEdit(parent)
{
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("Nirel"), -13));
    SetColor(clWindow);
}

void TSmartMemo_NRL::SetColor(TColor color)
{
    m_color = color;
    SetPaletteColor(this, QPalette::Base, color);
}

void TSmartMemo_NRL::SetEnabled(bool value)
{
    m_enabled = value;
    auto *manager = SettingManager();
    if (!manager)
        return;
    const TEditStyle &style = manager->EditStyle();
    if (!value)
        SetColor(style.DisableColor);
    else
        SetColor(hasFocus() ? style.FocusedColor : style.Color);
}

void TSmartMemo_NRL::Loaded()
{
    if (auto *manager = SettingManager())
        SetColor(manager->EditStyle().Color);
}

void TSmartMemo_NRL::DoEnter()
{
    if (auto *manager = SettingManager())
        SetColor(manager->EditStyle().FocusedColor);
}

void TSmartMemo_NRL::DoExit()
{
    if (auto *manager = SettingManager())
        SetColor(manager->EditStyle().Color);
}
