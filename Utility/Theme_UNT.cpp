/*
 * Fills a TTheme from theme XML by walking two tables that tie attribute names to members. The
 * index overload only fetches the built-in document and hands its bytes to the other, which picks
 * the "Theme" + number element and reads colours and picture names with a default for each gap.
 * Values gather in a local record that is assigned at the end, so an unreadable document leaves
 * the caller's theme untouched.
 */
#include "Utility/Theme_UNT.h"

#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"

#include <QDomDocument>
#include <QFile>

namespace {

struct ColourField {
    const char *element;
    const char *attribute;
    const char *fallback;
    TColor TTheme::*field;
};

// A colour member without a row here stays 0 after loading. The fallbacks go through
// StrToThemeColor too, so each must be nine digits.
const ColourField kColours[] = {
    {"Header", "Back", "241241241", &TTheme::Header_Back},
    {"Header", "BottomLine", "229229229", &TTheme::Header_BottomLine},
    {"Header", "GrayFontColor", "045045045", &TTheme::Header_GrayFontColor},
    {"Header", "FontColor", "223021000", &TTheme::Header_FontColor},
    {"Menu", "Back", "247247247", &TTheme::Menu_Back},
    {"Menu", "SliderBack", "241241241", &TTheme::Menu_SliderBack},
    {"Menu", "BottomLine", "229229229", &TTheme::Menu_BottomLine},
    {"Menu", "FontColor", "045045045", &TTheme::Menu_FontColor},
    {"Footer", "Back", "241241241", &TTheme::Footer_Back},
    {"Footer", "BottomLine", "000000000", &TTheme::Footer_BottomLine},
    {"Bar", "Back", "045045045", &TTheme::Bar_Back},
    {"Bar", "FontColor", "241241241", &TTheme::Bar_FontColor},
    {"Bar", "PowerBack", "223021000", &TTheme::Bar_PowerBack},
    {"Bar", "PowerDownBack", "255024000", &TTheme::Bar_PowerDownBack},
    {"Bar", "ThemeBack", "223021000", &TTheme::Bar_ThemeBack},
    {"Bar", "ThemeDownBack", "255024000", &TTheme::Bar_ThemeDownBack},
    {"etc", "CompanyName_FontColor", "077077077", &TTheme::CompanyName_FontColor},
    {"etc", "UserName_FontColor", "077077077", &TTheme::UserName_FontColor},
};

// One picture name under "Images"; the attribute is spelled like the member.
struct PictureField {
    const char *attribute;
    bool numbered;  // the default is the name followed by "1"
    QString TTheme::*field;
};

// Builds the attribute text and the member pointer from one token, so the two cannot drift apart.
// Slider_Left defaults to "Slider_Left1", CompanyLogo_Empty to its own name.
#define PICTURE(name, numbered) {#name, numbered, &TTheme::name}
#define MENU(area) PICTURE(Menu_##area##_Active, true), PICTURE(Menu_##area##_Inactive, true), \
                   PICTURE(Menu_##area##_Over, true)
const PictureField kPictures[] = {
    PICTURE(Logo_Tarkeen, true), PICTURE(Logo_Other1, true), PICTURE(Logo_Other2, true),
    PICTURE(Logo_Other3, true), PICTURE(Slider_Right, true), PICTURE(Slider_Left, true),
    PICTURE(CompanyLogo_Empty, false), PICTURE(CompanyLogo_Back, false), PICTURE(PowerIcon, true),
    PICTURE(PowerIcon_Down, true), PICTURE(ThemeIcon, true), PICTURE(ThemeIcon_Down, true),
    MENU(Desktop), MENU(BaseInfo), MENU(Operations), MENU(Report), MENU(Tarkeen), MENU(SMS), MENU(Tools),
    MENU(Help),
};
#undef MENU
#undef PICTURE

void ReportUnreadable(const QString &details)
{
    ShowMessageOK(QStringLiteral("پیام"), QStringLiteral("فایل مشخصات ظاهری برنامه معتبر نیست"), mkError, details);
}

} // namespace

TColor StrToThemeColor(const QString &Text, bool *ok)
{
    // Compares with '0' to '9' rather than isDigit(), so Persian digits are refused.
    const bool valid = Text.size() == 9 && std::all_of(Text.begin(), Text.end(), [](QChar c) {
                           return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                       });
    if (ok)
        *ok = valid;
    if (!valid)
        return 0;
    // Red sits in the lowest byte: "223021000" gives 223 + 21 * 256 + 0 = 5599. A part above 255
    // wraps, so "256" becomes 0.
    const int red = Text.mid(0, 3).toInt() & 0xFF;
    const int green = Text.mid(3, 3).toInt() & 0xFF;
    const int blue = Text.mid(6, 3).toInt() & 0xFF;
    return red + green * 256 + blue * 65536;
}

QString GetAttributeValue(const QDomElement &Node, const QString &Name, const QString &Default)
{
    // An attribute that is present but empty is returned as the empty text, not as Default.
    return !Node.isNull() && Node.hasAttribute(Name) ? Node.attribute(Name) : Default;
}

void LoadTheme(quint8 ThemeIndex, TTheme &Theme)
{
    QFile file(QStringLiteral(":/rcdata/ThemeXMLfile_Tarkeen"));
    QByteArray xml;
    // A resource that does not open leaves xml empty, which ends in the unreadable message below.
    if (file.open(QIODevice::ReadOnly))
        xml = file.readAll();
    LoadTheme(xml, ThemeIndex, Theme);
}

void LoadTheme(const QByteArray &Xml, quint8 ThemeIndex, TTheme &Theme)
{
    QDomDocument document;
    if (!document.setContent(Xml) || !document.hasChildNodes()) {
        ReportUnreadable(QStringLiteral("خطایی در خواندن فایل رخ داده است - FirstRead Null"));
        return;
    }
    const QDomElement root = document.documentElement();
    if (root.isNull()) {
        ReportUnreadable(QStringLiteral("خطایی در خواندن فایل رخ داده است - NirelTheme Is Null"));
        return;
    }
    const QDomElement theme = root.firstChildElement(QStringLiteral("Theme") + QString::number(ThemeIndex));
    // The table defaults are not applied here: colours become 0 and picture names empty.
    if (theme.isNull()) {
        Theme = TTheme();
        return;
    }
    TTheme result;
    for (const ColourField &c : kColours) {
        const QString fallback = QLatin1String(c.fallback);
        // A missing element comes back as a null node, which GetAttributeValue turns into the
        // fallback.
        const QString text = GetAttributeValue(theme.firstChildElement(QLatin1String(c.element)),
                                               QLatin1String(c.attribute), fallback);
        bool ok = false;
        const TColor colour = StrToThemeColor(text, &ok);
        result.*c.field = ok ? colour : StrToThemeColor(fallback);
    }
    const QDomElement images = theme.firstChildElement(QStringLiteral("Images"));
    for (const PictureField &p : kPictures) {
        const QString name = QLatin1String(p.attribute);
        result.*p.field = GetAttributeValue(images, name, p.numbered ? name + QLatin1Char('1') : name);
    }
    Theme = result;
}
