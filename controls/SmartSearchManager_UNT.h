#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "controls/SearchManagerCollection_UNT.h"
#include "platform/db/Query.h"

// Joins the conditions of a list form's searches and applies them to its
// dataset, as an in-memory filter or as a new SQL text with bound values.
class TSmartSearchManager : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    // A form's own condition, joined after the searches' (for example its group).
    using TCustomFilterEvent = std::function<void(QObject *sender, TSearchCondition &customFilter)>;

    explicit TSmartSearchManager(QObject *owner = nullptr);

    QString SQLScript;  // the query's SQL without its conditions
    bool WithWhere = false;
    QString OrderBy;
    TCustomFilterEvent Custom_DataSet_Filter;
    TCustomFilterEvent Custom_SQL_Filter;
    TNotifyEvent OnAfterExecute;
    TNotifyEvent OnAfterFilterDataset;
    TNotifyEvent OnAfterFilterSQL;

    TSearchManagerCollection &SearchCollection() { return m_collection; }
    void SetSearchCollection(const TSearchManagerCollection &c) { m_collection.Assign(c); }
    Tarkeen::Db::Query *DataSource() const { return m_dataSource; }
    void SetDataSource(Tarkeen::Db::Query *q) { m_dataSource = q; }

    // Errors are shown as a plain message; a search that cannot be read hides
    // every row rather than showing them all.
    void ExecuteDataSetFilter();
    // Errors are swallowed.
    void ExecuteSQLFilter();
    void ExecuteFilter();
    int GetGeneralSearchIndex() const;  // raises ESearchError for an item without a search
    void SetSearchKey(const QVariant &key);
    void SetSearchKey(int index, const QVariant &key);

    // The joined conditions (raise ESearchError).
    TSearchCondition DataSetCondition() const;
    TSearchCondition SQLCondition() const;

private:
    void CheckDataSource(bool needOpen) const;
    void ApplyDataSetFilter();
    void ApplySQLFilter();

    TSearchManagerCollection m_collection{this};
    QPointer<Tarkeen::Db::Query> m_dataSource;
};
