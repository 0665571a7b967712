#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

// Arithmetic of the average due date, exact on the stored ten-thousandths of the
// amounts. A product of an amount and a day count does not fit 64 bits, so it is
// carried in 128; SQL never sees it (SQLite would turn an overflowing product into
// an inexact REAL).
namespace ChequeAverage {

using Wide = __int128;

// Numerator / Denominator rounded to a whole number, ties to even.
Wide DivideRoundHalfEven(Wide Numerator, Wide Denominator);

// Price × DayNum, in ten-thousandths of a Rial.
Wide PriceFactor(qint64 PriceRaw, qint64 DayNum);
// Price × DayNum × rate / 100 / 30 in ten-thousandths, ties to even; the rate in
// hundredths of a percent.
Wide Profit(qint64 PriceRaw, qint64 DayNum, qint64 RateHundredths);

struct Row
{
    qint64 PriceRaw = 0;
    qint64 DayNum = 0;
};
// Σ(DayNum × Price) / ΣPrice as whole days, ties to even; 0 when the amounts add up to 0.
Wide AverageDays(const QList<Row> &Rows);

// The rate of the rate edit in hundredths of a percent: a number with at most two
// decimals ("," taken as grouping); nothing for any other text.
std::optional<qint64> RateHundredths(const QString &Text);

// An amount in ten-thousandths as a computed column holds it: the 64-bit count as
// CURRENCY columns hold it when it fits, else a Tarkeen::Db::WideAmount.
QVariant StoredAmount(Wide Raw);

// " راس : " + the days grouped by three + " روز " + " - " + "[" + the date + "]".
QString AverageLabel(qint64 Days, const QString &AverageDate);

}  // namespace ChequeAverage
