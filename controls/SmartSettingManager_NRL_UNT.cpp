/*
 * Turns style descriptions into Qt fonts and palettes, and copies style objects by value. The
 * widget functions change a copy of the widget's palette and set it back, so roles they do not
 * touch keep their colours. Text and link colours for a background are picked by measured
 * contrast. The style classes' Assign methods go through SameClass, which checks the source's
 * class before a field is copied, so a refused assignment leaves the target as it was.
 */
#include "controls/SmartSettingManager_NRL_UNT.h"
#include "controls/ReadableColours.h"

#include "platform/font/InstalledFont.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QPalette>
#include <QWidget>

TStyleFont TStyleFont::Pixels(const QString &name, int height, bool bold, TColor color)
{
    TStyleFont f;
    f.Name = name;
    f.Height = height;
    f.Bold = bold;
    f.Color = color;
    return f;
}

TStyleFont TStyleFont::Points(const QString &name, int size, bool bold, TColor color)
{
    TStyleFont f;
    f.Name = name;
    f.Size = size;
    f.Bold = bold;
    f.Color = color;
    return f;
}

// Height wins over Size: a Height of -13 gives 13 pixels, and Size counts only when Height is 0.
// With both 0 the installed font keeps its own size.
QFont TStyleFont::ToQFont() const
{
    QFont font = Tarkeen::Font::InstalledFont(Name);
    if (Height < 0)
        font.setPixelSize(-Height);
    else if (Height > 0)
        font.setPixelSize(Height);  // cell height; close enough for a positive value
    else if (Size > 0)
        font.setPointSize(Size);
    font.setBold(Bold);
    return font;
}

void ApplyStyleFont(QWidget *widget, const TStyleFont &font)
{
    widget->setFont(font.ToQFont());
    // The default colour leaves the palette alone, including a text colour set earlier.
    if (font.Color == clWindowText)
        return;
    // A disabled control keeps the palette's disabled text colour.
    QPalette pal = widget->palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text}) {
        pal.setColor(QPalette::Active, role, ToQColor(font.Color));
        pal.setColor(QPalette::Inactive, role, ToQColor(font.Color));
    }
    widget->setPalette(pal);
}

namespace {
// Relative luminance as WCAG defines it: each channel is made linear, then weighted, giving 0 for
// black and 1 for white.
double relativeLuminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
}  // namespace

// The order of the colours does not matter. The result runs from 1 for equal colours to 21 for
// black on white, which is 1.05 / 0.05.
double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColor(const QColor &background)
{
    // The light text of the dark theme's bar, or black.
    const QColor light(241, 241, 241), dark(0, 0, 0);
    // On grey 128 the light text reaches about 3.5 and black about 5.3, so black is chosen; a tie
    // goes to the light text.
    return ContrastRatio(light, background) >= ContrastRatio(dark, background) ? light : dark;
}

QColor ReadableLinkColor(const QColor &background)
{
    // A light blue on dark backgrounds, a dark one on light backgrounds, moved towards
    // the text colour until it reads.
    const QColor text = ReadableTextColor(background);
    QColor link = text == QColor(0, 0, 0) ? QColor(21, 80, 160) : QColor(156, 195, 255);
    // Each step halves the distance to the text colour, so (21, 80, 160) moves to (10, 40, 80) on
    // the way to black. The step limit is needed because on some middle tones, such as grey 113,
    // neither text colour gets past about 4.3 and the loop would not end.
    for (int step = 0; step < 10 && ContrastRatio(link, background) < 4.5; ++step)
        link = QColor((link.red() + text.red()) / 2, (link.green() + text.green()) / 2, (link.blue() + text.blue()) / 2);
    return link;
}

void SetBackgroundColor(QWidget *widget, TColor color)
{
    const QColor back = ToQColor(color);
    const QColor text = ReadableTextColor(back);
    QPalette pal = widget->palette();
    // Without a group this sets the background for every state; the text colours below go by group
    // because disabled text differs.
    pal.setColor(QPalette::Window, back);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::Link, ReadableLinkColor(back));
        pal.setColor(group, QPalette::LinkVisited, ReadableLinkColor(back));
    }
    // Disabled text half way between the text and the background.
    pal.setColor(QPalette::Disabled, QPalette::WindowText,
                 QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2, (text.blue() + back.blue()) / 2));
    widget->setPalette(pal);
}

