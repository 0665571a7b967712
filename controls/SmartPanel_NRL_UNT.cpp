/*
 * Paints a panel with an optional header band and swaps its colours as focus enters and leaves.
 * Loaded and SetEnter read the style manager's colours, but only while the header is shown, and
 * takePanelStyle copies them into the fields that paintEvent uses. The contents margins keep
 * children clear of the band.
 */
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/ReadableColours.h"

#include <QPainter>

TSmartPanel_NRL::TSmartPanel_NRL(QWidget *parent) : QFrame(parent)
{
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("NirelNum"), -12));
    SetColor(m_color);
}

void TSmartPanel_NRL::SetColor(TColor v)
{
    m_color = v;
    SetBackgroundColor(this, v);
    setAutoFillBackground(true);
    update();
}

void TSmartPanel_NRL::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TSmartPanel_NRL::SetShowHeader(bool v)
{
    if (v != m_showHeader) {
        m_showHeader = v;
        // Margins are touched only on a real switch, so a repeated call does not overwrite margins
        // set elsewhere.
        if (v)
            applyHeaderMargins();
        else
            setContentsMargins(0, 0, 0, 0);
    }
    update();
}

void TSmartPanel_NRL::applyHeaderMargins()
{
    // With the default height of 28 the top margin is 31, just below the content fill's first row
    // at 28.
    if (m_showHeader)
        setContentsMargins(3, m_headerHeight + 3, 3, 3);
}

bool TSmartPanel_NRL::event(QEvent *event)
{
    const bool handled = QFrame::event(event);
    // QFrame puts its frame widths into the contents margins whenever the style touches
    // the frame; the header band's margin has to be put back after it.
    if (event->type() == QEvent::Polish)
        applyHeaderMargins();
    return handled;
}

void TSmartPanel_NRL::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        applyHeaderMargins();
}

void TSmartPanel_NRL::takePanelStyle(TColor headerColor, TColor color)
{
    // The manager is used without a test here, so callers must check SettingManager() first.
    const TPanelStyle &style = SettingManager()->PanelStyle();
    m_headerColor = headerColor;
    m_contentColor = style.BackColor;
    m_headerFont = style.HeaderFont;
    // Comes last because SetColor also schedules the repaint that shows the fields set above.
    SetColor(color);
}

void TSmartPanel_NRL::Loaded()
{
    if (!SettingManager() || !m_showHeader)
        return;
    const TPanelStyle &style = SettingManager()->PanelStyle();
    takePanelStyle(style.HeaderColor, style.ContentColor);
}

void TSmartPanel_NRL::SetEnter(bool v)
{
    if (v == m_enter)
        return;
    m_enter = v;
    if (SettingManager() && m_showHeader) {
        const TPanelStyle &style = SettingManager()->PanelStyle();
        if (v)
            takePanelStyle(style.OnEnterHeaderColor, style.OnEnterContentColor);
        else
            takePanelStyle(style.HeaderColor, style.ContentColor);
    }
    if (m_showHeader)
        update(QRect(QPoint(3, 3), QPoint(width() - 3, m_headerHeight - 3)));
}

void TSmartPanel_NRL::DoEnter()
{
    if (m_onEnterChangingColor)
        SetEnter(true);
}

void TSmartPanel_NRL::DoExit()
{
    if (m_onEnterChangingColor)
        SetEnter(false);
}

void TSmartPanel_NRL::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!m_showHeader)
        return;
    QPainter p(this);
    const int w = width(), h = height();
    // Covers the whole widget first. After the next two fills this colour remains as a 3-pixel
    // border and, at the default height of 28, as rows 25 to 27 between band and content.
    p.fillRect(rect(), ToQColor(m_contentColor));
    p.fillRect(QRect(QPoint(3, m_headerHeight), QPoint(w - 3 - 1, h - 3 - 1)), ToQColor(m_color));
    p.fillRect(QRect(QPoint(3, 3), QPoint(w - 3 - 1, m_headerHeight - 3 - 1)), ToQColor(m_headerColor));
    // The caption is white, whatever the stored text colours say, while white stays
    // readable on the band.
    const QFont font = m_headerFont.ToQFont();
    p.setFont(font);
    const QColor band = ToQColor(m_headerColor);
    p.setPen(ContrastRatio(Qt::white, band) >= 4.5 ? QColor(Qt::white) : ReadableTextColor(band));
    const int textWidth = QFontMetrics(font).horizontalAdvance(m_caption);
    // The y passed to drawText is the baseline, so adding the ascent puts the text's top at 5. The
    // caption is right-aligned with a 9-pixel gap: 60 pixels of text in a 200-pixel panel start at
    // 131.
    p.drawText(QPoint(w - textWidth - 9, 5 + QFontMetrics(font).ascent()), m_caption);
}
