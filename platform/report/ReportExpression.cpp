/*
 * Compiles texts with bracketed expressions into runs of literal text and small expression trees,
 * then evaluates them for a print position. ReportText::compile finds each bracket pair and gives
 * its inside to a Parser, which binds dataset, field and function names to the scope at once, so
 * evaluation looks nothing up by name. Trees hold plain pointers, so the scope's datasets and
 * function registry must outlive the compiled text. Count and Sum are worked out while parsing and
 * show the rows as they were then. A faulty expression leaves one message and an empty node, and
 * the rest of the text still prints.
 */
#include "platform/report/ReportExpression.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include "platform/db/Currency.h"
#include "platform/db/QueryModel.h"
#include "platform/report/ReportTemplate.h"

namespace Tarkeen {

// The kind decides which other members count: value for Literal, dataset and field for Field,
// function and args for Call, and a single entry in args, the index, for Description.
struct ReportText::Node {
    enum Kind { Empty, Literal, Field, Description, Page, TotalPages, Call, Line } kind = Empty;
    QVariant value;
    // Not owned: the scope that the text was compiled with holds the dataset.
    const ReportDataset *dataset = nullptr;
    int field = -1;
    const ReportFunction *function = nullptr;
    std::vector<Node> args;

    // Recurses through args; the parser's nesting limit also bounds the depth here.
    QVariant evaluate(const ReportPosition &pos, const QStringList &description) const
    {
        switch (kind) {
        case Empty: return {};
        case Literal: return value;
        case Field:
            // With row 4 and masterRow 2 in a detail band, a detail field reads row 4, a master
            // field row 2 and a field of another dataset row 0. The band's own dataset is tested
            // first, so it wins if both pointers are the same.
            return dataset->value(dataset == pos.dataset ? pos.row : dataset == pos.masterDataset ? pos.masterRow : 0, field);
        case Line: return pos.line;
        case Description: {
            bool ok = false;
            // The parser always stores one argument here, so front() is valid. An index that does
            // not convert to a number, or that lies outside the list, gives an empty text.
            const int i = args.front().evaluate(pos, description).toInt(&ok);
            return ok && i >= 0 && i < description.size() ? description[i] : QString();
        }
        case Page: return pos.page;
        case TotalPages: return pos.totalPages;
        case Call: {
            QVariantList values;
            values.reserve(static_cast<qsizetype>(args.size()));
            // Arguments are evaluated from left to right. An inner call that failed passes an
            // invalid QVariant on to the outer function.
            for (const Node &a : args) values << a.evaluate(pos, description);
            // A failing function prints as an empty text, like any other faulty expression.
            try {
                return function->call(values);
            } catch (const std::exception &e) {
                // Evaluation has no error list to add to, so the failure goes to the log.
                qWarning("report function %s failed: %s", qUtf8Printable(function->name), e.what());
                return {};
            } catch (...) {
                qWarning("report function %s failed", qUtf8Printable(function->name));
                return {};
            }
        }
        }
        return {};
    }
};

namespace {

using Node = ReportText::Node;

// Commas count as grouping in texts: "1,234.50" reads as 1234.5. An empty text sets ok to false.
double NumberOf(const QVariant &v, bool *ok)
{
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.remove(QLatin1Char(','));
        return QLocale::c().toDouble(s, ok);
    }
    return v.toDouble(ok);
}

// Parses one bracketed expression; faults are collected, never thrown.
class Parser {
public:
    // Keeps references to the scope and the error list, so both must outlive the parser.
    Parser(QString text, const ReportScope &scope, QStringList &errors)
        : m_text(std::move(text)), m_scope(scope), m_errors(errors) {}

