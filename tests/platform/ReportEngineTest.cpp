/*
 * Prepares report templates against small in-memory datasets and checks the result either
 * directly, as prepared bands and items, or through its exports: word positions in a PDF, pixels
 * in an image, XML inside a spreadsheet. Most tests change a sample template or its data before
 * preparing it; the picture and hiding tests build their own. Expected positions are worked out
 * from an A4 page with 10 mm margins and the band heights. The sheet checks need unzip on the
 * machine.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;
using ReportTest::PdfWord;

namespace {

// Passing 0 gives an empty list for tests that then register their own frxQuery. The company row
// goes through the aliases because templates ask for CompanyName while the column is called Name.
ReportScope SampleScope(int rows)
{
    ReportScope scope;
    scope.description = {QStringLiteral("1403/02/01")};
    scope.setDataset(QStringLiteral("frxQuery"), ReportTest::SampleRows(rows));
    auto info = std::make_shared<MemoryDataset>(QStringList{QStringLiteral("Name")},
                                                std::vector<QVariantList>{{QStringLiteral("شرکت نمونه")}});
    scope.setDataset(QStringLiteral("frxCompanyInfo"), std::make_shared<AliasDataset>(info, CompanyInfoAliases()));
    return scope;
}

const PdfWord *Find(const std::vector<PdfWord> &words, const QString &text, int page = 0)
{
    for (const PdfWord &w : words)
        if (w.text == text && (page == 0 || w.page == page)) return &w;
    return nullptr;
}

// The word lies inside the box (millimetres on the page), give or take a millimetre.
::testing::AssertionResult Inside(const PdfWord *w, const QRectF &box, const QString &what)
{
    if (!w) return ::testing::AssertionFailure() << what.toStdString() << " not found";
    // Both corners have to lie in the widened box, so a word that starts inside but runs over the
    // edge fails.
    const QRectF r = box.adjusted(-1, -1, 1, 1);
    if (r.contains(QPointF(w->left, w->top)) && r.contains(QPointF(w->right, w->bottom)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what.toStdString() << " at (" << w->left << "," << w->top << ")-(" << w->right
                                         << "," << w->bottom << ") outside (" << box.left() << "," << box.top() << ")-("
                                         << box.right() << "," << box.bottom() << ")";
}

}  // namespace

TEST(ReportEngine, ListOf120RowsPrintsWhereTheTemplateSays)
{
    constexpr int rows = 120;
    auto report = ReportTest::SampleTemplate();
    ASSERT_TRUE(report);
    QStringList errors;
    const PreparedReport prepared = PrepareReport(report, SampleScope(rows), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(prepared, pdf, &error)) << error.toStdString();

    // A4 with 10 mm margins: the title (20) and header (8) leave 40 rows of 6 mm above
    // the 8 mm footer on the first page, the header alone 43 on the others.
    ASSERT_EQ(ReportTest::PdfPageCount(pdf), 3);
    const auto words = ReportTest::PdfWords(pdf);
    for (int i = 1; i <= rows; ++i) {
        // Between the margins there are 277 mm. Page 1 keeps 277 - 20 - 8 - 8 = 241 for rows,
        // enough for 40; later pages keep 261, enough for 43. So page 2 ends with row 83 and page
        // 3 holds 84 to 120.
        const int page = i <= 40 ? 1 : i <= 83 ? 2 : 3;
        // Counting restarts on each page: row 42 is the second on page 2, at 10 + 8 + 6 = 24.
        const double top = page == 1 ? 10 + 20 + 8 + (i - 1) * 6.0 : 10 + 8 + (i - (page == 2 ? 41 : 84)) * 6.0;
        const QString title = QStringLiteral("Item-%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(Inside(Find(words, title, page), QRectF(10 + 60, top, 110, 6), title));
        // Numbers 1 and 3 also stand in the first page's footer, as page number and page total.
        // Find returns the first match, so this relies on the rows coming before the footer in the
        // word list.
        ASSERT_TRUE(Inside(Find(words, QString::number(i), page), QRectF(10 + 170, top, 20, 6), QString::number(i)));
    }
    for (int page = 1; page <= 3; ++page) {
        const PdfWord *of = Find(words, QStringLiteral("of"), page);
        EXPECT_TRUE(Inside(of, QRectF(10, 297 - 10 - 8 + 1, 60, 6), QStringLiteral("footer")));
        const PdfWord *total = Find(words, QStringLiteral("3"), page);
        bool footerNumbers = false;
        // Each word to the right of "of" on its line overwrites the flag, so the last one decides:
        // it has to be the page total, 3.
        for (const PdfWord &w : words)
            if (w.page == page && of && std::abs(w.top - of->top) < 0.5 && w.left > of->right)
                footerNumbers = w.text == QLatin1String("3") && total;
        EXPECT_TRUE(footerNumbers) << "page " << page;
        const PdfWord *pageNo = nullptr;
        // The page number ends before "of" and starts within 8 mm of it, which keeps text further
        // left on the line out.
        for (const PdfWord &w : words)
            if (w.page == page && of && std::abs(w.top - of->top) < 0.5 && w.right < of->left && w.left > of->left - 8)
                pageNo = &w;
        ASSERT_TRUE(pageNo);
        EXPECT_EQ(pageNo->text, QString::number(page));
    }
    EXPECT_TRUE(Inside(Find(words, QStringLiteral("Date:"), 1), QRectF(10, 10 + 12, 60, 7), QStringLiteral("date")));
    EXPECT_TRUE(Inside(Find(words, QStringLiteral("1403/02/01"), 1), QRectF(10, 10 + 12, 60, 7), QStringLiteral("date")));

    // The summary follows the 37 rows of the last page.
    qint64 quarters = 0;
    // Row i has the amount (i * 7919) % 100000 plus i % 4 quarters, 7919.25 for row 1. Summing
    // whole quarters keeps the expected total exact, without floating-point rounding.
    for (int i = 1; i <= rows; ++i) quarters += qint64((i * 7919) % 100000) * 4 + (i % 4);
    // A rest of 1, 2 or 3 quarters becomes .25, .5 or .75, the zero of 50 being removed; no rest
    // gives no fraction. For 120 rows the i % 4 parts add up to 180, a multiple of 4, so the total
    // is whole.
    const QString expected = QString::number(quarters / 4) + (quarters % 4 ? QStringLiteral(".%1").arg(QString::number(quarters % 4 * 25).remove(QRegularExpression(QStringLiteral("0$")))) : QString());
    // The header ends at 18 and 37 rows of 6 mm reach 240; the text is expected 2 mm below that.
    EXPECT_TRUE(Inside(Find(words, expected, 3), QRectF(10 + 2, 10 + 8 + 37 * 6 + 2, 60, 6), QStringLiteral("sum ") + expected));

    // Persian texts come out in reading order (as shaped letters, hence the normalisation).
    const QString text = ReportTest::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("فهرست چک های دریافتی"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("شرکت نمونه")));
    EXPECT_TRUE(text.contains(QStringLiteral("جمع کل")));
}

TEST(ReportEngine, StretchedTextGrowsItsBandAndPushesTheNextRows)
{
    auto report = ReportTest::SampleTemplate();
    ASSERT_TRUE(report);
    ReportObject &title = report->pages[0].bands[2].objects[1];
    title.wordWrap = title.stretch = true;
    auto rows = ReportTest::SampleRows(3);
    auto data = std::make_shared<MemoryDataset>(rows->fieldNames());
    data->addRow({1, QStringLiteral("first line\nsecond line\nthird line"), 10});
    data->addRow({2, QStringLiteral("Next"), 20});
    ReportScope scope = SampleScope(0);
    scope.setDataset(QStringLiteral("frxQuery"), data);
    const PreparedReport prepared = PrepareReport(report, scope);
    ASSERT_EQ(prepared.pages.size(), 1u);
    const auto &bands = prepared.pages[0].bands;
    // Despite its name, second points at the band of the first data row, the one with three lines;
    // second + 1 is the row after it.
    const auto second = std::find_if(bands.begin(), bands.end(), [](const PreparedBand &b) { return b.band->type == ReportBandType::MasterData; });
    ASSERT_NE(second, bands.end());
    // 27 pt are about 9.5 mm before line spacing, against 6 mm for a row that has not grown.
    EXPECT_GT(second->rect.height(), 10);   // three lines of 9 pt
    EXPECT_DOUBLE_EQ((second + 1)->rect.top(), second->rect.bottom());
}

TEST(ReportEngine, HiddenObjectsAndFaultyExpressionsPrintNothing)
{
    auto report = ReportTest::SampleTemplate();
    ASSERT_TRUE(report);
    report->pages[0].bands[0].objects[0].visible = false;
    // The call is not something an expression may do: it prints nothing and is reported once,
    // while the text around it stays, giving XY.
    report->pages[0].bands[0].objects[1].text = QStringLiteral("X[Run('calc')]Y");
    QStringList errors;
    const PreparedReport prepared = PrepareReport(report, SampleScope(1), &errors);
    ASSERT_EQ(errors.size(), 1);
    QStringList texts;
    for (const PreparedItem &item : prepared.pages[0].items) texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("XY")));
    EXPECT_FALSE(texts.contains(QStringLiteral("فهرست چک های دریافتی")));
}

TEST(ReportEngine, ImagesPrinterAndSheetShowThePages)
{
    auto report = ReportTest::SampleTemplate();
    ASSERT_TRUE(report);
    // Copies concern the printer: the prepared report still has two pages, 40 rows and then 10,
    // and the image export writes one file for each page.
    report->copies = 2;
    const PreparedReport prepared = PrepareReport(report, SampleScope(50));
    ASSERT_EQ(prepared.pages.size(), 2u);
    QTemporaryDir dir;

    for (const char *format : {"JPEG", "BMP"}) {
        const QString ext = QString::fromLatin1(format).toLower();
        const QStringList files = ExportImages(prepared, dir.filePath(QStringLiteral("page.") + ext), format, 96);
        ASSERT_EQ(files, (QStringList{dir.filePath(QStringLiteral("page_1.") + ext), dir.filePath(QStringLiteral("page_2.") + ext)}));
        const QImage image(files[0]);
        ASSERT_FALSE(image.isNull());
        EXPECT_NEAR(image.width(), 210 * 96 / 25.4, 1);
        // The header's frame is drawn in black at 10 mm from the left edge.
        const int y = qRound((10 + 20 + 4) * 96 / 25.4);
        const int x = qRound(10 * 96 / 25.4);
        // The line may fall on either side of the rounded column and JPEG blurs it, so the darkest
        // of three neighbouring pixels counts.
        EXPECT_LT(std::min({qGray(image.pixel(x - 1, y)), qGray(image.pixel(x, y)), qGray(image.pixel(x + 1, y))}), 200);
    }

    // Copies print one after another.
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF file needs no real printer and lets the pages be counted: two pages in two
    // copies make four.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    SetUpPrinter(prepared, printer);
    ASSERT_TRUE(PrintReport(prepared, printer));
    EXPECT_EQ(ReportTest::PdfPageCount(printed), 4);

    const QString sheet = dir.filePath(QStringLiteral("list.xlsx"));
    ASSERT_TRUE(ExportXlsx(prepared, sheet));
    // An xlsx file is a zip archive. Texts are looked for in sharedStrings.xml and numbers in the
    // sheet itself, as v elements.
    const QString xml = ReportTest::Run(QStringLiteral("unzip"), {QStringLiteral("-p"), sheet, QStringLiteral("xl/sharedStrings.xml")});
    EXPECT_TRUE(xml.contains(QStringLiteral("Item-050")));
    EXPECT_TRUE(xml.contains(QStringLiteral("فهرست چک های دریافتی")));
    const QString cells = ReportTest::Run(QStringLiteral("unzip"), {QStringLiteral("-p"), sheet, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(cells.contains(QStringLiteral("rightToLeft=\"1\"")));
    EXPECT_TRUE(cells.contains(QStringLiteral("<v>7919.25</v>")));

    // Which texts the sheet takes as numbers.
    auto row = std::make_shared<MemoryDataset>(QStringList{QStringLiteral("Row"), QStringLiteral("Title"), QStringLiteral("Amount")});
    // A leading zero would be lost in a number, and spreadsheets keep 15 significant digits, so
    // 0123 and the 16-digit value have to stay text. The grouped 1,234,567.5 becomes a number
    // without its commas.
    row->addRow({QStringLiteral("0123"), QStringLiteral("1,234,567.5"), QStringLiteral("1234567890123456")});
    ReportScope scope = SampleScope(0);
    scope.setDataset(QStringLiteral("frxQuery"), row);
    ASSERT_TRUE(ExportXlsx(PrepareReport(report, scope), sheet));
    const QString strings = ReportTest::Run(QStringLiteral("unzip"), {QStringLiteral("-p"), sheet, QStringLiteral("xl/sharedStrings.xml")});
    EXPECT_TRUE(strings.contains(QStringLiteral(">0123<")));
    EXPECT_TRUE(strings.contains(QStringLiteral(">1234567890123456<")));
    EXPECT_TRUE(ReportTest::Run(QStringLiteral("unzip"), {QStringLiteral("-p"), sheet, QStringLiteral("xl/worksheets/sheet1.xml")})
                    .contains(QStringLiteral("<v>1234567.5</v>")));
}

TEST(ReportEngine, CopiesCountLineSetsOrRefusesTheCopies)
{
    // The last line alone decides: 500 then 8 gives 8, while 500 then x leaves the count alone.
    // The name matches in any case, and blanks around the value are ignored. A missing value
    // counts as no request; a word, zero, a fraction or a number too large for an int is refused.
    const struct { QStringList lines; bool ok; int copies; } cases[] = {
        {{QStringLiteral("a"), QStringLiteral("b")}, true, 3},
        {{QStringLiteral("x"), QStringLiteral("CopiesCount=2")}, true, 2},
        {{QStringLiteral("copiescount = 5 ")}, true, 5},
        {{QStringLiteral("CopiesCount=")}, true, 3},
        {{QStringLiteral("CopiesCount=two")}, false, 3},
        {{QStringLiteral("CopiesCount=0")}, false, 3},
        {{QStringLiteral("CopiesCount=1.5")}, false, 3},
        {{QStringLiteral("CopiesCount=99999999999")}, false, 3},
        {{QStringLiteral("CopiesCount=500"), QStringLiteral("CopiesCount=8")}, true, 8},
        {{QStringLiteral("CopiesCount=500"), QStringLiteral("x")}, true, 3},
        {{QStringLiteral("CopiesCount=2"), QStringLiteral("")}, true, 3},
    };
    for (const auto &c : cases) {
        // Stands for the count the caller already has; a refused or absent request must leave it
        // at 3.
        int copies = 3;
        QString error;
        EXPECT_EQ(CopiesFromDescription(c.lines, copies, &error), c.ok) << c.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(copies, c.copies) << c.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
}

TEST(ReportEngine, SystemScopeNamesTheCompanyColumnsAsTemplatesDo)
{
    // Templates read Name, Tel and ImageAddress as CompanyName, Telphone and Logo, and the
    // remaining columns under their own names. The values all differ, so a swapped column shows in
    // the result.
    auto info = std::make_shared<MemoryDataset>(
        QStringList{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Tel"), QStringLiteral("Address"), QStringLiteral("ImageAddress"),
                    QStringLiteral("Mobile1"), QStringLiteral("Mobile2"), QStringLiteral("Mobile3"), QStringLiteral("EconomicIssue"), QStringLiteral("PostalCode")},
        std::vector<QVariantList>{{7, QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("M1"),
                                   QStringLiteral("M2"), QStringLiteral("M3"), QStringLiteral("E"), QStringLiteral("P")}});
    const ReportScope scope = MakeReportScope({QStringLiteral("d0")}, nullptr, info);
    QStringList errors;
    const QString text = ReportText::compile(
        QStringLiteral("[frxCompanyInfo.Code]|[frxCompanyInfo.CompanyName]|[frxCompanyInfo.Telphone]|[frxCompanyInfo.Address]|"
                       "[frxCompanyInfo.Logo]|[frxCompanyInfo.Mobile1]|[frxCompanyInfo.Mobile2]|[frxCompanyInfo.Mobile3]|"
                       "[frxCompanyInfo.EconomicIssue]|[frxCompanyInfo.PostalCode]|[Description[0]]|[frxCompanyInfo.Name]"),
        scope, true, &errors).evaluate({});
    // The last expression asks for the raw column name, which the aliases hide, so nothing follows
    // the final bar.
    EXPECT_EQ(text, QStringLiteral("7|N|T|A|L|M1|M2|M3|E|P|d0|"));
    // Only the aliases are known; "frxQuery" is absent without data.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("frxCompanyInfo.Name")));
    EXPECT_FALSE(scope.dataset(QStringLiteral("frxQuery")));
}

TEST(ReportEngine, PicturesComeFromTheNamedFileOrTheEmbeddedImage)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    // Red has the 2:1 shape of the 40 x 20 mm box and fills it; the square blue one takes 20 x 20
    // mm in the middle. The colour found tells which source was used.
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(logo));
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QBuffer embedded;
    embedded.open(QIODevice::WriteOnly);
    blue.save(&embedded, "PNG");

    auto report = std::make_shared<ReportTemplate>();
    ReportPage page;
    ReportBand band;
    band.type = ReportBandType::ReportTitle;
    band.height = 50;
    ReportObject picture;
    picture.type = ReportObjectType::Picture;
    picture.name = QStringLiteral("Logo");
    picture.width = 40;
    picture.height = 20;
    picture.fileExpression = QStringLiteral("[frxCompanyInfo.Logo]");
    picture.imageData = embedded.data();
    band.objects.push_back(picture);
    page.bands.push_back(band);
    report->pages.push_back(page);

    // Captures report by reference, so a page added later is seen by the next call. It renders the
    // last prepared page, which after the second push is the repeated one.
    auto pixelAt = [&](const QString &file, double xMm, double yMm) {
        auto info = std::make_shared<MemoryDataset>(QStringList{QStringLiteral("ImageAddress")}, std::vector<QVariantList>{{file}});
        const PreparedReport prepared = PrepareReport(report, MakeReportScope({}, nullptr, info));
        const QImage image = RenderPageImage(prepared.pages.back(), 96);
        return QColor(image.pixel(qRound(xMm * 96 / 25.4), qRound(yMm * 96 / 25.4)));
    };
    // The picture keeps its proportions inside its box, 10 mm in from the corner.
    EXPECT_EQ(pixelAt(logo, 10 + 20, 10 + 10), QColor(Qt::red));
    // A missing file falls back on the embedded picture (square, centred: 10..30 mm wide),
    // also the second time the same name comes up (the template repeats on a second page).
    report->pages.push_back(page);
    EXPECT_EQ(pixelAt(dir.filePath(QStringLiteral("gone.png")), 10 + 20, 10 + 10), QColor(Qt::blue));
    // 2 mm into the box is left of the square, which starts at 10, so the white paper shows: the
    // picture was not stretched to the box's width.
    EXPECT_EQ(pixelAt(dir.filePath(QStringLiteral("gone.png")), 10 + 2, 10 + 10), QColor(Qt::white));
}

TEST(ReportEngine, AFieldIsLeftOutWhenItsLineHoldsAHideValue)
{
    // The value of hideWhen is looked up in a comma-separated list. A match in hideValues leaves
    // the object out; with showValues it is left out unless there is a match. Payee and NoPayee
    // test the same line in opposite ways, so one takes the other's place.
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report version="1" name="Note">
  <Page name="Page1" width="210" height="297">
    <Band type="ReportTitle" name="Title" height="20">
      <Text name="Payee" left="0" top="0" width="90" height="7" frame="all" hideWhen="[Description[0]]" hideValues="NULL">[Description[0]]</Text>
      <Text name="Amount" left="100" top="0" width="90" height="7" hideWhen="[Description[1]]" hideValues="NULL, 0">Amount [Description[1]]</Text>
      <Rectangle name="AmountBox" left="100" top="8" width="90" height="7" hideWhen="[Description[1]]" hideValues="NULL,0"/>
      <Text name="NoPayee" left="0" top="8" width="90" height="7" hideWhen="[Description[0]]" showValues="NULL">-</Text>
    </Band>
  </Page>
</Report>)";
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    auto loaded = ReportTemplate::load(buffer, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    // The condition survives saving and loading.
    QByteArray saved = loaded->toXml();
    QBuffer again(&saved);
    again.open(QIODevice::ReadOnly);
    auto reloaded = ReportTemplate::load(again, &error);
    ASSERT_TRUE(reloaded) << error.toStdString();
    // Blanks around the commas are dropped, so the second value is 0 and not a space and 0.
    EXPECT_EQ(reloaded->pages[0].bands[0].objects[1].hideValues, (QStringList{QStringLiteral("NULL"), QStringLiteral("0")}));
    EXPECT_EQ(reloaded->pages[0].bands[0].objects[3].showValues, QStringList{QStringLiteral("NULL")});
    // The cases run on the template that went through saving and loading. Its content is moved
    // out, so reloaded must not be used after this.
    const auto report = std::make_shared<const ReportTemplate>(std::move(*reloaded));

    // With NULL and 0 the payee, the amount and its box go and NoPayee comes. With one line there
    // is no second value to match, so the amount stays and no error is reported.
    const struct { QStringList lines; QStringList printed; } cases[] = {
        {{QStringLiteral("Ali"), QStringLiteral("1,000")}, {QStringLiteral("Payee"), QStringLiteral("Amount"), QStringLiteral("AmountBox")}},
        {{QStringLiteral("NULL"), QStringLiteral("0")}, {QStringLiteral("NoPayee")}},
        {{QStringLiteral("null"), QStringLiteral("NULL")}, {QStringLiteral("Payee")}},   // values compare exactly
        {{QStringLiteral("Ali")}, {QStringLiteral("Payee"), QStringLiteral("Amount"), QStringLiteral("AmountBox")}},
    };
    for (const auto &c : cases) {
        ReportScope scope;
        scope.description = c.lines;
        QStringList errors;
        const PreparedReport prepared = PrepareReport(report, scope, &errors);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(prepared.pages.size(), 1u);
        QStringList printed;
        // The names are compared as a list, so the objects must also come out in the template's
        // order.
        for (const PreparedItem &item : prepared.pages[0].items) printed << item.object->name;
        EXPECT_EQ(printed, c.printed) << c.lines.join(QLatin1Char('|')).toStdString();
    }

    // An unknown name in the condition is a fault of the template, as in a text.
    auto faulty = std::make_shared<ReportTemplate>(*report);
    faulty->pages[0].bands[0].objects[0].hideWhen = QStringLiteral("[Nothing.Here]");
    // The other conditions read description lines and raise no fault even against an empty scope,
    // so the one fault counted is the unknown name.
    EXPECT_EQ(CheckTemplateExpressions(*faulty, ReportScope()).size(), 1);
}
