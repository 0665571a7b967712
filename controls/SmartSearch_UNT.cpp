/*
 * Turns one chosen field, its options and one or two values into a search condition that carries
 * both a text and the data to compare with. FilterCondition and SQLCondition both go through
 * Condition, which first rules out inactive or empty searches and fields of the other kind, then
 * branches on range, number or text. The setters store their value before they notify, so a
 * handler that asks for the condition gets the new one.
 */
#include "controls/SmartSearch_UNT.h"

#include "controls/SpecialSearch_UNT.h"
#include "platform/db/Currency.h"

namespace {

// A zero or a single blank counts as filled in.
bool IsEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// The value a number takes in the data: amounts are held as ten-thousandths.
QVariant NumberData(const QString &verified, bool cost)
{
    // A cost goes into the data as its raw amount, so 12.5 becomes 125000, while the condition's
    // text keeps the verified number. An amount that cannot be parsed gives an invalid variant,
    // and the callers then give no condition.
    if (cost) {
        const auto c = Tarkeen::Db::Currency::Parse(verified);
        return c ? QVariant(c->Raw()) : QVariant();
    }
    // Whole numbers stay 64-bit integers; a fraction, or a number beyond that range, becomes a
    // double.
    bool ok = false;
    const qlonglong n = verified.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(verified.toDouble());
}

// Both bounds are inclusive: 5 to 9 gives f >= 5 AND f <= 9. They are not swapped when the first
// is the larger, and one unreadable number drops the whole range.
TSearchCondition Range(const QString &field, const QString &from, const QString &to, bool numbers, bool cost)
{
    QVariant a = from, b = to;
    QString shownA, shownB;
    if (numbers) {
        shownA = VerifiedNumber(from);
        shownB = VerifiedNumber(to);
        if (shownA.isEmpty() || shownB.isEmpty())
            return {};
        a = NumberData(shownA, cost);
        b = NumberData(shownB, cost);
        if (!a.isValid() || !b.isValid())
            return {};
    } else {
        shownA = QuotedLiteral(from);
        shownB = QuotedLiteral(to);
    }
    const TSearchCondition low = TSearchCondition::Compare(
        QStringLiteral("(%1 >= %2)").arg(field, shownA), field, QStringLiteral(">="), a);
    const TSearchCondition high = TSearchCondition::Compare(
        QStringLiteral("(%1 <= %2)").arg(field, shownB), field, QStringLiteral("<="), b);
    return TSearchCondition::And(low, high, low.Text() + QStringLiteral(" AND ") + high.Text());
}

// Literal pieces of a text, with "anything" where each blank stood.
std::vector<TSearchCondition::TPatternPart> BlanksAsAnything(const QString &v)
{
    // "ab cd" gives ab, anything, cd. A leading, trailing or doubled blank yields an empty piece,
    // which is skipped while its "anything" stays.
    std::vector<TSearchCondition::TPatternPart> parts;
    const QStringList pieces = v.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            parts.push_back({true, {}});
        if (!pieces.at(i).isEmpty())
            parts.push_back({false, pieces.at(i)});
    }
    return parts;
}

}  // namespace

TSmartSearch::TSmartSearch(QObject *owner) : QObject(owner) {}

void TSmartSearch::SetActive(bool value)
{
    if (value && m_items.Count() == 0)
        throw ESearchError(QStringLiteral(u"خصیصه %1 خالی می باشد").arg(QStringLiteral("SearchItem")));
    m_active = value;
    if (OnChange)
        OnChange(this);
}

void TSmartSearch::SetValue1(const QVariant &v)
{
    m_value1 = v;
    if (m_active && OnChange)
        OnChange(this);
}

void TSmartSearch::SetValue2(const QVariant &v)
{
    m_value2 = v;
    if (m_active && OnChange)
        OnChange(this);
}