    // Both pointers must be valid. The flags are only ever moved one way, the first to true and
    // the second to false, so one pair can gather over all the brackets of a text.
    Node parse(bool *usesPageCount, bool *constant)
    {
        m_usesPageCount = usesPageCount;
        m_constant = constant;
        Node n = expression();
        skipSpace();
        // There are no operators: "1+2" parses the 1 and then fails on the rest, "+2".
        if (m_ok && m_pos < m_text.size()) fail(QStringLiteral("unexpected \"%1\"").arg(m_text.mid(m_pos)));
        return m_ok ? n : Node{};
    }

private:
    // Only the first fault of an expression is kept, as later ones mostly follow from it.
    void fail(const QString &message)
    {
        const QString shown = m_text.size() > 200 ? m_text.left(200) + QChar(0x2026) : m_text;
        if (m_ok) m_errors << QStringLiteral("[%1]: %2").arg(shown, message);
        m_ok = false;
    }
    void skipSpace() { while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos; }
    // Spaces are skipped even when the character does not match; the character itself is consumed
    // only on a match.
    bool take(QChar c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) { ++m_pos; return true; }
        return false;
    }
    void expect(QChar c)
    {
        if (!take(c)) fail(QStringLiteral("\"%1\" expected").arg(c));
    }
    // May return an empty name, which the callers must handle.
    QString identifier()
    {
        skipSpace();
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_'))) ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    // Starts just after the opening quote. A doubled quote stands for one, so 'It''s' gives It's.
    QString quoted(QChar quote)
    {
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c != quote) { out += c; continue; }
            if (m_pos < m_text.size() && m_text[m_pos] == quote) { out += c; ++m_pos; continue; }
            return out;
        }
        fail(QStringLiteral("unterminated text"));
        return out;
    }

    Node literal(QVariant v) { Node n; n.kind = Node::Literal; n.value = std::move(v); return n; }

    Node expression()
    {
        // Templates come from files and packages: a nesting no person writes must not
        // exhaust the stack here, in evaluation or when the tree is freed.
        if (m_depth >= kMaxNesting) { fail(QStringLiteral("nested more than %1 deep").arg(kMaxNesting)); return {}; }
        // Counts open levels, not expressions in total, so arguments side by side do not add up.
        // Level 64 still parses and level 65 fails.
        ++m_depth;
        Node n = nestedExpression();
        --m_depth;
        return n;
    }

    Node nestedExpression()
    {
        skipSpace();
        if (m_pos >= m_text.size()) { fail(QStringLiteral("empty expression")); return {}; }
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { ++m_pos; return literal(quoted(c)); }
        // A minus or dot is taken only as the start of a number here. A lone "-" or "1.2.3" is
        // collected first and then refused by the conversion.
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            const int start = m_pos++;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.'))) ++m_pos;
            bool ok = false;
            const double v = QLocale::c().toDouble(m_text.mid(start, m_pos - start), &ok);
            if (!ok) { fail(QStringLiteral("bad number")); return {}; }
            // Whole values are kept as integers, so 12.0 becomes 12 while 12.5 stays a double.
            return v == std::floor(v) && std::abs(v) < 1e15 ? literal(static_cast<qlonglong>(v)) : literal(v);
        }
        const QString name = identifier();
        if (name.isEmpty()) { fail(QStringLiteral("unexpected \"%1\"").arg(c)); return {}; }
        skipSpace();
        // The character after the name decides its meaning, so "Page(" looks for a function called
        // Page and only a bare Page is the page number.
        if (take(QLatin1Char('.'))) return field(name);
        if (take(QLatin1Char('['))) {
            if (name.compare(QLatin1String("Description"), Qt::CaseInsensitive) != 0) {
                fail(QStringLiteral("unknown name %1").arg(name));
                return {};
            }
            Node n;
            n.kind = Node::Description;
            // The index may be any expression. The constant flag is left alone, because the
            // description lines are copied at compile time and do not change with the position.
            n.args.push_back(expression());
            expect(QLatin1Char(']'));
            return n;
        }
        if (take(QLatin1Char('('))) return call(name);
        if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
            *m_constant = false;
            Node n; n.kind = Node::Page; return n;
        }
        if (name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0) {
            *m_constant = false;
            Node n; n.kind = Node::Line; return n;
        }
        // The only name that sets the page count flag, which tells callers that the text depends
        // on the total.
        if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0) {
            *m_constant = false;
            *m_usesPageCount = true;
            Node n; n.kind = Node::TotalPages; return n;
        }
        fail(QStringLiteral("unknown name %1").arg(name));
        return {};
    }

    // After "Dataset.": the field name, bare or in double quotes.
    Node field(const QString &datasetName)
    {
        skipSpace();
        QString fieldName;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('"')) { ++m_pos; fieldName = quoted(QLatin1Char('"')); }
        else fieldName = identifier();
        // An unterminated quoted name has already been reported, so it is not looked up.
        if (!m_ok) return {};
        const ReportDataset *ds = m_scope.dataset(datasetName);
        if (!ds) { fail(QStringLiteral("unknown dataset %1").arg(datasetName)); return {}; }
        const int index = ds->fieldIndex(fieldName);
        if (index < 0) { fail(QStringLiteral("unknown field %1.%2").arg(datasetName, fieldName)); return {}; }
        *m_constant = false;
        Node n;
        n.kind = Node::Field;
        n.dataset = ds;
        n.field = index;
        return n;
    }

    Node call(const QString &name)
    {
        std::vector<Node> args;
        // Tried first so that "Name()" gives an empty argument list instead of an empty expression
        // fault.
        if (!take(QLatin1Char(')'))) {
            do args.push_back(expression());
            while (m_ok && take(QLatin1Char(',')));
            expect(QLatin1Char(')'));
        }
        if (!m_ok) return {};
        // Count and Sum are tested before the registry, so a registered function of the same name
        // is not reached.
        if (name.compare(QLatin1String("Count"), Qt::CaseInsensitive) == 0) {
            if (args.size() != 1 || args[0].kind != Node::Field) {
                fail(QStringLiteral("Count takes one dataset field"));
                return {};
            }
            return literal(static_cast<qlonglong>(args[0].dataset->rowCount()));
        }
        if (name.compare(QLatin1String("Sum"), Qt::CaseInsensitive) == 0) {
            if (args.size() != 1 || args[0].kind != Node::Field) {
                fail(QStringLiteral("Sum takes one dataset field"));
                return {};
            }
            // Summed in ten-thousandths, as currency amounts are kept, so the total is exact;
            // a field of amounts sums to an amount while it stays in Currency's range.
            const Node &f = args[0];
            long double total = 0;
            __int128 money = 0;
            bool amounts = false, numbers = false;
            // Runs over the whole dataset, whatever row is being printed. Exact amounts and plain
            // numbers go into separate totals.
            for (int row = 0; row < f.dataset->rowCount(); ++row) {
                const QVariant value = f.dataset->value(row, f.field);
                if (const std::optional<__int128> raw = Db::ExactAmountRaw(value)) {
                    amounts = true;
                    money += *raw;
                    continue;
                }
                bool ok = false;
                const double v = NumberOf(value, &ok);
                // Each number is rounded to four decimals before adding: 0.1 adds 1000, so three
                // such rows give 3000 and print as 0.3.
                if (ok) total += std::llround(static_cast<long double>(v) * 10000);
                // Values that are no numbers are skipped without setting the flag, so blanks among
                // amounts do not turn the result into a plain number.
                numbers = numbers || ok;
            }
            if (amounts && !numbers)
                return literal(Db::WideAmount::Variant(money));
            // Both totals are in ten-thousandths, so a mixed field can simply be added up; the
            // result is then a number, not an amount. Without rows the sum is the whole number 0.
            total += static_cast<long double>(money);
            const long double sum = total / 10000;
            if (sum == std::floor(sum) && std::fabs(sum) < 1e15L) return literal(static_cast<qlonglong>(sum));
            return literal(static_cast<double>(sum));
        }
        const ReportFunction *fn = m_scope.functions ? m_scope.functions->find(name) : nullptr;
        if (!fn || !fn->call) { fail(QStringLiteral("unknown function %1").arg(name)); return {}; }
        // Checked while compiling, so a call node always carries an argument count within the
        // function's limits.
        if (static_cast<int>(args.size()) < fn->minArgs || static_cast<int>(args.size()) > fn->maxArgs) {
            fail(QStringLiteral("%1 takes %2 to %3 arguments").arg(fn->name).arg(fn->minArgs).arg(fn->maxArgs));
            return {};
        }
        *m_constant = false;
        // The call is left for evaluation even when all its arguments are literals.
        Node n;
        n.kind = Node::Call;
        n.function = fn;
        n.args = std::move(args);
        return n;
    }

    const QString m_text;
    const ReportScope &m_scope;
    QStringList &m_errors;
    // The next unread character.
    int m_pos = 0;
    static constexpr int kMaxNesting = 64;
    int m_depth = 0;
    // Never returns to true after a fault; parse then gives an empty node.
    bool m_ok = true;
    bool *m_usesPageCount = nullptr;
    bool *m_constant = nullptr;
};

