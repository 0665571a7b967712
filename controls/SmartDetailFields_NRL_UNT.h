#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/db/Query.h"

// One column worth showing: its Persian title and the dataset field's name.
class TFiledCollectionItem {
public:
    QString Title;
    QString FiledName;
    bool AllowAccess = true;

    // As design tools list it.
    QString DisplayName() const { return FiledName.isEmpty() ? QStringLiteral("Not Assign") : FiledName; }
    void Assign(const TFiledCollectionItem &other) { *this = other; }
};

class TFiledCollection {
public:
    explicit TFiledCollection(QObject *owner) : m_owner(owner) {}
    QObject *Owner() const { return m_owner; }
    TFiledCollectionItem &Add();
    int Count() const { return int(m_items.size()); }
    const TFiledCollectionItem &Items(int index) const { return m_items.at(index); }
    void SetItems(int index, const TFiledCollectionItem &item) { m_items[index].Assign(item); }
    void Clear() { m_items.clear(); }

private:
    QObject *m_owner;
    QList<TFiledCollectionItem> m_items;
};

// The columns of a list form's dataset that its detail views may show.
class TSmartDetailFields_NRL : public QObject {
    Q_OBJECT
public:
    explicit TSmartDetailFields_NRL(QObject *owner = nullptr);

    TFiledCollection &FieldsCollection() { return m_fields; }
    const TFiledCollection &FieldsCollection() const { return m_fields; }
    Tarkeen::Db::Query *DataSource() const { return m_dataSource; }
    void SetDataSource(Tarkeen::Db::Query *query) { m_dataSource = query; }

    // The first item carrying that field name, ignoring case; nullptr when none does.
    const TFiledCollectionItem *FindFieldName(const QString &name) const;

private:
    TFiledCollection m_fields{this};
    QPointer<Tarkeen::Db::Query> m_dataSource;
};
