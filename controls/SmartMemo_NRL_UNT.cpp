/*
 * Keeps a memo's background in step with load, focus and enabled state. Colour changes go through
 * SetColor, which stores the value and hands it to the edit palette along with the style's
 * disabled colour. When the style supplies no colour, the hooks leave the current one.
 */
#include "controls/SmartMemo_NRL_UNT.h"

TSmartMemo_NRL::TSmartMemo_NRL(QWidget *parent) : QPlainTextEdit(parent)
{
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("Nirel"), -13));
    setTabChangesFocus(true);  // Tab moves on; the notes never need a tab character
    SetColor(clWindow);
}

void TSmartMemo_NRL::SetColor(TColor color)
{
    m_color = color;
    SetEditPalette(this, {QPalette::Base}, color, EditStyleColor(&TEditStyle::DisableColor));
}

void TSmartMemo_NRL::SetEnabled(bool value)
{
    m_enabled = value;
    if (const auto color = EnabledColor(value, hasFocus()))
        SetColor(*color);
}

void TSmartMemo_NRL::Loaded()
{
    if (const auto color = EditStyleColor(&TEditStyle::Color))
        SetColor(*color);
}

void TSmartMemo_NRL::DoEnter()
{
    if (const auto color = EditStyleColor(&TEditStyle::FocusedColor))
        SetColor(*color);
}

void TSmartMemo_NRL::DoExit()
{
    if (const auto color = EditStyleColor(&TEditStyle::Color))
        SetColor(*color);
}
