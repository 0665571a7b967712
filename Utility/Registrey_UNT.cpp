#include "Utility/Registrey_UNT.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "Utility/INI_Utility.h"

namespace {

QString &StoreOverride()
{
    static QString fileName;
    return fileName;
}

QString SectionOf(const QString &key)
{
    QString section = key;
    section.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (section.startsWith(QLatin1Char('/')))
        section.remove(0, 1);
    while (section.endsWith(QLatin1Char('/')))
        section.chop(1);
    return section;
}

TSmartINI Store()
{
    const QFileInfo file(RegistryStoreFile());
    return TSmartINI(file.absolutePath(), file.fileName());
}

}  // namespace

QString RegistryStoreFile()
{
    if (!StoreOverride().isEmpty())
        return StoreOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/NIREL CO/Tarkeen/registry.ini");
}

void OverrideRegistryStoreFile(const QString &FileName)
{
    StoreOverride() = FileName;
}

QString ReadRegistryString(const QString &Key, const QString &Name)
{
    return Store().ReadString(SectionOf(Key), Name, QString());
}

bool WriteRegistryString(const QString &Key, const QString &Name, const QString &Value)
{
    const QFileInfo file(RegistryStoreFile());
    if (!QDir().mkpath(file.absolutePath()))
        return false;
    TSmartINI store = Store();
    if (!store.WriteString(SectionOf(Key), Name, Value))
        return false;
    // Only the owner may read the store: it can hold settings such as passwords.
    QFile::setPermissions(file.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    return store.ReadString(SectionOf(Key), Name, QString()) == Value;
}
