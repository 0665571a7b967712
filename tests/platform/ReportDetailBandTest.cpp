/*
 * Builds a small master and detail report in code, lays it out against in-memory rows, exports it
 * to PDF and compares where the words land, in millimetres. The same template is also broken in
 * several ways to see the loader refuse it, and edited through the designer's widgets, saved and
 * printed again. Bands are addressed by index, so the order in which the template builder adds
 * them matters: header 0, master 1, detail 2, footer 3, count 4, hidden signatures 5.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "ReportTestSupport.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;
using ReportTest::PdfWord;

namespace {

ReportObject Label(const QString &name, const QString &text, double left, double width, double height = 5)
{
    ReportObject o;
    o.name = name;
    o.text = text;
    o.left = left;
    o.width = width;
    o.height = height;
    o.font = ReportFont{QStringLiteral("DejaVu Sans"), 0, clBlack, 8, 0};
    return o;
}

ReportBand Band(ReportBandType type, const QString &name, double height, std::vector<ReportObject> objects)
{
    ReportBand b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// A 100 x 80 mm page with 10 mm margins: 54 mm for bands between the header's top and
// the footer. Masters of 8 mm, their details in lines of 6 mm, three to a line, the
// first at the right.
ReportTemplate DetailTemplate()
{
    ReportTemplate t;
    t.name = QStringLiteral("Details");
    ReportPage page;
    // The margins are not set here, so the 10 mm come from the page's defaults. Of the 80 mm of
    // height, 20 go to the margins and 6 to the footer, which leaves the 54 mm from 10 to 64.
    page.paperWidth = 100;
    page.paperHeight = 80;
    page.bands.push_back(Band(ReportBandType::PageHeader, QStringLiteral("Header"), 8,
                              {Label(QStringLiteral("PageNo"), QStringLiteral("P[Page]/[TotalPages]"), 0, 30)}));
    page.bands.push_back(Band(ReportBandType::MasterData, QStringLiteral("Master"), 8,
                              {Label(QStringLiteral("LineNo"), QStringLiteral("L[Line]"), 0, 15),
                               Label(QStringLiteral("Name"), QStringLiteral("[M.Name]"), 20, 40)}));
    ReportBand detail = Band(ReportBandType::DetailData, QStringLiteral("Numbers"), 6,
                             {Label(QStringLiteral("Number"), QStringLiteral("[D.Text]/[M.Name]"), 1, 25)});
    detail.dataset = QStringLiteral("D");
    detail.masterField = QStringLiteral("ID");
    detail.detailField = QStringLiteral("MasterID");
    detail.columns = 3;
    detail.columnsRightToLeft = true;
    page.bands.push_back(detail);
    // The page holds its own copy of the master, so the dataset is set through the page; index 1
    // is right because the header alone went in before it.
    page.bands[1].dataset = QStringLiteral("M");
    ReportBand footer = Band(ReportBandType::PageFooter, QStringLiteral("Footer"), 6,
                             {Label(QStringLiteral("More"), QStringLiteral("more"), 0, 20)});
    footer.notOnLastPage = true;
    page.bands.push_back(footer);
    page.bands.push_back(Band(ReportBandType::Summary, QStringLiteral("Count"), 6,
                              {Label(QStringLiteral("CountText"), QStringLiteral("count [Line]"), 0, 30)}));
    ReportBand hidden = Band(ReportBandType::Summary, QStringLiteral("Signatures"), 6,
                             {Label(QStringLiteral("Sign"), QStringLiteral("secret"), 0, 20)});
    hidden.visible = false;
    page.bands.push_back(hidden);
    t.pages.push_back(page);
    return t;
}

// Masters 1 (no numbers), 2 (seven) and 3 (two); the keys of the details are texts,
// the masters' integers, as a database hands them.
ReportScope DetailScope()
{
    ReportScope scope;
    scope.setDataset(QStringLiteral("M"), std::make_shared<MemoryDataset>(
        QStringList{QStringLiteral("ID"), QStringLiteral("Name")},
        std::vector<QVariantList>{{1, QStringLiteral("m1")}, {2, QStringLiteral("m2")}, {3, QStringLiteral("m3")}}));
    // The masters' integer IDs must match the text 2, the double 3.0 and the 64-bit 3 used here,
    // so the link has to compare values across types. Key 9 belongs to no master and must not
    // print.
    auto details = std::make_shared<MemoryDataset>(QStringList{QStringLiteral("MasterID"), QStringLiteral("Text")});
    for (int k = 1; k <= 7; ++k) details->addRow({QStringLiteral("2"), QStringLiteral("d2_%1").arg(k)});
    details->addRow({3.0, QStringLiteral("d3_1")});
    details->addRow({qlonglong(3), QStringLiteral("d3_2")});
    details->addRow({9, QStringLiteral("orphan")});
    scope.setDataset(QStringLiteral("D"), details);
    return scope;
}

// Returns the first match, so a text printed twice shows up only through a separate count. The
// pointer goes into the caller's list and lasts as long as that list is unchanged.
const PdfWord *Find(const std::vector<PdfWord> &words, const QString &text)
{
    for (const PdfWord &w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// Prepares the report, exports it and reads the PDF back. The checks are EXPECT because ASSERT
// returns without a value and does not compile in a function that returns one.
std::vector<PdfWord> Render(const ReportTemplate &t, const QString &pdf, int *pages)
{
    QStringList errors;
    const PreparedReport prepared = PrepareReport(std::make_shared<ReportTemplate>(t), DetailScope(), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ExportPdf(prepared, pdf));
    *pages = ReportTest::PdfPageCount(pdf);
    return ReportTest::PdfWords(pdf);
}

// Where detail k (from 0) of a line-up in `columns` columns lies: its page, top and slot.
struct Slot
{
    int page;
    double top;
    double left;
};

// Allows 1.5 mm up or down and less than 3 mm to the right for the text's inset: a slot at 10
// accepts a word starting between 10 and 13. The ASSERT leaves only this helper, so the test goes
// on with its next word.
void ExpectAt(const std::vector<PdfWord> &words, const QString &text, const Slot &slot)
{
    const PdfWord *w = Find(words, text);
    ASSERT_TRUE(w) << text.toStdString();
    EXPECT_EQ(w->page, slot.page) << text.toStdString();
    EXPECT_NEAR(w->top, slot.top, 1.5) << text.toStdString();
    EXPECT_GT(w->left, slot.left) << text.toStdString();
    EXPECT_LT(w->left, slot.left + 3) << text.toStdString();
}

}  // namespace

TEST(ReportDetailBand, RowsOfEachMasterFillColumnsUnderItAndFollowOntoTheNextPage)
{
    QTemporaryDir dir;
    int pages = 0;
    const auto words = Render(DetailTemplate(), dir.filePath(QStringLiteral("details.pdf")), &pages);
    ASSERT_EQ(pages, 2);
    // The width between the margins, 100 - 20 = 80 mm, shared by three columns of about 26.7 mm.
    const double slot = 80.0 / 3;
    // Page 1: header 10-18, m1 18-26 with no numbers, m2 26-34 with three lines of
    // numbers from 34, m3 at 52; its one line no longer fits above the footer at 64.
    ExpectAt(words, QStringLiteral("L1"), {1, 18, 10});
    ExpectAt(words, QStringLiteral("L2"), {1, 26, 10});
    ExpectAt(words, QStringLiteral("L3"), {1, 52, 10});
    // k / 3 is the line and 2 - k % 3 the column from the left, since filling starts at the right.
    // For k = 4 that is the second line, top 40, and the middle column at 36.7. The third line,
    // for k = 6, runs from 46 to 52, where m3 begins.
    for (int k = 0; k < 7; ++k)
        ExpectAt(words, QStringLiteral("d2_%1/m2").arg(k + 1), {1, 34 + (k / 3) * 6.0, 10 + (2 - k % 3) * slot});
    // The line of a master at the page break goes to the next page, under its header.
    ExpectAt(words, QStringLiteral("d3_1/m3"), {2, 18, 10 + 2 * slot});
    ExpectAt(words, QStringLiteral("d3_2/m3"), {2, 18, 10 + slot});
    EXPECT_FALSE(Find(words, QStringLiteral("orphan/m1")) || Find(words, QStringLiteral("orphan/m2")) ||
                 Find(words, QStringLiteral("orphan/m3")));
    // Seven numbers of m2 and two of m3. No other text in the report starts with d, so a number
    // printed twice raises the count.
    int numbers = 0;
    for (const PdfWord &w : words)
        numbers += w.text.startsWith(QLatin1Char('d'));
    EXPECT_EQ(numbers, 9);

    // Page numbers, the footer on every page but the last, the count, no hidden band.
    ExpectAt(words, QStringLiteral("P1/2"), {1, 10, 10});
    ExpectAt(words, QStringLiteral("P2/2"), {2, 10, 10});
    const PdfWord *more = Find(words, QStringLiteral("more"));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->page, 1);
    EXPECT_NEAR(more->top, 64, 1.5);
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord &w) { return w.text == QLatin1String("more"); }), 1);
    const PdfWord *count = Find(words, QStringLiteral("count"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->page, 2);
    // The header ends at 18 and the one line of numbers at 24, where the summary follows.
    EXPECT_NEAR(count->top, 24, 1.5);
    // The text reaches the PDF as two words, so the number is found by its page and height. In the
    // summary [Line] still gives the last master's number, 3.
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const PdfWord &w) {
        return w.text == QLatin1String("3") && w.page == 2 && std::abs(w.top - count->top) < 0.5;
    }));
    EXPECT_FALSE(Find(words, QStringLiteral("secret")));
}

TEST(ReportDetailBand, LoaderRefusesDetailBandsItCannotTieToAMaster)
{
    struct Case
    {
        const char *what;
        std::function<void(ReportTemplate &)> change;
        const char *error;
    };
    // Swapping bands 1 and 2 leaves the detail with just the header before it; the other two
    // changes each clear one field of the detail at index 2.
    const Case cases[] = {
        {"detail before any master", [](ReportTemplate &t) { std::swap(t.pages[0].bands[1], t.pages[0].bands[2]); },
         "without a master data band"},
        {"one key field only", [](ReportTemplate &t) { t.pages[0].bands[2].detailField.clear(); }, "both key fields"},
        {"no dataset", [](ReportTemplate &t) { t.pages[0].bands[2].dataset.clear(); }, "without a dataset"},
    };
    for (const Case &c : cases) {
        ReportTemplate t = DetailTemplate();
        c.change(t);
        QByteArray xml = t.toXml();
        QBuffer buffer(&xml);
        buffer.open(QIODevice::ReadOnly);
        QString error;
        EXPECT_FALSE(ReportTemplate::load(buffer, &error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << c.what << ": " << error.toStdString();
    }
}

TEST(ReportDetailBand, DesignerSavesTheDetailSettingsAndTheReloadPrintsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Details.fr3"));
    ASSERT_TRUE(DetailTemplate().saveFile(path));
    auto loaded = ReportTemplate::loadFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->toXml(), DetailTemplate().toXml());

    ReportDesigner designer(*loaded, path);
    designer.setScope(DetailScope());
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    // Page 0, band 2: the detail. The widgets show the settings of the selected band, so the
    // selection has to come before they are read or changed.
    designer.select(0, 2);
    ASSERT_TRUE(designer.selectedBand());
    auto *columns = designer.findChild<QSpinBox *>(QStringLiteral("columns"));
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->value(), 3);
    EXPECT_TRUE(columns->isEnabled());
    columns->setValue(2);
    designer.findChild<QCheckBox *>(QStringLiteral("columnsRtl"))->setChecked(false);
    // The footer's flag: printed on the last page too.
    designer.select(0, 3);
    auto *notLast = designer.findChild<QCheckBox *>(QStringLiteral("notOnLastPage"));
    EXPECT_TRUE(notLast->isChecked());
    notLast->setChecked(false);
    // A detail band added by the designer goes under the master and is named in the tree.
    designer.addBand(ReportBandType::DetailData);
    EXPECT_EQ(designer.report().pages[0].bands[2].type, ReportBandType::DetailData);
    // Takes the added band out again, which puts the footer back at index 3 and the hidden band at
    // 5 for the checks after the reload.
    designer.deleteSelected();
    ASSERT_TRUE(designer.save());

    const auto reloaded = ReportTemplate::loadFile(path);
    ASSERT_TRUE(reloaded);
    const ReportBand &detail = reloaded->pages[0].bands[2];
    EXPECT_EQ(detail.type, ReportBandType::DetailData);
    EXPECT_EQ(detail.columns, 2);
    EXPECT_FALSE(detail.columnsRightToLeft);
    EXPECT_EQ(detail.masterField, QStringLiteral("ID"));
    EXPECT_EQ(detail.detailField, QStringLiteral("MasterID"));
    EXPECT_FALSE(reloaded->pages[0].bands[3].notOnLastPage);
    EXPECT_FALSE(reloaded->pages[0].bands[5].visible);

    int pages = 0;
    // Prints the reloaded file, not the designer's own copy, so a setting lost in saving shows
    // here. Two columns are 40 mm wide each: k = 5 lands on the third line, top 46, left 50.
    const auto words = Render(*reloaded, dir.filePath(QStringLiteral("reloaded.pdf")), &pages);
    // Two to a line, from the left: m2's seven numbers take four lines from 34.
    for (int k = 0; k < 7; ++k)
        ExpectAt(words, QStringLiteral("d2_%1/m2").arg(k + 1), {1, 34 + (k / 2) * 6.0, 10 + (k % 2) * 40.0});
    // With the flag cleared the footer prints once on every page, the last included, so the two
    // counts agree.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord &w) { return w.text == QLatin1String("more"); }),
              pages);
}
