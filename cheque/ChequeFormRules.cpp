/*
 * Decides what the cheque form does with its input, without touching a widget. ReadChequeParam
 * unpacks the opening parameter, ReceiptPrintItems packs a cheque for the voucher, and the
 * functions between and after them derive amounts, option states, Arabic dates and copied words
 * from plain values. Most depend on their arguments alone. The exceptions are ArabicDateWords,
 * which changes the date names shared by the process, and AskChequeConfirmations, which asks the
 * user and updates SettingOption and the saved settings.
 */
#include "cheque/ChequeFormRules.h"

#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/UtilityClasses_UNT.h"
#include "controls/EditRules.h"
#include "controls/ProcessDateNames.h"

namespace {

QString Item(const TCustomParam &Param, int Index)
{
    // A missing item reads as empty text, so a short parameter needs no check at each index.
    return Param.HasElement(Index) ? Param.GetData(Index).AsString() : QString();
}

// The amount of item 3: a plain decimal number the amount edit can show whole.
std::optional<qint64> AmountItem(const QString &Text)
{
    // A missing or empty amount is 0, not a bad one.
    if (Text.isEmpty())
        return qint64(0);
    try {
        const qint64 value = TCustomParamValue(Text).AsCurrency();
        // The limit is compared in whole units, so a fraction on top of kMaxAmount still passes.
        // Dividing the value also avoids multiplying the limit, which could overflow.
        if (value < 0 || value / 10000 > qint64(kMaxAmount))
            return std::nullopt;
        return value;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString OrBlank(const QString &Text)
{
    return Text.isEmpty() ? QStringLiteral(" ") : Text;
}

}  // namespace

QString VoucherFractionText()
{
    return QStringLiteral("مبلغ چک اعشار دارد؛ رسید چک فقط مبلغ بدون اعشار را به عدد و حروف چاپ می کند.");
}

TChequeParam ReadChequeParam(const TCustomParam &Param)
{
    TChequeParam p;
    const int count = Param.Count();
    if (count < 1)
        return p;
    p.OpenMode = Item(Param, 0) == QLatin1String("1") ? tomGroup : tomNormal;
    // Each group is read as soon as its first item can be there. With seven items HasBank is set
    // and BankName filled, while branch, account and purpose come out empty.
    if (count > 1) {
        p.HasCheque = true;
        try {
            p.IsRegister = Param.HasElement(1) && Param.GetData(1).AsBoolean();
        } catch (const std::exception &) {
            p.IsRegister = false;  // a flag the form only passes on
        }
        p.Date = Item(Param, 2);
        const QString amount = Item(Param, 3);
        p.Amount = AmountItem(amount);
        // The rejected text is kept as it came: for "abc" Amount stays unset and BadAmount is
        // "abc".
        if (!p.Amount)
            p.BadAmount = amount;
        p.RecordPayee = Item(Param, 4);
        p.Payee = Item(Param, 5);
    }
    if (count > 6) {
        p.HasBank = true;
        p.BankName = Item(Param, 6);
        p.BankBranch = Item(Param, 7);
        p.BankAccount = Item(Param, 8);
        p.Purpose = Item(Param, 9);
    }
    if (count > 10) {
        p.HasSerial = true;
        p.Serial = Item(Param, 10);
    }
    // An item that is present but empty still sets TemplateId, to an empty text; only a shorter
    // parameter leaves it unset.
    if (count > 11)
        p.TemplateId = Item(Param, 11);
    return p;
}

QStringList ReceiptPrintItems(const TReceiptHandOver &Cheque)
{
    return {QStringLiteral("0"),
            Cheque.Date,
            Cheque.WithoutDate ? QStringLiteral("-1") : QStringLiteral("0"),
            Cheque.Amount,
            OrBlank(Cheque.BankName),
            OrBlank(Cheque.BankBranch),
            OrBlank(Cheque.BankAccount),
            OrBlank(Cheque.Purpose),
            OrBlank(Cheque.Payee),
            OrBlank(Cheque.Serial)};
}

bool AmountTakesToman(const QString &AmountText)
{
    // The call below goes to the overload that takes a Currency, not back to this function. Text
    // that yields no amount answers false.
    const std::optional<Tarkeen::Db::Currency> amount = AmountOfText(AmountText);
    return amount && AmountTakesToman(*amount);
}

QString PlainAmount(qint64 TenThousandths)
{
    const bool negative = TenThousandths < 0;
    // Negating the smallest qint64 would overflow, so 1 is added before the negation and again
    // after it, in unsigned arithmetic.
    const quint64 magnitude = negative ? quint64(-(TenThousandths + 1)) + 1 : quint64(TenThousandths);
    QString text = QString::number(magnitude / 10000);
    if (const quint64 fraction = magnitude % 10000) {
        // The fraction is padded to four digits before its trailing zeros go: 10500 gives 1 and
        // 500, then "0500", "05" and finally "1.05". Without the padding it would read "1.5". The
        // loop ends because a fraction other than 0 has a digit other than 0.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

TOptionStates OptionStates(const TOptionInputs &In)
{
    // WithoutDate switches off DayName, DateWithoutSeparator, DateEdit and DueDateButton whatever
    // is visible. Toman, PrintFor and DueDateButton also need the Persian tab.
    const bool persian = In.Language == ChequeLanguage::Persian;
    TOptionStates s;
    s.FillCombo = In.AutoFill;
    s.DayName = In.VisibleAlphabeticDate && !In.WithoutDate;
    s.Toman = In.VisibleAlphabeticPrice && persian;
    s.DateWithoutSeparator = In.VisibleDate && !In.WithoutDate;
    s.NegativePrice = In.VisiblePrice;
    s.NegativePerferazh = In.VisiblePerferazh;
    s.PrintFor = In.VisibleToName && persian;
    s.DateEdit = !In.WithoutDate;
    s.DueDateButton = persian && !In.WithoutDate;
    return s;
}

QStringList ArabicLongDayNames()
{
    return {QStringLiteral("الأحد"),    QStringLiteral("الإثنین"), QStringLiteral("الثُلاثاء"), QStringLiteral("الأربعاء"),
            QStringLiteral("الخمیس"), QStringLiteral("الجمعة"),  QStringLiteral("السّبت")};
}

QStringList ArabicLongMonthNames()
{
    return {QStringLiteral("ینایر"),  QStringLiteral("فبرایر"),   QStringLiteral("مارس"),   QStringLiteral("آبریل"),
            QStringLiteral("مایس"),   QStringLiteral("یونیو"),    QStringLiteral("یولیو"),  QStringLiteral("آغُسطُس"),
            QStringLiteral("سبتمبر"), QStringLiteral("اکتوبر"), QStringLiteral("نوفمبر"), QStringLiteral("دیسمبر")};
}

QString ArabicDateWords(const QDate &Date, bool WithWeekday)
{
    TProcessDateNames &names = TProcessDateNames::Instance();
    // The names are set before the date is checked, so a call with an invalid date returns empty
    // text but still leaves the Arabic names in place.
    names.SetLongDayNames(ArabicLongDayNames());
    names.SetLongMonthNames(ArabicLongMonthNames());
    if (!Date.isValid())
        return {};
    return names.FormatGregorian(Date, WithWeekday ? QStringLiteral("dddd dd mmmm yyyy") : QStringLiteral("dd mmmm yyyy"));
}

bool CopyItemShown(TCopyItem Item, const TCopyTexts &In)
{
    const bool persian = In.Language == ChequeLanguage::Persian;
    switch (Item) {
    case TCopyItem::Rial:
        return persian;
    case TCopyItem::Toman:
    case TCopyItem::RialToman:
        // The Toman items need the tab, the option and an amount that can be written in Toman, all
        // at once.
        return persian && In.TomanOption && AmountTakesToman(In.AmountText);
    case TCopyItem::English:
        return In.Language == ChequeLanguage::English;
    case TCopyItem::Arabic:
        return In.Language == ChequeLanguage::Arabic;
    }
    return false;
}

QString CopyItemText(TCopyItem Item, const TCopyTexts &In)
{
    using namespace ChequeFormTexts;
    // The tests of CopyItemShown are not repeated here, so the text is built even for an item the
    // menu would hide. The Toman words come from WholeAmount, while the Rial words are those
    // already on screen.
    switch (Item) {
    case TCopyItem::Rial:
        return In.Words + Rial;
    case TCopyItem::Toman:
        return TomanWords(Tarkeen::Db::Currency::FromInt(In.WholeAmount)) + Toman;
    case TCopyItem::RialToman:
        return In.Words + Rial + Equals + TomanWords(Tarkeen::Db::Currency::FromInt(In.WholeAmount)) + Toman;
    case TCopyItem::English:
    case TCopyItem::Arabic:
        return In.Words;
    }
    return {};
}

bool AskChequeConfirmations(bool &DateAsked, bool &TemplateAsked)
{
    // Asked refers to the caller's own flag, so setting it through the const loop variable below
    // still reaches the caller.
    const struct {
        int Code;
        bool &Asked;
        bool (*Ask)(bool &);
    } questions[] = {{1, DateAsked, AskConfirmChequeDate}, {3, TemplateAsked, AskConfirmTemplate}};
    for (const auto &q : questions) {
        if (SettingOption.MessageOption.Has(q.Code) || q.Asked)
            continue;
        bool dontAsk = false;
        const bool yes = q.Ask(dontAsk);
        // This is stored before the answer is looked at. A No with the box ticked stops this
        // print, but the next call skips the question.
        SaveSettingBool(6, q.Code, dontAsk);
        if (dontAsk)
            SettingOption.MessageOption.Include(q.Code);
        else
            SettingOption.MessageOption.Exclude(q.Code);
        // A No leaves its own flag unset and earlier ones set. After Yes to the date and No to the
        // template, the next call asks only about the template, unless its box was ticked.
        if (!yes)
            return false;
        q.Asked = true;
    }
    return true;
}
