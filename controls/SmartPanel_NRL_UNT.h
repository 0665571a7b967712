/*
 * Holds the colours, font and height of a panel that paints its own header band. Some setters only
 * store their value, while SetColor, SetCaption, SetShowHeader and SetEnter also bring the widget
 * up to date, so plain values are best set before those calls.
 */
#pragma once

#include <QFrame>

#include "controls/StyledControl.h"

// A panel that can show a header band with a caption; its colours follow the
// focus entering and leaving it when a style manager is set.
class TSmartPanel_NRL : public QFrame, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartPanel_NRL(QWidget *parent = nullptr);

    int HeaderHeight() const { return m_headerHeight; }
    // Does not move the contents margins. They take the new height when the header is next
    // switched on or a style event reapplies them.
    void SetHeaderHeight(int v) { m_headerHeight = v; }
    TColor HeaderColor() const { return m_headerColor; }
    void SetHeaderColor(TColor v) { m_headerColor = v; }
    bool ShowHeader() const { return m_showHeader; }
    void SetShowHeader(bool v);
    TColor HeaderTextColor() const { return m_headerTextColor; }
    void SetHeaderTextColor(TColor v) { m_headerTextColor = v; }
    TColor ContentColor() const { return m_contentColor; }
    void SetContentColor(TColor v) { m_contentColor = v; }
    bool Enter() const { return m_enter; }
    void SetEnter(bool v);
    bool OnEnterChageingColor() const { return m_onEnterChangingColor; }
    void SetOnEnterChageingColor(bool v) { m_onEnterChangingColor = v; }
    // Paints the content area under the header.
    TColor Color() const { return m_color; }
    void SetColor(TColor v);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    const TStyleFont &HeaderFont() const { return m_headerFont; }

    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyHeaderMargins();
    void takePanelStyle(TColor headerColor, TColor color);

    TStyleFont m_headerFont = TStyleFont::Points(QStringLiteral("Tahoma"), 8, false);
    int m_headerHeight = 28;
    TColor m_headerColor = RGBColor(223, 223, 223);
    bool m_showHeader = false;
    TColor m_headerTextColor = clWhite;
    // Seen as the border and the strip between band and content, not as the area under the header.
    // takePanelStyle replaces it with the style's BackColor.
    TColor m_contentColor = RGBColor(128, 128, 128);
    // The last value given to SetEnter, which ignores a repeat of it.
    bool m_enter = false;
    bool m_onEnterChangingColor = true;
    TColor m_color = clBtnFace;
    QString m_caption;
};
