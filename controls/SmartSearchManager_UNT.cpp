/*
 * Joins the conditions of a collection of searches and applies them to a query, either as SQL text
 * with bound parameters or as a predicate over its records. ExecuteFilter does both, SQL first,
 * because that step opens the query and the in-memory filter demands an active one. The Apply
 * methods throw, while the Execute methods report the failure and then still run their completion
 * callback.
 */
#include "controls/SmartSearchManager_UNT.h"

#include "controls/ControlMessages.h"

#include <exception>

namespace {

ESearchError NotAssigned(int index)
{
    return ESearchError(QStringLiteral(u"%1 - %2 انتساب داده نشده است").arg(QStringLiteral("SmartSearch")).arg(index));
}

}  // namespace

TSmartSearchManager::TSmartSearchManager(QObject *owner) : QObject(owner) {}

void TSmartSearchManager::CheckDataSource(bool needOpen) const
{
    if (!m_dataSource)
        throw ESearchError(QStringLiteral(u"%1 انتساب داده نشده است").arg(QStringLiteral("DataSource")));
    // The SQL path passes false for needOpen, since it opens the query itself.
    if (needOpen && !m_dataSource->Active())
        throw ESearchError(QStringLiteral(u"%1 انتساب داده شده غیر فعال است").arg(QStringLiteral("DataSource")));
    if (m_collection.Count() == 0)
        throw ESearchError(QStringLiteral(u"%1 خالی است").arg(QStringLiteral("SearchCollection")));
}

TSearchCondition TSmartSearchManager::DataSetCondition() const
{
    TSearchCondition result;
    for (int i = 0; i < m_collection.Count(); ++i) {
        const TSmartSearch *search = m_collection.Items(i).SmartSearch;
        if (!search)
            throw NotAssigned(i);
        result = TSearchCondition::Join(result, search->FilterCondition());
    }
    if (Custom_DataSet_Filter) {
        TSearchCondition custom;
        // The callback takes a non-const sender, hence the cast in this const method.
        Custom_DataSet_Filter(const_cast<TSmartSearchManager *>(this), custom);
        result = TSearchCondition::Join(result, custom);
    }
    return result;
}

// Leaves out the form's own condition, unlike DataSetCondition; ApplySQLFilter joins
// Custom_SQL_Filter's result itself.
TSearchCondition TSmartSearchManager::SQLCondition() const
{
    TSearchCondition result;
    for (int i = 0; i < m_collection.Count(); ++i) {
        const TSmartSearch *search = m_collection.Items(i).SmartSearch;
        if (!search)
            throw NotAssigned(i);
        result = TSearchCondition::Join(result, search->SQLCondition());
    }
    return result;
}

void TSmartSearchManager::ApplyDataSetFilter()
{
    CheckDataSource(true);
    // The old filter goes first, so an empty condition ends with no filter at all.
    m_dataSource->SetFilter({});
    try {
        const TSearchCondition condition = DataSetCondition();
        // The condition is captured by value because the predicate outlives this call.
        if (!condition.IsEmpty())
            m_dataSource->SetFilter([condition](const Tarkeen::Db::Record &r) { return condition.Match(r); });
    } catch (...) {
        // A filter that could not be built or applied shows no rows, never all of them.
        m_dataSource->SetFilter([](const Tarkeen::Db::Record &) { return false; });
        throw;
    }
}

void TSmartSearchManager::ExecuteDataSetFilter()
{
    try {
        ApplyDataSetFilter();
    } catch (const ESearchError &e) {
        ShowControlMessage(cmkPlain, e.Message());
    } catch (const std::exception &e) {
        ShowControlMessage(cmkPlain, QString::fromStdString(e.what()));
    }
    if (OnAfterFilterDataset)
        OnAfterFilterDataset(this);
}

void TSmartSearchManager::ApplySQLFilter()
{
    CheckDataSource(false);
    const TSearchCondition built = SQLCondition();
    // The query keeps its SQL unless a form has set Custom_SQL_Filter. The conditions are built
    // before this test, so an item without a search throws either way.
    if (!Custom_SQL_Filter)
        return;
    TSearchCondition custom;
    Custom_SQL_Filter(this, custom);
    const TSearchCondition condition = TSearchCondition::Join(built, custom);
    QVariantList params;
    QString sql = SQLScript;
    // Sql fills params while it returns the text, so it has to run before SetParams. With
    // WithWhere on and OrderBy "Name", the result is the script, " Where ", the condition and "
    // Order By Name"; with it off, the script must bring its own Where.
    if (!condition.IsEmpty())
        sql += (WithWhere ? QStringLiteral(" Where ") : QStringLiteral(" ")) + condition.Sql(params);
    if (!OrderBy.isEmpty())
        sql += QStringLiteral(" Order By ") + OrderBy;
    m_dataSource->SetSQL(sql);
    m_dataSource->SetParams(params);
    m_dataSource->Open();
}

namespace {

// The text of whatever a filter step raised.
QString FailureText(const std::exception_ptr &failure)
{
    // Rethrowing lets the handlers sort the failure by type. They are tried in order, so the
    // specific types stand before std::exception; an unknown type gives an empty text.
    try {
        std::rethrow_exception(failure);
    } catch (const ESearchError &e) {
        return e.Message();
    } catch (const Tarkeen::Db::Error &e) {
        return e.Text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

}  // namespace

void TSmartSearchManager::ExecuteSQLFilter()
{
    try {
        ApplySQLFilter();
    } catch (...) {
        ReportControlFailure(QStringLiteral("TSmartSearchManager.ExecuteSQLFilter"), ListNotReadText,
                             FailureText(std::current_exception()));
    }
    if (OnAfterFilterSQL)
        OnAfterFilterSQL(this);
}

void TSmartSearchManager::ExecuteFilter()
{
    // One message for both steps: the second does not run after the first failed.
    try {
        ApplySQLFilter();
        ApplyDataSetFilter();
    } catch (...) {
        ReportControlFailure(QStringLiteral("TSmartSearchManager.ExecuteFilter"), ListNotReadText,
                             FailureText(std::current_exception()));
    }
    if (OnAfterExecute)
        OnAfterExecute(this);
}

int TSmartSearchManager::GetGeneralSearchIndex() const
{
    for (int i = 0; i < m_collection.Count(); ++i) {
        const TSmartSearch *search = m_collection.Items(i).SmartSearch;
        if (!search)
            throw NotAssigned(i);
        // The first general search wins, and later ones are not looked at.
        if (search->SearchType() == stGeneral)
            return i;
    }
    return -1;
}

void TSmartSearchManager::SetSearchKey(const QVariant &key)
{
    const int i = GetGeneralSearchIndex();
    if (i >= 0)
        m_collection.Items(i).SmartSearch->SetValue1(key);
}

void TSmartSearchManager::SetSearchKey(int index, const QVariant &key)
{
    const int i = GetGeneralSearchIndex();
    if (i < 0)
        return;
    // The index goes to the search's own SetItemIndex; it is not a position in the collection.
    m_collection.Items(i).SmartSearch->SetItemIndex(index);
    m_collection.Items(i).SmartSearch->SetValue1(key);
}
