#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include "platform/report/ReportData.h"

namespace Tarkeen {

struct ReportTemplate;

// Everything an expression may name: the description lines, the datasets and the
// registered functions. Dataset names compare without case.
struct ReportScope {
    QStringList description;
    QHash<QString, std::shared_ptr<const ReportDataset>> datasets;
    const ReportFunctionRegistry *functions = &ReportFunctionRegistry::global();

    void setDataset(const QString &name, std::shared_ptr<const ReportDataset> dataset);
    const ReportDataset *dataset(const QString &name) const;
};

// Where the evaluation stands: page numbers and the row of the band being printed.
struct ReportPosition {
    int page = 1;
    int totalPages = 1;
    const ReportDataset *dataset = nullptr;   // the master band's dataset, if any
    int row = 0;
    // In a detail band: dataset is the detail's, and the master's row is kept here.
    const ReportDataset *masterDataset = nullptr;
    int masterRow = 0;
    // The master row's number from 1 (in the summary: the number of master rows printed).
    int line = 0;
};

// A text with expressions in square brackets, parsed and bound to a scope once.
// Expressions are:
//   'text'  "text"  12.5            literals ('' inside quotes is one quote)
//   Dataset.Field  Dataset."Field"  a field of the current row (the first row outside its band)
//   Description[i]                  description line i (from 0); empty when missing
//   Page  TotalPages  Line          Line: the master row's number from 1
//   Count(Dataset.Field)            the dataset's number of rows
//   Sum(Dataset.Field)              the sum of a field over all rows
//   Name(arg, ...)                  a registered function
// A name that is not known is an error here and yields an empty value when evaluated.
class ReportText {
public:
    ReportText() = default;
    static ReportText compile(const QString &text, const ReportScope &scope, bool expressions = true,
                              QStringList *errors = nullptr);

    QString evaluate(const ReportPosition &position) const;
    // The display format the expressions' values print with (Db::FormatDisplayValue).
    void setDisplayFormat(const QString &format) { m_format = format; }
    bool usesPageCount() const { return m_usesPageCount; }
    bool isConstant() const { return m_constant; }

    struct Node;

private:
    struct Segment {
        QString literal;
        std::shared_ptr<const Node> expression;
    };
    std::vector<Segment> m_segments;
    QStringList m_description;
    bool m_usesPageCount = false;
    bool m_constant = true;
    QString m_format;
};

// Checks every text and picture expression of a template; one message per fault.
QStringList CheckTemplateExpressions(const ReportTemplate &report, const ReportScope &scope);

// How values become text in print: numbers with "." and no grouping, whole numbers
// without decimals; amounts (Db::Currency) grouped with ",".
QString ReportValueText(const QVariant &value);

}  // namespace Tarkeen
