#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

#include "platform/db/Currency.h"

class QDomElement;

// The cheques of the client firm Fenwa carry a code that a bar-code scanner types
// as twelve fields separated by "#". The bank and the payee come as codes; the
// firm's index file Fenwa/Index.xml under the data root turns them into names and
// is downloaded from the maker's web site when a code is not found in it.

// One scanned cheque.
struct TFenwaChequeInfo
{
    QString BankCode;
    QString BankName;
    QString BankBranch;
    QString BankAccount;
    QString Serial;
    QString PreSerial;
    QString Date;  // "yyyy/mm/dd", Persian calendar
    Tarkeen::Db::Currency Price;
    QString ToNameCode;
    QString ToName;
    QString NationalCode;
    QString FullName;  // not filled by the parser
    QString AgentCode;
    QString ReceptionNo;
    QString ControlNo;
};

// A scanned text that is not a cheque of the firm's standard.
class EFenwaChequeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Fills Info from a scanned text: twelve "#"-separated fields (a trailing "#" adds
// none), the date eight digits of a real Persian date, the amount a whole number of
// Rials above 0 of at most 15 digits. The bank and payee names are looked up with
// GetFenwaIndexTitle (which may download the index). A malformed text raises
// EFenwaChequeError before any lookup and leaves Info as it was.
void ParseFenwaChequeString(const QString &Text, TFenwaChequeInfo &Info);

// The status words a lookup gives in place of a title.
namespace FenwaStatus {
inline const QString FileNotFound = QStringLiteral("FILE_NOT_FOUND");
inline const QString Error = QStringLiteral("ERROR");
inline const QString Version = QStringLiteral("VERSION");
inline const QString Invalid = QStringLiteral("INVALID");
inline const QString NotFound = QStringLiteral("NOT_FOUND");
inline const QString Exception = QStringLiteral("EXCEPTION");
}  // namespace FenwaStatus

// True when Name is a real name: not empty, no status word and not "unidentified".
bool IsFenwaNameIdentified(const QString &Name);

// The index file (Fenwa/Index.xml under the data root) and the address it is
// downloaded from (the maker's address + "/Downloads/Fenwa/Index.xml").
QString FenwaIndexFileName();
QString FenwaIndexAddress();

// One lookup of Code in the list List of the index file as it is: Title is the
// entry's title or a status word.
void FindFenwaIndexTitle(const QString &List, const QString &Code, QString &Title);
// The title of Code in List; when the file is missing, outdated, or lacks the list
// or the code, the index is downloaded once and looked up again ("عدم شناسایی" when
// it still fails). A failed download leaves Title as it was passed.
void GetFenwaIndexTitle(const QString &List, const QString &Code, QString &Title);
// Node's attribute Name, or Default when the node has none.
QVariant GetXmlAttributeDef(const QDomElement &Node, const QString &Name, const QVariant &Default);
// Fetches the index file behind the wait window; a download that is no XML document
// with a root element, or is larger than FenwaIndexMaxBytes, never replaces the file
// in place. Each failure has its message box.
bool DownloadFenwaIndex();
constexpr qint64 FenwaIndexMaxBytes = 8 * 1024 * 1024;

// Whether the machine is online before a download: IsInternetConnected unless a
// test puts its own answer in place. Asked inside the download's background job.
std::function<bool()> &FenwaInternetCheck();
// How a lookup that missed fetches the index anew: DownloadFenwaIndex (behind the
// wait window) unless a harness without windows puts its own in place.
std::function<bool()> &FenwaIndexDownload();
