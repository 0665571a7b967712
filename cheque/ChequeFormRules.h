#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

#include "Utility/AmountWords.h"
#include "Utility/Enum_Type_UNT.h"
#include "cheque/ChequeLayout.h"

class TCustomParam;

// The rules of the cheque form that need no widget: what its parameter items
// say, what the voucher receives, when the Toman equivalent applies, which
// options are enabled, and the words the form shows or copies.

// What the cheque form's parameter carries. Items that are not there stay unset.
struct TChequeParam
{
    TTarkeenOpenMode OpenMode = tomNormal;
    bool HasCheque = false;           // more than one item: items 1 to 5 were read
    bool IsRegister = false;          // item 1
    QString Date;                     // item 2, empty for today
    std::optional<qint64> Amount;     // item 3 in ten-thousandths, when it is an amount
    QString BadAmount;                // item 3 when it is no amount the form can show
    QString RecordPayee;              // item 4
    QString Payee;                    // item 5
    bool HasBank = false;             // more than six items: items 6 to 9 were read
    QString BankName, BankBranch, BankAccount, Purpose;
    bool HasSerial = false;           // more than ten items
    QString Serial;
    std::optional<QString> TemplateId;  // item 11, loaded as if typed
};

// Reads the items of the cheque form's parameter (a ";" text or a list). Item 0 is
// the open mode, 1 opening a batch and anything else one cheque.
TChequeParam ReadChequeParam(const TCustomParam &Param);

// The cheque that goes to the voucher form.
struct TReceiptHandOver
{
    QString Date;          // the Persian tab's date text, or the date edit's solar value
    bool WithoutDate = false;
    QString Amount;        // plain decimal number
    QString BankName, BankBranch, BankAccount;
    QString Purpose, Payee, Serial;
};

// The voucher form's ten items: kind 0, date, "-1"/"0" for without date, amount,
// bank, branch, account, purpose, payee, serial; an empty text among the last six
// goes as one blank.
QStringList ReceiptPrintItems(const TReceiptHandOver &Cheque);
// Why an amount with a fraction does not go to the voucher, which prints whole Rials.
QString VoucherFractionText();

// Whether the amount text as shown ("12,340") can be written in Toman.
bool AmountTakesToman(const QString &AmountText);

// A plain decimal text of an amount in ten-thousandths ("1234560", "12.5").
QString PlainAmount(qint64 TenThousandths);

// The options whose use depends on other options and on the language tab.
struct TOptionInputs
{
    ChequeLanguage Language = ChequeLanguage::Persian;
    bool AutoFill = false;
    bool VisibleDate = false, VisibleAlphabeticDate = false;
    bool VisiblePrice = false, VisibleAlphabeticPrice = false;
    bool VisiblePerferazh = false, VisibleToName = false;
    bool WithoutDate = false;
};
struct TOptionStates
{
    bool FillCombo = false;          // the fill characters' drop-down
    bool DayName = false;
    bool Toman = false;
    bool DateWithoutSeparator = false;
    bool NegativePrice = false;
    bool NegativePerferazh = false;
    bool PrintFor = false;
    bool DateEdit = false;           // the date edit and the two date-printing boxes
    bool DueDateButton = false;      // shown
    bool operator==(const TOptionStates &) const = default;
};
TOptionStates OptionStates(const TOptionInputs &In);

// The Arabic long weekday names (Sunday first) and month names (January first).
QStringList ArabicLongDayNames();
QStringList ArabicLongMonthNames();
// A Gregorian date in Arabic words: the Arabic names go into the process's date
// names first, as every later long-name formatting then sees them.
QString ArabicDateWords(const QDate &Date, bool WithWeekday);

// What the copy menu of the amount in words offers and copies.
enum class TCopyItem { Rial, Toman, RialToman, English, Arabic };
struct TCopyTexts
{
    ChequeLanguage Language = ChequeLanguage::Persian;
    bool TomanOption = false;
    QString AmountText;      // as the amount edit shows it
    QString Words;           // the words on screen without the unit
    qint64 WholeAmount = 0;
};
bool CopyItemShown(TCopyItem Item, const TCopyTexts &In);
QString CopyItemText(TCopyItem Item, const TCopyTexts &In);

// The date and template questions before a cheque prints, each unless its message
// option says not to ask or it was asked already (its flag, set once answered Yes);
// a box's "do not ask again" is saved whatever the answer. False on a No.
bool AskChequeConfirmations(bool &DateAsked, bool &TemplateAsked);

// The standard texts of the cheque form.
namespace ChequeFormTexts {
inline const QString Title = QStringLiteral("چاپ چک");
inline const QString BatchTitle = QStringLiteral("چاپ چک دسته ای");
inline const QString &Rial = AmountWordsTexts::Rial;
inline const QString &Toman = AmountWordsTexts::Toman;
inline const QString &Equals = AmountWordsTexts::Equals;
inline const QString TemplateWord = QStringLiteral("نوع قالب چک");
inline const QString NoSuchTemplate = QStringLiteral("چنين قالبي");
inline const QString PayeeWord = QStringLiteral("در وجه");
inline const QString PurposeWord = QStringLiteral("بابت");
inline const QString AmountWord = QStringLiteral("مبلغ چک");
}  // namespace ChequeFormTexts