void SetPaletteColor(QWidget *widget, int role, TColor color)
{
    QPalette pal = widget->palette();
    pal.setColor(static_cast<QPalette::ColorRole>(role), ToQColor(color));
    widget->setPalette(pal);
}

void SetEditPalette(QWidget *widget, std::initializer_list<int> roles, TColor color, std::optional<TColor> disabledColor)
{
    QPalette pal = widget->palette();
    // Taken from the application rather than the widget, so colours set by an earlier call do not
    // come back as the standard ones.
    const QPalette standard = QApplication::palette(widget);
    for (int r : roles) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        pal.setColor(QPalette::Active, role, ToQColor(color));
        pal.setColor(QPalette::Inactive, role, ToQColor(color));
        pal.setColor(QPalette::Disabled, role,
                     disabledColor ? ToQColor(*disabledColor) : standard.color(QPalette::Disabled, role));
    }
    // Done after the loop, so disabled text keeps the standard colour even when Text or ButtonText
    // is among the roles.
    pal.setColor(QPalette::Disabled, QPalette::Text, standard.color(QPalette::Disabled, QPalette::Text));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, standard.color(QPalette::Disabled, QPalette::ButtonText));
    widget->setPalette(pal);
}

namespace {
[[noreturn]] void CannotAssign(const TPersistent &target, const TPersistent &source)
{
    throw EConvertError(std::string("Cannot assign a ") + source.ClassName() + " to a " + target.ClassName());
}
}  // namespace

// The base has no values to copy, so it refuses every source; the overrides do not call it.
void TPersistent::Assign(const TPersistent &source)
{
    CannotAssign(*this, source);
}

namespace {
// The source as the same class, or the cannot-assign error.
template <class T>
const T &SameClass(T &self, const TPersistent &source)
{
    // An object of a class derived from T passes too.
    if (auto *same = dynamic_cast<const T *>(&source))
        return *same;
    CannotAssign(self, source);
}
}  // namespace

void TEditStyle::Assign(const TPersistent &source)
{
    const auto &s = SameClass(*this, source);
    Color = s.Color;
    FocusedColor = s.FocusedColor;
    DisableColor = s.DisableColor;
    CalculatorMode = s.CalculatorMode;
    PrecisionCurrency = s.PrecisionCurrency;
    PrecisionNumeric = s.PrecisionNumeric;
}

void TLabelStyle::Assign(const TPersistent &source)
{
    Font = SameClass(*this, source).Font;
}

void TDBLabelStyle::Assign(const TPersistent &source)
{
    Font = SameClass(*this, source).Font;
}

void TDateEditSetting::Assign(const TPersistent &source)
{
    const auto &s = SameClass(*this, source);
    CalendarType = s.CalendarType;
    CalendarResultType = s.CalendarResultType;
    GregorianMonthNames = s.GregorianMonthNames;
    SolarMonthNames = s.SolarMonthNames;
    CalendarButton = s.CalendarButton;
}

// Since the fonts stay, SetGridStyle leaves the manager's fonts as they are; they change through
// the reference that GridStyle() returns.
void TGridStyle::Assign(const TPersistent &source)
{
    const auto &s = SameClass(*this, source);
    SelectorColor = s.SelectorColor;
    SelectorColorText = s.SelectorColorText;
    OddRowColor = s.OddRowColor;
    EvenRowColor = s.EvenRowColor;
}

void TFormStyle::Assign(const TPersistent &source)
{
    const auto &s = SameClass(*this, source);
    HeaderColor = s.HeaderColor;
    ContentColor = s.ContentColor;
    FooterColor = s.FooterColor;
}

void TPanelStyle::Assign(const TPersistent &source)
{
    const auto &s = SameClass(*this, source);
    HeaderColor = s.HeaderColor;
    ContentColor = s.ContentColor;
    BackColor = s.BackColor;
    HeaderFont = s.HeaderFont;
    OnEnterHeaderColor = s.OnEnterHeaderColor;
    OnEnterContentColor = s.OnEnterContentColor;
    OnEnterBackColor = s.OnEnterBackColor;
}

TSmartSettingManager_NRL::TSmartSettingManager_NRL(QObject *owner) : QObject(owner) {}
