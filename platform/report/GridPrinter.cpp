/*
 * Builds a printable list from an item model: it measures the columns, picks a page direction and
 * type size that hold them, and lays out header, row, total and footer bands. MeasureColumns()
 * gives each column a natural and a minimum width, and ColumnWidths() turns these into widths that
 * fill the page or reports that they do not fit. GridReportTemplate() repeats the two for a list
 * of layouts and builds the bands from the one it settles on. PrepareGridReport() then binds the
 * model to the name the row cells refer to and has the report laid out.
 */
#include "platform/report/GridPrinter.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include "platform/report/ReportData.h"

namespace Tarkeen {

namespace {

constexpr double kRowHeight = 6, kTitleHeight = 8;

QString OneLineBreak(QString text)
{
    // Pairs go before the single character: with the lone "\r" replaced first, "a\r\nb" would
    // become two line breaks instead of one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

double TextWidthMm(const QFontMetricsF &metrics, const QString &text)
{
    double widest = 0;
    // The width of a text with several lines is that of its widest line, and 25.4 / kMeasureDpi
    // turns the measured dots into millimetres.
    for (const QString &line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * 25.4 / kMeasureDpi;
}

Qt::Alignment ColumnAlignment(const QAbstractItemModel &model, int column, bool rightToLeft)
{
    // The first row speaks for the whole column; an empty model, or one that gives no alignment,
    // falls through to the side where reading starts.
    const QVariant v = model.rowCount() > 0 ? model.data(model.index(0, column), Qt::TextAlignmentRole) : QVariant();
    if (v.isValid()) {
        const auto a = Qt::Alignment(v.toInt()) & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) return Qt::AlignHCenter;
        // Without AlignAbsolute, left and right mean leading and trailing, so they swap in a
        // right-to-left list: a plain AlignRight becomes AlignLeft there, while AlignRight with
        // AlignAbsolute stays at the right.
        if (a & (Qt::AlignRight | Qt::AlignTrailing)) return rightToLeft && !(a & Qt::AlignAbsolute) ? Qt::AlignLeft : Qt::AlignRight;
        if (a & (Qt::AlignLeft | Qt::AlignLeading)) return rightToLeft && !(a & Qt::AlignAbsolute) ? Qt::AlignRight : Qt::AlignLeft;
    }
    return rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

// How a column's texts need room: its widths in millimetres at one face.
struct ColumnRoom {
    double natural = 0;  // every title and value on one line
    double minimum = 0;  // the widest value that may not wrap, or the widest word
    bool freeText = false;
};

// A value with a letter is free text and may wrap at its spaces; numbers, dates,
// amounts and codes without letters keep one line.
bool HasLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

double WidestWordMm(const QFontMetricsF &metrics, const QString &text)
{
    double widest = 0;
    // A text that wraps at its spaces can shrink to its longest word and no further, which makes
    // this the lower limit for titles and free texts.
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest * 25.4 / kMeasureDpi;
}

ReportFont Scaled(ReportFont font, double factor)
{
    // Sizes land on quarter steps: 9 at factor 0.9 is 8.1 and becomes 8, and at 0.7 it is 6.3 and
    // becomes 6.25. The rounding also applies at factor 1.
    font.size = std::round(font.size * factor * 4) / 4;
    return font;
}

std::vector<ColumnRoom> MeasureColumns(const QAbstractItemModel &model, const ReportFont &titleFont,
                                       const ReportFont &cellFont, const QStringList &totals)
{
    const QFontMetricsF titleMetrics(titleFont.toQFont(), &MeasureDevice());
    const QFontMetricsF cellMetrics(cellFont.toQFont(), &MeasureDevice());
    // Room for the inner gaps, the frame lines and what hinting may add on paper.
    const double pad = 2 * kTextGapX + 1;
    std::vector<ColumnRoom> rooms(static_cast<std::size_t>(model.columnCount()));
    for (int c = 0; c < model.columnCount(); ++c) {
        ColumnRoom &room = rooms[static_cast<std::size_t>(c)];
        const QString title = model.headerData(c, Qt::Horizontal).toString();
        room.natural = TextWidthMm(titleMetrics, title);
        // Titles wrap, so they ask for their longest word at least and their full line at best.
        room.minimum = WidestWordMm(titleMetrics, title);
        double widestFixed = 0, widestWord = 0;
        // Every row: a value past a sample would be cut on paper.
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString value = model.data(model.index(r, c)).toString();
            if (value.isEmpty())
                continue;
            const double width = TextWidthMm(cellMetrics, value);
            room.natural = std::max(room.natural, width);
            // One value with a letter makes the whole column free text, yet values without letters
            // still count at full width in widestFixed. A column holding "12345678" and "two
            // words" therefore keeps room for the number although its cells may wrap.
            if (HasLetter(value)) {
                room.freeText = true;
                widestWord = std::max(widestWord, WidestWordMm(cellMetrics, value));
            } else {
                widestFixed = std::max(widestFixed, width);
            }
        }
        // A total prints in the titles' face and is never cut either.
        if (c < totals.size() && !totals.at(c).isEmpty()) {
            const double width = TextWidthMm(titleMetrics, totals.at(c));
            room.natural = std::max(room.natural, width);
            // The total counts as a fixed value because its cell is built with wrapping off.
            widestFixed = std::max(widestFixed, width);
        }
        room.minimum = std::max({room.minimum, widestFixed, widestWord});
        // The padding is added before the 5 mm floor is applied, so a column without title and
        // values still gets a width, and the sums that ColumnWidths() divides by are above zero.
        room.natural = std::max(5.0, room.natural + pad);
        room.minimum = std::max(5.0, room.minimum + pad);
    }
    return rooms;
}

// Widths that fill the page: natural widths when they fit, else every column at its
// minimum and the rest shared by what each still lacks. Nothing when the minimums do not fit.
std::optional<std::vector<double>> ColumnWidths(const std::vector<ColumnRoom> &rooms, double available)
{
    double natural = 0, minimum = 0;
    for (const ColumnRoom &r : rooms) {
        natural += r.natural;
        minimum += r.minimum;
    }
    std::vector<double> widths;
    // A model without columns counts as fitting: the result is an empty list and not nullopt, so
    // the first layout tried is taken.
    if (rooms.empty())
        return widths;
    if (natural <= available) {
        // Spare room is spread in proportion: natural widths of 40 and 60 on 190 mm are scaled by
        // 1.9 to 76 and 114.
        for (const ColumnRoom &r : rooms)
            widths.push_back(r.natural * available / natural);
        return widths;
    }
    // The small tolerance keeps a sum that equals the page width from failing through
    // floating-point rounding.
    if (minimum > available + 1e-9)
        return std::nullopt;
    // With natural widths 100 and 200, minimums 60 and 80 and 190 mm available, 50 mm are left
    // over the minimums and 160 are lacking. The columns get 60 + 40 * 50 / 160 = 72.5 and 80 +
    // 120 * 50 / 160 = 117.5, together 190.
    const double lacking = natural - minimum, extra = available - minimum;
    for (const ColumnRoom &r : rooms)
        widths.push_back(r.minimum + (lacking > 0 ? (r.natural - r.minimum) * extra / lacking : 0));
    return widths;
}

}  // namespace

QString GridLandscapeWarning()
{
    return QStringLiteral("ستون های لیست در عرض صفحه جا نمی شوند؛ لیست به صورت افقی چاپ می شود.");
}

QString GridSmallerFaceWarning()
{
    return QStringLiteral("ستون های لیست در عرض صفحه جا نمی شوند؛ لیست با قلم کوچکتر چاپ می شود.");
}

QString GridLandscapeSmallerFaceWarning()
{
    return QStringLiteral("ستون های لیست در عرض صفحه جا نمی شوند؛ لیست به صورت افقی و با قلم کوچکتر چاپ می شود.");
}

QString GridTooWideWarning()
{
    return QStringLiteral("ستون های لیست حتی در صفحه افقی و با قلم کوچکتر در عرض صفحه جا نمی شوند و "
                          "برخی مقادیر کامل چاپ نمی شوند؛ ستون های اضافی را از منوی ستون های قابل مشاهده پنهان کنید.");
}

ReportTemplate GridReportTemplate(const QAbstractItemModel &model, const GridPrintOptions &asked, QString *warning)
{
    // The page and face the columns fit: as asked, then landscape, then smaller faces.
    GridPrintOptions options = asked;
    const int columns = model.columnCount();
    std::vector<double> widths;
    std::vector<ColumnRoom> chosen;
    {
        struct Try {
            bool landscape;
            double factor;
        };
        // The order is the order of preference, since the first layout that fits ends the search.
        // An upright page gives five tries and a landscape one four; the smaller faces are tried
        // in landscape alone.
        std::vector<Try> tries{{asked.landscape, 1.0}};
        if (!asked.landscape)
            tries.push_back({true, 1.0});
        for (double factor : {0.9, 0.8, 0.7})
            tries.push_back({true, factor});
        for (const Try &t : tries) {
            ReportPage probe;
            probe.paperWidth = asked.paperWidth;
            probe.paperHeight = asked.paperHeight;
            probe.landscape = t.landscape;
            probe.margins = asked.margins;
            const ReportFont title = Scaled(asked.titleFont, t.factor), cell = Scaled(asked.cellFont, t.factor);
            const std::vector<ColumnRoom> rooms = MeasureColumns(model, title, cell, asked.totals);
            // Widths, fonts, direction and column measurements must come from the same try,
            // because the bands below combine them.
            if (const auto w = ColumnWidths(rooms, probe.contentWidth())) {
                widths = *w;
                options.landscape = t.landscape;
                options.titleFont = title;
                options.cellFont = cell;
                chosen = rooms;
                if (warning) {
                    const bool turned = t.landscape != asked.landscape, smaller = t.factor < 1;
                    *warning = turned && smaller ? GridLandscapeSmallerFaceWarning()
                               : turned          ? GridLandscapeWarning()
                               : smaller         ? GridSmallerFaceWarning()
                                                 : QString();
                }
                break;
            }
            // The comparison by address finds the last try, which works because the loop variable
            // is a reference into the vector.
            if (&t == &tries.back()) {
                // Past every try: the smallest layout, its widths in proportion, and the user told.
                double total = 0;
                for (const ColumnRoom &r : rooms)
                    total += r.minimum;
                // Minimums of 100 and 300 on a 277 mm page shrink to 69.25 and 207.75, so here a
                // column can be narrower than its widest value.
                for (const ColumnRoom &r : rooms)
                    widths.push_back(total > 0 ? r.minimum * probe.contentWidth() / total : 0);
                options.landscape = t.landscape;
                options.titleFont = title;
                options.cellFont = cell;
                chosen = rooms;
                if (warning)
                    *warning = GridTooWideWarning();
            }
        }
    }

    ReportTemplate t;
    t.name = QStringLiteral("GridList");
    ReportPage page;
    page.paperWidth = options.paperWidth;
    page.paperHeight = options.paperHeight;
    page.landscape = options.landscape;
    page.margins = options.margins;
    const double width = page.contentWidth();

    // Sets what the texts have in common; callers change the fields that differ afterwards, such
    // as wrapping for cells and totals.
    auto text = [&](const QString &name, const ReportFont &font, Qt::Alignment align) {
        ReportObject o;
        o.name = name;
        o.font = font;
        o.hAlign = align;
        o.vAlign = Qt::AlignVCenter;
        o.rightToLeft = options.rightToLeft;
        o.wordWrap = true;
        return o;
    };

    ReportBand header;
    header.type = ReportBandType::PageHeader;
    header.name = QStringLiteral("Header");
    double y = 0;
    if (!options.headerText.isEmpty()) {
        ReportObject o = text(QStringLiteral("HeaderText"), options.headerFont, Qt::AlignHCenter);
        o.text = OneLineBreak(options.headerText);
        // Expressions are off for texts handed in by the caller or the model, so square brackets
        // in them print as they stand.
        o.expressions = false;
        o.width = width;
        // The width must be set before this call, as the height of a wrapped text depends on it.
        // The result also becomes y, which places the titles below the header text.
        o.height = TextHeightMm(o, o.text) + 2;
        header.objects.push_back(o);
        y = o.height;
    }
    ReportBand rows;
    rows.type = ReportBandType::MasterData;
    rows.name = QStringLiteral("Rows");
    rows.dataset = QStringLiteral("frxQuery");
    rows.height = kRowHeight;
    double x = 0;
    for (int c = 0; c < columns; ++c) {
        const double w = widths[static_cast<std::size_t>(c)];
        // x runs from the side where reading starts. On a 190 mm wide right-to-left page, columns
        // of 40 and 50 get the left edges 150 and 100.
        const double left = options.rightToLeft ? width - x - w : x;
        x += w;
        ReportObject title = text(QStringLiteral("Title%1").arg(c), options.titleFont, Qt::AlignHCenter);
        title.text = OneLineBreak(model.headerData(c, Qt::Horizontal).toString());
        title.expressions = false;
        title.left = left;
        title.top = y;
        title.width = w;
        title.height = kTitleHeight;
        title.frame = FrameAll;
        title.fill = options.titleFill;
        header.objects.push_back(title);

        ReportObject cell = text(QStringLiteral("Cell%1").arg(c), options.cellFont, ColumnAlignment(model, c, options.rightToLeft));
        // Cells refer to columns by number, which ModelDataset::fieldIndex() understands, so empty
        // or repeated titles cannot mix up the data.
        cell.text = QStringLiteral("[frxQuery.C%1]").arg(c);
        cell.left = left;
        cell.width = w;
        cell.height = kRowHeight;
        cell.frame = FrameAll;
        cell.stretch = true;
        // Numbers, dates and codes keep one line: their column holds them whole.
        cell.wordWrap = chosen[static_cast<std::size_t>(c)].freeText;
        rows.objects.push_back(cell);
    }
    header.height = y + (columns > 0 ? kTitleHeight : 0);
    page.bands.push_back(header);
    page.bands.push_back(rows);

    if (std::any_of(options.totals.begin(), options.totals.end(), [](const QString &t) { return !t.isEmpty(); })) {
        ReportBand totals;
        totals.type = ReportBandType::Summary;
        totals.name = QStringLiteral("Totals");
        totals.height = kTitleHeight;
        for (const ReportObject &cell : rows.objects) {
            // The column number is the distance from the start of the vector, so the loop must go
            // by reference over rows.objects itself and not over a copy.
            const int c = int(&cell - rows.objects.data());
            ReportObject o = text(QStringLiteral("Total%1").arg(c), options.titleFont, cell.hAlign);
            // Once the band exists every column gets a framed cell; columns past the end of the
            // totals list get an empty one.
            o.text = c < options.totals.size() ? OneLineBreak(options.totals.at(c)) : QString();
            o.expressions = false;
            o.wordWrap = false;
            o.left = cell.left;
            o.width = cell.width;
            o.height = kTitleHeight;
            o.frame = FrameAll;
            o.fill = options.titleFill;
            totals.objects.push_back(o);
        }
        page.bands.push_back(totals);
    }

    if (!options.footerText.isEmpty() || !options.pageText.isEmpty()) {
        ReportBand footer;
        footer.type = ReportBandType::PageFooter;
        footer.name = QStringLiteral("Footer");
        // The extra millimetre is the gap above the two texts, which start at top 1 and take half
        // of the width each.
        footer.height = kRowHeight + 1;
        if (!options.footerText.isEmpty()) {
            ReportObject o = text(QStringLiteral("FooterText"), options.cellFont, Qt::AlignLeft);
            o.text = OneLineBreak(options.footerText);
            o.expressions = false;
            o.rightToLeft = false;
            o.top = 1;
            o.width = width / 2;
            o.height = kRowHeight;
            footer.objects.push_back(o);
        }
        if (!options.pageText.isEmpty()) {
            ReportObject o = text(QStringLiteral("PageText"), options.cellFont, Qt::AlignRight);
            // Expressions stay at their default here, unlike in the footer text, since this text
            // may hold page number fields.
            o.text = options.pageText;
            o.top = 1;
            o.left = width / 2;
            o.width = width / 2;
            o.height = kRowHeight;
            footer.objects.push_back(o);
        }
        page.bands.push_back(footer);
    }
    t.pages.push_back(page);
    return t;
}

PreparedReport PrepareGridReport(const QAbstractItemModel &model, const GridPrintOptions &options, QString *warning)
{
    ReportScope scope;
    scope.functions = nullptr;
    // The name must be the one used by the row band and its cells. The dataset keeps a reference
    // to the model and makes no copy.
    scope.setDataset(QStringLiteral("frxQuery"), std::make_shared<ModelDataset>(model));
    return PrepareReport(std::make_shared<ReportTemplate>(GridReportTemplate(model, options, warning)), scope);
}

}  // namespace Tarkeen
