#pragma once

#include "platform/color/Color.h"

#include <QByteArray>
#include <QDomElement>
#include <QString>

// One colour theme of the main window: its colours and the names of its
// pictures (PNG resources under ":/png/").
struct TTheme {
    TColor Header_Back = 0, Header_BottomLine = 0, Header_GrayFontColor = 0, Header_FontColor = 0;
    TColor Menu_Back = 0, Menu_SliderBack = 0, Menu_BottomLine = 0, Menu_FontColor = 0;
    TColor Footer_Back = 0, Footer_BottomLine = 0;
    TColor Bar_Back = 0, Bar_FontColor = 0, Bar_PowerBack = 0, Bar_PowerDownBack = 0, Bar_ThemeBack = 0,
           Bar_ThemeDownBack = 0;
    TColor CompanyName_FontColor = 0, UserName_FontColor = 0;

    QString Logo_Tarkeen, Logo_Other1, Logo_Other2, Logo_Other3;
    QString Slider_Right, Slider_Left, CompanyLogo_Empty, CompanyLogo_Back;
    QString PowerIcon, PowerIcon_Down, ThemeIcon, ThemeIcon_Down;
    QString Menu_Desktop_Active, Menu_Desktop_Inactive, Menu_Desktop_Over;
    QString Menu_BaseInfo_Active, Menu_BaseInfo_Inactive, Menu_BaseInfo_Over;
    QString Menu_Operations_Active, Menu_Operations_Inactive, Menu_Operations_Over;
    QString Menu_Report_Active, Menu_Report_Inactive, Menu_Report_Over;
    QString Menu_Tarkeen_Active, Menu_Tarkeen_Inactive, Menu_Tarkeen_Over;
    QString Menu_SMS_Active, Menu_SMS_Inactive, Menu_SMS_Over;
    QString Menu_Tools_Active, Menu_Tools_Inactive, Menu_Tools_Over;
    QString Menu_Help_Active, Menu_Help_Inactive, Menu_Help_Over;

    bool operator==(const TTheme &) const = default;
};

// Reads theme ThemeIndex ("Theme" + number) from the theme XML the program
// carries. An unreadable document shows a message and leaves Theme as it
// was; a missing theme gives an empty record; a missing element or attribute,
// or a colour that is not nine digits, takes its default.
void LoadTheme(quint8 ThemeIndex, TTheme &Theme);
// The same from a given document.
void LoadTheme(const QByteArray &Xml, quint8 ThemeIndex, TTheme &Theme);

// The attribute's value, or Default when the node lacks it.
QString GetAttributeValue(const QDomElement &Node, const QString &Name, const QString &Default);

// "RRRGGGBBB" (decimal, each part kept to its low 8 bits) as a colour value.
// False in ok when the text is not nine decimal digits.
TColor StrToThemeColor(const QString &Text, bool *ok = nullptr);
