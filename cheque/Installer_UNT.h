#pragma once

#include <QString>

#include "cheque/Templete_Texts.h"

namespace Tarkeen::Db {
class Connection;
}

// Template packages: the files in which the maker ships cheque templates (a
// keyed template database, ".tdb") and slip report templates (".fr3"), bare or
// in a zip archive named like the file inside it, with an optional signature
// entry (the archive's base name + ".sig") over that file's bytes.

// The answer of unpacking.
struct TUnzipResult
{
    QString FileName;  // full path of the extracted template file
    QString Error;     // the message for the user
    QString SysError;  // details
    QString Folder;    // the private folder it was extracted into, removed after use
};

// A package's header as shown; each field " ــــ " when unknown.
struct TTempateInfo
{
    QString Count = TempleteTexts::NoValue;
    QString Version = TempleteTexts::NoValue;
    QString Description = TempleteTexts::NoValue;
};

// What a package holds: 0 cheque templates, 1 a cheque deposit slip, 2 a cash deposit slip.
enum TPackageKind : int { pkChequeTemplates = 0, pkDepositSlip = 1, pkCashSlip = 2 };

// Bounds on what a package may unpack to and on a template's picture.
constexpr qint64 MaxTemplateDatabaseBytes = qint64(256) << 20;
// The engine steps any one read of a package may take.
constexpr qint64 MaxPackageReadSteps = qint64(50) * 1000 * 1000;

// Opens a template database for reading only, with its reads bounded, after
// refusing one that holds views, triggers or tables no template needs.
// Throws Tarkeen::Db::Error.
void OpenTemplatePackage(Tarkeen::Db::Connection &Package, const QString &File);
constexpr qint64 MaxSlipTemplateBytes = qint64(16) << 20;
constexpr qint64 MaxTemplatePictureBytes = qint64(16) << 20;

// Every "Dorv" replaced by "Nirel", in any letter case.
QString ReplaceOldBrandWord(const QString &Text);

// A path ending in ".zip" in any letter case.
bool IsPackageArchive(const QString &Path);

// Extracts the package file (".tdb" for kind 0, ".fr3" otherwise) and its
// signature, and nothing else, into a new private folder. False with the
// user's texts in Result when the archive is unreadable or lacks the file.
// The caller removes Result.Folder (RemoveUnzipFolder).
bool UnzipTemplatePackage(const QString &Path, int Kind, TUnzipResult &Result);
void RemoveUnzipFolder(TUnzipResult &Result);

// Fills Info from the package's Info table; tells the user itself on failure
// and leaves the fields as they were.
void ReadTemplatePackageInfo(const QString &Path, TTempateInfo &Info);

// What a package connection opens: the file itself. The password never goes
// into a text. The file opened is always a private copy (unpacked or copied),
// so a package is never changed.
QString GetPackageConnectionString(const QString &Path);

// Whether the package carries the product key's signature of its template
// file; otherwise false with the reason.
bool CheckTemplatePackageSignature(const QString &Path, int Kind, QString &Reason);

// Copies every template of the package into Cheques_Print in one transaction.
// Name empty: each keeps its own name, else all take Name. Id 0: the next free
// ids from 100 on; otherwise Id, Id + 1, ... IdsUsed (when given) receives how
// many ids the rows took. Ask: a question before each template and the boxes
// after the commit. RequireSignature: nothing is installed from a package
// that fails CheckTemplatePackageSignature, on the very bytes read.
bool ImportChequeTemplates(const QString &Path, const QString &Name, QString &ResultText, int Id, bool Ask,
                           int *IdsUsed = nullptr, bool RequireSignature = false);

// ImportChequeTemplates with its own names, free ids and questions.
void InstallChequeTemplatePackage(const QString &Path);

// Store a package's ".fr3" as the PrintFiles row Id ("DP_<Id>", 210 or
// "CP_<Id>", 212); they show nothing themselves.
bool ImportDepositSlipTemplate(const QString &Path, const QString &Name, QString &ResultText, int Id,
                               bool RequireSignature = false);
bool ImportCashSlipTemplate(const QString &Path, const QString &Name, QString &ResultText, int Id,
                            bool RequireSignature = false);
