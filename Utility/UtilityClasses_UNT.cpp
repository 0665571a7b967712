#include "Utility/UtilityClasses_UNT.h"

#include <QLocale>

#include <cmath>

namespace {

// Blanks and control characters count as white space at either end.
QString TrimControls(const QString &text)
{
    qsizetype begin = 0, end = text.size();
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
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c.toDouble(text, ok);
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
    const double value = AsFloat() * 10000;
    if (!(std::fabs(value) < 9.2e18))
        ConversionFailed();
    return std::llround(value);
}

bool TCustomParamValue::AsBoolean() const
{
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
    SetInput(Value);
}

void TCustomParam::SetInput(const QVariant &Value)
{
    FData = Value;
    FCount = static_cast<int>(Items().size());
}

bool TCustomParam::IsList() const
{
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
    if (Index == 0 && !FData.isNull() && !text.isEmpty())
        return true;
    if (!FDelimiter.isEmpty() && text.contains(FDelimiter))
        return Index >= 0 && Index < Items().size();
    return false;
}
