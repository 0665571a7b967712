#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "controls/SearchCollection_UNT.h"
#include "controls/SearchCondition.h"

enum TSearchType { stGeneral, stRangeDigit, stRangeDate, stRangeCost, stRangeString };

// One search definition: its fields, the chosen field, one or two values and a
// search type. It gives its condition for a dataset filter or an SQL query.
class TSmartSearch : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TSmartSearch(QObject *owner = nullptr);

    TNotifyEvent OnChangeItemIndex;
    TNotifyEvent OnChange;

    bool Active() const { return m_active; }
    void SetActive(bool value);  // raises ESearchError on a search without fields
    TSearchCollection &SearchItems() { return m_items; }
    const TSearchCollection &SearchItems() const { return m_items; }
    void SetSearchItems(const TSearchCollection &items) { m_items.Assign(items); }
    QVariant Value1() const { return m_value1; }
    void SetValue1(const QVariant &v);
    QVariant Value2() const { return m_value2; }
    void SetValue2(const QVariant &v);
    TSearchType SearchType() const { return m_searchType; }
    void SetSearchType(TSearchType t) { m_searchType = t; }
    int ItemIndex() const { return m_itemIndex < 0 ? 0 : m_itemIndex; }
    void SetItemIndex(int index);  // raises ESearchError past the last field
    QWidget *FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget *w) { m_focusControl = w; }
    QWidget *GridControl() const { return m_gridControl; }
    void SetGridControl(QWidget *w) { m_gridControl = w; }

    void SetFocus();
    QString GetParameter() const;
    // The conditions for a dataset filter (iftDataset fields) and for SQL (iftSQL
    // fields); no condition when inactive, without fields or for the other kind.
    // An advanced text that cannot be read raises ESearchError.
    TSearchCondition FilterCondition() const;
    TSearchCondition SQLCondition() const;
    QString GetFilter() const { return FilterCondition().Text(); }
    QString GetSQL() const { return SQLCondition().Text(); }

private:
    TSearchCondition Condition(bool forFilter) const;

    bool m_active = false;
    TSearchCollection m_items{this};
    QVariant m_value1;
    QVariant m_value2;
    TSearchType m_searchType = stGeneral;
    int m_itemIndex = 0;
    QPointer<QWidget> m_focusControl;
    QPointer<QWidget> m_gridControl;
};
