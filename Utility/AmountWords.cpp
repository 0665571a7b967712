/*
 * Turns a fixed-point amount into Persian, English or Arabic words, and the text of an edit back
 * into an amount. The Persian path works on the amount's decimal text and raw integer, while the
 * English and Arabic paths pass a double to the number spellers.
 */
#include "Utility/AmountWords.h"

#include "Utility/AR_NumToWords_UNT.h"
#include "Utility/EN_NumToWords_UNT.h"
#include "Utility/UConvert.h"
#include "controls/EditRules.h"

using Tarkeen::Db::Currency;

namespace {

// Raw value of ten Rials, which make one Toman.
constexpr qint64 kRawPerToman = 10 * Currency::Scale;

}  // namespace

bool AmountTakesToman(Currency Amount)
{
    // One remainder rejects both a fraction of a Rial and a last digit other than 0.
    return Amount.Raw() != 0 && Amount.Raw() % kRawPerToman == 0;
}

QString TomanWords(Currency Amount)
{
    return NumberToWords(QString::number(Amount.Raw() / kRawPerToman));
}

QString PersianAmountWords(Currency Amount, TAmountUnit Unit)
{
    using namespace AmountWordsTexts;
    QString words = NumberToWords(Amount.ToString()) + Rial;
    if (Unit == TAmountUnit::RialToman)
        words += Equals + TomanWords(Amount) + Toman;
    return words;
}

QString EnglishAmountWords(Currency Amount, const QString &UnitName, const QString &HundredthName)
{
    return NumToWordsEN(false, UnitName, HundredthName, Amount.ToDouble(), true);
}

QString ArabicAmountWords(Currency Amount, const QString &UnitName, const QString &HundredthName)
{
    return NumToWordsAR(false, UnitName, HundredthName, Amount.ToDouble());
}

std::optional<Currency> AmountOfText(const QString &Text)
{
    return Currency::Parse(NormalizeDigits(Text));
}
