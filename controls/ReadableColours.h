#pragma once

#include <QColor>

#include "platform/color/Color.h"

class QWidget;

// The text and link colours that stay readable (4.5:1 or more) on a background.
QColor ReadableTextColor(const QColor &background);
QColor ReadableLinkColor(const QColor &background);
// WCAG contrast ratio of two colours (1 to 21).
double ContrastRatio(const QColor &a, const QColor &b);
// A widget's background colour together with the text and link colours that go with
// it; children that set no colour of their own inherit both.
void SetBackgroundColor(QWidget *widget, TColor color);
