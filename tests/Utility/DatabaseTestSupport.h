#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Registrey_UNT.h"

// A private data root and registry store per test, with helpers that look at
// database files through the sqlcipher shell.
class DataRootScope
{
public:
    DataRootScope()
    {
        OverrideDataPath(dir.path() + QLatin1Char('/'));
        OverrideRegistryStoreFile(dir.filePath(QStringLiteral("registry.ini")));
    }
    ~DataRootScope()
    {
        OverrideDataPath(QString());
        OverrideRegistryStoreFile(QString());
    }
    QString Root() const { return dir.path() + QLatin1Char('/'); }
    QString FilePath(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// Writes the template database to Path; false when the resource is missing.
inline bool WriteTemplateDatabase(const QString &Path)
{
    QFile::remove(Path);
    if (!QFile::copy(QStringLiteral(":/DataBase"), Path))
        return false;
    return QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
}

// Runs the sqlcipher shell on File with Script (keyed with Key unless empty);
// answers what it printed.
inline QString SqlcipherShell(const QString &File, const QString &Script,
                              const QString &Key = TGlobalResources::db_Password())
{
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), File});
    QString input;
    if (!Key.isEmpty())
        input = QStringLiteral("PRAGMA key='%1';\n").arg(QString(Key).replace(QLatin1Char('\''), QStringLiteral("''")));
    p.write((input + Script).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

inline QString DumpOf(const QString &File)
{
    return SqlcipherShell(File, QStringLiteral(".dump\n"));
}
