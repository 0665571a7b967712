#include "forms/ChequeAverage_Calc.h"

#include <limits>

#include "Utility/String_Utility_UNT.h"
#include "platform/db/Currency.h"

namespace ChequeAverage {

namespace {

Wide Abs(Wide v) { return v < 0 ? -v : v; }

// Q + R / Denominator rounded, ties to even, where Q is the quotient truncated toward
// zero and R the remainder, which has the sign of the whole value (or is 0).
Wide RoundQuotient(Wide Q, Wide R, Wide Denominator)
{
    const Wide twice = Abs(R) * 2;
    if (twice > Denominator || (twice == Denominator && Q % 2 != 0))
        Q += R < 0 ? -1 : 1;
    return Q;
}

}  // namespace

Wide DivideRoundHalfEven(Wide Numerator, Wide Denominator)
{
    if (Denominator < 0) {
        Numerator = -Numerator;
        Denominator = -Denominator;
    }
    return RoundQuotient(Numerator / Denominator, Numerator % Denominator, Denominator);
}

Wide PriceFactor(qint64 PriceRaw, qint64 DayNum)
{
    return Wide(PriceRaw) * DayNum;
}

Wide Profit(qint64 PriceRaw, qint64 DayNum, qint64 RateHundredths)
{
    // raw × days × (rate / 100) / 100 / 30. The product with the rate could pass 128
    // bits, so the factor is divided first and its remainder carried:
    // N × rate / D = (N / D) × rate + (N % D) × rate / D.
    constexpr Wide D = Wide(100) * 100 * 30;
    const Wide n = PriceFactor(PriceRaw, DayNum);
    const Wide whole = (n / D) * RateHundredths;
    const Wide rest = (n % D) * RateHundredths;
    // whole and rest have one sign, so their sum's quotient and remainder are these.
    return RoundQuotient(whole + rest / D, rest % D, D);
}

Wide AverageDays(const QList<Row> &Rows)
{
    Wide numerator = 0, denominator = 0;
    for (const Row &row : Rows) {
        numerator += PriceFactor(row.PriceRaw, row.DayNum);
        denominator += row.PriceRaw;
    }
    if (denominator == 0)
        return 0;
    return DivideRoundHalfEven(numerator, denominator);
}

std::optional<qint64> RateHundredths(const QString &Text)
{
    const std::optional<Tarkeen::Db::Currency> rate = Tarkeen::Db::Currency::Parse(Text);
    if (!rate || rate->Raw() % 100 != 0)
        return std::nullopt;
    return rate->Raw() / 100;
}

QVariant StoredAmount(Wide Raw)
{
    if (Raw >= std::numeric_limits<qint64>::min() && Raw <= std::numeric_limits<qint64>::max())
        return qint64(Raw);
    return QVariant::fromValue(Tarkeen::Db::WideAmount::FromRaw(Raw));
}

QString AverageLabel(qint64 Days, const QString &AverageDate)
{
    return QStringLiteral(" راس : ") + FormatThousands(QString::number(Days)) + QStringLiteral(" روز ") +
           QStringLiteral(" - ") + QLatin1Char('[') + AverageDate + QLatin1Char(']');
}

}  // namespace ChequeAverage