// The index of the "]" that closes the "[" at start, skipping quoted texts and nested brackets.
int ClosingBracket(const QString &text, int start)
{
    // For "[Description[0]]" the depth goes 1, 2, 1, 0 and the result is 15, the last bracket.
    int depth = 0;
    QChar quote;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled quote closes the text and reopens it at once, so it needs no case of its own.
        if (!quote.isNull()) { if (c == quote) quote = QChar(); continue; }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        else if (c == QLatin1Char('[')) ++depth;
        else if (c == QLatin1Char(']') && --depth == 0) return i;
    }
    return -1;
}

}  // namespace

// Names are stored in upper case, so a name that differs only in case replaces the earlier
// dataset. A null dataset removes the entry.
void ReportScope::setDataset(const QString &name, std::shared_ptr<const ReportDataset> dataset)
{
    if (dataset) datasets.insert(name.toUpper(), std::move(dataset));
    else datasets.remove(name.toUpper());
}

// The scope keeps ownership; null means the name is unknown.
const ReportDataset *ReportScope::dataset(const QString &name) const
{
    const auto it = datasets.constFind(name.toUpper());
    return it == datasets.cend() ? nullptr : it->get();
}

// Literal text is gathered until an expression needs later evaluation, which closes a segment. "No
// [Page] of [TotalPages]" gives "No " with Page and " of " with TotalPages.
ReportText ReportText::compile(const QString &text, const ReportScope &scope, bool expressions, QStringList *errors)
{
    ReportText out;
    QStringList faults;
    QString literal;
    int i = 0;
    while (expressions && i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        const int close = open < 0 ? -1 : ClosingBracket(text, open);
        // Without a closing bracket the rest, "[" included, prints as plain text and no fault is
        // reported.
        if (close < 0) break;
        literal += text.mid(i, open - i);
        Parser parser(text.mid(open + 1, close - open - 1), scope, faults);
        auto node = std::make_shared<Node>(parser.parse(&out.m_usesPageCount, &out.m_constant));
        // A fixed text needs no evaluation later; a fixed number or sum stays a value,
        // so the object's display format still applies to it.
        if (node->kind == Node::Empty || (node->kind == Node::Literal && node->value.typeId() == QMetaType::QString)) {
            // An empty node adds nothing here, which is how a faulty expression vanishes from the
            // text.
            literal += ReportValueText(node->value);
        } else {
            out.m_segments.push_back({literal, std::move(node)});
            literal.clear();
        }
        i = close + 1;
    }
    literal += text.mid(i);
    // An empty text still gets one segment, so evaluate can take its short way out.
    if (!literal.isEmpty() || out.m_segments.empty()) out.m_segments.push_back({literal, nullptr});
    if (errors) *errors << faults;
    out.m_description = scope.description;
    return out;
}

