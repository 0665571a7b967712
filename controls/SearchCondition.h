#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Tarkeen::Db {
class Record;
}

// One search condition, kept as structure so it can be written three ways: as the
// filter or SQL text the forms show (Text), as SQL with every value a bound
// parameter (Sql), and as a test on a dataset's row (Match). User text never
// becomes SQL or pattern syntax: it is bound, and its %, _ and * match themselves.
class TSearchCondition {
public:
    // One piece of a like pattern: literal text or "any characters".
    struct TPatternPart {
        bool anything = false;
        QString literal;
    };

    TSearchCondition() = default;  // no condition

    // field op value; a text value compares as text, a number as a number.
    static TSearchCondition Compare(const QString &text, const QString &field, const QString &op, const QVariant &value);
    // field LIKE pattern, without regard to the case of Latin letters.
    static TSearchCondition Like(const QString &text, const QString &field, std::vector<TPatternPart> pattern);
    // Both sides hold; an empty side gives the other.
    static TSearchCondition And(const TSearchCondition &a, const TSearchCondition &b, const QString &text);
    static TSearchCondition Or(const TSearchCondition &a, const TSearchCondition &b, const QString &text);
    // The conditions of several searches: each side parenthesised, so that an OR
    // inside one can never let the rows of another through.
    static TSearchCondition Join(const TSearchCondition &a, const TSearchCondition &b);

    // The same condition shown with another text.
    TSearchCondition WithText(const QString &text) const;

    bool IsEmpty() const { return m_kind == None; }
    QString Text() const { return m_text; }
    // SQL with "?" placeholders; the values are appended to params in order.
    QString Sql(QVariantList &params) const;
    // Throws Tarkeen::Db::Error when a field is missing.
    bool Match(const Tarkeen::Db::Record &record) const;

private:
    enum Kind { None, Compare_, Like_, And_, Or_ };
    Kind m_kind = None;
    QString m_text;
    QString m_field;
    QString m_op;
    QVariant m_value;
    std::vector<TPatternPart> m_pattern;
    std::shared_ptr<const TSearchCondition> m_a, m_b;
};

// A search that cannot be carried out: a configuration error of a search component
// or an expression that cannot be read.
class ESearchError : public std::runtime_error {
public:
    explicit ESearchError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// A text as a string literal of the filter and SQL texts: quoted, quotes doubled.
QString QuotedLiteral(const QString &text);
// A number as the user typed it (Persian digits allowed), verified and written
// with ASCII digits; empty when it is not a number.
QString VerifiedNumber(const QString &text);
