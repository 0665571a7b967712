/*
 * Prints cheques to PDF and checks the finished pages with outside tools: pdfinfo for the page
 * size, pdffonts for the fonts, pdftoppm for pixels, and word boxes for the place of each text. A
 * test changes the fixture's template or input, calls Layout, hands the page to Print or Preview,
 * and measures the file that comes back. Memo boxes are in units of 1/96 inch and the PDF
 * measurements in millimetres, so BoxMm joins the two. The template and the input are shared
 * fields read at the moment of each call, so a change made after Layout reaches only the printing
 * or preview step.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QStandardPaths>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>

#include "Utility/DatabaseTestSupport.h"
#include "cheque/ChequeReport.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/report/ReportPreview.h"
#include "resources/database/ChequePictureCaptions.h"
#include "support/WaitFor.h"

namespace {

using ReportTest::PdfWord;

constexpr double kMm = 25.4 / 96;   // millimetres per report unit
constexpr double kGap = 0.5;        // the text gap of the report layer, mm

// Reads the size in points, 1/72 inch each, from pdfinfo's text: 595.28 points are 210 mm. When
// the pattern finds nothing the captures are empty and the result is 0 x 0, which fails the
// caller's size check.
QSizeF PdfPageSizeMm(const QString &pdf)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = size.match(ReportTest::Run(QStringLiteral("pdfinfo"), {pdf}));
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}

// With -singlefile pdftoppm writes just one page, under the stem plus ".png" and without a page
// number, so the name to load is known beforehand.
QImage PdfPicture(const QString &pdf, int dpi)
{
    const QString stem = pdf + QStringLiteral("-page");
    ReportTest::Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                                 QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// JPEG is lossy, so a colour read back from this picture can differ a little from the one filled
// in; compare it with thresholds, not for equality.
QByteArray SolidJpeg(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// A memo's box on the sheet, in millimetres.
QRectF BoxMm(const ChequeMemo &m, QPointF origin)
{
    // The origin is the cheque's corner on the sheet and is already in millimetres; only the
    // memo's own numbers need scaling.
    return QRectF(origin.x() + m.left * kMm, origin.y() + m.top * kMm, m.width * kMm, m.height * kMm);
}

// Fixture that starts each test with the shipped template 100 and an input with a date, amount,
// payee, purpose, national code and description. Tests alter these two fields directly before they
// lay out or print.
class ChequePrintTest : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        // The module is made after the base class has set up the database, and TearDown goes the
        // other way round: the module is destroyed before the base cleans up.
        module = std::make_unique<TTarkeen_DM>();
        const std::optional<ChequeTemplate> t = module->ReadTemplate(100);
        // A fatal failure in SetUp makes the test framework leave out the test body, so no test
        // runs with an empty template.
        ASSERT_TRUE(t);
        cheque = *t;
        in.date = QStringLiteral("1402/05/23");
        in.amount = Tarkeen::Db::Currency::FromInt(1234560);
        in.payee = QStringLiteral("علی رضایی");
        in.purpose = QStringLiteral("خرید کالا");
        in.nationalCode = QStringLiteral("0012345678");
        in.variableDescription = QStringLiteral("شرح متغیر");
    }
    void TearDown() override
    {
        module.reset();
        ProgramDatabase::TearDown();
    }

    // Lays out the template and input as they stand now, with the measurer for print. A refused
    // layout is recorded as a failure with its message, and the test goes on with an empty page.
    ChequePage Layout()
    {
        QString error;
        const std::optional<ChequePage> page = LayoutCheque(cheque, in, PrintMeasurer(), &error);
        EXPECT_TRUE(page) << error.toStdString();
        return page ? *page : ChequePage();
    }
    QString Pdf(const QString &name) { return dir.filePath(name + QStringLiteral(".pdf")); }
    // Prints the given page to a PDF in the temporary directory and returns its path. Orientation,
    // position and margins come from the current input, not from the page, so one layout can be
    // printed in several places. The callback, when given, receives the printer and can change it
    // or refuse.
    QString Print(const ChequePage &page, const QString &name, const std::function<bool(QPrinter &)> &ask = {})
    {
        const QString path = Pdf(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QString error;
        EXPECT_TRUE(PrintCheque(page, in, printer, ask, &error)) << error.toStdString();
        return path;
    }
    QString Preview(const ChequePage &page, const QString &name)
    {
        const QString path = Pdf(name);
        QString error;
        EXPECT_TRUE(MakeChequePreview(page, in)->exportTo(Tarkeen::ReportExportFormat::Pdf, path, &error)) << error.toStdString();
        return path;
    }
    // The words of each visible memo: a word belongs to the lowest-starting box
    // above its centre that spans it.
    QHash<QString, std::vector<PdfWord>> WordsByMemo(const ChequePage &page, const QString &pdf, QPointF origin)
    {
        QHash<QString, std::vector<PdfWord>> found;
        for (const PdfWord &w : ReportTest::PdfWords(pdf)) {
            // The centre decides, so a word that sticks out slightly over an edge still finds its
            // box.
            const QPointF centre((w.left + w.right) / 2, (w.top + w.bottom) / 2);
            const ChequeMemo *owner = nullptr;
            for (const ChequeMemo &m : page.memos) {
                const QRectF box = BoxMm(m, origin);
                // A word may start up to 1 mm above the box. There is no test against the lower
                // edge: a word that has slipped below still goes to its memo, where ExpectInside
                // can report it.
                if (!m.visible || centre.x() < box.left() || centre.x() > box.right() || centre.y() < box.top() - 1) continue;
                // Boxes can overlap in height, so the one with the greatest top wins; for equal
                // tops the first in the list stays.
                if (!owner || m.top > owner->top) owner = &m;
            }
            // Words outside the reach of the visible boxes are kept under "(none)", so a test can
            // demand that there are none.
            found[owner ? owner->name : QStringLiteral("(none)")].push_back(w);
        }
        return found;
    }
    // Allows 0.2 mm at the sides and 0.5 mm above and below. An empty list passes without a check,
    // so callers have to make sure separately that words were found.
    void ExpectInside(const std::vector<PdfWord> &words, const QRectF &box, const char *what)
    {
        for (const PdfWord &w : words) {
            SCOPED_TRACE(testing::Message() << what << " word " << w.text.toStdString());
            EXPECT_GE(w.left, box.left() - 0.2);
            EXPECT_LE(w.right, box.right() + 0.2);
            EXPECT_GE(w.top, box.top() - 0.5);
            EXPECT_LE(w.bottom, box.bottom() + 0.5);
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<TTarkeen_DM> module;
    ChequeTemplate cheque;
    ChequeInput in;
};

TEST_F(ChequePrintTest, PageSizesOfPrintAndPreview)
{
    const ChequePage page = Layout();
    // One layout serves the four cases, since only the sheet and the place on it differ. Position
    // 6 takes the cheque's own 170 x 85, turned to 85 x 170 for portrait.
    struct Case { const char *name; int orientation, position; QSizeF size; } cases[] = {
        {"landscape", 0, 0, {297, 210}}, {"portrait", 1, 5, {210, 297}}, {"auto", 0, 6, {170, 85}},
        {"auto portrait", 1, 6, {85, 170}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        in.orientation = c.orientation;
        in.position = c.position;
        const QSizeF size = PdfPageSizeMm(Print(page, QLatin1String(c.name)));
        EXPECT_NEAR(size.width(), c.size.width(), 0.5);
        EXPECT_NEAR(size.height(), c.size.height(), 0.5);
    }
    // The input still says portrait from the last case, yet the preview has to stay 170 x 85: it
    // doesn't follow the print orientation.
    const QSizeF preview = PdfPageSizeMm(Preview(page, QStringLiteral("preview")));
    EXPECT_NEAR(preview.width(), 170, 0.5);
    EXPECT_NEAR(preview.height(), 85, 0.5);
}

// The cheque's own paper turned portrait reaches a CUPS queue as a portrait page. Needs a
// PDF queue (cups-pdf) that lpstat lists; without one the test says why it did not run.
TEST_F(ChequePrintTest, PortraitOwnPaperThroughACupsPdfQueue)
{
    const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    if (lpstat.isEmpty())
        GTEST_SKIP() << "lpstat is not installed: no CUPS queue to print through";
    const QString queues = ReportTest::Run(lpstat, {QStringLiteral("-v")});
    // The capture is the queue name, the run without blanks before ": cups-pdf:". It is empty when
    // no such queue is listed, which leads to the skip below.
    static const QRegularExpression pdfQueue(QStringLiteral("device for (\\S+): cups-pdf:"));
    const QString queue = pdfQueue.match(queues).captured(1);
    if (queue.isEmpty())
        GTEST_SKIP() << "lpstat -v lists no cups-pdf queue";
    const QString outDir = QDir::homePath() + QStringLiteral("/PDF");
    // The output folder may hold files from earlier runs, so the names are noted before printing
    // and only a new one is accepted as the result.
    const QStringList before = QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    const ChequePage page = Layout();
    in.orientation = 1;
    in.position = 6;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    printer.setDocName(QStringLiteral("tarkeen-portrait-own-paper"));
    QString error;
    ASSERT_TRUE(PrintCheque(page, in, printer, {}, &error)) << error.toStdString();
    QString printed;
    // The queue writes its file in another process, after PrintCheque has returned, hence the
    // wait. The name must also contain "portrait", which comes from the document name set above.
    ASSERT_TRUE(WaitFor([&] {
        for (const QString &name : QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(name) && name.contains(QStringLiteral("portrait")))
                printed = QDir(outDir).filePath(name);
        return !printed.isEmpty();
    }, 60000)) << "no file from the queue in " << outDir.toStdString();
    const QSizeF size = PdfPageSizeMm(printed);
    EXPECT_NEAR(size.width(), 85, 0.5);
    EXPECT_NEAR(size.height(), 170, 0.5);
}

TEST_F(ChequePrintTest, EveryItemPrintsInsideItsBoxAtTheTemplatePosition)
{
    in.marginLeft = 3;
    in.marginTop = 4;
    in.printFor = true;
    const ChequePage page = Layout();
    const QString pdf = Print(page, QStringLiteral("positions"));
    // Landscape, top centre: left 297 - 170 + 3, top (210 - 85) / 2 + 4.
    const QPointF origin(130, 66);
    const auto words = WordsByMemo(page, pdf, origin);
    EXPECT_FALSE(words.contains(QStringLiteral("(none)")));
    for (const ChequeMemo &m : page.memos) {
        SCOPED_TRACE(m.name.toStdString());
        const QRectF box = BoxMm(m, origin);
        // This holds for each memo of the page, so the input has to leave none of them hidden or
        // without text.
        ASSERT_TRUE(words.contains(m.name));
        const std::vector<PdfWord> &ws = words[m.name];
        ExpectInside(ws, box, "item");
        double left = 1e9, right = -1e9;
        for (const PdfWord &w : ws) left = std::min(left, w.left), right = std::max(right, w.right);
        // Right-aligned texts are measured at their right edge and others at their left, because
        // the free end depends on the length of the text. The aligned end stands one gap of 0.5 mm
        // inside the box.
        if (m.align & Qt::AlignRight) {
            // Blanks that start a right-to-left text (the date in words has one) stand at its right.
            const QString blanks = m.text.left(m.text.size() - QString(m.text).remove(QRegularExpression(QStringLiteral("^ +"))).size());
            EXPECT_NEAR(right, box.right() - kGap - PrintMeasurer().TextWidth(m.font, blanks) * kMm, 0.5);
        } else {
            EXPECT_NEAR(left, box.left() + kGap, 0.5);
        }
        // The highest word is compared with the top of the box, so a memo of several lines is
        // judged by its first line.
        EXPECT_NEAR(std::min_element(ws.begin(), ws.end(), [](auto &a, auto &b) { return a.top < b.top; })->top,
                    box.top(), 3.0);
    }
    const QString text = ReportTest::PdfText(pdf);
    for (const QString &s : {QStringLiteral("1402/05/23"), QStringLiteral("0012345678"), QStringLiteral("1,234,560")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();

    // The fonts are the families their font texts map to.
    const QString fonts = ReportTest::Run(QStringLiteral("pdffonts"), {pdf});
    for (const QString &spec : {cheque.date.font, cheque.toName.font}) {
        // QFontInfo gives the family that the system really picks for the font text, so a
        // substituted font is expected under its own name. The blanks go because the names listed
        // by pdffonts have none.
        const QString family = QFontInfo(Tarkeen::ReportFont::fromText(spec)->toQFont()).family();
        EXPECT_TRUE(fonts.contains(QString(family).remove(QLatin1Char(' ')))) << family.toStdString() << "\n" << fonts.toStdString();
    }
}

TEST_F(ChequePrintTest, HiddenItemsAreAbsent)
{
    in.showDate = false;
    in.showPerferazh = false;
    in.showDescription = false;
    in.showLine = false;
    // At position 6 the page is the cheque itself, so template units are page units and the pixel
    // test below needs no origin.
    in.position = 6;
    const ChequePage page = Layout();
    const QString pdf = Print(page, QStringLiteral("hidden"));
    const QString text = ReportTest::PdfText(pdf);
    EXPECT_FALSE(text.contains(QStringLiteral("1402/05/23")));
    EXPECT_EQ(text.count(QStringLiteral("1,234,560")), 1);   // the figures, not the perforation
    EXPECT_TRUE(text.contains(QStringLiteral("0012345678")));
    // Without date the date in words goes too, and the line is gone from the picture.
    in.showDate = true;
    in.showLine = true;
    // With showDate on again, it is withoutDate alone that has to remove both dates.
    in.withoutDate = true;
    const ChequePage undated = Layout();
    EXPECT_FALSE(undated.Memo(QStringLiteral("memAlphabeticDate"))->visible);
    const QString undatedPdf = Print(undated, QStringLiteral("undated"));
    EXPECT_FALSE(ReportTest::PdfText(undatedPdf).contains(QStringLiteral("1402/05/23")));
    const QImage withLine = PdfPicture(undatedPdf, 200);
    const QImage withoutLine = PdfPicture(pdf, 200);
    // Near the line's left end, where no text lies.
    const int lineY = qRound((cheque.line.top + 26) * 200.0 / 96);
    // Report units become pixels by 200 / 96 at 200 dpi. For the shipped line, left 53 and top
    // 163, the point is x = 63 * 200 / 96 = 131 and y = 189 * 200 / 96 = 394.
    const int lineX = qRound((cheque.line.left + 10) * 200.0 / 96);
    auto darkNear = [&](const QImage &image) {
        // Seven rows are searched, since rounding and smoothing can move a thin line by a pixel or
        // so; the limit of 160 also accepts a line drawn in grey.
        for (int dy = -3; dy <= 3; ++dy)
            if (qGray(image.pixel(lineX, lineY + dy)) < 160) return true;
        return false;
    };
    EXPECT_TRUE(darkNear(withLine));
    EXPECT_FALSE(darkNear(withoutLine));
}

TEST_F(ChequePrintTest, PictureOnlyInPreviewWithTheOption)
{
    cheque.image = SolidJpeg({300, 150}, Qt::blue);
    cheque.imageExt = QStringLiteral(".jpg");
    // Takes a point in millimetres on a picture made at 50 dpi, so 3 mm is pixel 6. The limits
    // leave room for the loss in the JPEG.
    auto blueAt = [](const QImage &image, QPointF mm) {
        const QColor c = image.pixelColor(qRound(mm.x() * 50 / 25.4), qRound(mm.y() * 50 / 25.4));
        return c.blue() > 200 && c.red() < 60 && c.green() < 60;
    };
    in.imagePreview = true;
    const ChequePage page = Layout();
    EXPECT_TRUE(blueAt(PdfPicture(Preview(page, QStringLiteral("withPicture")), 50), {3, 3}));
    // The print page never shows it, wherever the cheque lies.
    in.position = 6;
    // The preview option is still on here, and the point 3 mm from the corner lies on the cheque,
    // so a printed picture would be found.
    EXPECT_FALSE(blueAt(PdfPicture(Print(page, QStringLiteral("printed")), 50), {3, 3}));
    // The page was laid out with the picture; turning the option off now shows that it is read
    // again when the preview is made.
    in.imagePreview = false;
    EXPECT_FALSE(blueAt(PdfPicture(Preview(page, QStringLiteral("withoutPicture")), 50), {3, 3}));
}

TEST_F(ChequePrintTest, NegativeItemsAreWhiteOnTheirFontColour)
{
    in.position = 6;
    // Gives the share of dark pixels within the price box, with a fresh layout for each setting.
    // Plain figures leave most of the box white, while a negative box is mostly filled.
    auto darkShare = [&](bool negative) {
        in.negativePrice = negative;
        const ChequePage page = Layout();
        const QImage image = PdfPicture(Print(page, negative ? QStringLiteral("negative") : QStringLiteral("positive")), 100);
        // Half a millimetre is cut from each side so that pixels on the border of the box don't
        // count.
        const QRectF box = BoxMm(*page.Memo(QStringLiteral("memPrice")), {0, 0}).adjusted(0.5, 0.5, -0.5, -0.5);
        int dark = 0, all = 0;
        for (int y = qRound(box.top() * 100 / 25.4); y < qRound(box.bottom() * 100 / 25.4); ++y)
            for (int x = qRound(box.left() * 100 / 25.4); x < qRound(box.right() * 100 / 25.4); ++x, ++all)
                if (qGray(image.pixel(x, y)) < 100) ++dark;
        return all ? double(dark) / all : 0.0;
    };
    EXPECT_LT(darkShare(false), 0.3);
    const double negative = darkShare(true);
    EXPECT_GT(negative, 0.6);
    EXPECT_LT(negative, 0.99);   // white figures show through
}

TEST_F(ChequePrintTest, LetterSpacingWidensTheDate)
{
    in.position = 6;
    // Measures from the leftmost to the rightmost word of the date, since wide spacing can make
    // the PDF tool split it into several words.
    auto dateWidth = [&](int spacing) {
        cheque.dateCharSpace = spacing;
        const ChequePage page = Layout();
        const auto found = WordsByMemo(page, Print(page, QStringLiteral("spacing%1").arg(spacing)), {0, 0});
        double left = 1e9, right = -1e9;
        for (const PdfWord &w : found[QStringLiteral("memDate")]) left = std::min(left, w.left), right = std::max(right, w.right);
        return right - left;
    };
    const double plain = dateWidth(0), spaced = dateWidth(3);
    // If no date word were found the width would be far below zero, so this also stops the test
    // when there is nothing to compare.
    ASSERT_GT(plain, 5);
    // Nine gaps between ten characters, 3 units each.
    EXPECT_GT(spaced - plain, 0.8 * 9 * 3 * kMm);
}

TEST_F(ChequePrintTest, LongTextsShrinkOnOneLineOrWrapInsideTheirBoxes)
{
    in.position = 6;
    in.amount = Tarkeen::Db::Currency::FromInt(987654321987);
    // The box is narrowed from 461 to 330 units so that the long amount in words can't fit at the
    // template's size of 10 and has to shrink.
    cheque.alphabeticPrice.width = 330;
    ChequePage page = Layout();
    // This refers into page, so it may be used only until page is assigned again further down.
    const ChequeMemo &words = *page.Memo(QStringLiteral("memAlphabeticPrice"));
    EXPECT_LT(words.font.size, 10);
    EXPECT_FALSE(words.wordWrap);
    auto found = WordsByMemo(page, Print(page, QStringLiteral("shrunk")), {0, 0});
    ASSERT_GT(found[words.name].size(), 3u);
    ExpectInside(found[words.name], BoxMm(words, {0, 0}), "amount");
    // Equal tops, within 0.3 mm, prove that the shrunk text stayed on one line; the count above
    // keeps the loop from passing on too few words.
    for (const PdfWord &w : found[words.name]) EXPECT_NEAR(w.top, found[words.name].front().top, 0.3);

    in.wordWrap = true;
    cheque.toName.font = QStringLiteral("Nirel,178,-16777208,14,1");
    in.payee = QStringLiteral("شرکت بازرگانی و خدمات فنی مهندسی پارس نوین گستر آریا");
    in.purpose = QStringLiteral("بابت خرید تجهیزات و قطعات یدکی ماشین آلات");
    page = Layout();
    const ChequeMemo &payee = *page.Memo(QStringLiteral("memToName"));
    // Wrapping still allows shrinking: the template asks for 14 and the layout settles on 12, with
    // the rest taken up by more lines.
    EXPECT_EQ(payee.font.size, 12);
    EXPECT_TRUE(payee.wordWrap);
    found = WordsByMemo(page, Print(page, QStringLiteral("wrapped")), {0, 0});
    const std::vector<PdfWord> &ws = found[payee.name];
    ExpectInside(ws, BoxMm(payee, {0, 0}), "payee");
    std::vector<double> lines;
    // Collects the distinct tops, treating words less than 1 mm apart in height as one line, so
    // the list's size is the number of lines.
    for (const PdfWord &w : ws)
        if (std::none_of(lines.begin(), lines.end(), [&](double y) { return std::abs(y - w.top) < 1; })) lines.push_back(w.top);
    EXPECT_GE(lines.size(), 2u);
}

// The shipped template with long values: no printed word lies on a caption of its picture.
TEST_F(ChequePrintTest, ShippedTemplateValuesKeepOffThePicturesCaptions)
{
    QFont font(QStringLiteral("Noto Naskh Arabic"));
    font.setPixelSize(kChequeCaptionPixelSize);
    // The metrics need a device of 96 dpi: a font sized in pixels is then measured in report
    // units, and an advance of 96 becomes 25.4 mm.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(96 / 0.0254));
    device.setDotsPerMeterY(qRound(96 / 0.0254));
    const QFontMetricsF metrics(font, &device);
    std::vector<QRectF> captions;
    for (const TChequePictureCaption &c : kChequePictureCaptions) {
        const double width = metrics.horizontalAdvance(QString::fromUtf16(c.Text)) * 25.4 / 96;
        // A caption is fixed at its right end, so its left side follows from the measured width.
        captions.emplace_back(c.RightMm - width, c.TopMm, width, kChequeCaptionHeightMm);
    }
    in.position = 6;
    in.orientation = 0;
    in.amount = Tarkeen::Db::Currency::FromInt(Tarkeen::Db::Currency::MaxUnits);
    in.payee = QStringLiteral("شرکت بازرگانی و خدمات فنی مهندسی پارس نوین گستر آریا نیک اندیش");
    in.purpose = QStringLiteral("بابت خرید تجهیزات و قطعات یدکی ماشین آلات صنعتی کارخانه");
    in.variableDescription = QStringLiteral("شرح متغیر بسیار بلند برای آزمودن جای آن روی چک");
    in.nationalCode = QStringLiteral("0012345678");
    const ChequePage page = Layout();
    const auto words = ReportTest::PdfWords(Print(page, QStringLiteral("captions")));
    // Without enough words the loop below would prove nothing.
    ASSERT_GT(words.size(), 10u);
    for (const PdfWord &w : words) {
        const QRectF box(w.left, w.top, w.right - w.left, w.bottom - w.top);
        // Each word box is cut by 0.2 mm on its sides, so boxes that merely touch don't count as
        // overlapping.
        for (const QRectF &caption : captions)
            EXPECT_FALSE(box.adjusted(0.2, 0.2, -0.2, -0.2).intersects(caption))
                << w.text.toStdString() << " at " << w.left << "," << w.top << " on the caption at " << caption.left()
                << "," << caption.top();
    }
}

TEST_F(ChequePrintTest, FillRunEndsAtTheFarEdge)
{
    in.position = 6;
    in.autoFill = true;
    in.fillCharacter = QStringLiteral("*");
    const ChequePage page = Layout();
    EXPECT_GT(page.fillToNameCount, 0);
    EXPECT_GT(page.fillPriceCount, 0);
    const auto found = WordsByMemo(page, Print(page, QStringLiteral("fill")), {0, 0});
    for (const char *name : {"memToName", "memAlphabeticPrice"}) {
        SCOPED_TRACE(name);
        const ChequeMemo &m = *page.Memo(QLatin1String(name));
        const std::vector<PdfWord> &ws = found[m.name];
        ASSERT_FALSE(ws.empty());
        const QRectF box = BoxMm(m, {0, 0});
        double left = 1e9;
        for (const PdfWord &w : ws) left = std::min(left, w.left);
        // Width of one fill character in the memo's own font, plus 2 units of allowance. A free
        // space wider than this would have held another character.
        const double fill = (PrintMeasurer().TextWidth(m.font, QStringLiteral("*")) + 2) * kMm;
        // The run is on the left of these right-to-left texts: never past the edge, within one character of it.
        EXPECT_GE(left, box.left() + kGap - 0.2);
        EXPECT_LE(left, box.left() + kGap + fill + 0.2);
    }

    // Fixed counts go in as given and come back unchanged.
    in.fixedFill = true;
    in.fillPriceCount = 4;
    in.fillToNameCount = 2;
    const ChequePage fixed = Layout();
    // The purpose ends the text of memToName, so the two fill characters follow its last word
    // directly.
    EXPECT_TRUE(fixed.Memo(QStringLiteral("memToName"))->text.endsWith(QStringLiteral("کالا**")));
    EXPECT_EQ(fixed.fillPriceCount, 4);
    EXPECT_EQ(fixed.fillToNameCount, 2);
}

TEST_F(ChequePrintTest, PreviewPrintsThePrintPageAndKeepsItsOwn)
{
    const ChequePage page = Layout();
    in.orientation = 1;
    in.position = 5;
    const QString path = Pdf(QStringLiteral("fromPreview"));

    auto cancelled = MakeChequePreview(page, in);
    // A false answer from askPrinter calls the printing off: print reports failure and the preview
    // doesn't count as printed.
    cancelled->askPrinter = [](QPrinter &) { return false; };
    EXPECT_FALSE(cancelled->print());
    EXPECT_FALSE(cancelled->printed());

    auto preview = MakeChequePreview(page, in);
    // The callback gets the printer before anything is drawn, which is why it can still turn the
    // output into a PDF file.
    preview->askPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
    EXPECT_FALSE(preview->printed());
    EXPECT_TRUE(preview->print());
    EXPECT_TRUE(preview->printed());
    const QSizeF printed = PdfPageSizeMm(path);
    EXPECT_NEAR(printed.width(), 210, 0.5);
    EXPECT_NEAR(printed.height(), 297, 0.5);
    // Portrait, bottom left: the date lies 212 mm down.
    const auto words = WordsByMemo(page, path, {0, 212});
    ASSERT_TRUE(words.contains(QStringLiteral("memDate")));
    EXPECT_NEAR(words[QStringLiteral("memDate")].front().left, page.Memo(QStringLiteral("memDate"))->left * kMm + kGap, 0.5);

    const QString shown = Pdf(QStringLiteral("shownAfterPrint"));
    // Exporting after printing shows that the print page, 210 wide, has not replaced the preview's
    // own page of 170.
    ASSERT_TRUE(preview->exportTo(Tarkeen::ReportExportFormat::Pdf, shown));
    EXPECT_NEAR(PdfPageSizeMm(shown).width(), 170, 0.5);
}

TEST_F(ChequePrintTest, PageSizeSwapKeepsThePrintersPaper)
{
    const ChequePage page = Layout();
    // Plays the part of a user who picks A5 portrait, 148 x 210, when asked for the printer.
    auto a5 = [](QPrinter &printer) {
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
        return true;
    };
    in.swapPaper = true;
    in.position = 5;   // landscape, bottom left: no margin of its own
    in.marginLeft = 10;
    const QString kept = Print(page, QStringLiteral("kept"), a5);
    EXPECT_NEAR(PdfPageSizeMm(kept).width(), 148, 0.5);
    EXPECT_NEAR(PdfPageSizeMm(kept).height(), 210, 0.5);
    // Drawn unscaled from the paper's corner.
    const auto words = WordsByMemo(page, kept, {10, 0});
    const ChequeMemo &date = *page.Memo(QStringLiteral("memDate"));
    ASSERT_TRUE(words.contains(date.name));
    // Position 5 in landscape adds nothing on the left, so the user's margin of 10 mm is the whole
    // offset.
    EXPECT_NEAR(words[date.name].front().left, 10 + date.left * kMm + kGap, 0.5);
    EXPECT_NEAR(words[date.name].front().top, date.top * kMm, 2.5);
    // With swapPaper off, the same choice of A5 is overruled and the page is the cheque's own
    // landscape sheet.
    in.swapPaper = false;
    const QString given = Print(page, QStringLiteral("given"), a5);
    EXPECT_NEAR(PdfPageSizeMm(given).width(), 297, 0.5);
    EXPECT_NEAR(PdfPageSizeMm(given).height(), 210, 0.5);
}

}  // namespace
