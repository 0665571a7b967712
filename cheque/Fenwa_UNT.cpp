/*
 * Turns the text of a scanned cheque into a TFenwaChequeInfo. ParseFenwaChequeString first has the
 * fields checked and split, then looks up the bank's name and after it the payee's in a local XML
 * index. A lookup that a newer index may cure starts a download behind the wait window and then
 * reads the file again. Results therefore travel through Done callbacks, which may run before the
 * call returns or much later. The index is read from disk at each lookup, so a replaced file
 * counts at once.
 */
#include "cheque/Fenwa_UNT.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <cstdio>
#include <memory>

#include "Utility/Application_Info_UNT.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/UtilityClasses_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "cheque/Fenwa_Texts.h"
#include "controls/SmartFaDate_NRL_UNT.h"

using namespace FenwaTexts;

namespace {

// ReadFenwaChequeFields reads the fields by fixed positions 0 to 11, so this number and those
// positions change together.
constexpr int kFieldCount = 12;
// The amount edit holds at most 15 digits (19 characters with separators).
constexpr int kMaxAmountDigits = 15;

// FindFenwaIndexTitle answers NoRoot with the word ERROR and Malformed with EXCEPTION; FetchIndex
// accepts Document alone.
enum class TIndexShape { Document, NoRoot, Malformed };

// Qt refuses a document without an element just as it refuses broken XML; a file
// that holds no element at all is told apart as one without a root.
TIndexShape ReadIndexDocument(const QByteArray &Bytes, QDomDocument &Document)
{
    if (Document.setContent(Bytes))
        return Document.documentElement().isNull() ? TIndexShape::NoRoot : TIndexShape::Document;
    // The second pass only asks whether an element ever starts. Empty bytes end prematurely
    // without one and give NoRoot, while "<a><b></a>" reaches the start of a and gives Malformed.
    QXmlStreamReader reader(Bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return TIndexShape::Malformed;
    }
    return reader.error() == QXmlStreamReader::NoError || reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
               ? TIndexShape::NoRoot
               : TIndexShape::Malformed;
}

// The words after which a new index file may help.
bool DownloadMayCure(const QString &Result)
{
    // ERROR and EXCEPTION are not in this list, so they go back to the caller without a download.
    return Result == FenwaStatus::FileNotFound || Result == FenwaStatus::Version || Result == FenwaStatus::NotFound ||
           Result == FenwaStatus::Invalid;
}

// Downloads the index beside the file and moves it into place only when it is a
// bounded XML document with a root element.
bool FetchIndex(const QString &Target, QString *Error)
{
    const QString folder = QFileInfo(Target).absolutePath();
    // The temporary file lies in the target's own folder, because a rename cannot cross file
    // systems. On each early return below its destructor deletes it.
    QTemporaryFile part(folder + QStringLiteral("/Index.XXXXXX.part"));
    if (!part.open())
        return false;
    // Closing keeps the file on disk under its reserved name, which the download then writes to.
    part.close();
    if (!DownloadFile(FenwaIndexAddress(), part.fileName(), Error, FenwaIndexMaxBytes))
        return false;
    QFile file(part.fileName());
    // The size is tested before readAll brings the whole file into memory.
    if (file.size() > FenwaIndexMaxBytes || !file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    const bool usable = ReadIndexDocument(file.readAll(), document) == TIndexShape::Document;
    file.close();
    if (!usable)
        return false;
    // rename replaces the old file in one step.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(Target).constData()) != 0)
        return false;
    // The file now bears the target's name, so there is nothing left for the destructor to remove
    // under the temporary one.
    part.setAutoRemove(false);
    return true;
}

}  // namespace

// Returns a reference so that a caller can assign another check. DownloadFenwaIndex copies it
// before the job starts; a later assignment does not touch a running download.
std::function<bool()> &FenwaInternetCheck()
{
    static std::function<bool()> check = [] { return IsInternetConnected(); };
    return check;
}

QString FenwaIndexFileName()
{
    return GetDataPath() + QStringLiteral("Fenwa/Index.xml");
}

QString FenwaIndexAddress()
{
    return TGlobalResources::Nirel_URL() + QStringLiteral("/Downloads/Fenwa/Index.xml");
}

bool IsFenwaNameIdentified(const QString &Name)
{
    const QString name = Name.trimmed();
    if (name.isEmpty() || name == Unidentified)
        return false;
    // The comparison is exact and case-sensitive, on the trimmed name. A new status word has to be
    // added here as well, or it would pass as a name.
    for (const QString &word : {FenwaStatus::FileNotFound, FenwaStatus::Error, FenwaStatus::Version,
                                FenwaStatus::Invalid, FenwaStatus::NotFound, FenwaStatus::Exception})
        if (name == word)
            return false;
    return true;
}

// An attribute that is present but empty gives an empty text, not Default.
QVariant GetXmlAttributeDef(const QDomElement &Node, const QString &Name, const QVariant &Default)
{
    return Node.hasAttribute(Name) ? QVariant(Node.attribute(Name)) : Default;
}

// Title ends up as the entry's title or a status word; standard exceptions are logged and become
// EXCEPTION, so callers need only look at Title.
void FindFenwaIndexTitle(const QString &List, const QString &Code, QString &Title)
{
    Title.clear();
    try {
        const QString fileName = FenwaIndexFileName();
        if (!QFileInfo::exists(fileName)) {
            Title = FenwaStatus::FileNotFound;
            return;
        }
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            Title = FenwaStatus::Exception;
            return;
        }
        QDomDocument document;
        switch (ReadIndexDocument(file.readAll(), document)) {
        case TIndexShape::NoRoot:
            Title = FenwaStatus::Error;
            return;
        case TIndexShape::Malformed:
            Title = FenwaStatus::Exception;
            return;
        case TIndexShape::Document:
            break;
        }
        const QDomElement root = document.documentElement();
        const QString version = GetXmlAttributeDef(root, QStringLiteral("ver"), QStringLiteral("1.0")).toString();
        // Versions are compared as plain text.
        if (QString::compare(version, GetAppVersion(false), Qt::CaseSensitive) > 0) {
            Title = FenwaStatus::Version;
            return;
        }
        // The list is a direct child of the root whose element name equals List, such as TBankName
        // or TToName.
        const QDomElement list = root.firstChildElement(List);
        if (list.isNull()) {
            Title = FenwaStatus::Invalid;
            return;
        }
        for (QDomElement entry = list.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
            // The first entry with exactly this code wins. An entry without a Title gives an empty
            // text, which is no status word and so starts no download.
            if (GetXmlAttributeDef(entry, QStringLiteral("Code"), QString()).toString() == Code) {
                Title = GetXmlAttributeDef(entry, QStringLiteral("Title"), QString()).toString();
                return;
            }
        }
        Title = FenwaStatus::NotFound;
    } catch (const std::exception &e) {
        WriteLog(QStringLiteral("FindFenwaIndexTitle -- ") + QString::fromUtf8(e.what()));
        Title = FenwaStatus::Exception;
    }
}

