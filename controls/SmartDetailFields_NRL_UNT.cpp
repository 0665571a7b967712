/*
 * Appends blank column entries for the caller to fill in, and finds an entry by field name with a
 * scan from the front.
 */
#include "controls/SmartDetailFields_NRL_UNT.h"

#include "platform/db/Query.h"

TFiledCollectionItem &TFiledCollection::Add()
{
    // The returned reference points into the list, so a later Add may invalidate it.
    m_items.append(TFiledCollectionItem());
    return m_items.last();
}

TSmartDetailFields_NRL::TSmartDetailFields_NRL(QObject *owner) : QObject(owner) {}

const TFiledCollectionItem *TSmartDetailFields_NRL::FindFieldName(const QString &name) const
{
    for (int i = 0; i < m_fields.Count(); ++i)
        if (m_fields.Items(i).FiledName.compare(name, Qt::CaseInsensitive) == 0)
            return &m_fields.Items(i);
    return nullptr;
}
