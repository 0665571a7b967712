// Preparing and rendering a 10,000-row list through the report engine against a plain
// QPainter loop that draws the same texts and frames into the same kind of PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <cstdio>

#include "bench/BenchRatio.h"

#include "platform/app/ApplicationSetup.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;

namespace {

// Times two ways of making the same list PDF. The engine side binds a dataset to a template once,
// then prepares and exports it in each iteration; the plain side works out page breaks and cell
// positions itself and draws with QPainter. Both take their rows from Rows() and their columns
// from kColumns, in millimetres, so a change there reaches both. The footer's offsets, the font
// and the cell texts' layout are written out on each side and must be changed together. Main then
// divides the engine's time by the plain one.
constexpr int kRows = 10000;
constexpr double kRowHeight = 6, kFooterHeight = 8, kMargin = 10;
const QSizeF kPage(210, 297);

struct Column { double left, width; Qt::Alignment align; bool rtl; };
// In field order, not left to right: Row stands at the right edge, Amount at the left. The widths
// add up to 190 mm, which is the 210 mm page less two 10 mm margins.
const Column kColumns[] = {
    {170, 20, Qt::AlignHCenter, false},
    {60, 110, Qt::AlignRight, true},
    {0, 60, Qt::AlignLeft, false},
};

std::shared_ptr<MemoryDataset> Rows()
{
    auto ds = std::make_shared<MemoryDataset>(QStringList{QStringLiteral("Row"), QStringLiteral("Title"), QStringLiteral("Amount")});
    // Amounts are stored as finished text, such as 2500.50 for row 2, so number formatting stays
    // out of both timings.
    for (int i = 1; i <= kRows; ++i)
        ds->addRow({i, QStringLiteral("ردیف شماره %1").arg(i), QString::number(i * 1250.25, 'f', 2)});
    return ds;
}

std::shared_ptr<ReportTemplate> ListTemplate()
{
    auto t = std::make_shared<ReportTemplate>();
    ReportPage page;
    page.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    ReportBand rows;
    rows.type = ReportBandType::MasterData;
    rows.dataset = QStringLiteral("frxQuery");
    rows.height = kRowHeight;
    // Must keep the order of kColumns, since c picks the field and its geometry together.
    const char *fields[] = {"Row", "Title", "Amount"};
    for (int c = 0; c < 3; ++c) {
        ReportObject o;
        o.left = kColumns[c].left;
        o.width = kColumns[c].width;
        o.height = kRowHeight;
        o.hAlign = kColumns[c].align;
        o.vAlign = Qt::AlignVCenter;
        o.rightToLeft = kColumns[c].rtl;
        o.frame = FrameAll;
        o.font = ReportFont{QStringLiteral("Nirel"), 178, clBlack, 9, 0};
        // Gives [frxQuery.Row] for the first column. The name before the dot must match the band's
        // dataset and the name BM_ReportEngine sets in its scope.
        o.text = QStringLiteral("[frxQuery.%1]").arg(QLatin1String(fields[c]));
        rows.objects.push_back(o);
    }
    ReportBand footer;
    footer.type = ReportBandType::PageFooter;
    footer.height = kFooterHeight;
    ReportObject pageText;
    pageText.top = 1;
    pageText.width = 60;
    pageText.height = 6;
    pageText.vAlign = Qt::AlignVCenter;
    pageText.font = ReportFont{QStringLiteral("Nirel"), 178, clBlack, 9, 0};
    pageText.text = QStringLiteral("Page [Page] of [TotalPages]");
    footer.objects.push_back(pageText);
    page.bands = {rows, footer};
    t->pages.push_back(page);
    return t;
}

QString OutputPath(const char *name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

void BM_ReportEngine(benchmark::State &state)
{
    // Dataset and template are built before the loop, so only preparing and exporting are timed.
    ReportScope scope;
    scope.setDataset(QStringLiteral("frxQuery"), Rows());
    const auto report = ListTemplate();
    for (auto _ : state) {
        const PreparedReport prepared = PrepareReport(report, scope);
        ExportPdf(prepared, OutputPath("bench_report.pdf"));
    }
}

void BM_PlainPainter(benchmark::State &state)
{
    const auto rows = Rows();
    const QFont font = ReportFont{QStringLiteral("Nirel"), 178, clBlack, 9, 0}.toQFont();
    // (297 - 20 - 8) / 6 is 44.83, so 44 rows fit. The small addition keeps a quotient that should
    // be whole from being cut to one less by rounding.
    const int perPage = static_cast<int>((kPage.height() - 2 * kMargin - kFooterHeight) / kRowHeight + 1e-6);
    // Rounds up: 10,000 rows at 44 a page need 228 pages, the last holding 12.
    const int pages = (kRows + perPage - 1) / perPage;
    QTextOption options[3];
    for (int c = 0; c < 3; ++c) {
        // AlignAbsolute stops Qt from swapping left and right for right-to-left text; without it
        // the Title column would move to the left of its cell.
        options[c] = QTextOption(kColumns[c].align | Qt::AlignVCenter | Qt::AlignAbsolute);
        // Breaks lines only where the text itself has a break, so a long text isn't wrapped inside
        // its 6 mm row.
        options[c].setWrapMode(QTextOption::ManualWrap);
        options[c].setTextDirection(kColumns[c].rtl ? Qt::RightToLeft : Qt::LeftToRight);
    }
    QTextOption footerOption(Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute);
    footerOption.setWrapMode(QTextOption::ManualWrap);
    for (auto _ : state) {
        QPdfWriter writer(OutputPath("bench_plain.pdf"));
        writer.setResolution(1200);
        // ExactMatch keeps the given size from being replaced by a near standard one. The layout
        // has no margins because kMargin is added to each coordinate below.
        writer.setPageLayout(QPageLayout(QPageSize(kPage, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        // Declared after writer, so it is destroyed first: painting ends and the PDF is finished
        // within the iteration.
        QPainter p(&writer);
        // Dots per millimetre, about 47.24 at 1200 dpi; a 6 mm row is then about 283 dots high.
        const double s = writer.resolution() / 25.4;
        QPen pen(Qt::black);
        pen.setWidthF(0.2 * s);
        pen.setCapStyle(Qt::SquareCap);
        for (int page = 0; page < pages; ++page) {
            // The writer already starts on its first page, so a call for page 0 would leave a
            // blank sheet in front.
            if (page > 0) writer.newPage();
            p.setFont(font);
            // The second test ends the last page early: page index 227 starts at row 9,988 and
            // stops after 12 rows.
            for (int i = 0; i < perPage && page * perPage + i < kRows; ++i) {
                const int row = page * perPage + i;
                const double y = kMargin + i * kRowHeight;
                for (int c = 0; c < 3; ++c) {
                    const QRectF r((kMargin + kColumns[c].left) * s, y * s, kColumns[c].width * s, kRowHeight * s);
                    p.setPen(Qt::black);
                    p.drawText(r.adjusted(0.5 * s, 0.25 * s, -0.5 * s, -0.25 * s), rows->value(row, c).toString(), options[c]);
                    p.setPen(pen);
                    // Four separate edges for each cell, so an edge shared by two neighbours is
                    // drawn twice.
                    p.drawLine(r.topLeft(), r.bottomLeft());
                    p.drawLine(r.topLeft(), r.topRight());
                    p.drawLine(r.topRight(), r.bottomRight());
                    p.drawLine(r.bottomLeft(), r.bottomRight());
                }
            }
            // 297 - 10 - 8 + 1 puts the text at 280 mm, 1 mm below the top of the footer band,
            // like pageText.top in the template.
            const double footerTop = kPage.height() - kMargin - kFooterHeight + 1;
            p.setPen(Qt::black);
            p.drawText(QRectF(kMargin * s, footerTop * s, 60 * s, 6 * s).adjusted(0.5 * s, 0.25 * s, -0.5 * s, -0.25 * s),
                       QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages), footerOption);
        }
    }
}

BENCHMARK(BM_ReportEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainPainter)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each benchmark's time per iteration, to print their ratio at the end.
}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Comes before the benchmarks, as both sides ask for the Nirel font by name.
    Tarkeen::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double engine = reporter.TimeOf("BM_ReportEngine");
    const double plain = reporter.TimeOf("BM_PlainPainter");
    // Skips the ratio when either side has no time, for example when a filter ran only one, which
    // also avoids dividing by zero.
    if (engine > 0 && plain > 0)
        std::printf("report engine / plain QPainter loop: %.2f (aim: at most 1.5)\n", engine / plain);
    benchmark::Shutdown();
    QFile::remove(OutputPath("bench_report.pdf"));
    QFile::remove(OutputPath("bench_plain.pdf"));
    return 0;
}
