#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <limits>
#include <optional>

namespace Tarkeen::Db {

// Fixed-point money value with four decimals, held as a 64-bit count of
// ten-thousandths; stored in the database as that INTEGER, in columns declared
// CURRENCY.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency FromInt(qint64 units) { return FromRaw(units * Scale); }
    // The largest whole amount an amount holds: 922,337,203,685,477.
    static constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max() / Scale;
    // Rounds half away from zero to four decimals.
    static Currency FromDouble(double value);
    // The one way from a number to an amount: rounded half away from zero to four
    // decimals; nothing when it is not finite or lies past the amount's range, so
    // a too-large value is refused, never wrapped.
    static std::optional<Currency> FromNumber(long double value);
    // Parses "-1234.5678" (digits, one optional "." and sign; "," taken as a
    // thousands separator); nothing when the text is not such a number or has
    // more than four decimals.
    static std::optional<Currency> Parse(const QString &text);

    constexpr qint64 Raw() const { return m_raw; }
    double ToDouble() const { return double(m_raw) / Scale; }
    // Shortest exact text with "." as decimal separator: "12", "12.5", "-0.0001".
    QString ToString() const;
    // As amounts are shown: thousands grouped with ",", "." before up to four
    // decimals, never an exponent: "12,500", "-1,234.5".
    QString ToDisplayString() const;

    // Lets an amount be passed wherever a query or statement takes a value;
    // it is bound as its ten-thousandths, as CURRENCY columns hold it. A
    // double given for such a column would be stored as it is.
    operator QVariant() const;

    constexpr Currency operator+(Currency o) const { return FromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return FromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return FromRaw(-m_raw); }
    constexpr Currency operator*(qint64 n) const { return FromRaw(m_raw * n); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    qint64 m_raw = 0;
};

// An amount past Currency's range, still exact in ten-thousandths: a product of
// amounts and counts, or a sum of such products. Values that fit are Currency.
class WideAmount
{
public:
    constexpr WideAmount() = default;
    static constexpr WideAmount FromRaw(__int128 raw) { WideAmount w; w.m_raw = raw; return w; }
    constexpr __int128 Raw() const { return m_raw; }
    // A Currency when the value fits its 64 bits, else a WideAmount.
    static QVariant Variant(__int128 raw);
    // "12,500", "-1,234.5" as Currency::ToDisplayString writes amounts.
    QString ToDisplayString() const;
    constexpr auto operator<=>(const WideAmount &) const = default;

private:
    __int128 m_raw = 0;
};

// The ten-thousandths of an exact amount value (Currency or WideAmount); nothing
// for any other value.
std::optional<__int128> ExactAmountRaw(const QVariant &value);

}  // namespace Tarkeen::Db

Q_DECLARE_METATYPE(Tarkeen::Db::Currency)
Q_DECLARE_METATYPE(Tarkeen::Db::WideAmount)
