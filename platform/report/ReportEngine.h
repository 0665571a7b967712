#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplate.h"

namespace Tarkeen {

// One thing to draw on a prepared page; its look comes from the template object.
struct PreparedItem {
    const ReportObject *object = nullptr;
    QRectF rect;       // millimetres from the page's top-left corner
    QString text;      // texts
    QImage image;      // pictures
};

struct PreparedBand {
    const ReportBand *band = nullptr;
    QRectF rect;
};

struct PreparedPage {
    QSizeF size;       // millimetres
    std::vector<PreparedItem> items;
    std::vector<PreparedBand> bands;
};

// The finished pages of a report, ready for any output. It keeps its template alive,
// since the items point into it.
struct PreparedReport {
    std::shared_ptr<const ReportTemplate> source;
    QString name;
    int copies = 1;
    std::vector<PreparedPage> pages;
};

// Lays a template out over its scope: report title, page header on every page, one
// master band per row of its dataset, page footer at the foot of every page and the
// summary after the last row. Faulty expressions print as empty texts; their
// messages go to *errors.
PreparedReport PrepareReport(std::shared_ptr<const ReportTemplate> report, const ReportScope &scope,
                             QStringList *errors = nullptr);

// The template as the designer shows it: every band once, texts as written.
PreparedReport PrepareDesignView(std::shared_ptr<const ReportTemplate> report);

// The scope of a system report: the description lines, the caller's data as
// "frxQuery" and the company table's columns under the names templates use as
// "frxCompanyInfo" (either may be absent).
ReportScope MakeReportScope(QStringList description, std::shared_ptr<const ReportDataset> query,
                            std::shared_ptr<const ReportDataset> companyInfo);

// The copies that the last description line "CopiesCount=n" asks for: forms put their
// own count last, so a line typed by the user elsewhere stays text. Without such a last
// line, or with an empty value, copies stays as it is; a value that is not a whole number from 1
// to kMaxCopies is refused with *error and copies stays as it is.
constexpr int kMaxCopies = 999;
bool CopiesFromDescription(const QStringList &description, int &copies, QString *error = nullptr);

// Inner gap between a text object's frame and its text, in millimetres.
constexpr double kTextGapX = 0.5, kTextGapY = 0.25;

// Texts are measured on this device, at a fine resolution so that screen hinting does
// not skew the layout; it has kMeasureDpi dots per inch.
constexpr double kMeasureDpi = 1200;
const QPaintDevice &MeasureDevice();

// The height in millimetres that a text object needs for the given text at its width.
double TextHeightMm(const ReportObject &object, const QString &text);

// Where a text object's text may stand inside its rectangle: the inner gaps counted
// from the inner edge of each framed side's line, not from the line's centre.
QMarginsF TextInsetMm(const ReportObject &object);

}  // namespace Tarkeen
