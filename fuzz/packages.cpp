// Template packages: bytes that were never signed with the product key are never
// taken for a signed package, whatever the archive holds; the package reader and
// the archive test take them without harm.
#include "FuzzSupport.h"
#include "cheque/Installer_UNT.h"
#include "support/ScriptedMessagePresenter.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static TScriptedMessagePresenter presenter;
    static QTemporaryDir dir;
    const int kind = FuzzChoice(Data, Size) % 3;
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(FuzzBytes(Data, Size));
    }
    QString reason;
    FUZZ_CHECK(!CheckTemplatePackageSignature(path, kind, reason));
    FUZZ_CHECK(!reason.isEmpty());
    IsPackageArchive(path);
    return 0;
}
