/*
 * Shows plain text on a transparent background, takes its font from the style manager once loaded,
 * and reports left clicks through OnClick.
 */
#include "controls/SmartLabel_NRL_UNT.h"

#include <QMouseEvent>

TSmartLabel_NRL::TSmartLabel_NRL(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);  // transparent
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("Nirel"), -13));
}

void TSmartLabel_NRL::Loaded()
{
    if (auto *manager = SettingManager())
        ApplyStyleFont(this, manager->LabelStyle().Font);
}

void TSmartLabel_NRL::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Releasing the button outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}
