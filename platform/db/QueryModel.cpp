/*
 * Adapts a query's visible records to Qt's table model interface and writes their values as
 * display text. The query keeps the rows and the current record; the model holds captions, formats
 * and editable fields, keyed by lower-case field name, and passes the query's signals on to its
 * views. For display, data() fetches the value and sends it to DisplayText, or to
 * FormatDisplayValue when the field has a format. Formatting works on whole ten-thousandths in 128
 * bits, so amounts are rounded without binary fractions.
 */
#include "platform/db/QueryModel.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Tarkeen::Db {

namespace {

// Whether bytes read as text: UTF-8 without controls but tab and line ends. A
// picture's bytes laid out as text would ask the font system for every script
// their code points happen to fall in.
bool IsText(const QByteArray &bytes)
{
    // Stateless makes an incomplete sequence at the end an error instead of keeping it for a next
    // call, so bytes cut off inside a character do not count as text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
    });
}

}  // namespace

QueryModel::QueryModel(Query *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    // The two reset signals must come as a pair with the rows changed between them: Qt wants
    // beginResetModel before the data changes and endResetModel after.
    connect(query, &Query::AboutToReset, this, [this] { beginResetModel(); });
    connect(query, &Query::Reset, this, [this] { endResetModel(); });
    connect(query, &Query::CurrentChanged, this, &QueryModel::CurrentRowChanged);
    connect(query, &Query::ValueChanged, this, [this](int row, int column) {
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at);
    });
}

void QueryModel::SetEditable(const QStringList &fields, WriteValue write)
{
    m_editable.clear();
    for (const QString &f : fields)
        m_editable << f.toLower();
    m_write = std::move(write);
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A writer is needed as well as a listed field, which lets setData call m_write without
    // testing it.
    if (m_query && index.isValid() && m_write &&
        m_editable.contains(m_query->FieldNames().value(index.column()).toLower()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The writer decides first, and the copy in memory changes only once it has accepted. The
    // value goes on as it came, so the caller passes the stored form: an amount of 12.50 as
    // 125000, not the Currency that data() gives for editing.
    if (!m_write(index.row(), index.column(), value))
        return false;
    m_query->SetCachedValue(index.row(), index.column(), value);
    return true;
}

void QueryModel::SetCaption(const QString &field, const QString &caption)
{
    m_captions.insert(field.toLower(), caption);
    // The whole header is announced because the field's column is not looked up; max keeps the
    // last section from being -1 when there are no columns.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

void QueryModel::SetDisplayFormat(const QString &field, const QString &format)
{
    if (format.isEmpty())
        m_formats.remove(field.toLower());
    else
        m_formats.insert(field.toLower(), format);
    // Values for editing do not depend on the format, hence the single role.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

QString QueryModel::DisplayFormat(int column) const
{
    return m_query ? m_formats.value(m_query->FieldNames().value(column).toLower()) : QString();
}

void QueryModel::SetCurrentRow(int row)
{
    // CurrentRowChanged is not emitted here; it follows from the query's own CurrentChanged.
    if (m_query)
        m_query->SetRecNo(row);
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query ? 0 : m_query->RecordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query ? 0 : m_query->FieldCount();
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!m_query || !index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant v = m_query->Value(index.row(), index.column());
        if (role == Qt::DisplayRole) {
            const bool amount = m_query->IsCurrencyField(index.column());
            const QString format = DisplayFormat(index.column());
            return format.isEmpty() ? DisplayText(v, amount) : FormatDisplayValue(v, format, amount);
        }
        return v;
    }
    return QVariant();
}

QString DisplayText(const QVariant &value, bool amount)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().ToDisplayString();
    if (value.metaType() == QMetaType::fromType<WideAmount>())
        return value.value<WideAmount>().ToDisplayString();
    if (amount && value.typeId() == QMetaType::Double && std::isfinite(value.toDouble())) {
        // An amount past Currency's range, grouped as amounts are.
        QString text = QString::number(value.toDouble(), 'f', 0);
        // Keeps a comma from landing right after the sign: "-123456" becomes "-123,456", not
        // "-,123,456".
        const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (qsizetype i = text.size() - 3; i > start; i -= 3)
            text.insert(i, QLatin1Char(','));
        return text;
    }
    if (value.typeId() == QMetaType::QByteArray && !IsText(value.toByteArray()))
        return QStringLiteral("(BLOB)");  // a picture, shown as the grids of old showed it
    return Field(QString(), value).AsString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_query)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString name = m_query->FieldNames().value(section);
    return m_captions.value(name.toLower(), name);
}

}  // namespace Tarkeen::Db

