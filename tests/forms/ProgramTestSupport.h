#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "forms/Main_Tarkeen_UNT.h"
#include "forms/Startup_Tarkeen_UNT.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/DatabaseTestSupport.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "support/ScriptedMessagePresenter.h"
#include "support/WaitFor.h"

// The web service the program asks at showing: a closed loopback port, so no
// test reaches beyond this machine.
inline const QString OfflineWebService = QStringLiteral("http://127.0.0.1:9/WebService.asmx");

// Points a registry store file at the offline web service.
inline void WriteOfflineWebService(const QString &StoreFile)
{
    const QString previous = RegistryStoreFile();
    OverrideRegistryStoreFile(StoreFile);
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("WebService_URL"), OfflineWebService);
    OverrideRegistryStoreFile(previous);
}

// A private data root, registry store and Persian system language for one start.
class ProgramRoot
{
public:
    ProgramRoot() { Apply(); }
    void Apply() const
    {
        OverrideDataPath(Root());
        OverrideRegistryStoreFile(dir.filePath(QStringLiteral("registry.ini")));
        WriteRegistryString(TarkeenRegistryKey, QStringLiteral("WebService_URL"), OfflineWebService);
        OverrideSystemLanguageName(QStringLiteral("Persian"));
    }
    ~ProgramRoot()
    {
        OverrideDataPath(QString());
        OverrideRegistryStoreFile(QString());
        OverrideSystemLanguageName(QString());
    }
    QString Root() const { return dir.path() + QStringLiteral("/root/"); }
    QString Database() const { return Root() + QStringLiteral("DATA/NIREL.db"); }

    QTemporaryDir dir;
};

// A database upgraded to the program's version, made once per test run by a real
// first start answered Yes, and copied into a root for each later start.
inline QString UpgradedDatabase()
{
    static QTemporaryDir store;
    static QString file;
    if (!file.isEmpty())
        return file;
    {
        ProgramRoot root;
        TScriptedMessagePresenter presenter;
        presenter.Answer(mrYes);
        {
            TTarkeenProgram program({});
            if (!program.Start())
                return QString();
        }
        file = store.filePath(QStringLiteral("NIREL.db"));
        QFile::copy(root.Database(), file);
    }
    return file;
}

inline bool PlaceUpgradedDatabase(const ProgramRoot &Root)
{
    const QString source = UpgradedDatabase();
    Root.Apply();
    if (source.isEmpty())
        return false;
    QDir().mkpath(Root.Root() + QStringLiteral("DATA"));
    return QFile::copy(source, Root.Database())
           && QFile::setPermissions(Root.Database(), QFile::ReadOwner | QFile::WriteOwner);
}
