#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

#include "platform/db/Currency.h"

class QDomElement;
class QWidget;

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

// Fills Info with the fields of a scanned text, without the names: twelve
// "#"-separated fields (a trailing "#" adds none), the date eight digits of a real
// Persian date, the amount a whole number of Rials above 0 of at most 15 digits.
// A malformed text raises EFenwaChequeError and leaves Info as it was; a text with
// no field at all leaves it too and answers false.
bool ReadFenwaChequeFields(const QString &Text, TFenwaChequeInfo &Info);
// Reads a scanned text as ReadFenwaChequeFields does, then the bank's and the
// payee's names with GetFenwaIndexTitle, one after the other. Done gets the
// cheque on this thread once both have answered: at once when the index file
// serves, after the download otherwise. It is not called when the user cancels a
// download or Form goes away meanwhile. A malformed text raises EFenwaChequeError
// before any lookup.
void ParseFenwaChequeString(const QString &Text, QWidget *Form, std::function<void(const TFenwaChequeInfo &)> Done);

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
// The title of Code in List, given to Done; when the file is missing, outdated, or
// lacks the list or the code, the index is downloaded once (DownloadFenwaIndex) and
// looked up again ("عدم شناسایی" when it still fails). A failed download gives Title
// as passed; a cancelled one ends the lookup without an answer.
void GetFenwaIndexTitle(const QString &List, const QString &Code, const QString &Title, QWidget *Form,
                        std::function<void(const QString &)> Done);
// Node's attribute Name, or Default when the node has none.
QVariant GetXmlAttributeDef(const QDomElement &Node, const QString &Name, const QVariant &Default);
// Fetches the index file as a job behind the wait window, over Form; a download
// that is no XML document with a root element, or is larger than
// FenwaIndexMaxBytes, never replaces the file in place. Each failure has its
// message box. Done(fetched) runs on this thread at the end, and not at all when the
// user closed the wait window or Form went away.
void DownloadFenwaIndex(QWidget *Form, std::function<void(bool)> Done);
constexpr qint64 FenwaIndexMaxBytes = 8 * 1024 * 1024;

// Whether the machine is online before a download: IsInternetConnected unless a
// test puts its own answer in place. Asked inside the download's background job.
std::function<bool()> &FenwaInternetCheck();
