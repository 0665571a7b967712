/*
 * Gives the program's fixed identity values, reads the version and support telephone from the
 * registry, decides whether the system language is Persian, and makes the settings folder. A
 * language name set by OverrideSystemLanguageName stays in one static string and takes the place
 * of the system's language until it is emptied.
 */
#include "Utility/Application_Info_UNT.h"

#include <QDir>
#include <QLocale>

#include "Utility/Library_UNT.h"
#include "Utility/Registrey_UNT.h"

namespace {

QString &LanguageOverride()
{
    static QString name;
    return name;
}

}  // namespace

QString GetAppVersion(bool Full)
{
    const QString version = QStringLiteral("4.05");
    // With a single point in the version both values of Full give the same text; 4.05.2 would be
    // cut to 4.05.
    if (Full || version.count(QLatin1Char('.')) < 2)
        return version;
    return version.left(version.lastIndexOf(QLatin1Char('.')));
}

QString GetReleaseDate()
{
    return QStringLiteral("1403/10/13");
}

QString GetReleaseFlag()
{
    return QStringLiteral("true");
}

int GetAppID()
{
    return 1;
}

QString GetAppTitle()
{
    return QStringLiteral("نـرم افــزار چاپ چک نیرل ");
}

QDate GetInitialUpdateDate()
{
    return QDate(2020, 7, 4);
}

bool IsTestVersion()
{
#ifdef TARKEEN_TEST_VERSION
    return true;
#else
    return false;
#endif
}

QString GetRegistryVersion()
{
    return ReadRegistryString(TarkeenRegistryKey, QStringLiteral("Version"));
}

QString ReadSupportTel(const QString &Separator)
{
    QString tel = ReadRegistryString(TarkeenRegistryKey, QStringLiteral("SupportTel"));
    // The built-in text goes in before the replacement, so its own semicolon becomes Separator
    // too.
    if (tel.isEmpty())
        tel = QStringLiteral("021-55550100;021-55550101");
    return tel.replace(QLatin1Char(';'), Separator);
}

bool IsPersianLanguageName(const QString &Name)
{
    const QString name = Name.toLower();
    // The short codes must match whole, since "fa" also begins other language names such as
    // Faroese.
    return name.contains(QLatin1String("persian")) || name == QLatin1String("farsi")
           || name == QLatin1String("fa") || name == QLatin1String("pr");
}

bool IsPersianSystemLanguage()
{
    if (!LanguageOverride().isEmpty())
        return IsPersianLanguageName(LanguageOverride());
    const QLocale system = QLocale::system();
    return IsPersianLanguageName(QLocale::languageToString(system.language()))
           || IsPersianLanguageName(QLocale::languageToCode(system.language()));
}

void OverrideSystemLanguageName(const QString &Name)
{
    LanguageOverride() = Name;
}

void CreateSettingFolder()
{
    // The folder name is appended as it is, so the data path has to end in a separator.
    QDir().mkpath(GetDataPath() + QStringLiteral("Setting"));
}
