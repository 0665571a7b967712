/*
 * Prints small item models to PDF files and reads the words back with their positions to check the
 * layout. Each test fills a QStandardItemModel, passes it with its GridPrintOptions to
 * PrepareGridReport and ExportPdf, and measures the result with ReportTest::PdfPageCount or
 * PdfWords. Where column frames matter, GridReportTemplate is called with the same model and
 * options, and Boxes turns its titles into left and right edges, so both calls must lay out alike.
 * Positions are millimetres from the top left of the page.
 */
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include <algorithm>
#include <memory>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "platform/report/GridPrinter.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;

TEST(GridPrinter, PrintsTheModelFittedToThePageWithHeaderAndFooter)
{
    // A hundred rows are enough to demand at least three pages, so the header and footer checks
    // below cover a first, a middle and a last page.
    QStandardItemModel model(100, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("ردیف"), QStringLiteral("نام"), QStringLiteral("مبلغ")});
    for (int r = 0; r < 100; ++r) {
        model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        // Row index 5 gets the long text instead of a name, so the word "Name6" is not in the
        // model, and the search over all names has to leave out r == 6.
        model.setItem(r, 1, new QStandardItem(r == 5 ? QStringLiteral("a long name that needs more than one line in its column, "
                                                                     "since it goes on and on and on and on and on and on, and then it goes on and on and on and on and on")
                                                     : QStringLiteral("Name%1").arg(r + 1)));
        auto *amount = new QStandardItem(QString::number((r + 1) * 1000));
        // Without AlignAbsolute, Qt takes AlignLeft as the leading side and mirrors it in a
        // right-to-left layout; the flag keeps the amounts at the physical left.
        amount->setTextAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        model.setItem(r, 2, amount);
    }
    GridPrintOptions options;
    options.headerText = QStringLiteral("Company [X]\n\r Address");
    options.footerText = QStringLiteral("1403/02/01 - 10:20");
    const PreparedReport report = PrepareGridReport(model, options);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    ASSERT_TRUE(ExportPdf(report, pdf));
    const int pages = ReportTest::PdfPageCount(pdf);
    ASSERT_GE(pages, 3);
    const auto words = ReportTest::PdfWords(pdf);
    // Returns the first exact match in the order of the words, or null. Page 0 means any page. The
    // pointer goes into the words vector, so it is good only while that vector is unchanged.
    auto find = [&](const QString &text, int page = 0) -> const ReportTest::PdfWord * {
        for (const auto &w : words)
            if (w.text == text && (page == 0 || w.page == page)) return &w;
        return nullptr;
    };
    for (int page = 1; page <= pages; ++page) {
        // Header text (as data, brackets and all) centred at the top of every page.
        const auto *company = find(QStringLiteral("[X]"), page);
        ASSERT_TRUE(company) << page;
        EXPECT_LT(company->top, 20);
        // The middle of the line is taken from the left of its first word and the right of its
        // last. An A4 page is 210 wide, so the centre is 105, give or take 3.
        EXPECT_NEAR((find(QStringLiteral("Company"), page)->left + company->right) / 2, 105, 3);
        EXPECT_TRUE(find(QStringLiteral("Address"), page));
        // Footer at the foot, at the left.
        const auto *date = find(QStringLiteral("1403/02/01"), page);
        ASSERT_TRUE(date) << page;
        EXPECT_LT(date->left, 12);
        // The page is 297 high, so the date must start below 279.
        EXPECT_GT(date->top, 297 - 10 - 8);
    }
    // Every row, the first column at the right edge, the amounts at the left.
    for (int r = 1; r <= 100; ++r) ASSERT_TRUE(r == 6 || find(QStringLiteral("Name%1").arg(r))) << r;
    const auto *first = find(QStringLiteral("1"));
    ASSERT_TRUE(first);
    // The direction is left at its default in the options, and the first model column is expected
    // at the right: its number ends beyond 185 of 210.
    EXPECT_GT(first->right, 185);
    const auto *amount = find(QStringLiteral("1000"));
    ASSERT_TRUE(amount);
    EXPECT_LT(amount->left, 25);
    // The long name wraps inside its column and the row grows to hold it.
    const auto *name7 = find(QStringLiteral("Name7"));
    ASSERT_TRUE(find(QStringLiteral("on")) && name7);
    // Name5 and Name7 have the long row between them, so the distance between their tops is one
    // plain row plus the long one. More than 12 shows that the long row has grown.
    EXPECT_GT(name7->top, find(QStringLiteral("Name5"))->top + 12);
}

