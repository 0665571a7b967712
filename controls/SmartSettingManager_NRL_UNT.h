#pragma once

#include <initializer_list>
#include <optional>

#include <QFont>
#include <QObject>
#include <QStringList>
#include <stdexcept>

#include "controls/Sharing_UNT.h"
#include "controls/SmartFaDate_NRL_UNT.h"

class QWidget;

// How the numeric edits of a form get their calculator button.
enum TCalculatorMode { cmNone, cmCurrency, cmNumeric, cmBoth, cmDefualt };

// A font as the forms describe it: a negative Height is a character height in
// pixels; with Height 0 the Size in points holds. Charset 178 is Arabic.
struct TStyleFont {
    QString Name;
    int Height = 0;
    int Size = 0;
    bool Bold = false;
    int Charset = 178;
    TColor Color = clWindowText;

    static TStyleFont Pixels(const QString &name, int height, bool bold = true, TColor color = clWindowText);
    static TStyleFont Points(const QString &name, int size, bool bold = true, TColor color = clWindowText);
    QFont ToQFont() const;
    bool operator==(const TStyleFont &) const = default;
};

// Gives a widget the font and its colour as the (enabled) text colour of its palette.
void ApplyStyleFont(QWidget *widget, const TStyleFont &font);
// Sets one palette role of a widget in every colour group.
void SetPaletteColor(QWidget *widget, int role, TColor color);
// The colours of an edit-like control: `color` behind its text while enabled; while it is
// disabled, however that came about, `disabledColor` (the application palette's disabled
// background when absent) behind the palette's disabled text colour.
void SetEditPalette(QWidget *widget, std::initializer_list<int> roles, TColor color, std::optional<TColor> disabledColor);

// Assigning a style object from an object of another class raises EConvertError.

// Base of the style objects: Assign copies the values of an object of the same class.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    virtual void Assign(const TPersistent &source);
    virtual const char *ClassName() const = 0;
};

class TEditStyle : public TPersistent {
public:
    TColor Color = clWindow;
    TColor FocusedColor = RGBColor(255, 255, 0);
    TColor DisableColor = clGrayText;
    TCalculatorMode CalculatorMode = cmCurrency;
    quint8 PrecisionCurrency = 0;
    quint8 PrecisionNumeric = 0;

    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TEditStyle"; }
};

class TLabelStyle : public TPersistent {
public:
    TStyleFont Font = TStyleFont::Pixels(QStringLiteral("Nirel"), -13);

    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TLabelStyle"; }
};

class TDBLabelStyle : public TPersistent {
public:
    TStyleFont Font = TStyleFont::Pixels(QStringLiteral("Nirelk"), -16);

    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TDBLabelStyle"; }
};

class TDateEditSetting : public TPersistent {
public:
    TCalendarType CalendarType = ctSolar;
    TCalendarType CalendarResultType = ctSolar;
    QStringList GregorianMonthNames;
    QStringList SolarMonthNames;
    bool CalendarButton = true;

    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TDateEditSetting"; }
};

class TGridStyle : public TPersistent {
public:
    TColor SelectorColor = clHighlight;
    TColor SelectorColorText = clHighlightText;
    TColor OddRowColor = clWindow;
    TColor EvenRowColor = RGBColor(250, 250, 250);
    TStyleFont Font = TStyleFont::Points(QStringLiteral("Nirel"), 11);
    TStyleFont TitleFont = TStyleFont::Points(QStringLiteral("Nirelk"), 11);
    TStyleFont FooterFont = TStyleFont::Points(QStringLiteral("NirelNum"), 11);

    // Copies the four colours and none of the fonts.
    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TGridStyle"; }
};

class TFormStyle : public TPersistent {
public:
    TColor HeaderColor = 0;
    TColor ContentColor = 0;
    TColor FooterColor = 0;

    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TFormStyle"; }
};

class TPanelStyle : public TPersistent {
public:
    TColor HeaderColor = RGBColor(190, 190, 190);
    TColor ContentColor = clWhite;
    TColor BackColor = RGBColor(128, 128, 128);
    TStyleFont HeaderFont = TStyleFont::Pixels(QStringLiteral("Tahoma"), -8, true, clWhite);
    TColor OnEnterHeaderColor = RGBColor(190, 190, 190);
    TColor OnEnterContentColor = clWhite;
    TColor OnEnterBackColor = RGBColor(128, 128, 128);

    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TPanelStyle"; }
};

// The one style source of a form. Setting a style copies its values into the
// manager's own object; the manager never shares another object.
class TSmartSettingManager_NRL : public QObject {
    Q_OBJECT
public:
    explicit TSmartSettingManager_NRL(QObject *owner = nullptr);

    TEditStyle &EditStyle() { return m_editStyle; }
    TLabelStyle &LabelStyle() { return m_labelStyle; }
    TDBLabelStyle &DBLabelStyle() { return m_dbLabelStyle; }
    TGridStyle &GridStyle() { return m_gridStyle; }
    TFormStyle &FormStyle() { return m_formStyle; }
    TPanelStyle &PanelStyle() { return m_panelStyle; }
    TDateEditSetting &DateEdit() { return m_dateEdit; }

    void SetEditStyle(const TEditStyle &v) { m_editStyle.Assign(v); }
    void SetLabelStyle(const TLabelStyle &v) { m_labelStyle.Assign(v); }
    void SetDBLabelStyle(const TDBLabelStyle &v) { m_dbLabelStyle.Assign(v); }
    void SetGridStyle(const TGridStyle &v) { m_gridStyle.Assign(v); }
    void SetFormStyle(const TFormStyle &v) { m_formStyle.Assign(v); }
    void SetPanelStyle(const TPanelStyle &v) { m_panelStyle.Assign(v); }
    void SetDateEdit(const TDateEditSetting &v) { m_dateEdit.Assign(v); }

private:
    TEditStyle m_editStyle;
    TLabelStyle m_labelStyle;
    TDBLabelStyle m_dbLabelStyle;
    TDateEditSetting m_dateEdit;
    TFormStyle m_formStyle;
    TPanelStyle m_panelStyle;
    TGridStyle m_gridStyle;
};