// Title serves only as the answer after a failed download. The second lookup does not lead to
// another download, so a code that stays unknown cannot loop.
void GetFenwaIndexTitle(const QString &List, const QString &Code, const QString &Title, QWidget *Form,
                        std::function<void(const QString &)> Done)
{
    QString result;
    FindFenwaIndexTitle(List, Code, result);
    if (!DownloadMayCure(result)) {
        Done(result);
        return;
    }
    DownloadFenwaIndex(Form, [List, Code, Title, Done](bool Fetched) {
        if (!Fetched) {
            Done(Title);
            return;
        }
        QString again;
        FindFenwaIndexTitle(List, Code, again);
        // Only the words a download might have cured become Unidentified; ERROR and EXCEPTION pass
        // through as they are, and IsFenwaNameIdentified refuses them too.
        Done(DownloadMayCure(again) ? Unidentified : again);
    });
}

void DownloadFenwaIndex(QWidget *Form, std::function<void(bool)> Done)
{
    const QString target = FenwaIndexFileName();
    // The folder must exist before the job runs, since FetchIndex creates its temporary file
    // there.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The connection check and the download run behind the wait window; closing
    // it cancels both and leaves the index file as it was.
    struct Outcome {
        bool offline = false;
        bool fetched = false;
        QString error;
    };
    // Both closures share this object: the job writes it, and the closing step reads it after the
    // job has ended. Shared ownership keeps it alive after this function returns.
    auto outcome = std::make_shared<Outcome>();
    const std::function<bool()> check = FenwaInternetCheck();
    const auto work = [outcome, check, target](Tarkeen::Jobs::TJobControl &) {
        // An empty check function counts as offline.
        if (!check || !check()) {
            outcome->offline = true;
            return;
        }
        outcome->fetched = FetchIndex(target, &outcome->error);
    };
    const auto ended = [outcome, Done](const Tarkeen::Jobs::TJobOutcome &Ended) {
        // The user stopped the scan: nothing more happens.
        if (Ended.Cancelled)
            return;
        if (outcome->offline) {
            ShowMessageOK(NoInternetInstruction, NoInternetContent, mkWarning);
            Done(false);
            return;
        }
        if (outcome->fetched) {
            Done(true);
            return;
        }
        // The job's own error goes first as the detail; without one, the text left by FetchIndex
        // is shown.
        ShowMessageOK(DownloadErrorInstruction, DownloadErrorContent + QLatin1Char('\n') + FenwaIndexAddress(), mkError,
                      Ended.Error.isEmpty() ? outcome->error : Ended.Error);
        Done(false);
    };
    // Another step holds the wait window: the index stays as it is.
    if (!RunBehindWaitWindow(DownloadWait, Form, work, ended))
        Done(false);
}

