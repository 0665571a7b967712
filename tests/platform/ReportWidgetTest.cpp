/*
 * Drives the preview and designer windows as a user would and checks the outcome in widgets, PDF
 * files and saved templates. Reports are prepared from the sample template and the data of
 * Scope(). Widgets are found by object name, so renaming one in the windows breaks these tests.
 * Dialogs and mail sending are replaced through the windows' callback members, which must be set
 * before the action that calls them. Printed output is read back with the PDF helpers of
 * ReportTest.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>
#include <QTreeWidget>

#include "ReportTestSupport.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"

using namespace Tarkeen;

namespace {

// Builds the data for a report with the given number of rows. The company dataset has a Name
// column but no row, so its names are known while there is no company to print.
ReportScope Scope(int rows)
{
    ReportScope scope;
    scope.description = {QStringLiteral("1403/02/01")};
    scope.setDataset(QStringLiteral("frxQuery"), ReportTest::SampleRows(rows));
    scope.setDataset(QStringLiteral("frxCompanyInfo"),
                     std::make_shared<AliasDataset>(std::make_shared<MemoryDataset>(QStringList{QStringLiteral("Name")}), CompanyInfoAliases()));
    return scope;
}

// Presses the action's tool bar button with the mouse, so an action that is missing from the bar
// fails here. A failed ASSERT leaves only this function; the calling test goes on.
void Click(QWidget &window, const char *actionName)
{
    QAction *action = window.findChild<QAction *>(QLatin1String(actionName));
    ASSERT_TRUE(action) << actionName;
    QToolBar *bar = window.findChild<QToolBar *>();
    QWidget *button = bar->widgetForAction(action);
    ASSERT_TRUE(button) << actionName;
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

TEST(ReportPreview, NavigatesZoomsAndTellsWhetherTheUserPrinted)
{
    ReportPreview preview(PrepareReport(ReportTest::SampleTemplate(), Scope(120)));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ASSERT_EQ(preview.pageCount(), 3);
    auto *pageBox = preview.findChild<QSpinBox *>(QStringLiteral("pageNumber"));
    auto *view = preview.findChild<QLabel *>(QStringLiteral("pageView"));

    Click(preview, "nextPage");
    // currentPage() counts from 0 and the page box from 1.
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(pageBox->value(), 2);
    Click(preview, "lastPage");
    // On the last page this click must change nothing: the page stays 2, the third of three.
    Click(preview, "nextPage");
    EXPECT_EQ(preview.currentPage(), 2);
    pageBox->setFocus();
    pageBox->selectAll();
    // The old number is selected, so the typed digit replaces it instead of being added to it.
    QTest::keyClicks(pageBox, QStringLiteral("1"));
    EXPECT_EQ(preview.currentPage(), 0);

    const int width = view->pixmap().width();
    Click(preview, "zoomIn");
    // One step enlarges by a quarter; the 2 pixels allow for rounding to whole pixels.
    EXPECT_NEAR(view->pixmap().width(), width * 1.25, 2);
    Click(preview, "zoomWidth");
    EXPECT_LE(view->width(), preview.width());

    // A cancelled print dialog prints nothing.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    // Stands in for the print dialog; false means the user cancelled.
    preview.askPrinter = [](QPrinter &) { return false; };
    Click(preview, "print");
    EXPECT_FALSE(preview.printed());
    // Sends the print job to a PDF file, so the pages that were really printed can be counted.
    preview.askPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    Click(preview, "print");
    EXPECT_TRUE(preview.printed());
    EXPECT_EQ(ReportTest::PdfPageCount(pdf), 3);
}

TEST(ReportPreview, ToolBarShowsPicturesWithWordsAsTipsAndTheCounterReadsInOrder)
{
    ReportPreview preview(PrepareReport(ReportTest::SampleTemplate(), Scope(120)));
    preview.setLayoutDirection(Qt::RightToLeft);
    preview.show();
    // Lets the pending layout run, since the positions of the box and the label are read below.
    QApplication::processEvents();
    for (const char *name : {"print", "mail", "zoomIn", "zoomOut", "firstPage", "previousPage", "nextPage", "lastPage", "close"}) {
        auto *action = preview.findChild<QAction *>(QLatin1String(name));
        ASSERT_TRUE(action) << name;
        EXPECT_EQ(action->toolTip(), action->text()) << name;
    }
    // The arrows have pictures wherever the theme lacks them: the style draws its own.
    for (const char *name : {"firstPage", "previousPage", "nextPage", "lastPage", "close"})
        EXPECT_FALSE(preview.findChild<QAction *>(QLatin1String(name))->icon().isNull()) << name;

    // Right to left: "[1] / 3" — the page box, then the slash, then the count.
    auto *box = preview.findChild<QSpinBox *>(QStringLiteral("pageNumber"));
    auto *count = preview.findChild<QLabel *>(QStringLiteral("pageCount"));
    ASSERT_TRUE(box && count);
    // With the layout reversed, the box comes first at the right and the count follows on its
    // left.
    EXPECT_LT(count->geometry().right(), box->geometry().left());
    const QString text = count->text();
    QTextLayout layout(text, count->font());  // direction from the text itself, as a label finds it
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // These are positions in the string, not on the screen. cursorToX() turns them into horizontal
    // places, which may run the other way in right-to-left text.
    const int slash = int(text.indexOf(QLatin1Char('/')));
    const int digits = int(text.indexOf(QString::number(preview.pageCount())));
    ASSERT_GE(slash, 0);
    ASSERT_GE(digits, 0);
    EXPECT_GT(line.cursorToX(slash), line.cursorToX(digits));  // the slash stands right of the count
}

TEST(ReportPreview, ExportsAndMailsTheReport)
{
    ReportPreview preview(PrepareReport(ReportTest::SampleTemplate(), Scope(10)));
    QTemporaryDir dir;
    QStringList errors;
    // Collects the messages instead of opening a box that would wait for a click.
    preview.showError = [&](const QString &e) { errors << e; };
    preview.askExportFile = [&](ReportExportFormat) { return dir.filePath(QStringLiteral("out.pdf")); };
    preview.findChild<QAction *>(QStringLiteral("exportPDF"))->trigger();
    EXPECT_EQ(ReportTest::PdfPageCount(dir.filePath(QStringLiteral("out.pdf"))), 1);
    // The folder does not exist, so writing the picture has to fail.
    preview.askExportFile = [&](ReportExportFormat) { return dir.filePath(QStringLiteral("no/such/dir/out.jpg")); };
    preview.findChild<QAction *>(QStringLiteral("exportJPEG"))->trigger();
    // Counts both exports: the PDF added no error and the JPEG exactly one.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(preview.printed());

    ReportMail sent;
    qint64 attachmentSize = 0;
    preview.mailDefaults.server = QStringLiteral("mail.example.com");
    preview.askMail = [](const ReportMail &defaults) {
        ReportMail m = defaults;
        m.to = QStringLiteral("a@example.com");
        m.password = QStringLiteral("pw");
        return std::optional<ReportMail>(m);
    };
    // Keeps the mail instead of sending it. The attachment's size is read before finished() tells
    // the preview that the sending is over, as the file need not last beyond that.
    preview.sendMail = [&](const ReportMail &m, std::function<void()> finished) {
        sent = m;
        attachmentSize = m.attachments.isEmpty() ? 0 : QFileInfo(m.attachments[0]).size();
        finished();
    };
    Click(preview, "mail");
    EXPECT_EQ(sent.server, QStringLiteral("mail.example.com"));
    ASSERT_EQ(sent.attachments.size(), 1);
    EXPECT_TRUE(sent.attachments[0].endsWith(QLatin1String("SampleList.pdf")));
    // An empty or missing file would give 0, so this shows that the report was written before
    // sending.
    EXPECT_GT(attachmentSize, 1000);
    // The fields are offered again next time, but not the password.
    EXPECT_EQ(preview.mailDefaults.to, QStringLiteral("a@example.com"));
    EXPECT_TRUE(preview.mailDefaults.password.isEmpty());
}

TEST(ReportDesigner, ChangedTextAndPositionSurviveSaveAndPrint)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SampleList_FR.fr3"));
    ASSERT_TRUE(ReportTest::SampleTemplate()->saveFile(path));
    auto loaded = ReportTemplate::loadFile(path);
    ASSERT_TRUE(loaded);

    // The designer works on its own report and writes to this path on save, which is why the file
    // is loaded again further down.
    ReportDesigner designer(*loaded, path);
    designer.setScope(Scope(3));
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));

    // Pick the summary's label on the page (band tops: title 10, header 30, rows 38,
    // footer 46, summary 54 mm in the design view).
    QWidget *view = designer.findChild<QWidget *>(QStringLiteral("pageView"));
    // Pixels per millimetre of the view: 96 / 25.4 = 3.78 on a screen of 96 dots per inch.
    const double px = view->logicalDpiX() / 25.4;
    // The click lands 160 mm from the left and 57 mm from the top. At 96 dots per inch that is
    // pixel 605, 215.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(qRound((10 + 150) * px), qRound((10 + 20 + 8 + 6 + 8 + 5) * px)));
    ASSERT_TRUE(designer.selectedObject());
    EXPECT_EQ(designer.selectedObject()->name, QStringLiteral("SumLabel"));

    auto *text = designer.findChild<QPlainTextEdit *>(QStringLiteral("text"));
    text->selectAll();
    // Typed key by key, so the change takes the same way through the editor as a user's.
    QTest::keyClicks(text, QStringLiteral("Total [Description[0]]"));
    auto *left = designer.findChild<QDoubleSpinBox *>(QStringLiteral("left"));
    left->setValue(20);
    auto *top = designer.findChild<QDoubleSpinBox *>(QStringLiteral("top"));
    top->selectAll();
    QTest::keyClicks(top, QStringLiteral("3"));
    EXPECT_TRUE(designer.isModified());
    auto *errors = designer.findChild<QLabel *>(QStringLiteral("expressionErrors"));
    EXPECT_TRUE(errors->text().isEmpty()) << errors->text().toStdString();

    // A faulty expression is named while typing.
    QTest::keyClicks(text, QStringLiteral("[Boom()]"));
    EXPECT_TRUE(errors->text().contains(QLatin1String("unknown function Boom"))) << errors->text().toStdString();
    // "[Boom()]" has eight characters: one is deleted here and seven in the loop, which brings
    // back the faultless text.
    QTest::keyClick(text, Qt::Key_Backspace);
    for (int i = 0; i < 7; ++i) QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_TRUE(errors->text().isEmpty()) << errors->text().toStdString();

    Click(designer, "save");
    EXPECT_FALSE(designer.isModified());

    // Printing starts from the file and not from the designer, so a change that was shown but not
    // saved would be noticed.
    auto reloaded = ReportTemplate::loadFile(path);
    ASSERT_TRUE(reloaded);
    const QString pdf = dir.filePath(QStringLiteral("changed.pdf"));
    ASSERT_TRUE(ExportPdf(PrepareReport(std::make_shared<ReportTemplate>(*reloaded), Scope(3)), pdf));
    const auto words = ReportTest::PdfWords(pdf);
    // The PDF is searched word by word, so the label's "Total" and the date behind it are separate
    // entries.
    const auto total = std::find_if(words.begin(), words.end(), [](const ReportTest::PdfWord &w) { return w.text == QLatin1String("Total"); });
    ASSERT_NE(total, words.end());
    // The summary follows three rows: 10 + 20 + 8 + 3 * 6 = 56 mm, the label 3 mm below.
    // The label now spans 30 to 118 mm (it was 110 to 198), its text at the right.
    EXPECT_GT(total->left, 10 + 20 - 1);
    // The label is 88 mm wide and starts at 10 + 20 = 30, so it ends at 118, with 1 mm to spare.
    // At its old place the text would reach towards 198 and fail.
    EXPECT_LT(total->right, 10 + 20 + 88 + 1);
    // The label starts at 56 + 3 = 59 mm, and its text must lie between 58 and 66 mm.
    EXPECT_GT(total->top, 56 + 3 - 1);
    EXPECT_LT(total->bottom, 56 + 3 + 6 + 1);
    // Shows that the typed expression was evaluated. A date in the upper 50 mm of a page does not
    // count.
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const ReportTest::PdfWord &w) { return w.text == QLatin1String("1403/02/01") && w.top > 50; }));

    // Save as goes to the picked file; a cancelled pick writes nothing.
    designer.askSaveFileName = [](const QString &) { return QString(); };
    EXPECT_FALSE(designer.saveAs());
    const QString other = dir.filePath(QStringLiteral("Other.fr3"));
    // The callback is offered the present path, and the path it returns becomes the designer's
    // own.
    designer.askSaveFileName = [&](const QString &current) {
        EXPECT_EQ(current, path);
        return other;
    };
    Click(designer, "saveAs");
    EXPECT_EQ(designer.filePath(), other);
    EXPECT_TRUE(ReportTemplate::loadFile(other));

    // The condition that leaves the label out is typed in and saved with it.
    QTest::keyClicks(designer.findChild<QLineEdit *>(QStringLiteral("hideWhen")), QStringLiteral("[Description[0]]"));
    // Typed as one list with commas, and loaded below as the two values "NULL" and "0" without the
    // blank.
    QTest::keyClicks(designer.findChild<QLineEdit *>(QStringLiteral("hideValues")), QStringLiteral("NULL, 0"));
    // After saving under another name, a plain save goes to that new file, so the label is looked
    // up there.
    Click(designer, "save");
    const auto conditioned = ReportTemplate::loadFile(other);
    ASSERT_TRUE(conditioned);
    // Points into the loaded template, which must therefore outlive the checks below.
    const ReportObject *label = nullptr;
    for (const ReportObject *o : conditioned->allObjects())
        if (o->name == QLatin1String("SumLabel")) label = o;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->hideWhen, QStringLiteral("[Description[0]]"));
    EXPECT_EQ(label->hideValues, (QStringList{QStringLiteral("NULL"), QStringLiteral("0")}));
}

TEST(ReportDesigner, AddsAndDeletesObjectsAndBands)
{
    ReportDesigner designer(*ReportTest::SampleTemplate(), QString());
    auto *tree = designer.findChild<QTreeWidget *>(QStringLiteral("objectTree"));
    const int objects = static_cast<int>(designer.report().allObjects().size());
    // Page 0, band 4; the object added next goes into the selected band.
    designer.select(0, 4);   // the summary
    designer.addObject(ReportObjectType::Rectangle);
    EXPECT_EQ(designer.report().allObjects().size(), std::size_t(objects + 1));
    // A new object becomes the selected one, in the tree as well, so deleteSelected() below
    // removes just that object and the count returns to its start.
    EXPECT_EQ(designer.selectedObject()->type, ReportObjectType::Rectangle);
    EXPECT_TRUE(tree->currentItem()->text(0).startsWith(QLatin1String("Rectangle")));
    designer.deleteSelected();
    EXPECT_EQ(designer.report().allObjects().size(), std::size_t(objects));
    designer.addBand(ReportBandType::PageHeader);
    // The new band is put in at index 2, ahead of the data rows, and not at the end of the list.
    EXPECT_EQ(designer.report().pages[0].bands[2].type, ReportBandType::PageHeader);
    EXPECT_TRUE(designer.isModified());
    // Closing with changes asks; Cancel keeps the designer open.
    designer.show();
    // Answers the question about unsaved changes without a box. close() returns false when the
    // window refuses to close.
    designer.askSaveChanges = [] { return QMessageBox::Cancel; };
    EXPECT_FALSE(designer.close());
    designer.askSaveChanges = [] { return QMessageBox::Discard; };
    EXPECT_TRUE(designer.close());
}
