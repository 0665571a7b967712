#include "platform/db/Currency.h"

#include <cmath>

namespace Tarkeen::Db {

Currency Currency::FromDouble(double value)
{
    return FromRaw(qint64(std::llround(value * Scale)));
}

std::optional<Currency> Currency::Parse(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 4 || whole.size() > 15)
        return std::nullopt;
    qint64 raw = 0;
    for (QChar c : whole) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        raw = raw * 10 + (c.unicode() - '0');
    }
    qint64 frac = 0;
    for (int i = 0; i < 4; ++i) {
        frac *= 10;
        if (i < fraction.size()) {
            const QChar c = fraction.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            frac += c.unicode() - '0';
        }
    }
    if (__builtin_mul_overflow(raw, Scale, &raw) || __builtin_add_overflow(raw, frac, &raw))
        return std::nullopt;
    return FromRaw(negative ? -raw : raw);
}

QString Currency::ToString() const
{
    const quint64 magnitude = m_raw < 0 ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    QString text = QString::number(magnitude / Scale);
    quint64 frac = magnitude % Scale;
    if (frac != 0) {
        QString digits = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return m_raw < 0 ? QLatin1Char('-') + text : text;
}

QString Currency::ToDisplayString() const
{
    QString text = ToString();
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    for (qsizetype i = (dot < 0 ? text.size() : dot) - 3; i > start; i -= 3)
        text.insert(i, QLatin1Char(','));
    return text;
}

Currency::operator QVariant() const
{
    return QVariant::fromValue(*this);
}

}  // namespace Tarkeen::Db
