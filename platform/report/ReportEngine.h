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

// Inner gap between a text object's frame and its text, in millimetres.
constexpr double kTextGapX = 0.5, kTextGapY = 0.25;

// The height in millimetres that a text object needs for the given text at its width.
double TextHeightMm(const ReportObject &object, const QString &text);

}  // namespace Tarkeen
