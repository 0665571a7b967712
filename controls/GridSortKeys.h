#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QColor;
class QPainter;
class QRect;

// One sort-marked column of a grid, in marking order.
struct TGridSortMark
{
    QString FieldName;
    bool Ascending = true;
};

// The sort keys of a grid's titles, by column, in marking order.
class TGridSortKeys {
public:
    // A click on a title sorts by that column alone, toggling its direction; with
    // AddKey the column becomes the next key, or toggles when it is one already.
    void Click(int column, bool addKey);
    void SortBy(int column, bool ascending) { m_keys = {{column, ascending}}; }
    void Clear() { m_keys.clear(); }
    int Count() const { return int(m_keys.size()); }
    // The key's place among the keys; -1 for a column that is none.
    int IndexOf(int column) const;
    bool Ascending(int index) const { return m_keys.at(index).ascending; }
    // The keys named by the fields they sort.
    QList<TGridSortMark> Marks(const QStringList &fields) const;
    // The keys as a data set's sort text: "[Name] ASC, [Amount] DESC".
    QString SortText(const QStringList &fields) const;

private:
    struct Key {
        int column;
        bool ascending;
    };
    QList<Key> m_keys;
};

// The room a sort mark takes at a title's end, for a title of the given face's digit width.
int SortMarkRoom(int digitWidth);

// A key's mark at the end of a title's Section: an up (ascending) or down triangle,
// numbered (Index + 1) when there are several keys.
void DrawSortMark(QPainter &painter, const QRect &section, bool rightToLeft, const QColor &colour,
                  int index, int count, bool ascending);
