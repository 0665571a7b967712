#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "controls/SearchCollectionItem_UNT.h"

// The searchable fields of a search, in order; remembers its owner.
class TSearchCollection {
public:
    explicit TSearchCollection(QObject *owner = nullptr) : m_owner(owner) {}
    QObject *Owner() const { return m_owner; }
    TSearchCollectionItem &Add() { return m_items.emplace_back(); }
    int Count() const { return int(m_items.size()); }
    const TSearchCollectionItem &Items(int index) const { return m_items.at(std::size_t(index)); }
    void SetItems(int index, const TSearchCollectionItem &item) { m_items.at(std::size_t(index)) = item; }
    void Assign(const TSearchCollection &source) { m_items = source.m_items; }
    void Clear() { m_items.clear(); }

private:
    QPointer<QObject> m_owner;
    std::vector<TSearchCollectionItem> m_items;
};
