/*
 * Turns a table model into text for use outside the grid: tab-separated rows, a CSV document or
 * file, and the options of a printed list. The column adapter wraps a source model and maps its
 * own column numbers to a chosen list of source columns, so it can stand in for the full table.
 * The exporters read cells and titles through the general model interface. CSV cells and titles
 * pass through CsvField into CsvDocument, whose bytes WriteCsvFile saves.
 */
#include "controls/GridExport.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>

#include "controls/Sharing_UNT.h"
#include "controls/SmartFaDate_NRL_UNT.h"
#include "platform/db/Currency.h"
#include "platform/db/QueryModel.h"
#include "platform/report/GridPrinter.h"

QString CsvField(const QString &text)
{
    QString s = text;
    // Amounts are exported as shown, grouped: "-3,000.5" is a number, not a formula.
    static const QRegularExpression grouped(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]+)?$"));
    bool number = false;
    s.toDouble(&number);
    number = number || grouped.match(s).hasMatch();
    static const QString formulaStart = QStringLiteral("=+-@\t\r");
    // Spreadsheets read a cell starting with one of these characters as a formula; the apostrophe
    // makes "=1+2" plain text. It is added before the quoting below so that it ends up inside the
    // quotes.
    if (!s.isEmpty() && !number && formulaStart.contains(s.at(0)))
        s.prepend(QLatin1Char('\''));
    if (s.contains(QLatin1Char('"')) || s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('\n')) ||
        s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\''))) {
        // Quotes are doubled before the outer pair is added, or that pair would be doubled too:
        // a"b becomes "a""b".
        s.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

QString TotalText(const QVariant &sum, const QString &format, bool amountField)
{
    if (!format.isEmpty())
        return Tarkeen::Db::FormatDisplayValue(sum, format, amountField);
    if (sum.metaType() == QMetaType::fromType<Tarkeen::Db::WideAmount>())
        return sum.value<Tarkeen::Db::WideAmount>().ToDisplayString();
    if (sum.metaType() == QMetaType::fromType<Tarkeen::Db::Currency>())
        return sum.value<Tarkeen::Db::Currency>().ToDisplayString();
    // A double gets two decimals, so 1234.5 becomes "1,234.50". Other types are read as whole
    // numbers, and an empty sum gives "0".
    const QString digits =
        sum.typeId() == QMetaType::Double ? QString::number(sum.toDouble(), 'f', 2) : QString::number(sum.toLongLong());
    return AddThousandSeparators(digits);
}

TGridColumnsModel::TGridColumnsModel(const QAbstractItemModel *source, QList<int> columns)
    : m_source(source), m_columns(std::move(columns))
{
}

int TGridColumnsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int TGridColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TGridColumnsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || !m_source)
        return {};
    // The row passes through unchanged and only the column is translated: with columns {4, 0},
    // column 1 reads source column 0.
    return m_source->data(m_source->index(index.row(), m_columns.at(index.column())), role);
}

QVariant TGridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size() ||
        !m_source)
        return {};
    return m_source->headerData(m_columns.at(section), Qt::Horizontal, role);
}

namespace {

QStringList RowTexts(const QAbstractItemModel &model, int row)
{
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells << model.index(row, c).data().toString();
    return cells;
}

}  // namespace

QString TabSeparatedRows(const QAbstractItemModel &model, const std::function<bool(int row)> &take)
{
    QStringList lines;
    for (int r = 0; r < model.rowCount(); ++r)
        if (take(r))
            lines << RowTexts(model, r).join(QLatin1Char('\t'));
    // No line break follows the last row, and when take accepts no row the result is an empty
    // string.
    return lines.join(QLatin1Char('\n'));
}

QByteArray CsvDocument(const QAbstractItemModel &model)
{
    // The UTF-8 byte order mark tells spreadsheet programs the encoding, without which Persian
    // text may be misread.
    QByteArray out("\xEF\xBB\xBF");
    auto line = [&](const QStringList &cells) {
        QStringList fields;
        for (const QString &cell : cells)
            fields << CsvField(cell);
        out += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    };
    QStringList titles;
    for (int c = 0; c < model.columnCount(); ++c)
        titles << model.headerData(c, Qt::Horizontal).toString();
    line(titles);
    for (int r = 0; r < model.rowCount(); ++r)
        line(RowTexts(model, r));
    return out;
}

bool WriteCsvFile(const QAbstractItemModel &model, const QString &path, QString *error)
{
    const QByteArray out = CsvDocument(model);
    QSaveFile file(path);
    // QSaveFile replaces the target only at commit, so a failed open or a short write leaves an
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

Tarkeen::GridPrintOptions ListPrintOptions(const QStringList &totals, const QString &pageText)
{
    Tarkeen::GridPrintOptions options;
    // Margins that every printer can print inside.
    options.margins = QMarginsF(10, 10, 10, 10);
    options.headerFont = {QStringLiteral("Nirel"), 178, clWindowText, 10, Tarkeen::ReportFont::Bold};
    options.cellFont = {QStringLiteral("NirelNum"), 178, clWindowText, 9, 0};
    // The footer carries the date and time of this call, not of the printing.
    options.footerText = TFaDate::CreateByGregorianDate(QDateTime::currentDateTime()).ToDateString() +
                         QStringLiteral(" - ") + QTime::currentTime().toString(QStringLiteral("HH:mm"));
    options.pageText = pageText;
    options.totals = totals;
    return options;
}
