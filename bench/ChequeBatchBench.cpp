// A batch of 1,000 cheques laid out (fitting and fill included) and rendered into one
// PDF, against a plain QPdfWriter loop that draws the same texts at the same places in
// the same fonts. The template carries a scanned cheque as its JPEG picture, as the
// shipped ones do; the print page does not show it, so neither side draws it. Also
// prints the peak memory after 100, 1,000 and 10,000 cheques.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <cstdio>

#include "bench/BenchRatio.h"

#include "cheque/ChequeReport.h"
#include "platform/app/ApplicationSetup.h"
#include "platform/report/ReportRender.h"

namespace {

constexpr int kCheques = 1000;
constexpr int kMemoryCheques = 10000;

// A 170 x 85 mm cheque scan at 96 dpi, as a template stores it.
QByteArray ScanJpeg()
{
    // 170 / 25.4 * 96 is 642.5 and 85 / 25.4 * 96 is 321.3, hence 643 x 321 pixels.
    QImage scan(643, 321, QImage::Format_RGB32);
    QPainter p(&scan);
    QLinearGradient g(0, 0, scan.width(), scan.height());
    g.setColorAt(0, QColor(220, 235, 245));
    g.setColorAt(1, QColor(240, 245, 230));
    // Covers the whole image, which is needed because a new QImage starts with uninitialized
    // pixels.
    p.fillRect(scan.rect(), g);
    p.setPen(QPen(QColor(80, 100, 140), 2));
    for (int y = 20; y < scan.height(); y += 30)
        p.drawLine(15, y, scan.width() - 15, y + 10);
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "JPG", 90);
    return bytes;
}

ChequeTemplate BatchTemplate()
{
    const QString num = QStringLiteral("NirelNum,178,-16777208,12,1");
    const QString text = QStringLiteral("Nirel,178,-16777208,10,1");
    ChequeTemplate t;
    t.id = 100;
    // Page width and height in millimetres; they must agree with the page that ChequeLayout sets
    // up for the writer.
    t.pageWidth = 170;
    t.pageHeight = 85;
    t.date = {42, 60, 151, num};
    t.alphabeticDate = {79, 219, 378, text};
    t.alphabeticPrice = {125, 53, 529, text};
    t.price = {223, 45, 174, num};
    t.toName = {170, 151, 431, text};
    t.perferazh = {23, 461, 159, num};
    t.line = {163, 53, 529, QString()};
    t.description = {268, 234, 348, text};
    t.description1 = {242, 378, 219, text};
    t.nationalCode = {197, 53, 197, num};
    t.descriptionText = QStringLiteral("این چک فاقد هرگونه خط خوردگی می باشد");
    // Static, so the picture is drawn and compressed once per process, however many templates are
    // built.
    static const QByteArray scan = ScanJpeg();
    t.image = scan;
    t.imageExt = QStringLiteral(".JPG");
    return t;
}

