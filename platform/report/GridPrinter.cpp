#include "platform/report/GridPrinter.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>

#include "platform/report/ReportData.h"

namespace Tarkeen {

namespace {

constexpr double kRowHeight = 6, kTitleHeight = 8;
constexpr int kMeasuredRows = 500;   // enough to judge a column's width

QString OneLineBreak(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

double TextWidthMm(const QFontMetricsF &metrics, const QString &text)
{
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * 25.4 / kMeasureDpi;
}

Qt::Alignment ColumnAlignment(const QAbstractItemModel &model, int column, bool rightToLeft)
{
    const QVariant v = model.rowCount() > 0 ? model.data(model.index(0, column), Qt::TextAlignmentRole) : QVariant();
    if (v.isValid()) {
        const auto a = Qt::Alignment(v.toInt()) & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) return Qt::AlignHCenter;
        if (a & (Qt::AlignRight | Qt::AlignTrailing)) return rightToLeft && !(a & Qt::AlignAbsolute) ? Qt::AlignLeft : Qt::AlignRight;
        if (a & (Qt::AlignLeft | Qt::AlignLeading)) return rightToLeft && !(a & Qt::AlignAbsolute) ? Qt::AlignRight : Qt::AlignLeft;
    }
    return rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

}  // namespace

ReportTemplate GridReportTemplate(const QAbstractItemModel &model, const GridPrintOptions &options)
{
    ReportTemplate t;
    t.name = QStringLiteral("GridList");
    ReportPage page;
    page.paperWidth = options.paperWidth;
    page.paperHeight = options.paperHeight;
    page.landscape = options.landscape;
    page.margins = options.margins;
    const double width = page.contentWidth();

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

    // Column widths in proportion to the widest text of each, fitted to the page.
    const QFontMetricsF titleMetrics(options.titleFont.toQFont(), &MeasureDevice());
    const QFontMetricsF cellMetrics(options.cellFont.toQFont(), &MeasureDevice());
    const int columns = model.columnCount();
    std::vector<double> widths(static_cast<std::size_t>(columns));
    double total = 0;
    for (int c = 0; c < columns; ++c) {
        double w = TextWidthMm(titleMetrics, model.headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < std::min(model.rowCount(), kMeasuredRows); ++r)
            w = std::max(w, TextWidthMm(cellMetrics, model.data(model.index(r, c)).toString()));
        widths[static_cast<std::size_t>(c)] = std::max(5.0, w + 2 * kTextGapX + 1);
        total += widths[static_cast<std::size_t>(c)];
    }

    ReportBand header;
    header.type = ReportBandType::PageHeader;
    header.name = QStringLiteral("Header");
    double y = 0;
    if (!options.headerText.isEmpty()) {
        ReportObject o = text(QStringLiteral("HeaderText"), options.headerFont, Qt::AlignHCenter);
        o.text = OneLineBreak(options.headerText);
        o.expressions = false;
        o.width = width;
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
        const double w = total > 0 ? widths[static_cast<std::size_t>(c)] * width / total : 0;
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
        cell.text = QStringLiteral("[frxQuery.C%1]").arg(c);
        cell.left = left;
        cell.width = w;
        cell.height = kRowHeight;
        cell.frame = FrameAll;
        cell.stretch = true;
        rows.objects.push_back(cell);
    }
    header.height = y + (columns > 0 ? kTitleHeight : 0);
    page.bands.push_back(header);
    page.bands.push_back(rows);

    if (!options.footerText.isEmpty() || !options.pageText.isEmpty()) {
        ReportBand footer;
        footer.type = ReportBandType::PageFooter;
        footer.name = QStringLiteral("Footer");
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

PreparedReport PrepareGridReport(const QAbstractItemModel &model, const GridPrintOptions &options)
{
    ReportScope scope;
    scope.functions = nullptr;
    scope.setDataset(QStringLiteral("frxQuery"), std::make_shared<ModelDataset>(model));
    return PrepareReport(std::make_shared<ReportTemplate>(GridReportTemplate(model, options)), scope);
}

}  // namespace Tarkeen
