#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/report/ReportEngine.h"

class QPainter;
class QPrinter;

namespace Tarkeen {

// Draws one prepared page with the painter's device at its own resolution: the
// painter's origin is the page's top-left corner and pxPerMm device pixels make a
// millimetre. Fonts follow the device's logical resolution, so the same code serves
// screen, printer, PDF and images.
void RenderPage(QPainter &painter, const PreparedPage &page, double pxPerMm);

// The page as a picture at the given resolution, on white.
QImage RenderPageImage(const PreparedPage &page, double dpi);

// Every page in one PDF file, each page at its own size.
bool ExportPdf(const PreparedReport &report, const QString &path, QString *error = nullptr);

// One picture per page ("JPEG", "BMP" or "PNG"): a one-page report goes to path itself,
// longer ones to path's name with "_1", "_2", ... before the extension. Returns the files.
QStringList ExportImages(const PreparedReport &report, const QString &path, const char *format,
                         double dpi = 150, QString *error = nullptr);

// The texts of every page as sheet rows: items that share a top become one row,
// ordered by their left edge; a report with right-to-left texts makes a right-to-left
// sheet, ordered from the right.
bool ExportXlsx(const PreparedReport &report, const QString &path, QString *error = nullptr);

// Gives the printer the report's first page size, name and copies; call before a
// print dialog so that the dialog shows them.
void SetUpPrinter(const PreparedReport &report, QPrinter &printer);

// Prints on a set-up printer. The printer's copy count is left to a printer that
// makes copies itself; otherwise the copies print one after the other. With
// keepPrinterPaper the printer keeps the paper and orientation it has (say, from its
// dialog) and each page is drawn unscaled from the paper's top-left corner.
bool PrintReport(const PreparedReport &report, QPrinter &printer, QString *error = nullptr,
                 bool keepPrinterPaper = false);

}  // namespace Tarkeen
