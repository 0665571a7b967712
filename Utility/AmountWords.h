#pragma once

#include <QString>

#include <optional>

#include "platform/db/Currency.h"

// The amount in words as every printed document writes it: the cheque, the
// cheque vouchers, the promissory note and the payment orders. Persian names
// its unit, Rials alone or Rials with their Toman equivalent; English and
// Arabic name the units the user gives.

namespace AmountWordsTexts {
inline const QString Rial = QStringLiteral(" ريال");
inline const QString Equals = QStringLiteral(" معادل ");
inline const QString Toman = QStringLiteral(" تومان ");
}  // namespace AmountWordsTexts

enum class TAmountUnit { Rial, RialToman };

// Whether the amount can be written in Toman: a whole number of Rials, not zero,
// whose last digit is 0.
bool AmountTakesToman(Tarkeen::Db::Currency Amount);

// The Persian words of the Toman equivalent: a tenth of the whole Rials, the
// fraction and the last digit dropped (15 Rials read as one Toman).
QString TomanWords(Tarkeen::Db::Currency Amount);

// «words ريال», or with the Toman equivalent «words ريال معادل words تومان ».
// The Rials are rounded half to even. The equivalent is written for any amount:
// the forms that must warn ask AmountTakesToman first.
QString PersianAmountWords(Tarkeen::Db::Currency Amount, TAmountUnit Unit);

// The English words as a currency, "One thousand Dollars and fifty Cents".
QString EnglishAmountWords(Tarkeen::Db::Currency Amount, const QString &UnitName, const QString &HundredthName);
// The Arabic words without the «only» frame.
QString ArabicAmountWords(Tarkeen::Db::Currency Amount, const QString &UnitName, const QString &HundredthName);

// The amount an edit shows ("1,234,560", Persian digits too); nothing when the
// text is empty or no amount.
std::optional<Tarkeen::Db::Currency> AmountOfText(const QString &Text);
