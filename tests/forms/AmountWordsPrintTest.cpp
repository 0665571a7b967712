/*
 * Prints each document through its form into a PDF and looks for the amount in words on the page.
 * The voucher, note and order forms reach the PDF through the report form's RunPreview, which the
 * fixture replaces, and the cheque form through its own AskPrinter step; both end in ToPdf. ToPdf
 * notes the newest file and ExpectPrinted reads and then forgets it, so each check needs a print
 * of its own. The expected words come from the amount-words functions, so these tests cover the
 * way onto the paper and not the wording itself.
 */
#include "BaseDataTestSupport.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

#include "Utility/AmountWords.h"
#include "Utility/Setting_UNT.h"
#include "cheque/Feature_DM_UNT.h"
#include "cheque/Receipt_Print_UNT.h"
#include "cheque/Tarkeen_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "forms/PaymentOrder_Cash_Print_UNT.h"
#include "forms/PaymentOrder_Tarkeen_UNT.h"
#include "forms/PromissoryNote_Print_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/report/ReportPreview.h"

using Tarkeen::Db::Currency;

namespace {

// The letters of a text without its blanks: the PDF's text keeps the letters in
// their reading order but not every blank between a number and a word, nor the
// lam-alef ligatures of the Arabic font.
QString Bare(QString s)
{
    // Expected words and page text both go through here, so what is dropped is missing on both
    // sides. For example "سلام" becomes "سم", because its lam and alef are taken out together.
    return s.remove(QRegularExpression(QStringLiteral("\\s|ل[اأإآ]")));
}

Currency Amount(const char *Text)
{
    // The expected words are made from this Currency directly, while the cheque form gets the
    // amount as a double; a loss on that way would show up as different words.
    return AmountOfText(QLatin1String(Text)).value();
}

// The amounts every document prints: the Toman boundary on both sides, a round
// million and a long one.
const char *const kAmounts[] = {"20", "1234560", "1234565", "1100000", "987654321"};

// Every document prints through its form onto its shipped template, and the words
// on the printed page are the amount-words functions' words.
class AmountWordsPrint : public BaseDataDatabase
{
protected:
    // The database has to be up before the feature module and the settings are loaded. The options
    // are saved after LoadSettings, so TearDown puts back the loaded values and not those from
    // before.
    void SetUp() override
    {
        BaseDataDatabase::SetUp();
        feature = std::make_unique<TFeature_DM>();
        LoadSettings();
        savedOptions = SettingOption;
        // No questions: numbers go up, dates and templates are taken as they are.
        for (int code : {0, 1, 3})
            SettingOption.MessageOption.Include(code);
        // The report form is one shared instance, so its preview step is kept for TearDown;
        // otherwise the lambda would outlive this fixture and still point to it.
        TReport_FRM *report = TReport_FRM::Instance();
        savedPreview = report->RunPreview;
        report->RunPreview = [this](Tarkeen::ReportPreview &Preview) {
            // Stands in for the printer dialog: ToPdf redirects the printer and answers true, as
            // if the user had confirmed.
            Preview.askPrinter = [this](QPrinter &Printer) { return ToPdf(Printer); };
            EXPECT_TRUE(Preview.print());
        };
    }
    // Undoes SetUp in reverse, with the feature module gone before the base class ends the
    // database.
    void TearDown() override
    {
        TReport_FRM::Instance()->RunPreview = savedPreview;
        SettingOption = savedOptions;
        feature.reset();
        BaseDataDatabase::TearDown();
    }
    bool ToPdf(QPrinter &Printer)
    {
        // The running number gives each print a new file, so a page from an earlier print cannot
        // be read by mistake.
        pdf = out.filePath(QStringLiteral("page%1.pdf").arg(++pages));
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(pdf);
        return true;
    }
    // The words are on the last printed page, in their reading order.
    void ExpectPrinted(const QString &Words, const QString &Absent = QString())
    {
        // An empty path means that nothing has been printed since the last check, so a form that
        // silently stopped fails here.
        ASSERT_FALSE(pdf.isEmpty());
        const QString text = ReportTest::PdfText(pdf);
        EXPECT_TRUE(Bare(text).contains(Bare(Words))) << "lacks " << Words.toStdString() << "\n" << text.toStdString();
        // The absent text is looked up in the page text as it was read, without Bare.
        if (!Absent.isEmpty())
            EXPECT_FALSE(text.contains(Absent)) << Absent.toStdString();
        // Forgets the file, so the next check cannot pass on this one.
        pdf.clear();
    }
    // Opens a form as the program does, with init before it is shown. The parameter defaults to an
    // empty text; the vouchers pass their kind in it.
    template <class TForm>
    void Show(TForm &Form, const QVariant &Param = QString())
    {
        Form.init(fmNone, Param, QString());
        Activate(Form);
    }