namespace {

// One list of the table: its columns' kinds and how many rows it has.
enum class Kind { Amount, Date, Serial, Account, FreeText, ShortText };

// One index serves for a column throughout: in this vector, in the model, and in the frames that
// Boxes returns.
struct ListCase {
    const char *name;
    std::vector<Kind> columns;
    bool rightToLeft;
    int rows;
};

// Depends on nothing but its arguments, so a test can call it again with the same row to learn
// which text to look for in the PDF. The longText flag changes FreeText alone.
QString ListValue(Kind kind, int row, bool longText)
{
    switch (kind) {
    case Kind::Amount: {
        static const char *amounts[] = {"98,765,432,100", "1,234,567,890", "120", "922,337,203,685,477", "2,750,000"};
        return QString::fromLatin1(amounts[row % 5]);
    }
    // The month runs from 01 to 12 and is padded to two digits: row 5 gives 5 % 12 + 1 = 6,
    // printed as 1403/06/01, and row 12 is back at month 01.
    case Kind::Date: return QStringLiteral("1403/%1/01").arg(row % 12 + 1, 2, 10, QLatin1Char('0'));
    case Kind::Serial: return QString::number(330011 + row);
    case Kind::Account: return QStringLiteral("0101-5566-77%1").arg(row % 10);
    case Kind::ShortText: return QStringLiteral("ملت");
    case Kind::FreeText:
        return longText ? QStringLiteral("شعبه مرکزی بانک ملت در خیابان انقلاب اسلامی تهران، ساختمان شماره دو، "
                                         "طبقه همکف، روبروی دانشگاه، کنار ایستگاه مترو، پلاک یکصد و بیست و سه")
                        : QStringLiteral("Branch %1").arg(row);
    }
    // Reached only by a value outside the enumerators, since each of them returns in the switch.
    return {};
}

QString ListTitle(Kind kind)
{
    switch (kind) {
    case Kind::Amount: return QStringLiteral("مبلغ");
    case Kind::Date: return QStringLiteral("تاریخ سررسید");
    case Kind::Serial: return QStringLiteral("شماره چک");
    case Kind::Account: return QStringLiteral("شماره حساب");
    case Kind::ShortText: return QStringLiteral("ردیف");
    case Kind::FreeText: return QStringLiteral("نام بانک و شعبه");
    }
    return {};
}

// The edges are measured from the left edge of the page, as the PDF words are, so the two can be
// compared directly.
struct ColumnBox {
    double left, right;
};

// The columns' boxes on the page as the list lays them out (the titles' frames).
std::vector<ColumnBox> Boxes(const ReportTemplate &t)
{
    // A title's left counts from the margin, so the margin is added: with a margin of 10, a title
    // at 40 that is 30 wide spans 50 to 80. Callers index the result by column, so the titles have
    // to come out of allObjects in column order.
    std::vector<ColumnBox> boxes;
    const ReportPage &page = t.pages.front();
    for (const ReportObject *o : t.allObjects())
        if (o->name.startsWith(QLatin1String("Title")))
            boxes.push_back({page.margins.left() + o->left, page.margins.left() + o->left + o->width});
    return boxes;
}

}  // namespace

