/*
 * Checks how theme colours are parsed and how a theme record is filled from XML. The two-argument
 * LoadTheme reads the shipped themes by number, while the three-argument form takes the document's
 * bytes, which lets the tests feed it partial or broken input. Three outcomes are kept apart: a
 * bad value takes its default, an unknown theme number gives an empty record, and an unreadable
 * document shows an error box and leaves the record alone. The scripted presenter collects the
 * boxes, so a test can also demand that none appeared.
 */
#include <gtest/gtest.h>

#include "support/ScriptedMessagePresenter.h"
#include "Utility/Theme_UNT.h"

#include <QFile>
#include <QImage>

namespace {

// Red sits in the lowest byte: Rgb(80, 184, 72) is 80 + 47104 + 4718592 = 4765776. Each part must
// lie in 0 to 255, or it carries into the next channel; for that reason the callers mask larger
// values with 0xFF first.
TColor Rgb(int r, int g, int b)
{
    return r + g * 256 + b * 65536;
}

QByteArray ReadFixture(const char *name)
{
    QFile f(QStringLiteral(TARKEEN_FIXTURES_DIR "/theme/") + QLatin1String(name));
    // A file that cannot be opened gives an empty array and no failure at this point, so the
    // mistake surfaces in the caller's checks.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every picture name of a theme, in record order.
QStringList Pictures(const TTheme &t)
{
    // The list is kept by hand: a picture field added to TTheme has to be added here too, or the
    // checks on shipped pictures pass over it.
    return {t.Logo_Tarkeen, t.Logo_Other1, t.Logo_Other2, t.Logo_Other3, t.Slider_Right, t.Slider_Left,
            t.CompanyLogo_Empty, t.CompanyLogo_Back, t.PowerIcon, t.PowerIcon_Down, t.ThemeIcon,
            t.ThemeIcon_Down, t.Menu_Desktop_Active, t.Menu_Desktop_Inactive, t.Menu_Desktop_Over,
            t.Menu_BaseInfo_Active, t.Menu_BaseInfo_Inactive, t.Menu_BaseInfo_Over, t.Menu_Operations_Active,
            t.Menu_Operations_Inactive, t.Menu_Operations_Over, t.Menu_Report_Active, t.Menu_Report_Inactive,
            t.Menu_Report_Over, t.Menu_Tarkeen_Active, t.Menu_Tarkeen_Inactive, t.Menu_Tarkeen_Over,
            t.Menu_SMS_Active, t.Menu_SMS_Inactive, t.Menu_SMS_Over, t.Menu_Tools_Active, t.Menu_Tools_Inactive,
            t.Menu_Tools_Over, t.Menu_Help_Active, t.Menu_Help_Inactive, t.Menu_Help_Over};
}

class ThemeTest : public ::testing::Test
{
protected:
    TScriptedMessagePresenter presenter;
    // Refers into presenter, so it must stay declared after it: members are initialised in
    // declaration order.
    QList<TShownMessage> &shown = presenter.Shown;
};

TEST(StrToThemeColor, ReadsNineDigitsAndRefusesTheRest)
{
    struct Case {
        const char *text;
        bool ok;
        TColor colour;
    };
    // Several refused texts are nine characters long, such as the ones with a leading blank, a
    // minus sign or a letter, so a length check alone would not turn them away. In the 256000999
    // case, 256 keeps 0 and 999 keeps 231.
    const Case cases[] = {
        {"080184072", true, Rgb(80, 184, 72)},
        {"000000000", true, 0},
        {"255255255", true, Rgb(255, 255, 255)},
        {"223021000", true, Rgb(223, 21, 0)},
        {"256000999", true, Rgb(0, 0, 999 & 0xFF)},  // each part keeps its low 8 bits
        {"", false, 0},
        {"12345678", false, 0},
        {"1234567890", false, 0},
        {"12a456789", false, 0},
        {" 80184072", false, 0},
        {"-01002003", false, 0},
        {"٠٨٠١٨٤٠٧٢", false, 0},  // Arabic-Indic digits are not the file's format
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves ok untouched fails
        // the comparison.
        bool ok = !c.ok;
        EXPECT_EQ(StrToThemeColor(QString::fromUtf8(c.text), &ok), c.colour) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST_F(ThemeTest, ShippedThemesLoad)
{
    TTheme light, dark;
    LoadTheme(1, light);
    LoadTheme(2, dark);
    EXPECT_TRUE(shown.isEmpty());

    EXPECT_EQ(light.Header_Back, Rgb(241, 241, 241));
    EXPECT_EQ(light.Header_FontColor, Rgb(223, 21, 0));
    EXPECT_EQ(light.Bar_PowerDownBack, Rgb(255, 24, 0));
    EXPECT_EQ(light.UserName_FontColor, Rgb(77, 77, 77));
    EXPECT_EQ(light.Logo_Tarkeen, QStringLiteral("Logo_Tarkeen1"));
    // The light theme leaves the desktop pictures to their defaults.
    EXPECT_EQ(light.Menu_Desktop_Over, QStringLiteral("Menu_Desktop_Over1"));
    EXPECT_EQ(dark.Menu_Desktop_Over, QStringLiteral("Menu_Desktop_Over2"));
    EXPECT_EQ(dark.ThemeIcon_Down, QStringLiteral("ThemeIcon_Down2"));
    // Guards against both numbers being served from the same theme element.
    EXPECT_NE(dark.Header_Back, light.Header_Back);
    EXPECT_NE(dark.Menu_FontColor, light.Menu_FontColor);

    // Every picture a theme names is a picture the program carries.
    for (const TTheme *t : {&light, &dark}) {
        for (const QString &name : Pictures(*t)) {
            // QImage is null when the resource is absent or cannot be decoded, so this catches a
            // misspelt name as well as a damaged picture.
            EXPECT_FALSE(QImage(QStringLiteral(":/png/") + name).isNull()) << name.toStdString();
        }
    }
    // A dark theme that fell back to a default ending in 1 would still name an existing picture
    // and pass the loop above; the suffix gives it away. The CompanyLogo names carry no number and
    // are exempt.
    for (const QString &name : Pictures(dark))
        if (!name.startsWith(QLatin1String("CompanyLogo")))
            EXPECT_TRUE(name.endsWith(QLatin1Char('2'))) << name.toStdString();
}

TEST_F(ThemeTest, MissingAndMalformedValuesTakeTheirDefaults)
{
    TTheme t;
    LoadTheme(ReadFixture("partial.xml"), 1, t);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(t.Header_Back, Rgb(10, 20, 30));
    EXPECT_EQ(t.Header_FontColor, Rgb(223, 21, 0));       // eight digits
    EXPECT_EQ(t.Header_BottomLine, Rgb(229, 229, 229));   // attribute missing
    EXPECT_EQ(t.Menu_Back, Rgb(247, 247, 247));           // letters
    // Nine digits with a part above 255 are not malformed: 300 keeps its low 8 bits, 44, and the
    // default is not used.
    EXPECT_EQ(t.Menu_FontColor, Rgb(300 & 0xFF, 0, 0));
    EXPECT_EQ(t.Footer_Back, Rgb(241, 241, 241));         // element missing
    EXPECT_EQ(t.Footer_BottomLine, 0);
    EXPECT_EQ(t.Bar_Back, Rgb(45, 45, 45));               // empty
    EXPECT_EQ(t.Bar_ThemeBack, Rgb(1, 2, 3));
    EXPECT_EQ(t.CompanyName_FontColor, Rgb(77, 77, 77));
    // Names given in the document are taken as written, with no number appended; the defaults
    // below are the field name followed by 1, except for the two CompanyLogo pictures.
    EXPECT_EQ(t.Logo_Tarkeen, QStringLiteral("MyLogo"));
    EXPECT_EQ(t.Menu_Help_Over, QStringLiteral("HelpOver"));
    EXPECT_EQ(t.Menu_Help_Active, QStringLiteral("Menu_Help_Active1"));
    EXPECT_EQ(t.Slider_Left, QStringLiteral("Slider_Left1"));
    EXPECT_EQ(t.CompanyLogo_Empty, QStringLiteral("CompanyLogo_Empty"));
    EXPECT_EQ(t.CompanyLogo_Back, QStringLiteral("CompanyLogo_Back"));

    // A theme element without children takes every default.
    TTheme bare;
    LoadTheme(ReadFixture("partial.xml"), 3, bare);
    EXPECT_EQ(bare.Footer_Back, Rgb(241, 241, 241));
    // The default name ends in 1 even though theme 3 was asked for, so the suffix does not follow
    // the requested number.
    EXPECT_EQ(bare.PowerIcon, QStringLiteral("PowerIcon1"));
}

TEST_F(ThemeTest, UnknownThemeGivesAnEmptyRecord)
{
    TTheme t;
    // Values set beforehand must be gone afterwards: an unknown number clears the record and does
    // not merely skip filling it.
    t.Header_Back = 5;
    t.Logo_Tarkeen = QStringLiteral("x");
    LoadTheme(ReadFixture("partial.xml"), 2, t);
    EXPECT_EQ(t, TTheme());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ThemeTest, UnreadableDocumentIsReportedAndChangesNothing)
{
    // Among the inputs are elements that are left open and a prolog with a comment but no root
    // element. They end in the same details text.
    const struct {
        const char *xml;
        const char *details;
    } cases[] = {
        {"", "خطایی در خواندن فایل رخ داده است - FirstRead Null"},
        {"<NirelTheme><Theme1>", "خطایی در خواندن فایل رخ داده است - FirstRead Null"},
        {"<?xml version=\"1.0\"?><!-- nothing -->", "خطایی در خواندن فایل رخ داده است - FirstRead Null"},
    };
    for (const auto &c : cases) {
        // The presenter lives through the whole loop, so boxes from the previous round are dropped
        // before the count is checked.
        shown.clear();
        TTheme t;
        // A marker value: finding 42 again shows that the record was neither cleared nor given
        // defaults.
        t.Menu_Back = 42;
        LoadTheme(QByteArray(c.xml), 1, t);
        EXPECT_EQ(t.Menu_Back, 42) << c.xml;
        // Stops the test before shown[0] would index an empty list.
        ASSERT_EQ(shown.size(), 1) << c.xml;
        const TMessageBoxRequest &box = shown[0].Request;
        EXPECT_EQ(box.Instruction, QStringLiteral("پیام"));
        EXPECT_EQ(box.Content, QStringLiteral("فایل مشخصات ظاهری برنامه معتبر نیست"));
        EXPECT_EQ(box.Kind, mkError);
        EXPECT_EQ(box.ButtonSet, bsOk);
        EXPECT_EQ(box.Details, QString::fromUtf8(c.details));
    }
}

} // namespace