    QTemporaryDir out;
    QString pdf;
    int pages = 0;
    std::unique_ptr<TFeature_DM> feature;
    TSettingOption savedOptions;
    std::function<void(Tarkeen::ReportPreview &)> savedPreview;
};

// Joins the Rial and the Toman words. Rial prints pass it as the absent text, which shows that no
// Toman part got onto the page.
const QString kEquals = QStringLiteral("معادل");

}  // namespace

TEST_F(AmountWordsPrint, TheChequeInEachLanguage)
{
    TTarkeen_FRM f;
    // The cheque form asks for its printer through its own steps, so it is led to the PDF here.
    // PickTemplate answers an empty item, so no template list opens.
    f.Steps.AskPrinter = [this](QPrinter &Printer) { return ToPdf(Printer); };
    f.Steps.PickTemplate = [](const QString &, const QString &) { return TSelectedItem(); };
    f.init(fmNone, QStringLiteral("0"), QString());
    Activate(f);
    f.Templete_Code1_EDT->setText(QStringLiteral("100"));
    // setText does not move the focus, so the exit handler that takes up the typed template code
    // is called by hand.
    f.Templete_Code_EDTExit(f.Templete_Code1_EDT);
    f.ToName_EDT->setText(QStringLiteral("علی رضایی"));
    f.IsVisibleAlphabeticPrice_CHK->setChecked(true);
    f.AutoFill_CHK->setChecked(false);
    for (const char *text : kAmounts) {
        for (const bool toman : {false, true}) {
            SCOPED_TRACE(testing::Message() << "Persian " << text << (toman ? " Toman" : ""));
            const Currency amount = Amount(text);
            // A Toman request for an amount the rule refuses asks first; that is the voucher's and the check's own test.
            if (toman && !AmountTakesToman(amount))
                continue;
            f.Date_EDT->SetText(QStringLiteral("1402/05/23"));
            f.Price_EDT->SetValue(amount.ToDouble());
            f.IsToman_CHK->setChecked(toman);
            f.Print_BTNClick();
            // With Toman the whole text including the Toman part is expected; without it the
            // joining word must be missing.
            ExpectPrinted(PersianAmountWords(amount, toman ? TAmountUnit::RialToman : TAmountUnit::Rial),
                          toman ? QString() : kEquals);
        }
    }
    // Each language has its own tab, its unit names and the function that writes its words, and
    // all are run by the same loop.
    const struct
    {
        int Tab;
        const char *Unit, *Hundredth;
        QString (*Words)(Currency, const QString &, const QString &);
    } languages[] = {{1, "Dollars", "Cents", EnglishAmountWords}, {2, "درهم", "فلس", ArabicAmountWords}};
    for (const auto &l : languages) {
        f.Type_TC->setCurrentIndex(l.Tab);
        f.Unit1_EDT->setText(QString::fromUtf8(l.Unit));
        f.Unit2_EDT->setText(QString::fromUtf8(l.Hundredth));
        for (const char *text : {"20", "1234560.5", "987654321.25"}) {
            SCOPED_TRACE(testing::Message() << "tab " << l.Tab << " " << text);
            const Currency amount = Amount(text);
            f.Date_EDT->SetText(QStringLiteral("2024/03/20"));
            f.Price_EDT->SetValue(amount.ToDouble());
            f.Print_BTNClick();
            ExpectPrinted(l.Words(amount, QString::fromUtf8(l.Unit), QString::fromUtf8(l.Hundredth)));
        }
    }
}

