#include "Utility/Library_UNT.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <grp.h>
#include <unistd.h>

namespace {

QString &DataPathOverride()
{
    static QString root;
    return root;
}

QString WithSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString ExistingNameNoCase(const QString &Parent, const QString &Name)
{
    const QStringList entries =
        QDir(Parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (entries.contains(Name))
        return Name;
    for (const QString &entry : entries)
        if (entry.compare(Name, Qt::CaseInsensitive) == 0)
            return entry;
    return Name;
}

QString ResolveDataPath(const QString &ProgramFolder, const QString &UserDataFolder)
{
    const QString data = ExistingNameNoCase(ProgramFolder, QStringLiteral("Data"));
    if (QFileInfo(QDir(ProgramFolder).filePath(data)).isDir())
        return WithSlash(ProgramFolder);
    return WithSlash(UserDataFolder) + QStringLiteral("NIREL CO/Tarkeen/");
}

QString GetProgramFolder()
{
    return WithSlash(QCoreApplication::applicationDirPath());
}

QString GetDataPath()
{
    if (!DataPathOverride().isEmpty())
        return DataPathOverride();
    return ResolveDataPath(GetProgramFolder(),
                           QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

void OverrideDataPath(const QString &Root)
{
    DataPathOverride() = Root.isEmpty() ? QString() : WithSlash(Root);
}

int GetWindowsVersionCode()
{
    return 0;
}

bool IsAdministrator()
{
    if (geteuid() == 0)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(count);
    if (getgroups(count, groups.data()) != count)
        return false;
    for (const gid_t gid : groups)
        if (const group *g = getgrgid(gid))
            for (const char *name : {"sudo", "wheel", "admin"})
                if (qstrcmp(g->gr_name, name) == 0)
                    return true;
    return false;
}