void TSmartSearch::SetItemIndex(int index)
{
    // Index 0 is accepted even on an empty list. A negative index is stored but read back as 0 by
    // ItemIndex().
    if (index > 0 && index >= m_items.Count())
        throw ESearchError(QStringLiteral(u"این مقدار بیشتر از اندیس های %1 می باشد").arg(QStringLiteral("SearchItem")));
    m_itemIndex = index;
    if (OnChangeItemIndex)
        OnChangeItemIndex(this);
    if (m_active && OnChange)
        OnChange(this);
}

void TSmartSearch::SetFocus()
{
    if (m_focusControl && m_focusControl->isEnabled() && m_focusControl->isVisible())
        m_focusControl->setFocus();
}

QString TSmartSearch::GetParameter() const
{
    return m_items.Count() > 0 ? m_value1.toString() : QString();
}

TSearchCondition TSmartSearch::FilterCondition() const
{
    return Condition(true);
}

TSearchCondition TSmartSearch::SQLCondition() const
{
    return Condition(false);
}

TSearchCondition TSmartSearch::Condition(bool forFilter) const
{
    if (!m_active || m_items.Count() == 0 || ItemIndex() >= m_items.Count())
        return {};
    const TSearchCollectionItem &item = m_items.Items(ItemIndex());
    if (item.FilterType != (forFilter ? iftDataset : iftSQL))
        return {};
    const QString &f = item.FiledName;
    // A field's default value takes the place of Value1 in the filter, never in SQL.
    const QVariant value = forFilter && !IsEmptyValue(item.DefualtValue) ? item.DefualtValue : m_value1;
    if (IsEmptyValue(value))
        return {};
    const QString v = value.toString();
    if (m_searchType != stGeneral) {
        if (IsEmptyValue(m_value2))
            return {};
        const bool numbers = m_searchType == stRangeDigit || m_searchType == stRangeCost;
        return Range(f, v, m_value2.toString(), numbers, m_searchType == stRangeCost);
    }
    if (item.DataType != idtString) {
        // For the filter alone, a price of exactly 0 means no restriction.
        if (forFilter && f.compare(QLatin1String("price"), Qt::CaseInsensitive) == 0 && v == QLatin1String("0"))
            return {};
        const QString n = VerifiedNumber(v);
        const QVariant data = n.isEmpty() ? QVariant() : NumberData(n, item.DataType == idtCost);
        if (!data.isValid())
            return {};
        return TSearchCondition::Compare(QStringLiteral("(%1 = %2)").arg(f, n), f, QStringLiteral("="), data);
    }
    std::vector<TSearchCondition::TPatternPart> parts;
    QString shown;
    switch (item.ContainsOptions) {
    case coAdvanced:
        return ParseSearchCondition(v, f, true, true);
    case coAnywhere:
        // The dataset filter reads each blank as "any characters"; SQL keeps blanks.
        parts = forFilter ? BlanksAsAnything(v) : std::vector<TSearchCondition::TPatternPart>{{false, v}};
        // For the filter "ab cd" becomes anything, ab, anything, cd, anything, shown as %ab*cd%;
        // for SQL it stays one piece, shown as %ab cd%.
        parts.insert(parts.begin(), {true, {}});
        parts.push_back({true, {}});
        shown = QLatin1Char('%') + (forFilter ? QString(v).replace(QLatin1Char(' '), QLatin1Char('*')) : v) +
                QLatin1Char('%');
        break;
    case coBegining:
        parts = forFilter ? BlanksAsAnything(v) : std::vector<TSearchCondition::TPatternPart>{{false, v}};
        parts.push_back({true, {}});
        shown = (forFilter ? QString(v).replace(QLatin1Char(' '), QLatin1Char('*')) : v) + QLatin1Char('%');
        break;
    }
    // Both arguments go into one arg call, so a %1 inside the searched text is not taken for a
    // placeholder.
    return TSearchCondition::Like(QStringLiteral("(%1 Like %2)").arg(f, QuotedLiteral(shown)), f, parts);
}
