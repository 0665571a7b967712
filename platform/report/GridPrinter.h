#pragma once

#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/report/ReportEngine.h"

class QAbstractItemModel;

namespace Tarkeen {

struct GridPrintOptions {
    QString headerText;   // centred above the columns on every page
    QString footerText;   // at the left of every page's foot
    QString pageText;     // at the right of every page's foot; may hold [Page] and [TotalPages]
    QStringList totals;   // by column: the total row under the last row (none when all are empty)
    double paperWidth = 210, paperHeight = 297;
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    bool rightToLeft = true;   // first column at the right
    ReportFont headerFont{QStringLiteral("B Titr"), 178, clWindowText, 9.75, ReportFont::Bold};
    ReportFont titleFont{QStringLiteral("Nirel"), 178, clWindowText, 9, ReportFont::Bold};
    ReportFont cellFont{QStringLiteral("Nirel"), 178, clWindowText, 9, 0};
    TColor titleFill = clBtnFace;
};

// A list template for a model: the page header holds the header text and the column
// titles, one row band per model row with cells that grow with their text, the footer
// text at the foot, and the totals in a row of their own after the last row.
// Numbers, dates and codes (values without letters) and the words of titles and texts
// are never cut: such a column is at least as wide as its widest value or word. Free
// texts give up room and wrap inside their column, so rows grow. When even that does
// not fit, the list turns landscape and then takes a smaller face, and *warning says so
// (empty when the list fits as asked).
ReportTemplate GridReportTemplate(const QAbstractItemModel &model, const GridPrintOptions &options,
                                  QString *warning = nullptr);

// The model laid out with that template (the model must outlive the call only).
PreparedReport PrepareGridReport(const QAbstractItemModel &model, const GridPrintOptions &options,
                                 QString *warning = nullptr);

// The warnings a list that does not fit its page gets.
QString GridLandscapeWarning();
QString GridSmallerFaceWarning();
QString GridLandscapeSmallerFaceWarning();
QString GridTooWideWarning();

}  // namespace Tarkeen
