/*
 * Reads and writes single values of one INI file through Tarkeen::Ini. Integers and booleans pass
 * through ReadString and WriteString as text, a boolean being written as 1 or 0.
 */
#include "Utility/INI_Utility.h"

#include <QDir>

#include "Utility/Library_UNT.h"
#include "platform/ini/IniFile.h"

// The data root is looked up here once, so a later OverrideDataPath does not move an existing
// object.
TSmartINI::TSmartINI(const QString &FileName) : FFileName(GetDataPath() + FileName) {}

TSmartINI::TSmartINI(const QString &Path, const QString &FileName)
    : FFileName(QDir::cleanPath(Path + QLatin1Char('/') + FileName))
{
}

QString TSmartINI::ReadString(const QString &Section, const QString &Ident,
                              const QString &Default) const
{
    return Tarkeen::Ini::ReadValue(FFileName, Section, Ident).value_or(Default);
}

int TSmartINI::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    bool ok = false;
    // An absent key reads as an empty string, which toInt rejects just as it does "12x" or a
    // number beyond int, so all of these give Default.
    const int value = ReadString(Section, Ident, QString()).toInt(&ok, 10);
    return ok ? value : Default;
}

bool TSmartINI::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    // Any nonzero number is true; a word such as "true" is no number and gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TSmartINI::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    return Tarkeen::Ini::WriteValue(FFileName, Section, Ident, Value);
}

bool TSmartINI::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    return WriteString(Section, Ident, QString::number(Value));
}

bool TSmartINI::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    return WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TSmartINI::DeleteKey(const QString &Section, const QString &Ident)
{
    return Tarkeen::Ini::DeleteValue(FFileName, Section, Ident);
}

bool TSmartINI::EraseSection(const QString &Section)
{
    return Tarkeen::Ini::EraseSection(FFileName, Section);
}
