#include "platform/db/QueryModel.h"

#include <cmath>

namespace Tarkeen::Db {

QueryModel::QueryModel(Query *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    connect(query, &Query::AboutToReset, this, [this] { beginResetModel(); });
    connect(query, &Query::Reset, this, [this] { endResetModel(); });
    connect(query, &Query::CurrentChanged, this, &QueryModel::CurrentRowChanged);
}

void QueryModel::SetCaption(const QString &field, const QString &caption)
{
    m_captions.insert(field.toLower(), caption);
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

void QueryModel::SetCurrentRow(int row)
{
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
        if (role == Qt::DisplayRole)
            return DisplayText(v, m_query->IsCurrencyField(index.column()));
        return v;
    }
    return QVariant();
}

QString DisplayText(const QVariant &value, bool amount)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().ToDisplayString();
    if (amount && value.typeId() == QMetaType::Double && std::isfinite(value.toDouble())) {
        // An amount past Currency's range, grouped as amounts are.
        QString text = QString::number(value.toDouble(), 'f', 0);
        const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (qsizetype i = text.size() - 3; i > start; i -= 3)
            text.insert(i, QLatin1Char(','));
        return text;
    }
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
