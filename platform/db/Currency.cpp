/*
 * Converts exact amounts between integer counts of ten-thousandths and numbers, text or QVariant.
 * Text is read and written with integer arithmetic alone, so no binary rounding enters.
 * WideAmount::Variant narrows a result to Currency where it fits, and ExactAmountRaw reads either
 * type back.
 */
#include "platform/db/Currency.h"

#include <cmath>
#include <limits>

namespace Tarkeen::Db {

namespace {

// ".5" for 5000 ten-thousandths, ".0001" for 1, nothing for 0.
QString DecimalsText(int TenThousandths)
{
    if (TenThousandths == 0)
        return QString();
    // Padding keeps the decimal places: 50 becomes "0050", then "005", and the result is ".005".
    QString digits = QString::number(TenThousandths).rightJustified(4, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return QLatin1Char('.') + digits;
}

}  // namespace

Currency Currency::FromDouble(double value)
{
    // Neither finiteness nor range is tested, so the value must already be known to fit;
    // FromNumber does both checks.
    return FromRaw(qint64(std::llround(value * Scale)));
}

std::optional<Currency> Currency::FromNumber(long double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Below, 2^63 itself is refused because the largest qint64 is one less, while -2^63 is valid
    // and passes.
    const long double raw = std::round(value * Scale);  // half away from zero
    // The range ends are powers of two: compare against them exactly.
    if (raw >= 9223372036854775808.0L || raw < -9223372036854775808.0L)
        return std::nullopt;
    return FromRaw(static_cast<qint64>(raw));
}

std::optional<Currency> Currency::Parse(const QString &text)
{
    QString t = text.trimmed();
    // Commas are dropped wherever they stand, so "1,2,3" reads as 123.
    t.remove(QLatin1Char(','));
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    // Fifteen digits cannot overflow the loop below. "5." and ".5" pass, a lone "." does not.
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 4 || whole.size() > 15)
        return std::nullopt;
    qint64 raw = 0;
    for (QChar c : whole) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        raw = raw * 10 + (c.unicode() - '0');
    }
    qint64 frac = 0;
    // Four rounds always run, so missing decimals count as zeros: "5" becomes 5000.
    for (int i = 0; i < 4; ++i) {
        frac *= 10;
        if (i < fraction.size()) {
            const QChar c = fraction.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            frac += c.unicode() - '0';
        }
    }
    // Fifteen digits can still be too many once scaled: 999999999999999 times 10000 exceeds 64
    // bits.
    if (__builtin_mul_overflow(raw, Scale, &raw) || __builtin_add_overflow(raw, frac, &raw))
        return std::nullopt;
    return FromRaw(negative ? -raw : raw);
}

QString Currency::ToString() const
{
    // Negating as unsigned also works for the lowest qint64, whose positive counterpart does not
    // fit.
    const quint64 magnitude = m_raw < 0 ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    const QString text = QString::number(magnitude / Scale) + DecimalsText(int(magnitude % Scale));
    return m_raw < 0 ? QLatin1Char('-') + text : text;
}

QString Currency::ToDisplayString() const
{
    QString text = ToString();
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Stopping at start keeps a comma from following the sign: "-123" stays as it is, "-1234.5"
    // becomes "-1,234.5".
    for (qsizetype i = (dot < 0 ? text.size() : dot) - 3; i > start; i -= 3)
        text.insert(i, QLatin1Char(','));
    return text;
}

Currency::operator QVariant() const
{
    return QVariant::fromValue(*this);
}

QVariant WideAmount::Variant(__int128 raw)
{
    if (raw >= std::numeric_limits<qint64>::min() && raw <= std::numeric_limits<qint64>::max())
        return QVariant::fromValue(Currency::FromRaw(qint64(raw)));
    return QVariant::fromValue(FromRaw(raw));
}

QString WideAmount::ToDisplayString() const
{
    const unsigned __int128 magnitude = m_raw < 0 ? -static_cast<unsigned __int128>(m_raw)
                                                  : static_cast<unsigned __int128>(m_raw);
    QString whole;
    unsigned __int128 units = magnitude / Currency::Scale;
    // The body runs at least once, so zero units still write "0".
    do {
        whole.prepend(QChar(u'0' + int(units % 10)));
        units /= 10;
    } while (units != 0);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    whole += DecimalsText(int(magnitude % Currency::Scale));
    return m_raw < 0 ? QLatin1Char('-') + whole : whole;
}

std::optional<__int128> ExactAmountRaw(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().Raw();
    if (value.metaType() == QMetaType::fromType<WideAmount>())
        return value.value<WideAmount>().Raw();
    // A plain integer is not taken for an amount, even if it was read from a CURRENCY column.
    return std::nullopt;
}

}  // namespace Tarkeen::Db