// The row depends only on its index, so both benchmarks get the same texts and each run repeats
// them.
ChequeInput BatchRow(int i)
{
    ChequeInput in;
    // Row 30 gives month 1 + 30 % 12 = 7 and day 1 + 30 % 29 = 2, so "1402/07/02". The day stops
    // at 29, which keeps it within the length of the months.
    in.date = QStringLiteral("1402/%1/%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 29, 2, 10, QLatin1Char('0'));
    in.amount = Tarkeen::Db::Currency::FromInt(1000000 + qint64(i) * 7919 * 10);
    in.payee = QStringLiteral("شرکت بازرگانی شماره %1").arg(i);
    in.purpose = QStringLiteral("خرید کالا");
    // Two zeros and eight digits make ten characters. The largest row, 9999, gives 12355677, so
    // the length stays the same.
    in.nationalCode = QStringLiteral("00%1").arg(12345678 + i);
    in.printFor = true;
    in.autoFill = true;
    in.position = 6;
    return in;
}

QString OutputPath(const char *name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

QPageLayout ChequeLayout()
{
    // The size is given upright and Landscape turns it into 170 wide by 85 high. ExactMatch keeps
    // Qt from swapping in a similar standard size, and the empty margins put the painter's origin
    // at the corner of the paper.
    return QPageLayout(QPageSize(QSizeF(85, 170), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Landscape, QMarginsF());
}

// Lays out and renders the first count cheques of the batch into one PDF.
void RenderBatch(QPdfWriter &writer, QPainter &painter, const ChequeTemplate &t, int from, int count)
{
    // Device pixels per millimetre: 1200 / 25.4 is about 47.2.
    const double pxPerMm = writer.resolution() / 25.4;
    for (int i = from; i < from + count; ++i) {
        const ChequeInput in = BatchRow(i);
        const std::optional<ChequePage> page = LayoutCheque(t, in);
        const Tarkeen::PreparedReport report = PrepareCheque(*page, SetPrintPage(t.pageWidth, t.pageHeight, in));
        // The writer starts with a page already open, so only the very first cheque needs no
        // break. The test is against 0 and not against from, because a later call continues the
        // same document: cheque 100 must not land on the page of cheque 99.
        if (i > 0) writer.newPage();
        Tarkeen::RenderPage(painter, report.pages.front(), pxPerMm);
    }
}

void BM_ChequeBatch(benchmark::State &state)
{
    // The template and its picture are made before timing starts.
    const ChequeTemplate t = BatchTemplate();
    for (auto _ : state) {
        QPdfWriter writer(OutputPath("bench_cheques.pdf"));
        writer.setResolution(1200);
        writer.setPageLayout(ChequeLayout());
        // Declared after the writer and so destroyed before it, which ends the painting and
        // finishes the PDF within the measured iteration.
        QPainter painter(&writer);
        RenderBatch(writer, painter, t, 0, kCheques);
    }
}

// What the plain loop draws: each cheque's texts, boxes and fonts, found once beforehand.
struct PlainItem {
    QRectF rect;   // millimetres
    QString text;
    QFont font;
    QTextOption option;
};

// Layout runs before the timed loop, so this side measures only drawing and PDF output, while
// BM_ChequeBatch also pays for layout and preparation in each iteration.
void BM_PlainPdfWriter(benchmark::State &state)
{
    const ChequeTemplate t = BatchTemplate();
    std::vector<std::vector<PlainItem>> cheques;
    for (int i = 0; i < kCheques; ++i) {
        const std::optional<ChequePage> page = LayoutCheque(t, BatchRow(i));
        std::vector<PlainItem> items;
        for (const ChequeMemo &m : page->memos) {
            if (!m.visible) continue;
            // AlignAbsolute keeps left and right as they are; without it Qt would mirror them for
            // right-to-left text.
            QTextOption option(m.align | Qt::AlignTop | Qt::AlignAbsolute);
            // ManualWrap breaks only at line breaks within the text, so a memo without word wrap
            // is not folded at the edge of its box.
            option.setWrapMode(m.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
            option.setTextDirection(m.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            items.push_back({QRectF(UnitsToMm(m.left), UnitsToMm(m.top), UnitsToMm(m.width), UnitsToMm(m.height)), m.text,
                             m.font.toQFont(), option});
        }
        cheques.push_back(std::move(items));
    }
    // Taken from the first row and drawn on all the cheques.
    const ChequeLine line = LayoutCheque(t, BatchRow(0))->line;
    for (auto _ : state) {
        QPdfWriter writer(OutputPath("bench_plain_cheques.pdf"));
        writer.setResolution(1200);
        writer.setPageLayout(ChequeLayout());
        QPainter p(&writer);
        const double s = writer.resolution() / 25.4;
        QPen pen(Qt::black);
        // One layout unit, converted to millimetres and then to device pixels.
        pen.setWidthF(UnitsToMm(1) * s);
        for (std::size_t c = 0; c < cheques.size(); ++c) {
            if (c > 0) writer.newPage();
            for (const PlainItem &item : cheques[c]) {
                p.setFont(item.font);
                // Set again for each text, because the previous cheque left the pen of its line in
                // the painter.
                p.setPen(Qt::black);
                const QRectF r(item.rect.x() * s, item.rect.y() * s, item.rect.width() * s, item.rect.height() * s);
                // Insets the box by 0.5 mm at the sides and 0.25 mm above and below, about 24 and
                // 12 pixels at 1200 dpi.
                p.drawText(r.adjusted(0.5 * s, 0.25 * s, -0.5 * s, -0.25 * s), item.text, item.option);
            }
            p.setPen(pen);
            p.drawLine(QPointF(UnitsToMm(line.left) * s, UnitsToMm(line.top) * s),
                       QPointF(UnitsToMm(line.left + line.width) * s, UnitsToMm(line.top) * s));
        }
    }
}

// Seven batches of each, the two sides in a mixed order, compared by their medians.
BENCHMARK(BM_ChequeBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly();
// Must keep the same settings as the line above for a fair ratio. Only aggregates are reported, so
// the reporter's medians are filled, and the settings are appended to the name, which is why main
// searches by prefix.
BENCHMARK(BM_PlainPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly();

// Peak resident memory of the process in kB (VmHWM).
long PeakRssKb()
{
    // Returns 0 when the file cannot be opened or the entry is absent, as on systems without
    // /proc.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Done before any cheque is laid out, so that both sides and the memory run use the same
    // substituted fonts.
    Tarkeen::InstallFontSubstitutions();

    // Memory first, in a fresh process: one PDF, 100 cheques, then 900 more, then 9,000 more.
    long after100 = 0, after1000 = 0, after10000 = 0;
    {
        const ChequeTemplate t = BatchTemplate();
        QPdfWriter writer(OutputPath("bench_cheques_memory.pdf"));
        writer.setResolution(1200);
        writer.setPageLayout(ChequeLayout());
        QPainter painter(&writer);
        // The three calls cover rows 0 to 99, 100 to 999 and 1000 to 9999 of one document. The
        // peak never falls, so running the benchmarks first would hide the growth measured here.
        RenderBatch(writer, painter, t, 0, 100);
        // Read while the writer is still open, so it includes whatever the unfinished document
        // holds in memory.
        after100 = PeakRssKb();
        RenderBatch(writer, painter, t, 100, kCheques - 100);
        after1000 = PeakRssKb();
        RenderBatch(writer, painter, t, kCheques, kMemoryCheques - kCheques);
        after10000 = PeakRssKb();
    }

    InitializeInterleaved(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.MedianOf("BM_ChequeBatch");
    const double plain = reporter.MedianOf("BM_PlainPdfWriter");
    // A median is 0 when its benchmark was filtered out; no ratio is printed then, nor the memory
    // figures. Medians of 1300 and 1000 ms would show 1.30.
    if (ours > 0 && plain > 0)
        std::printf("cheque batch / plain QPdfWriter loop: %.2f (aim: at most 1.3); peak RSS after 100, 1,000 and "
                    "10,000 cheques: %ld, %ld, %ld kB (aim: flat)\n",
                    ours / plain, after100, after1000, after10000);
    benchmark::Shutdown();
    // Runs after the writers have been destroyed, so the files are closed. For a file a filtered
    // benchmark did not write, remove() just returns false.
    for (const char *name : {"bench_cheques.pdf", "bench_plain_cheques.pdf", "bench_cheques_memory.pdf"})
        QFile::remove(OutputPath(name));
    return 0;
}
