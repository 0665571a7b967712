/*
 * Prints the bank report templates through the real report form and checks the resulting PDFs
 * against the description lines passed in. PdfPreview replaces the form's preview step so that
 * each run lands in a file instead of a window. One test loads the template, finds the texts bound
 * to a description line and compares each visible one with the words extracted from its box; the
 * other counts pages for different copy counts. A target path must be set before OpenReport, since
 * the preview step reads it while the report runs.
 */
#include "BaseDataTestSupport.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplate.h"

namespace {

// The preview step writes the prepared report: as exported, or as printed (with its copies).
class PdfPreview
{
public:
    PdfPreview()
    {
        // The report form is a shared instance, so its handler is kept here and put back by the
        // destructor. The replacement captures this object and must not outlive it.
        m_previous = TReport_FRM::Instance()->RunPreview;
        TReport_FRM::Instance()->RunPreview = [this](Tarkeen::ReportPreview &Preview) {
            ++Runs;
            if (Print) {
                Preview.setPrintDialogEnabled(true);
                // Sends the print job to a PDF file, so the copies show up as pages that can be
                // counted.
                Preview.askPrinter = [this](QPrinter &Printer) {
                    Printer.setOutputFormat(QPrinter::PdfFormat);
                    Printer.setOutputFileName(Pdf);
                    return true;
                };
                Preview.print();
            } else {
                Preview.exportTo(Tarkeen::ReportExportFormat::Pdf, Pdf);
            }
        };
    }
    ~PdfPreview() { TReport_FRM::Instance()->RunPreview = m_previous; }
    QString Pdf;
    bool Print = false;
    int Runs = 0;

private:
    std::function<void(Tarkeen::ReportPreview &)> m_previous;
};

// Reduces a text to its sorted letters. Compatibility normalization turns Arabic presentation
// forms and ligatures into plain letters, and sorting makes the extraction order irrelevant: "41"
// and "14" give the same result, so order needs a separate check.
QString Letters(QString s)
{
    s = s.normalized(QString::NormalizationForm_KC);
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    std::sort(s.begin(), s.end());
    return s;
}

QString Flat(QString s)
{
    return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

QString Bare(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The description line an expression "[Description[n]]" reads; -1 for other texts.
int LineOf(const QString &Expression)
{
    // Anchored at both ends: "[Description[4]]" gives 4, while a label with an expression inside
    // it gives -1.
    static const QRegularExpression re(QStringLiteral("^\\[Description\\[(\\d+)\\]\\]$"));
    const auto m = re.match(Expression.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Tells whether the template hides an object for these lines. Without a hideWhen on a description
// line it stays visible. A non-empty showValues decides alone, hiding every value it does not
// list; hideValues counts only when showValues is empty.
bool Hidden(const Tarkeen::ReportObject &o, const QStringList &Lines)
{
    const int line = LineOf(o.hideWhen);
    if (line < 0)
        return false;
    const QString value = Lines.value(line);
    if (!o.showValues.isEmpty())
        return !o.showValues.contains(value);
    return o.hideValues.contains(value);
}

// The amount 1,100,000 in words, without the currency.
const QString kWords = QStringLiteral("يک ميليون و يکصد هزار");

struct TTemplateCase
{
    QString Name;
    // Entry n is what "[Description[n]]" prints, so the order must match the template; the copy
    // count comes last.
    QStringList Lines;
    QStringList Absent;   // texts the page must not carry
    QStringList Present;  // texts it must carry besides the values
};

class BankPrintTemplates : public BaseDataDatabase
{
protected:
    // Removed with the fixture, so the PDFs have to be read within the test.
    QTemporaryDir out;
};

}  // namespace

TEST_F(BankPrintTemplates, EachTemplatePrintsEachValueInItsPlace)
{
    const QString amount = QStringLiteral("1,100,000 ريال ");
    const QString words = kWords + QStringLiteral(" ريال ");
    const QString dateWords = QStringLiteral("چهارشنبه پانزدهم فروردين");
    // PromissoryNote2_FR appears twice on purpose: once with an amount and date, where the amount
    // label must show, and once with "0" and "NULL", where the amount, issue and due labels must
    // vanish.
    const QList<TTemplateCase> cases = {
        {"PromissoryNote1_FR",
         {dateWords, "1403/01/15", "NULL", "NULL", amount, kWords + QStringLiteral(" ريال"), "NULL", "علی رضایی", "NULL",
          "تهران", "NULL", "0012345678", "CopiesCount=1"},
         {"NULL"},
         {"بدون تاریخ"}},
        {"PromissoryNote2_FR",
         {dateWords, "1403/01/15", "NULL", "NULL", amount, kWords + QStringLiteral(" ريال"), "NULL", "علی رضایی", "NULL",
          "تهران", "NULL", "0012345678", "CopiesCount=1"},
         {"NULL", "سررسید", "بستانکار", "حواله", "محل پرداخت"},
         {"مبلغ"}},
        {"PromissoryNote2_FR",
         {"NULL", "NULL", "NULL", "NULL", "0", "NULL", "شرکت نمونه", "علی رضایی", "حسن", "تهران", "کرج", "0012345678",
          "CopiesCount=1"},
         {"NULL", "مبلغ", "صدور", "سررسید"},
         {}},
        {"PaymentOrder_Cash_FR",
         {"1403/01/15", "قرارداد 12", amount, words, "خرید کتاب", "علی رضایی", "41", "CopiesCount=1"},
         {},
         {"دستور و رسید پرداخت نقدی"}},
        {"Receipt_Cash_FR",
         {"1403/01/15", "اجاره", amount, words, "پیش پرداخت", "حسن کریمی", "71", "CopiesCount=1"},
         {},
         {"رسید دریافت نقدی"}},
        {"PaymentOrder_Cheque_FR",
         {"1403/01/15", "قرارداد 12", amount, words, "خرید کتاب", "0101-555-1", "ملت", "ونک", "علی رضایی", "91",
          "CopiesCount=1"},
         {},
         {"دستور پرداخت چک"}},
    };
    PdfPreview preview;
    int n = 0;
    for (const TTemplateCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString() + " case " + std::to_string(n));
        // The running number keeps the two PromissoryNote2_FR files apart and matches the one in
        // the trace, which is built before the increment.
        preview.Pdf = out.filePath(QStringLiteral("%1_%2.pdf").arg(c.Name).arg(n++));
        presenter.Shown.clear();
        OpenReport(nullptr, c.Name, 0, ormPerview, c.Lines, QString());
        EXPECT_TRUE(presenter.Shown.isEmpty());
        ASSERT_EQ(ReportTest::PdfPageCount(preview.Pdf), 1);
        // The shipped template was written into the prints folder and is what printed.
        const auto shipped = Tarkeen::ReportTemplate::loadFile(GetReportFileName(c.Name));
        ASSERT_TRUE(shipped);
        const Tarkeen::ReportPage &page = shipped->pages.at(0);
        EXPECT_NEAR(page.pageSize().width(), 210, 0.01);
        EXPECT_NEAR(page.pageSize().height(), 148, 0.01);
        const auto pdfWords = ReportTest::PdfWords(preview.Pdf);
        const QString text = Flat(ReportTest::PdfText(preview.Pdf));
        int values = 0;
        for (const Tarkeen::ReportObject *o : shipped->allObjects()) {
            const int line = LineOf(o->text);
            if (o->type != Tarkeen::ReportObjectType::Text || line < 0 || Hidden(*o, c.Lines))
                continue;
            ++values;
            const QString value = c.Lines.at(line);
            // Object positions are relative to the margins while the PDF words are relative to the
            // page, hence the shift; one unit of slack on each side absorbs rounding.
            const QRectF box = o->rect().translated(page.margins.left(), page.margins.top()).adjusted(-1, -1, 1, 1);
            QString inside;
            for (const auto &w : pdfWords)
                if (w.left >= box.left() && w.right <= box.right() && w.top >= box.top() && w.bottom <= box.bottom())
                    inside += w.text;
            // A word that sticks out of the box was not collected, so a misplaced or overflowing
            // value fails here.
            EXPECT_EQ(Letters(inside), Letters(value)) << o->name.toStdString();
            // The letters read in their logical order (the extraction drops the blank
            // between a number and the right-to-left word after it).
            if (!o->wordWrap) {
                // Wrapped texts are left to the letter check, because their lines need not come
                // out as one run.
                EXPECT_TRUE(Bare(text).contains(Bare(value))) << o->name.toStdString() << "\n" << text.toStdString();
            }
        }
        // Guards against passing with nothing compared, for instance when no text is recognised as
        // bound to a line.
        EXPECT_GE(values, 5);
        for (const QString &absent : c.Absent)
            EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
        for (const QString &present : c.Present)
            EXPECT_TRUE(text.contains(present)) << present.toStdString();
    }
    EXPECT_EQ(preview.Runs, cases.size());
}

TEST_F(BankPrintTemplates, CopiesCountMultipliesThePrintedPages)
{
    PdfPreview preview;
    preview.Print = true;
    for (const QString &name : {QStringLiteral("PaymentOrder_Cash_FR"), QStringLiteral("Receipt_Cash_FR"),
                                QStringLiteral("PaymentOrder_Cheque_FR"), QStringLiteral("PromissoryNote2_FR")}) {
        for (int copies : {1, 3}) {
            preview.Pdf = out.filePath(QStringLiteral("%1_%2.pdf").arg(name).arg(copies));
            // Twelve filler values take indexes 0 to 11, and the copy count follows at 12.
            QStringList lines(12, QStringLiteral("1"));
            lines << QStringLiteral("CopiesCount=%1").arg(copies);
            EXPECT_TRUE(OpenReport(nullptr, name, 0, ormPerview, lines, QString())) << name.toStdString();
            // Each report fills a single page, so 3 copies must give 3 pages.
            EXPECT_EQ(ReportTest::PdfPageCount(preview.Pdf), copies) << name.toStdString();
        }
    }
}
