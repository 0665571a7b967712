/*
 * Serves registry-style reads and writes from an INI file. Both directions take the path from
 * StoreFile() and the section from SectionOf(), so a value written under one spelling of a key is
 * found under the other, and a write ends by reading the value back.
 */
#include "platform/registry/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ini/IniFile.h"

namespace {

QString &StoreOverride()
{
    static QString fileName;
    return fileName;
}

QString SectionOf(const QString &key)
{
    // Backslashes turn into slashes first, so the two trimming loops need to look for one
    // character; "\A\B\" ends as "A/B", and a key made of separators alone ends empty.
    QString section = key;
    section.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (section.startsWith(QLatin1Char('/')))
        section.remove(0, 1);
    while (section.endsWith(QLatin1Char('/')))
        section.chop(1);
    return section;
}

}  // namespace

namespace Tarkeen::Registry {

QString StoreFile()
{
    if (!StoreOverride().isEmpty())
        return StoreOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/NIREL CO/Tarkeen/registry.ini");
}

void OverrideStoreFile(const QString &FileName)
{
    StoreOverride() = FileName;
}

QString ReadString(const QString &Key, const QString &Name)
{
    return Ini::ReadValue(StoreFile(), SectionOf(Key), Name).value_or(QString());
}

bool WriteString(const QString &Key, const QString &Name, const QString &Value)
{
    const QFileInfo file(StoreFile());
    if (!QDir().mkpath(file.absolutePath()))
        return false;
    if (!Ini::WriteValue(file.absoluteFilePath(), SectionOf(Key), Name, Value))
        return false;
    // Only the owner may read the store: it can hold settings such as passwords.
    QFile::setPermissions(file.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    return ReadString(Key, Name) == Value;
}

}  // namespace Tarkeen::Registry