// Numbers, dates, codes and titles never lose a character on paper: each lies whole
// inside its column; free texts wrap inside theirs and the rows (and pages) grow.
TEST(GridPrinter, NumbersDatesCodesAndTitlesLieWholeInsideTheirColumns)
{
    using K = Kind;
    // The lists run from two to twelve columns and cover both directions. Each holds at least one
    // FreeText column, which the comparison with short texts at the end of the loop needs.
    const ListCase cases[] = {
        {"two columns", {K::FreeText, K::Amount}, true, 6},
        {"deposit list", {K::Serial, K::Date, K::Serial, K::FreeText, K::FreeText, K::Account, K::Amount}, true, 8},
        {"left to right", {K::Amount, K::FreeText, K::Date, K::Serial}, false, 8},
        {"average list", {K::Date, K::FreeText, K::Amount, K::Serial, K::Amount, K::Amount}, true, 8},
        {"twelve columns",
         {K::Serial, K::FreeText, K::Account, K::ShortText, K::Serial, K::Date, K::Amount, K::FreeText, K::Date,
          K::Serial, K::Amount, K::Account},
         true, 6},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int columns = int(c.columns.size());
        // Both variants share titles, row count and all values except the free texts, so a
        // difference in length between the two PDFs comes from wrapping alone. The model takes
        // ownership of the items.
        auto build = [&](bool longText) {
            auto model = std::make_unique<QStandardItemModel>(c.rows, columns);
            QStringList titles;
            for (int col = 0; col < columns; ++col)
                titles << ListTitle(c.columns[col]);
            model->setHorizontalHeaderLabels(titles);
            for (int r = 0; r < c.rows; ++r)
                for (int col = 0; col < columns; ++col)
                    model->setItem(r, col, new QStandardItem(ListValue(c.columns[col], r, longText)));
            return model;
        };
        GridPrintOptions options;
        options.rightToLeft = c.rightToLeft;
        options.cellFont.name = QStringLiteral("NirelNum");

        const auto model = build(true);
        QString warning;
        // This layout is built only for its frames, page size and warning; the PDF comes from
        // PrepareGridReport below with the same model and options.
        const ReportTemplate layout = GridReportTemplate(*model, options, &warning);
        const std::vector<ColumnBox> boxes = Boxes(layout);
        // The inside check indexes boxes by column, so a missing title has to stop the test here.
        ASSERT_EQ(int(boxes.size()), columns);
        if (columns == 12)
            EXPECT_FALSE(warning.isEmpty());  // landscape or a smaller face, and the user told

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        ASSERT_TRUE(ExportPdf(PrepareGridReport(*model, options), pdf));
        const auto words = ReportTest::PdfWords(pdf);
        auto inside = [&](const ReportTest::PdfWord &w, int col) {
            return w.left >= boxes[col].left - 0.05 && w.right <= boxes[col].right + 0.05;
        };
        for (int col = 0; col < columns; ++col) {
            const Kind kind = c.columns[col];
            // A free text may be split over several lines and words, so it cannot be looked up as
            // one word; these two kinds are covered by the frame check further down.
            if (kind == K::FreeText || kind == K::ShortText)
                continue;
            for (int r = 0; r < c.rows; ++r) {
                const QString value = ListValue(kind, r, true);
                // Whole: one word equal to the value, and inside its column.
                const bool found = std::any_of(words.begin(), words.end(), [&](const ReportTest::PdfWord &w) {
                    // The text alone is not enough: in the deposit list columns 0 and 2 both hold
                    // 330011 in row 0, and only the position tells which column printed it.
                    return w.text == value && inside(w, col);
                });
                EXPECT_TRUE(found) << "column " << col << " value " << value.toStdString();
            }
        }
        // No word at all (titles and free texts included) crosses its column's frame.
        for (const ReportTest::PdfWord &w : words) {
            // The height is read from the layout because a wide list may turn the page. Upright,
            // 297 - 17 leaves out words that end below 280; on its side, 210 - 17 gives 193.
            if (w.top < 10 || w.bottom > (layout.pages.front().pageSize().height() - 10 - 7))
                continue;  // the header and the foot lines span the page
            // One frame must hold the whole word. A word that starts in one column and ends in the
            // next fits neither and fails.
            const bool inOne = std::any_of(boxes.begin(), boxes.end(), [&](const ColumnBox &b) {
                return w.left >= b.left - 0.05 && w.right <= b.right + 0.05;
            });
            EXPECT_TRUE(inOne) << w.text.toStdString() << " at " << w.left << "-" << w.right;
        }
        // Free texts wrap, so the same list with short texts takes fewer pages or less room.
        QTemporaryDir shortDir;
        const QString shortPdf = shortDir.filePath(QStringLiteral("short.pdf"));
        const auto shortModel = build(false);
        ASSERT_TRUE(ExportPdf(PrepareGridReport(*shortModel, options), shortPdf));
        const bool hasFree = std::find(c.columns.begin(), c.columns.end(), K::FreeText) != c.columns.end();
        if (hasFree) {
            const auto shortWords = ReportTest::PdfWords(shortPdf);
            // Puts the page before the height in one number: a word ending at 50 on page 2 gives
            // 2050, which beats 280 on page 1 with 1280. This works because no bottom comes near
            // 1000.
            auto lowest = [](const std::vector<ReportTest::PdfWord> &ws) {
                double bottom = 0;
                int page = 0;
                for (const auto &w : ws)
                    if (w.page > page || (w.page == page && w.bottom > bottom))
                        page = w.page, bottom = w.bottom;
                return page * 1000 + bottom;
            };
            EXPECT_GT(lowest(words), lowest(shortWords));
        }
    }
}