QString ReportText::evaluate(const ReportPosition &position) const
{
    if (m_segments.size() == 1 && !m_segments.front().expression) return m_segments.front().literal;
    QString out;
    for (const Segment &s : m_segments) {
        out += s.literal;
        if (!s.expression)
            continue;
        const QVariant value = s.expression->evaluate(position, m_description);
        // The display format touches only expression values, never the literal text around them.
        out += m_format.isEmpty() ? ReportValueText(value) : Db::FormatDisplayValue(value, m_format);
    }
    return out;
}

QString ReportValueText(const QVariant &value)
{
    // The amount types are compared by meta type, as they have no case in the switch below.
    if (value.metaType() == QMetaType::fromType<Db::Currency>()) return value.value<Db::Currency>().ToDisplayString();
    if (value.metaType() == QMetaType::fromType<Db::WideAmount>()) return value.value<Db::WideAmount>().ToDisplayString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        if (v == std::floor(v) && std::abs(v) < 1e15) return QString::number(static_cast<qlonglong>(v));
        // 2.5 becomes "2.5000" and then "2.5"; 0.00001 becomes "0.0000" and then "0". The fixed
        // decimals put a dot before the zeros of the whole part, so those are not chopped.
        QString s = QString::number(v, 'f', 4);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        return s;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Compiles each expression only for its messages and drops the result. This still reads the rows
// that a Sum needs.
QStringList CheckTemplateExpressions(const ReportTemplate &report, const ReportScope &scope)
{
    QStringList errors;
    for (const ReportObject *o : report.allObjects()) {
        QStringList own;
        // Texts with expressions switched off are taken literally and yield no faults.
        if (o->type == ReportObjectType::Text) ReportText::compile(o->text, scope, o->expressions, &own);
        else if (o->type == ReportObjectType::Picture) ReportText::compile(o->fileExpression, scope, true, &own);
        if (!o->hideWhen.isEmpty()) ReportText::compile(o->hideWhen, scope, true, &own);
        for (const QString &e : own) errors << QStringLiteral("%1: %2").arg(o->name, e);
    }
    return errors;
}

}  // namespace Tarkeen
