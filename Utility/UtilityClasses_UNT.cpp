/*
 * Wraps a parameter that is either one value or several, given as a QStringList or as text split
 * by a delimiter. TCustomParam stores the input and cuts it into items on request; GetData hands
 * one out as a TCustomParamValue. Its conversions all start from the value's text, and those to
 * numbers and booleans throw ECustomParamError when the text does not fit.
 */
#include "Utility/UtilityClasses_UNT.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Blanks and control characters count as white space at either end.
QString TrimControls(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    // Differs from trimmed(): a NUL character is removed, while a no-break space stays.
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// A number written with "." as decimal separator and no thousands separators.
double ToNumber(const QString &text, bool *ok)
{
    QLocale c = QLocale::c();
    // Without this option the C locale would accept "1,234" as a number.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c.toDouble(text, ok);
}

// A decimal text ("-12.5", "3e2") read exactly into ten-thousandths; digits
// past the fourth decimal round half away from zero. Nothing when the text is
// no such number or the amount lies outside the 64-bit range.
std::optional<qint64> TenThousandths(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?$"));
    const QRegularExpressionMatch m = number.match(text);
    // Both digit groups are optional in the pattern, so "." or a bare sign is refused here.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString digits = m.captured(2) + m.captured(3);
    // The amount is digits x 10^shift ten-thousandths.
    qsizetype shift = 4 - m.captured(3).size() + m.captured(4).toInt();
    // Leading zeros go first, so the length check below counts only significant digits.
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    digits.remove(0, lead);
    bool roundUp = false;
    if (shift < 0) {
        // keep is the number of digits that survive. "1.23456" has shift -1, keeps "12345", and
        // the dropped 6 rounds it to 12346. A negative keep means the first dropped place is a
        // zero, so nothing rounds up.
        const qsizetype keep = digits.size() + shift;
        roundUp = keep >= 0 && keep < digits.size() && digits.at(keep) >= QLatin1Char('5');
        digits.truncate(std::max<qsizetype>(keep, 0));
        shift = 0;
    }
    // Nineteen digits fit easily into 128 bits and cover the 64-bit range; the exact limit is
    // tested at the end.
    if (digits.size() + shift > 19)
        return std::nullopt;
    __int128 raw = 0;
    for (QChar c : digits)
        raw = raw * 10 + (c.unicode() - '0');
    for (qsizetype i = 0; i < shift; ++i)
        raw *= 10;
    raw += roundUp ? 1 : 0;
    // Negated before the range test, so the lowest qint64 is still accepted.
    if (m.captured(1) == QLatin1String("-"))
        raw = -raw;
    if (raw < std::numeric_limits<qint64>::min() || raw > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return qint64(raw);
}

[[noreturn]] void ConversionFailed()
{
    throw ECustomParamError("خطا در تبدیل نوع داده رخ داده است");
}

}  // namespace

QString TCustomParamValue::AsString() const
{
    return Value.toString();
}

// Whole numbers only: "12.0" or an empty text throws.
int TCustomParamValue::AsInteger() const
{
    bool ok = false;
    const int value = AsString().trimmed().toInt(&ok);
    if (!ok)
        ConversionFailed();
    return value;
}

double TCustomParamValue::AsFloat() const
{
    bool ok = false;
    const double value = ToNumber(AsString().trimmed(), &ok);
    if (!ok)
        ConversionFailed();
    return value;
}

qint64 TCustomParamValue::AsCurrency() const
{
    // Avoids double, so no binary rounding enters: "-12.5" gives -125000.
    const std::optional<qint64> value = TenThousandths(AsString().trimmed());
    if (!value)
        ConversionFailed();
    return *value;
}

bool TCustomParamValue::AsBoolean() const
{
    // A boolean QVariant turns into "true" or "false" and matches here; other texts must be
    // numbers, with zero as false.
    const QString text = AsString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = ToNumber(text, &ok);
    if (!ok)
        ConversionFailed();
    return number != 0;
}

TCustomParam::TCustomParam(const QString &ADelimiter) : FDelimiter(ADelimiter) {}

TCustomParam::TCustomParam(const QVariant &Value, const QString &ADelimiter) : FDelimiter(ADelimiter)
{
    // FDelimiter is already set by the initialiser, which SetInput needs to count the items.
    SetInput(Value);
}

void TCustomParam::SetInput(const QVariant &Value)
{
    FData = Value;
    FCount = static_cast<int>(Items().size());
}

bool TCustomParam::IsList() const
{
    // Only a QStringList counts; a QVariantList is handled as a single value.
    return FData.metaType() == QMetaType::fromType<QStringList>();
}

QStringList TCustomParam::Items() const
{
    if (IsList()) {
        QStringList items = FData.toStringList();
        for (QString &item : items)
            item = TrimControls(item);
        return items;
    }
    const QString text = FData.toString();
    QStringList items;
    // Only a single character splits; a longer delimiter leaves the text whole.
    const QChar delimiter = FDelimiter.size() == 1 ? FDelimiter[0] : QChar();
    // "a;;b" keeps its empty middle item, but "a;b;" gives two items because the loop stops at the
    // end of the text. Empty text gives none.
    for (qsizetype pos = 0; pos < text.size();) {
        qsizetype end = FDelimiter.size() == 1 ? text.indexOf(delimiter, pos) : -1;
        if (end < 0)
            end = text.size();
        items.append(TrimControls(text.mid(pos, end - pos)));
        pos = end + 1;
    }
    return items;
}

TCustomParamValue TCustomParam::GetData(int Index) const
{
    // Undivided input is returned with its own type and untrimmed, whatever the Index. The
    // emptiness test is needed because a text always contains the empty string.
    if (!IsList() && (!FData.toString().contains(FDelimiter) || FDelimiter.isEmpty()))
        return TCustomParamValue(FData);
    const QStringList items = Items();
    if (Index < 0)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    if (Index >= items.size())
        throw ECustomParamError("تعداد بیشتر از حد مجاز لیست است");
    return TCustomParamValue(items[Index]);
}

bool TCustomParam::HasElement(int Index) const
{
    if (IsList())
        return Index >= 0 && Index < FCount;
    const QString text = FData.toString();
    // Stricter than GetData: undivided text has only element 0, and null or empty input has none.
    if (Index == 0 && !FData.isNull() && !text.isEmpty())
        return true;
    if (!FDelimiter.isEmpty() && text.contains(FDelimiter))
        return Index >= 0 && Index < Items().size();
    return false;
}
