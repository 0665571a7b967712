#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Registrey_UNT.h"

// Readable QStrings in failure messages.
#ifndef TARKEEN_TEST_QSTRING_PRINTTO
#define TARKEEN_TEST_QSTRING_PRINTTO
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
#endif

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

// Runs a tool and answers what it printed.
inline QString RunTool(const QString &Program, const QStringList &Args)
{
    QProcess p;
    p.start(Program, Args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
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

#include <QCryptographicHash>
#include <QDir>
#include <memory>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "support/ScriptedMessagePresenter.h"

// Builds a database from a fixture script with the sqlcipher shell.
inline QString BuildDatabase(const QString &File, const QString &Script,
                             const QString &Key = TGlobalResources::db_Password())
{
    QFile::remove(File);
    return SqlcipherShell(File, QStringLiteral(".read %1\n").arg(Script), Key);
}

inline QByteArray FileHash(const QString &File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A data root whose DATA/NIREL.db is the template database, connected
// through DM, with every message answered by script.
class ProgramDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(GetDatabaseFolder()));
        ASSERT_TRUE(WriteTemplateDatabase(GetDatabaseFileName()));
        dm = std::make_unique<TDM>();
        ASSERT_TRUE(ConnectDatabase());
    }
    void TearDown() override { dm.reset(); }

    // Replaces the database with one built from a fixture script.
    void UseFixture(const QString &Name)
    {
        dm->ADOConnection.Close();
        BuildDatabase(GetDatabaseFileName(), QStringLiteral(TARKEEN_FIXTURES_DIR "/database/") + Name);
        ASSERT_TRUE(ConnectDatabase());
    }
    QString Scalar(const QString &Sql) { return dm->ADOConnection.Scalar(Sql).toString(); }
    // What the sqlcipher shell prints for a statement on the program database, one row a line.
    QStringList ShellRows(const QString &Sql)
    {
        const QString out = SqlcipherShell(GetDatabaseFileName(), Sql + QStringLiteral(";\n"));
        QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("ok"));  // the key pragma's answer
        return lines;
    }
    QStringList Column(const QString &Sql)
    {
        Tarkeen::Db::Query q(&dm->ADOConnection);
        q.SetSQL(Sql);
        q.Open();
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << q.FieldByIndex(0).AsString();
        return values;
    }
    QStringList Instructions() const
    {
        QStringList shown;
        for (const TShownMessage &m : presenter.Shown)
            shown << (m.Form == TShownMessage::TForm::Notice ? QStringLiteral("notice") : m.Request.Instruction);
        return shown;
    }

    DataRootScope root;
    TScriptedMessagePresenter presenter;
    std::unique_ptr<TDM> dm;
};
