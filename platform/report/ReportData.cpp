/*
 * Offers rows of named fields from memory, from another dataset under new names or from a Qt item
 * model, and keeps the functions templates may call. A reader turns a name into an index with
 * fieldIndex() and then asks value() by row and index. Names match without regard to case in all
 * of them.
 */
#include "platform/report/ReportData.h"

#include <QAbstractItemModel>

namespace Tarkeen {

int ReportDataset::fieldIndex(const QString &name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

MemoryDataset::MemoryDataset(QStringList fields, std::vector<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
    // With repeated field names the last one wins here, as insert() replaces the earlier entry.
    for (int i = 0; i < m_fields.size(); ++i) m_index.insert(m_fields[i].toUpper(), i);
}

int MemoryDataset::fieldIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

QVariant MemoryDataset::value(int row, int field) const
{
    if (row < 0 || row >= rowCount()) return {};
    const QVariantList &r = m_rows[static_cast<std::size_t>(row)];
    // A row may be shorter than the field list; its missing values come back as an invalid
    // QVariant.
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

AliasDataset::AliasDataset(std::shared_ptr<const ReportDataset> source, const QList<QPair<QString, QString>> &aliases)
    : m_source(std::move(source))
{
    for (const auto &[alias, field] : aliases) {
        m_names << alias;
        // Fields are looked up once, so the source must be set and have its fields by now. An
        // unknown one is kept as -1 and reads as an invalid value.
        m_sourceFields.push_back(m_source->fieldIndex(field));
    }
}

QVariant AliasDataset::value(int row, int field) const
{
    if (field < 0 || field >= static_cast<int>(m_sourceFields.size())) return {};
    const int source = m_sourceFields[static_cast<std::size_t>(field)];
    return source < 0 ? QVariant() : m_source->value(row, source);
}

QList<QPair<QString, QString>> CompanyInfoAliases()
{
    return {
        {QStringLiteral("Code"), QStringLiteral("Code")},
        {QStringLiteral("CompanyName"), QStringLiteral("Name")},
        {QStringLiteral("Telphone"), QStringLiteral("Tel")},
        {QStringLiteral("Address"), QStringLiteral("Address")},
        {QStringLiteral("Logo"), QStringLiteral("ImageAddress")},
        {QStringLiteral("Mobile1"), QStringLiteral("Mobile1")},
        {QStringLiteral("Mobile2"), QStringLiteral("Mobile2")},
        {QStringLiteral("Mobile3"), QStringLiteral("Mobile3")},
        {QStringLiteral("EconomicIssue"), QStringLiteral("EconomicIssue")},
        {QStringLiteral("PostalCode"), QStringLiteral("PostalCode")},
    };
}

ModelDataset::ModelDataset(const QAbstractItemModel &model) : m_model(model)
{
    for (int c = 0; c < model.columnCount(); ++c)
        m_names << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

int ModelDataset::rowCount() const
{
    return m_model.rowCount();
}

int ModelDataset::fieldIndex(const QString &name) const
{
    // The number wins over a header text: "C3" is column 3 even if another column is titled so.
    // "Code", or "C12" in a model of five columns, falls back to the search by title.
    if (name.size() > 1 && (name[0] == QLatin1Char('C') || name[0] == QLatin1Char('c'))) {
        bool ok = false;
        const int column = name.mid(1).toInt(&ok);
        if (ok && column >= 0 && column < m_names.size()) return column;
    }
    return ReportDataset::fieldIndex(name);
}

QVariant ModelDataset::value(int row, int field) const
{
    return m_model.data(m_model.index(row, field), Qt::DisplayRole);
}

void ReportFunctionRegistry::add(ReportFunction function)
{
    // The key is taken before the function is moved from; a function with the same name is
    // replaced.
    const QString key = function.name.toUpper();
    m_functions.insert(key, std::move(function));
}

void ReportFunctionRegistry::remove(const QString &name)
{
    m_functions.remove(name.toUpper());
}

const ReportFunction *ReportFunctionRegistry::find(const QString &name) const
{
    const auto it = m_functions.constFind(name.toUpper());
    // The pointer leads into the hash, so do not keep it across add() or remove().
    return it == m_functions.cend() ? nullptr : &it.value();
}

QStringList ReportFunctionRegistry::names() const
{
    QStringList out;
    for (const ReportFunction &f : m_functions) out << f.name;
    out.sort(Qt::CaseInsensitive);
    return out;
}

ReportFunctionRegistry &ReportFunctionRegistry::global()
{
    static ReportFunctionRegistry registry;
    return registry;
}

}  // namespace Tarkeen
