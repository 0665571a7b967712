/*
 * Turns prepared pages, measured in millimetres from the paper's corner, into images, PDF, printer
 * pages and spreadsheets. RenderPage does the drawing for the first three, with the pixels per
 * millimetre given by its caller, so a change there shows on screen, in files and on paper alike.
 * ExportXlsx draws nothing: it takes the text items and works out rows and columns from their
 * positions. Failures are described in the optional error text. LayoutFor gives PDF and printer
 * the page's own size.
 */
#include "platform/report/ReportRender.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextOption>

#include <map>

#include <xlsxwriter.h>

#include "platform/color/Color.h"

namespace Tarkeen {

namespace {

// QPageSize takes the upright size and the orientation turns it: a 297 by 210 page becomes 210 by
// 297 plus Landscape. ExactMatch keeps an odd size from snapping to a standard one, and zero
// margins put the origin at the paper's corner.
QPageLayout LayoutFor(const PreparedPage &page)
{
    const bool landscape = page.size.width() > page.size.height();
    const QSizeF portrait = landscape ? page.size.transposed() : page.size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Square caps reach half a line width past the end, which closes the corners where two frame sides
// meet. Qt draws a pen of width 0 one pixel wide, so the callers leave out lines without width.
QPen LinePen(const ReportObject &o, double pxPerMm)
{
    QPen pen(ToQColor(o.lineColor));
    pen.setWidthF(std::max(o.lineWidth * pxPerMm, 0.0));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void DrawFrame(QPainter &p, const ReportObject &o, const QRectF &r, double pxPerMm)
{
    if (!o.frame || o.lineWidth <= 0) return;
    p.setPen(LinePen(o, pxPerMm));
    if (o.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
    if (o.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
    if (o.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

}  // namespace

void RenderPage(QPainter &painter, const PreparedPage &page, double pxPerMm)
{
    // Keyed by object address, so items that share an object set up its font and text options
    // once. The tables last for one call because letter spacing depends on pxPerMm.
    QHash<const ReportObject *, QFont> fonts;
    QHash<const ReportObject *, QTextOption> options;
    painter.save();
    for (const PreparedItem &item : page.items) {
        const ReportObject &o = *item.object;
        const QRectF r(item.rect.x() * pxPerMm, item.rect.y() * pxPerMm, item.rect.width() * pxPerMm,
                       item.rect.height() * pxPerMm);
        // Filled first, so text, picture and frame lie on top. A Line object's rectangle just
        // spans its two ends and is not an area.
        if (o.fill != clNone && o.type != ReportObjectType::Line) painter.fillRect(r, ToQColor(o.fill));
        switch (o.type) {
        case ReportObjectType::Text: {
            auto font = fonts.find(&o);
            if (font == fonts.end()) {
                QFont f = o.font.toQFont();
                if (o.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, o.letterSpacing * pxPerMm);
                font = fonts.insert(&o, f);
            }
            auto option = options.find(&o);
            if (option == options.end()) {
                // Alignment is taken as on the page, whatever the text's direction.
                QTextOption opt(o.hAlign | o.vAlign | Qt::AlignAbsolute);
                opt.setWrapMode(o.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
                opt.setTextDirection(o.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                option = options.insert(&o, opt);
            }
            if (!item.text.isEmpty()) {
                painter.setFont(*font);
                painter.setPen(ToQColor(o.font.color));
                const QMarginsF inset = TextInsetMm(o) * pxPerMm;
                painter.drawText(r.marginsRemoved(inset), item.text, *option);
            }
            DrawFrame(painter, o, r, pxPerMm);
            break;
        }
        case ReportObjectType::Picture:
            if (!item.image.isNull()) {
                QRectF target = r;
                if (o.keepAspect) {
                    QSizeF size = item.image.size();
                    // A 200 by 100 image in a 40 by 40 rectangle becomes 40 by 20, centred;
                    // without keepAspect it is stretched to fill.
                    size.scale(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(QPointF(), size);
                    target.moveCenter(r.center());
                }
                painter.drawImage(target, item.image);
            }
            DrawFrame(painter, o, r, pxPerMm);
            break;
        case ReportObjectType::Line:
            if (o.lineWidth > 0) {
                painter.setPen(LinePen(o, pxPerMm));
                painter.drawLine(r.topLeft(), r.bottomRight());
            }
            break;
        case ReportObjectType::Rectangle:
            if (o.lineWidth > 0) {
                painter.setPen(LinePen(o, pxPerMm));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
    }
    painter.restore();
}

QImage RenderPageImage(const PreparedPage &page, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    QImage image(qMax(1, qRound(page.size.width() * pxPerMm)), qMax(1, qRound(page.size.height() * pxPerMm)),
                 QImage::Format_RGB32);
    // Set before the painter starts, so that fonts sized in points follow the requested dpi.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    RenderPage(painter, page, pxPerMm);
    return image;
}

bool ExportPdf(const PreparedReport &report, const QString &path, QString *error)
{
    if (report.pages.empty()) {
        if (error) *error = QStringLiteral("the report has no page");
        return false;
    }
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Tarkeen"));
    // The first page begins with the painter, so its layout has to be set before begin; later
    // layouts are set before newPage.
    writer.setPageLayout(LayoutFor(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error) *error = QStringLiteral("%1 cannot be written").arg(path);
        return false;
    }
    const double pxPerMm = writer.resolution() / 25.4;
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(LayoutFor(report.pages[i]));
            writer.newPage();
        }
        RenderPage(painter, report.pages[i], pxPerMm);
    }
    return painter.end();
}

QStringList ExportImages(const PreparedReport &report, const QString &path, const char *format, double dpi,
                         QString *error)
{
    QStringList files;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        // One page keeps the chosen name; three pages saved as "sales.jpg" become "sales_1.jpg" to
        // "sales_3.jpg".
        const QString file = report.pages.size() == 1 ? path : QStringLiteral("%1_%2%3").arg(stem).arg(i + 1).arg(suffix);
        if (!RenderPageImage(report.pages[i], dpi).save(file, format, 90)) {
            if (error) *error = QStringLiteral("%1 cannot be written").arg(file);
            return files;
        }
        files << file;
    }
    return files;
}

bool ExportXlsx(const PreparedReport &report, const QString &path, QString *error)
{
    // libxlsxwriter writes the file when the workbook is closed, so an unwritable path shows up
    // there.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        if (error) *error = QStringLiteral("%1 cannot be written").arg(path);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    // Amounts become numbers; codes with leading zeros or too many digits for a double stay text.
    static const QRegularExpression number(
        QStringLiteral("^-?(0|[1-9][0-9]{0,2}(,[0-9]{3})+|[1-9][0-9]{0,14})(\\.[0-9]{1,4})?$"));
    bool rightToLeft = false;
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &item : page.items)
            rightToLeft = rightToLeft || (item.object->type == ReportObjectType::Text && item.object->rightToLeft);
    if (rightToLeft) worksheet_right_to_left(sheet);

    lxw_row_t row = 0;
    for (const PreparedPage &page : report.pages) {
        // Rows by top edge (to a quarter millimetre), cells by reading order.
        std::map<long, std::vector<const PreparedItem *>> rows;
        // The map sorts by the rounded key, which gives rows from top to bottom. Tops of 10.0 and
        // 10.1 mm both give 40 and share a row; 10.2 gives 41 and starts another.
        for (const PreparedItem &item : page.items)
            if (item.object->type == ReportObjectType::Text && !item.text.isEmpty())
                rows[std::lround(item.rect.top() * 4)].push_back(&item);
        for (auto &[top, items] : rows) {
            // A right-to-left sheet shows column 0 at the right, so the rightmost item goes first.
            // Columns are counted within a row, so an item missing there leaves no empty cell.
            std::sort(items.begin(), items.end(), [&](const PreparedItem *a, const PreparedItem *b) {
                return rightToLeft ? a->rect.right() > b->rect.right() : a->rect.left() < b->rect.left();
            });
            lxw_col_t col = 0;
            for (const PreparedItem *item : items) {
                const QString text = item->text;
                // "1,250.50" is stored as 1250.5, while "0012" stays text. Commas are taken out
                // first, and the C locale reads the point as decimal whatever the system's
                // settings.
                if (number.match(text).hasMatch())
                    worksheet_write_number(sheet, row, col, QLocale::c().toDouble(QString(text).remove(QLatin1Char(','))), nullptr);
                else
                    worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
                ++col;
            }
            ++row;
        }
    }
    // Closing also frees the workbook, on failure too, so book and sheet must not be used after
    // it.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}

void SetUpPrinter(const PreparedReport &report, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setDocName(report.name);
    printer.setCopyCount(std::max(1, report.copies));
    if (!report.pages.empty()) printer.setPageLayout(LayoutFor(report.pages.front()));
}

bool PrintReport(const PreparedReport &report, QPrinter &printer, QString *error, bool keepPrinterPaper)
{
    if (report.pages.empty()) {
        if (error) *error = QStringLiteral("the report has no page");
        return false;
    }
    printer.setFullPage(true);
    if (!keepPrinterPaper) printer.setPageLayout(LayoutFor(report.pages.front()));
    // A printer that repeats pages itself gets them once. Otherwise the loop does it: 3 copies of
    // 2 pages print as 1, 2, 1, 2, 1, 2.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("the printer cannot be opened");
        return false;
    }
    const double pxPerMm = printer.resolution() / 25.4;
    // The painter has already opened the first page. The flag spans the copies, so the second copy
    // starts on a new page and not on top of the last.
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const PreparedPage &page : report.pages) {
            if (!first) {
                if (!keepPrinterPaper) printer.setPageLayout(LayoutFor(page));
                printer.newPage();
            }
            first = false;
            RenderPage(painter, page, pxPerMm);
        }
    }
    return painter.end();
}

}  // namespace Tarkeen