TEST_F(AmountWordsPrint, TheVouchers)
{
    // Both kinds use the same form class, with the kind given as text to init. The fields are
    // filled once for each kind; after that just the price and the Toman box change.
    for (const int kind : {0, 1}) {
        TReceipt_Print_FRM f;
        Show(f, QString::number(kind));
        f.BankName_EDT->setText(QStringLiteral("ملت"));
        f.BranchName_EDT->setText(QStringLiteral("مرکزی"));
        f.Account_EDT->setText(QStringLiteral("123-456"));
        f.ChequeDate_EDT->SetText(QStringLiteral("1402/06/01"));
        f.Serial_EDT->setText(QStringLiteral("778899"));
        f.Payer_EDT->setText(QStringLiteral("شرکت نمونه"));
        f.ToName_EDT->setText(QStringLiteral("علی رضایی"));
        f.Reciver_EDT->setText(QStringLiteral("حسن احمدی"));
        f.Description_EDT->setText(QStringLiteral("خرید کتاب"));
        for (const char *text : kAmounts) {
            for (const bool toman : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " " << text << (toman ? " Toman" : ""));
                const Currency amount = Amount(text);
                // Amounts that do not take Toman are left out here as for the cheque, since the
                // form would ask before printing them.
                if (toman && !AmountTakesToman(amount))
                    continue;
                f.Price_EDT->setText(QLatin1String(text));
                f.ISToman_CHK->setChecked(toman);
                f.Preview_BTNClick();
                ExpectPrinted(PersianAmountWords(amount, toman ? TAmountUnit::RialToman : TAmountUnit::Rial),
                              toman ? QString() : kEquals);
            }
        }
    }
}

TEST_F(AmountWordsPrint, ThePromissoryNoteWritesTomanForAnyAmount)
{
    TPromissoryNote_Print_FRM f;
    Show(f);
    for (const char *text : kAmounts) {
        // Unlike the cheque and the vouchers, no amount is skipped: the note has to print the
        // Toman words for each of them.
        for (const bool toman : {false, true}) {
            SCOPED_TRACE(testing::Message() << text << (toman ? " Toman" : ""));
            const Currency amount = Amount(text);
            f.Price_EDT->setText(QLatin1String(text));
            f.IsToman_CHK->setChecked(toman);
            f.Preview_BTN->click();
            ExpectPrinted(PersianAmountWords(amount, toman ? TAmountUnit::RialToman : TAmountUnit::Rial),
                          toman ? QString() : kEquals);
        }
    }
}

TEST_F(AmountWordsPrint, ThePaymentOrdersAndTheCashReceipt)
{
    {
        TPaymentOrder_Cash_Print_FRM f;
        Show(f);
        // The two pages of this form are two documents with editors of their own, so the page
        // index also decides which fields are filled.
        for (const int page : {0, 1}) {
            f.pgc1->setCurrentIndex(page);
            for (const char *text : kAmounts) {
                SCOPED_TRACE(testing::Message() << "cash page " << page << " " << text);
                if (page == 0) {
                    f.For_EDT->setText(QStringLiteral("قرارداد 12"));
                    f.Price_EDT->setText(QLatin1String(text));
                    f.Description_EDT->setText(QStringLiteral("خرید کالا"));
                    f.ToName_EDT->setText(QStringLiteral("علی رضایی"));
                } else {
                    f.Price1_EDT->setText(QLatin1String(text));
                    f.For1_EDT->setText(QStringLiteral("اجاره"));
                    f.Payer1_EDT->setText(QStringLiteral("حسن"));
                }
                f.Preview_BTN->click();
                // These documents are printed in Rial alone, so the joining word must be missing
                // for each amount.
                ExpectPrinted(PersianAmountWords(Amount(text), TAmountUnit::Rial), kEquals);
            }
        }
    }
    TPaymentOrder_Tarkeen_FRM f;
    Show(f);
    f.For_EDT->setText(QStringLiteral("F"));
    f.Description_EDT->setText(QStringLiteral("D"));
    f.BankName_EDT->setText(QStringLiteral("ملت"));
    f.BranchName_EDT->setText(QStringLiteral("ونک"));
    f.Account_EDT->setText(QStringLiteral("0101-555-1"));
    f.ToName_EDT->setText(QStringLiteral("علی رضایی"));
    for (const char *text : kAmounts) {
        SCOPED_TRACE(testing::Message() << "cheque order " << text);
        f.Price_EDT->setText(QLatin1String(text));
        f.Preview_BTN->click();
        ExpectPrinted(PersianAmountWords(Amount(text), TAmountUnit::Rial), kEquals);
    }
}