// Checks the field count, then the date, then the amount, and throws at the first that fails. The
// values gather in a local record that is copied to Info as the last step, which is why a failure
// leaves Info untouched.
bool ReadFenwaChequeFields(const QString &Text, TFenwaChequeInfo &Info)
{
    const TCustomParam param(Text, QStringLiteral("#"));
    if (param.Count() == 0)
        return false;
    if (!Text.contains(QLatin1Char('#')) || param.Count() != kFieldCount)
        throw EFenwaChequeError("a scanned cheque holds twelve fields separated by #");
    QStringList fields;
    for (int i = 0; i < kFieldCount; ++i)
        fields << param.GetData(i).AsString();

    static const QRegularExpression dateDigits(QStringLiteral("^[0-9]{8}$"));
    const QString &date = fields.at(2);
    // For "14030115" the parts are "1403", "01" and "15", giving "1403/01/15". Normalizing must
    // return that same text, or the date is refused.
    const QString slashed = date.left(4) + QLatin1Char('/') + date.mid(4, 2) + QLatin1Char('/') + date.mid(6, 2);
    // A year with a leading zero would be stored unlike every other date of the program.
    QString normalized;
    // The digit pattern has to come first: it stops the test before toInt would turn other
    // characters into 0.
    if (!dateDigits.match(date).hasMatch() ||
        !TFaDate::IsValidPersianDate(date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt()) ||
        !TryNormalizePersianDate(slashed, normalized) || normalized != slashed)
        throw EFenwaChequeError("the date of a scanned cheque is eight digits of a real day");
    static const QRegularExpression amountDigits(QStringLiteral("^[0-9]{1,%1}$").arg(kMaxAmountDigits));
    const QString &amount = fields.at(3);
    // Past the amount's range the digits would wrap: such an amount is malformed too.
    const std::optional<Tarkeen::Db::Currency> price = Tarkeen::Db::Currency::Parse(amount);
    // The pattern refuses signs, separators and decimals, and the last test refuses zero, so
    // "1500000" passes while "0", "-5" and "1,500" do not.
    if (!amountDigits.match(amount).hasMatch() || !price || price->Raw() <= 0)
        throw EFenwaChequeError("the amount of a scanned cheque is a whole number of Rials above 0");

    // BankName, ToName and FullName stay empty here; the first two are filled by the lookups in
    // ParseFenwaChequeString.
    TFenwaChequeInfo info;
    info.BankCode = fields.at(0);
    info.Serial = fields.at(1);
    info.Date = slashed;
    info.Price = *price;
    info.ToNameCode = fields.at(4);
    info.BankBranch = fields.at(5);
    info.PreSerial = fields.at(6);
    info.BankAccount = fields.at(7);
    info.NationalCode = fields.at(8);
    info.AgentCode = fields.at(9);
    info.ReceptionNo = fields.at(10);
    info.ControlNo = fields.at(11);
    Info = info;
    return true;
}

// The callbacks share the record, so it outlives this call while a download runs. The payee's
// lookup starts inside the bank's answer; if that answer never comes, the payee is not looked up
// and Done is not called.
void ParseFenwaChequeString(const QString &Text, QWidget *Form, std::function<void(const TFenwaChequeInfo &)> Done)
{
    auto info = std::make_shared<TFenwaChequeInfo>();
    if (!ReadFenwaChequeFields(Text, *info)) {
        // A text with no field still reaches Done, with a blank cheque; TFenwaScanner::Enter
        // refuses it for its empty payee.
        Done(*info);
        return;
    }
    // The bank first, then the payee, each with its own download when needed.
    // Form outlives both: a download's end never reaches a form that went.
    GetFenwaIndexTitle(QStringLiteral("TBankName"), info->BankCode, info->BankName, Form,
                       [info, Form, Done](const QString &BankName) {
                           info->BankName = BankName;
                           GetFenwaIndexTitle(QStringLiteral("TToName"), info->ToNameCode, info->ToName, Form,
                                              [info, Done](const QString &ToName) {
                                                  info->ToName = ToName;
                                                  Done(*info);
                                              });
                       });
}
