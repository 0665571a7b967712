#include "Utility/Startup_UNT.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryFile>

#include <sys/stat.h>

#include "platform/db/FileSafety.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/Help_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"

bool PrepareStartup()
{
    // Qt's default locale, not the process's C locale: "." and "," in every
    // number text, whatever the regional settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Every file the program makes holds the user's data or names it: owner-only,
    // whatever the umask the session gives.
    ::umask(077);
    Tarkeen::Db::MakeOwnerFolder(GetDataPath());
    return CheckPersianLanguage(
        QStringLiteral("زبان فارسی بر روی سیستم شما به صورت کامل نصب/فعال نشده است؛ ادامه اجرای برنامه را تایید می کنید؟"),
        QString());
}

bool CheckPersianLanguage(const QString &Msg, const QString &Details)
{
    TSmartINI config(QStringLiteral("Configuration.ini"));
    if (IsPersianSystemLanguage() || config.ReadBool(QStringLiteral("config"), QStringLiteral("Lang"), false))
        return true;

    bool dontAskAgain = false;
    const int answer = ShowMessageBox(MakerGroupTitle, QStringLiteral("عدم نصب کامل زبان فارسی"), Msg, Details,
                                      bsNoYes, mkQuestion, true, dontAskAgain);
    // The regional-settings applet has no counterpart here; the help topic
    // tells how to install Persian support.
    ShowHelp(QStringLiteral("PersianInstall"));
    config.WriteBool(QStringLiteral("config"), QStringLiteral("Lang"), dontAskAgain);
    return answer == mrYes;
}

void PrepareDataBaseFile(const QString &ResourceName)
{
    const QString root = GetDataPath();
    const QString dataFolder = root + ExistingNameNoCase(root, QStringLiteral("DATA"));
    const QString database = dataFolder + QStringLiteral("/NIREL.db");
    if (!QFileInfo::exists(database) && Tarkeen::Db::MakeOwnerFolder(dataFolder)) {
        // Written beside its place and renamed into it: a failed write leaves
        // no half database behind, and the rename never replaces a file.
        QFile resource(ResourceName);
        QTemporaryFile file(dataFolder + QStringLiteral("/NIREL.db.XXXXXX"));  // owner-only
        if (resource.open(QIODevice::ReadOnly) && file.open()) {
            const QByteArray bytes = resource.readAll();
            if (file.write(bytes) == bytes.size() && file.flush() && Tarkeen::Db::SyncFile(file.fileName())
                && file.rename(database)) {
                file.setAutoRemove(false);
                Tarkeen::Db::SyncFolder(dataFolder);
            }
        }
    }
    Tarkeen::Db::MakeOwnerFolder(root + ExistingNameNoCase(root, QStringLiteral("Update")));
}
