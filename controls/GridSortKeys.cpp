/*
 * Keeps the sort order built by clicks on titles, names it for a data set and paints its marks.
 * Click edits the key list, whose order is the sort priority. SortText is written from the result
 * of Marks, so a key whose column lies past the end of the fields is left out of both.
 */
#include "controls/GridSortKeys.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>

#include "platform/font/InstalledFont.h"

namespace {
constexpr int MarkWidth = 9;
}

void TGridSortKeys::Click(int column, bool addKey)
{
    const int at = IndexOf(column);
    // A plain click replaces the whole list but still depends on the old key: an ascending column
    // turns descending, a descending or unmarked one ascending.
    if (addKey && at >= 0)
        m_keys[at].ascending = !m_keys.at(at).ascending;
    else if (addKey)
        m_keys.append({column, true});
    else
        m_keys = {{column, at < 0 || !m_keys.at(at).ascending}};
}

int TGridSortKeys::IndexOf(int column) const
{
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys.at(i).column == column)
            return i;
    return -1;
}

QList<TGridSortMark> TGridSortKeys::Marks(const QStringList &fields) const
{
    QList<TGridSortMark> marks;
    for (const Key &key : m_keys)
        if (key.column < fields.size())
            marks.append({fields.at(key.column), key.ascending});
    return marks;
}

QString TGridSortKeys::SortText(const QStringList &fields) const
{
    QStringList keys;
    for (const TGridSortMark &mark : Marks(fields))
        keys << QStringLiteral("[%1] %2").arg(mark.FieldName, mark.Ascending ? "ASC" : "DESC");
    return keys.join(QStringLiteral(", "));
}

int SortMarkRoom(int digitWidth)
{
    // The 4 is the 3 pixel inset plus the 1 pixel gap before the number in DrawSortMark; a digit
    // width of 7 gives 20.
    return MarkWidth + digitWidth + 4;
}

void DrawSortMark(QPainter &painter, const QRect &section, bool rightToLeft, const QColor &colour, int index,
                  int count, bool ascending)
{
    const QString number = count > 1 ? QString::number(index + 1) : QString();
    const int numberWidth = number.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(number) + 1;
    QRect area(0, section.top(), MarkWidth + numberWidth, section.height());
    if (rightToLeft)
        area.moveLeft(section.left() + 3);
    else
        area.moveRight(section.right() - 3);
    const QPointF c(area.left() + MarkWidth / 2.0, area.center().y() + 0.5);
    // Y grows downward, so a tip of -3.5 puts the apex above the centre and the base 3.5 below it.
    const double tip = ascending ? -3.5 : 3.5;  // up for ascending
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({c + QPointF(-4, -tip), c + QPointF(4, -tip), c + QPointF(0, tip)}));
    if (!number.isEmpty()) {
        painter.setFont(Tarkeen::Font::ScaledFont(painter.font(), 0.75));
        painter.setPen(colour);
        painter.drawText(area.adjusted(MarkWidth + 1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, number);
    }
    painter.restore();
}
