#pragma once

#include <vector>

#include "controls/SearchManagerCollectionItem_UNT.h"

class TSearchManagerCollection {
public:
    explicit TSearchManagerCollection(QObject *owner = nullptr) : m_owner(owner) {}
    QObject *Owner() const { return m_owner; }
    TSearchManagerCollectionItem &Add() { return m_items.emplace_back(); }
    int Count() const { return int(m_items.size()); }
    const TSearchManagerCollectionItem &Items(int index) const { return m_items.at(std::size_t(index)); }
    void SetItems(int index, const TSearchManagerCollectionItem &item) { m_items.at(std::size_t(index)) = item; }
    void Assign(const TSearchManagerCollection &source) { m_items = source.m_items; }

private:
    QPointer<QObject> m_owner;
    std::vector<TSearchManagerCollectionItem> m_items;
};
