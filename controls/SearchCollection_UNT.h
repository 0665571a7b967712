#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "controls/SearchCollectionItem_UNT.h"

// An ordered collection of items that remembers its owner; setting an item copies it.
template <typename Item>
class TOwnedCollection {
public:
    explicit TOwnedCollection(QObject *owner = nullptr) : m_owner(owner) {}
    QObject *Owner() const { return m_owner; }
    Item &Add() { return m_items.emplace_back(); }
    int Count() const { return int(m_items.size()); }
    const Item &Items(int index) const { return m_items.at(std::size_t(index)); }
    void SetItems(int index, const Item &item) { m_items.at(std::size_t(index)) = item; }
    void Assign(const TOwnedCollection &source) { m_items = source.m_items; }
    void Clear() { m_items.clear(); }

private:
    QPointer<QObject> m_owner;
    std::vector<Item> m_items;
};

// The searchable fields of a search, in order.
using TSearchCollection = TOwnedCollection<TSearchCollectionItem>;