// A long list of long texts runs to more pages than the same rows with short ones.
TEST(GridPrinter, PageCountGrowsAsRowsGrow)
{
    auto pages = [](bool longText) {
        QStandardItemModel model(60, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("مبلغ"), QStringLiteral("شرح"), QStringLiteral("تاریخ")});
        for (int r = 0; r < 60; ++r) {
            model.setItem(r, 0, new QStandardItem(QStringLiteral("98,765,432,100")));
            model.setItem(r, 1, new QStandardItem(ListValue(Kind::FreeText, r, longText)));
            model.setItem(r, 2, new QStandardItem(QStringLiteral("1403/05/01")));
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("rows.pdf"));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
        // compile in a lambda that returns the page count.
        EXPECT_TRUE(ExportPdf(PrepareGridReport(model, GridPrintOptions{}), pdf));
        return ReportTest::PdfPageCount(pdf);
    };
    EXPECT_GT(pages(true), pages(false));
}

// The grid's footer sums print once, in a row of their own under the last row, each
// whole under its column, even when a total is wider than every value above it.
TEST(GridPrinter, TotalsPrintOnceUnderTheLastRowInsideTheirColumns)
{
    QStandardItemModel model(80, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("ردیف"), QStringLiteral("شرح"), QStringLiteral("مبلغ")});
    for (int r = 0; r < 80; ++r) {
        model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        // Rows 0, 7, 14 and so on up to 77 are long, twelve in all, so rows of different heights
        // come before the totals.
        model.setItem(r, 1, new QStandardItem(ListValue(Kind::FreeText, r, r % 7 == 0)));
        model.setItem(r, 2, new QStandardItem(QStringLiteral("1,000")));
    }
    GridPrintOptions options;
    // One entry for each column, in model order. The first total, 80, is also the number of the
    // last row, so only the amount is searched for: its text occurs nowhere in the rows.
    options.totals = {QStringLiteral("80"), QString(), QStringLiteral("98,765,432,100,000")};
    const ReportTemplate t = GridReportTemplate(model, options);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("totals.pdf"));
    ASSERT_TRUE(ExportPdf(PrepareGridReport(model, options), pdf));
    const int pages = ReportTest::PdfPageCount(pdf);
    ASSERT_GE(pages, 2);
    const auto words = ReportTest::PdfWords(pdf);
    std::vector<ReportTest::PdfWord> totals;
    double lastRow = 0;
    for (const auto &w : words) {
        if (w.text == QStringLiteral("98,765,432,100,000"))
            totals.push_back(w);
        // Only the last page counts, since tops start again on each page and a row low on an
        // earlier page could lie deeper than the total.
        if (w.text == QStringLiteral("1,000") && w.page == pages)
            lastRow = std::max(lastRow, w.top);
    }
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0].page, pages);
    EXPECT_GT(totals[0].top, lastRow);
    const std::vector<ColumnBox> boxes = Boxes(t);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_GE(totals[0].left, boxes[2].left);
    EXPECT_LE(totals[0].right, boxes[2].right);
}