namespace Tarkeen::Db {

namespace {

using Wide = __int128;

// The value in ten-thousandths, exactly for amounts and whole numbers.
std::optional<Wide> TenThousandths(const QVariant &value)
{
    if (const std::optional<Wide> raw = ExactAmountRaw(value))
        return raw;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Wide(value.toLongLong()) * Currency::Scale;
    case QMetaType::Double: {
        // An amount column gives doubles of the amount, as any other number column.
        const double d = value.toDouble() * Currency::Scale;
        // llround returns 64 bits, so a number near or past that range is refused here and left to
        // DisplayText. 12.5 passes and becomes 125000.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        return Wide(std::llround(d));
    }
    default: return std::nullopt;
    }
}

// Takes the digits from the low end. The value must not be negative; 0 gives "0" because the loop
// runs once before its test.
QString WideDigits(Wide v)
{
    QString text;
    do {
        text.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    return text;
}

// One section of a display format applied to a magnitude in ten-thousandths.
QString FormatSection(const QString &section, Wide magnitude)
{
    static const QString placeholders = QStringLiteral("#0,.");
    qsizetype first = -1, last = -1;
    // The pattern runs from the first placeholder to the last. Text outside it is written as it
    // stands, so "(#,##0.00)" keeps its brackets; other characters inside it are dropped.
    for (qsizetype i = 0; i < section.size(); ++i)
        if (placeholders.contains(section.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return section;
    const QString pattern = section.mid(first, last - first + 1);
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int decimals = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minDecimals = int(fracPart.count(QLatin1Char('0')));

    // Rounded half away from zero to the shown decimals.
    Wide scale = 1;
    // A ten-thousandth holds four decimals at most. With two shown, scale and step are both 100:
    // 12345 (1.2345) gives 123 units and a rest of 45, which stays 1.23, while 12350 rounds up to
    // 1.24.
    for (int i = 0; i < std::min(decimals, 4); ++i)
        scale *= 10;
    const Wide step = Currency::Scale / scale;
    Wide units = magnitude / step;
    if ((magnitude % step) * 2 >= step)
        ++units;
    // A zero whole part starts out empty, so "#.00" writes one half as ".50"; under "0.00" the
    // padding supplies the zero.
    QString whole = units / scale == 0 ? QString() : WideDigits(units / scale);
    if (whole.size() < minInt)
        whole = whole.rightJustified(minInt, QLatin1Char('0'));
    if (grouping)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    // Padding on the left restores zeros that WideDigits drops: 1.05 leaves 5 of 100 units,
    // written "05". Decimals past the fourth are filled with zeros, then optional ones are cut, so
    // "0.0#" writes 1.50 as "1.5".
    QString fraction = decimals > 0 ? WideDigits(units % scale).rightJustified(std::min(decimals, 4), QLatin1Char('0'))
                                    : QString();
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString number = whole;
    if (!fraction.isEmpty())
        number += QLatin1Char('.') + fraction;
    return section.left(first) + number + section.mid(last + 1);
}

// Uses the same half-up limit as FormatSection. At two decimals 49 (0.0049) is zero, as 98 is
// below the step of 100, but 50 is not, since it is written as 0.01.
bool RoundsToZero(const QString &section, Wide magnitude)
{
    const qsizetype dot = section.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < section.size() && (section.at(i) == QLatin1Char('0') || section.at(i) == QLatin1Char('#')); ++i)
            ++decimals;
    Wide step = Currency::Scale;
    for (int i = 0; i < std::min(decimals, 4); ++i)
        step /= 10;
    return magnitude * 2 < step;
}

}  // namespace

QString FormatDisplayValue(const QVariant &value, const QString &format, bool amount)
{
    const std::optional<Wide> raw = TenThousandths(value);
    if (!raw || format.isEmpty())
        return DisplayText(value, amount);
    const QStringList sections = format.split(QLatin1Char(';'));
    const Wide magnitude = *raw < 0 ? -*raw : *raw;
    // The first section's decimals decide this for both signs. An empty third section writes
    // nothing at all for zero.
    if (sections.size() > 2 && RoundsToZero(sections.at(0), magnitude))
        return FormatSection(sections.at(2), 0);
    // A negative value that rounds to zero falls through to the first section without a sign:
    // -0.001 under "0.00" gives "0.00", not "-0.00".
    if (*raw < 0 && !RoundsToZero(sections.at(0), magnitude)) {
        if (sections.size() > 1 && !sections.at(1).isEmpty())
            return FormatSection(sections.at(1), magnitude);
        return QLatin1Char('-') + FormatSection(sections.at(0), magnitude);
    }
    return FormatSection(sections.at(0), magnitude);
}

}  // namespace Tarkeen::Db
