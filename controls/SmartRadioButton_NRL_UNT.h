/*
 * Sets a style font on a radio button at construction and leaves painting and input to
 * QRadioButton.
 */
#pragma once

#include <QRadioButton>

#include "controls/StyledControl.h"

class TSmartRadioButton_NRL : public QRadioButton, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartRadioButton_NRL(QWidget *parent = nullptr) : QRadioButton(parent)
    {
        ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("Nirelk"), -13));
    }
};
