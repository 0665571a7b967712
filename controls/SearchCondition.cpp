/*
 * Builds search conditions as a tree and turns that tree into SQL with bound values, or into a yes
 * or no for one record. Compare and Like make the leaves, And and Or join two sides, and the
 * display text travels along without being read back. Sql and Match walk the same nodes, so a
 * change to case folding, null handling or ordering in one has to be matched in the other, or the
 * database and the dataset filter would pick different rows.
 */
#include "controls/SearchCondition.h"

#include <QRegularExpression>

#include "controls/EditRules.h"
#include "platform/db/Query.h"

namespace {

QChar FoldLatin(QChar c)
{
    // SQLite's LIKE ignores the case of ASCII letters only; so does the match.
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
}

// The classic glob walk: on a mismatch the last "anything" takes one more character.
bool MatchPattern(const QString &s, const std::vector<TSearchCondition::TPatternPart> &parts)
{
    struct Item { bool anything; QChar c; };
    std::vector<Item> p;
    for (const auto &part : parts) {
        if (part.anything)
            p.push_back({true, {}});
        else
            for (const QChar c : part.literal)
                p.push_back({false, FoldLatin(c)});
    }
    // mark is the text position from which the last wildcard hands over to the rest of the
    // pattern. With wildcard, a, b against "aab", the first a matches, the second fails against b,
    // mark moves to 1 and the walk resumes at pattern entry 1, where a and b then match to the
    // end.
    std::size_t i = 0, j = 0, mark = 0;
    std::ptrdiff_t star = -1;
    while (i < std::size_t(s.size())) {
        if (j < p.size() && !p[j].anything && p[j].c == FoldLatin(s.at(i))) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j].anything) {
            star = std::ptrdiff_t(j++);
            mark = i;
        } else if (star >= 0) {
            j = std::size_t(star) + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    // Wildcards left over may stand for no characters. A leftover literal means the text was too
    // short, and an empty pattern matches only an empty text.
    while (j < p.size() && p[j].anything)
        ++j;
    return j == p.size();
}

bool IsNumber(const QVariant &v)
{
    const auto id = v.typeId();
    return id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::Double;
}

}  // namespace

QString QuotedLiteral(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString VerifiedNumber(const QString &text)
{
    // Digits are normalised before the match because the pattern knows ASCII digits only. "+5" and
    // "-3.25" pass with their sign, while ".5", "5." and "1,000" give an empty string.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    const QString t = NormalizeDigits(text.trimmed());
    return number.match(t).hasMatch() ? t : QString();
}

TSearchCondition TSearchCondition::Compare(const QString &text, const QString &field, const QString &op,
                                           const QVariant &value)
{
    TSearchCondition c;
    c.m_kind = Compare_;
    c.m_text = text;
    c.m_field = field;
    c.m_op = op;
    c.m_value = value;
    return c;
}

TSearchCondition TSearchCondition::Like(const QString &text, const QString &field, std::vector<TPatternPart> pattern)
{
    TSearchCondition c;
    c.m_kind = Like_;
    c.m_text = text;
    c.m_field = field;
    c.m_pattern = std::move(pattern);
    return c;
}

TSearchCondition TSearchCondition::And(const TSearchCondition &a, const TSearchCondition &b, const QString &text)
{
    // The other side comes back with its own text, so the text argument is dropped here.
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    TSearchCondition c;
    c.m_kind = And_;
    c.m_text = text;
    c.m_a = std::make_shared<const TSearchCondition>(a);
    c.m_b = std::make_shared<const TSearchCondition>(b);
    return c;
}

TSearchCondition TSearchCondition::Or(const TSearchCondition &a, const TSearchCondition &b, const QString &text)
{
    TSearchCondition c = And(a, b, text);
    if (c.m_kind == And_)
        c.m_kind = Or_;
    return c;
}

TSearchCondition TSearchCondition::Join(const TSearchCondition &a, const TSearchCondition &b)
{
    return And(a, b, QLatin1Char('(') + a.Text() + QStringLiteral(") AND (") + b.Text() + QLatin1Char(')'));
}

TSearchCondition TSearchCondition::WithText(const QString &text) const
{
    TSearchCondition c = *this;
    c.m_text = text;
    return c;
}

QString TSearchCondition::Sql(QVariantList &params) const
{
    switch (m_kind) {
    case None:
        return {};
    case Compare_:
        params << m_value;
        return m_field + QLatin1Char(' ') + m_op + QStringLiteral(" ?");
    case Like_: {
        QString pattern;
        for (const TPatternPart &p : m_pattern) {
            if (p.anything) {
                pattern += QLatin1Char('%');
                continue;
            }
            // The literal 50% becomes 50\% here. The backslash is escaped as well, because the
            // ESCAPE clause gives it a meaning.
            for (const QChar c : p.literal) {
                if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
                    pattern += QLatin1Char('\\');
                pattern += c;
            }
        }
        params << pattern;
        return m_field + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
    case And_:
    case Or_: {
        // Each side appends its values while it is written, so the left side needs its own
        // statement before the right one. Inside a single + expression the order would be open and
        // values could land on the wrong placeholders.
        const QString a = m_a->Sql(params);
        const QString b = m_b->Sql(params);
        return QLatin1Char('(') + a + (m_kind == And_ ? QStringLiteral(") AND (") : QStringLiteral(") OR (")) + b +
               QLatin1Char(')');
    }
    }
    return {};
}

bool TSearchCondition::Match(const Tarkeen::Db::Record &record) const
{
    switch (m_kind) {
    case None:
        return true;
    case And_:
        return m_a->Match(record) && m_b->Match(record);
    case Or_:
        return m_a->Match(record) || m_b->Match(record);
    case Like_: {
        const Tarkeen::Db::Field f = record.FieldByName(m_field);
        return !f.IsNull() && MatchPattern(f.AsString(), m_pattern);
    }
    case Compare_:
        break;
    }
    const Tarkeen::Db::Field f = record.FieldByName(m_field);
    if (f.IsNull())
        return false;  // as in SQL, no comparison holds for an empty value
    int order;
    // The type of the stored value picks the comparison, not the field: the text "9" sorts after
    // "10", the number 9 before it.
    if (IsNumber(m_value)) {
        const double a = f.Value().toDouble(), b = m_value.toDouble();
        order = a < b ? -1 : a > b ? 1 : 0;
    } else {
        // By code point, as SQLite's BINARY compares the UTF-8 bytes; UTF-16 units
        // would put U+E000..U+FFFF after the characters beyond U+FFFF.
        order = f.AsString().toUtf8().compare(m_value.toString().toUtf8());
        order = order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    if (m_op == QLatin1String("="))
        return order == 0;
    if (m_op == QLatin1String("<>"))
        return order != 0;
    if (m_op == QLatin1String(">="))
        return order >= 0;
    if (m_op == QLatin1String("<="))
        return order <= 0;
    // A new operator needs its own branch above, since Sql writes out whatever m_op holds while
    // Match answers false for one it does not know.
    return false;
}
