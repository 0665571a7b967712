/*
 * Reads an advanced search text into one condition on a field. Tokenize splits the text,
 * ParseSearchCondition checks that terms and operators alternate, and a stack then holds the
 * alternatives with an OR marker between neighbours. A "|" pushes a new alternative, while "+" and
 * "-" go through Distribute, which rewrites those already there, so the order of the text matters.
 * At the end the stack is joined into one condition and one text. Number mode skips all this for a
 * single equality.
 */
#include "controls/SpecialSearch_UNT.h"

#include <optional>

namespace {

bool IsOperator(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('|');
}

struct Token {
    QChar op;  // null for a term
    QString text;
};

// "a+b|c" gives a, +, b, |, c. A term runs up to the next operator and keeps its blanks, so two
// terms never stand side by side.
std::vector<Token> Tokenize(const QString &text)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        if (IsOperator(text.at(i))) {
            tokens.push_back({text.at(i), {}});
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && !IsOperator(text.at(j)))
            ++j;
        tokens.push_back({QChar(), text.mid(i, j - i)});
        i = j;
    }
    return tokens;
}

QVariant NumberValue(const QString &verified)
{
    bool ok = false;
    const qlonglong n = verified.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(verified.toDouble());
}

// A positive term matches the text anywhere in the field; a negative one is trimmed and excludes
// only an equal value, not values that contain it.
TSearchCondition Term(const QString &t, const QString &field, bool positive)
{
    if (positive)
        return TSearchCondition::Like(QStringLiteral(" (") + field + QStringLiteral(" like ") +
                                          QuotedLiteral(QLatin1Char('%') + t + QLatin1Char('%')) + QStringLiteral(") "),
                                      field, {{true, {}}, {false, t}, {true, {}}});
    const QString trimmed = t.trimmed();
    return TSearchCondition::Compare(QStringLiteral(" (") + field + QStringLiteral(" <> ") + QuotedLiteral(trimmed) +
                                         QStringLiteral(") "),
                                     field, QStringLiteral("<>"), trimmed);
}

struct Piece {
    bool orMarker = false;
    TSearchCondition condition;
};

// Joins s to every alternative on the stack, keeping their order.
void Distribute(std::vector<Piece> &stack, const TSearchCondition &s, QChar op)
{
    if (stack.empty())
        return;
    // The stack alternates alternative and marker, so each call takes off one of each, recurses
    // down to the empty stack and puts them back on the way out. With "a|b+c" the stack a, OR, b
    // becomes (a AND c), OR, (b AND c).
    const Piece p1 = stack.back();
    stack.pop_back();
    std::optional<Piece> p2;
    if (!stack.empty()) {
        p2 = stack.back();
        stack.pop_back();
    }
    Distribute(stack, s, op);
    if (p2)
        stack.push_back(*p2);
    const QString joiner = op == QLatin1Char('+') ? QStringLiteral(" AND ") : QStringLiteral(" AND  ");
    const TSearchCondition &a = p1.condition;
    // Only the alternative's own condition keeps the text: the parts it is made of drop
    // theirs, so a long chain takes space in proportion to its length.
    const QString text = QLatin1Char('(') + a.Text() + joiner + s.Text() + QLatin1Char(')');
    stack.push_back({false, TSearchCondition::And(a.WithText(QString()), s, text)});
}

ESearchError Malformed(const QString &text)
{
    const QString shown = text.size() > 80 ? text.left(80) + QChar(0x2026) : text;
    return ESearchError(QStringLiteral(u"عبارت جستجو قابل خواندن نیست: ") + shown);
}

}  // namespace

// The shown text is a pattern: %1 takes the field and %2 the verified number.
TSearchCondition NumberEquals(const QString &text, const QString &fieldName, const QString &shown)
{
    const QString n = VerifiedNumber(text);
    if (n.isEmpty())
        return {};
    return TSearchCondition::Compare(shown.arg(fieldName, n), fieldName, QStringLiteral("="), NumberValue(n));
}

TSearchCondition ParseSearchCondition(const QString &text, const QString &fieldName, bool stringMode,
                                      bool positiveStart)
{
    if (text.trimmed().isEmpty())
        return {};
    // Far beyond any search a person types; the condition nests once per term.
    if (text.size() > kMaxSearchExpressionLength)
        throw Malformed(text);
    if (!stringMode)
        return NumberEquals(text, fieldName, QStringLiteral(" (%1 =%2)"));

    const std::vector<Token> tokens = Tokenize(text);
    // Term (operator term)* with an optional trailing operator.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool wantTerm = i % 2 == 0;
        const Token &t = tokens[i];
        // "+a" and "a++b" fail here, as an operator stands where a term is due. "a+" passes, but
        // "a+ " fails because the blank counts as a term.
        if (wantTerm && (!t.op.isNull() || t.text.trimmed().isEmpty()))
            throw Malformed(text);
        if (!wantTerm && t.op.isNull())
            throw Malformed(text);
    }

    std::vector<Piece> stack;
    stack.push_back({false, Term(tokens[0].text.trimmed(), fieldName, positiveStart)});
    // The bound leaves out a trailing operator: "a+" has two tokens, so the loop does not run.
    for (std::size_t i = 1; i + 1 < tokens.size(); i += 2) {
        const QChar op = tokens[i].op;
        const QString &t = tokens[i + 1].text;
        if (op == QLatin1Char('|')) {
            stack.push_back({true, {}});
            stack.push_back({false, Term(t.trimmed(), fieldName, true)});
        } else {
            // This term is not trimmed here, so "a + b" looks for b with the blank before it.
            Distribute(stack, Term(t, fieldName, op == QLatin1Char('+')), op);
        }
    }
    // The alternatives, last first.
    QString shown;
    TSearchCondition result;
    // For "a|b" the text reads b OR a. The joined conditions get no text of their own; the whole
    // text is set once at the end.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->orMarker) {
            shown += QStringLiteral(" OR ");
            continue;
        }
        shown += it->condition.Text();
        result = result.IsEmpty() ? it->condition
                                  : TSearchCondition::Or(result.WithText(QString()), it->condition, QString());
    }
    return result.WithText(shown);
}

QString ParseSearchExpression(const QString &text, const QString &fieldName, bool stringMode, bool positiveStart)
{
    return ParseSearchCondition(text, fieldName, stringMode, positiveStart).Text();
}
