/*
 * Tests the print forms for promissory notes, cash orders and receipts, and cheque orders. A
 * ReportRecorder takes the place of the report call, keeps each request and answers whether the
 * document was printed; one test goes without it and runs into a damaged template. The forms are
 * filled by typing, and the tests compare the lines handed to the report, the running numbers, the
 * messages for missing fields and the stored choices. Numbers and choices are written when a form
 * closes, so those tests click Close before reading the stores. Handlers that are replaced
 * globally are put back at the end of the test.
 */
#include "BaseDataTestSupport.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include "Utility/INI_Utility.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartRadioButton_NRL_UNT.h"
#include "forms/PaymentOrder_Cash_Print_UNT.h"
#include "forms/PaymentOrder_Tarkeen_UNT.h"
#include "forms/PromissoryNote_Print_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplate.h"

namespace {

const QString kDate = QStringLiteral("1403/01/15");
// The 31st is a real day here, since the first six months of the Persian calendar have 31 days.
const QString kDueDate = QStringLiteral("1403/06/31");
// The words of the amounts, as the program's word table writes them.
const QString kWords1100000 = QStringLiteral("يک ميليون و يکصد هزار");
// The Toman words belong to the Rial ones: 1,100,000 Rial are 110,000 Toman at ten to one.
const QString kWords110000 = QStringLiteral("يکصد و ده هزار");
const QString kWords15 = QStringLiteral("پانزده");
// Toman words for 15 Rial: 15 divided by ten gives 1, and the remaining 5 Rial are dropped.
const QString kWords1 = QStringLiteral("يک");
// Has a blank on both sides. The cash and cheque documents use it after figures and words alike,
// while the words on the note end without the last blank.
const QString kRial = QStringLiteral(" ريال ");

// Types Text into Edit as a user does: focus, select all, keys.
void Type(QWidget *Edit, const QString &Text)
{
    Edit->setFocus();
    // Clears with keys, so an empty Text leaves the field blank, which is how the tests for
    // required fields use it.
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Edit, Qt::Key_Delete);
    TypeText(Edit, Text);
}

// The report calls of one test: each request, and what the preview answers about printing.
class ReportRecorder
{
public:
    // Swaps itself in for the global report handler and keeps the old one for the destructor. The
    // handler holds this object's address, so the recorder has to live as long as forms may print.
    ReportRecorder() : m_previous(BankPrintReport())
    {
        BankPrintReport() = [this](const TDockReportRequest &Request) {
            // The request is kept even when Printed is false, so a test can tell a document that
            // was not printed from one never sent.
            Requests << Request;
            return Printed;
        };
    }
    ~ReportRecorder() { BankPrintReport() = m_previous; }
    QList<TDockReportRequest> Requests;
    // What the form is told about the print; false stands for a preview closed without printing.
    bool Printed = true;

private:
    TBankPrintReport m_previous;
};

class BankPrintForms : public BaseDataDatabase
{
protected:
    void SetUp() override
    {
        BaseDataDatabase::SetUp();
        // The options are kept for TearDown and then cleared, so each test begins with the
        // questions switched on and includes those it wants to skip.
        m_options = SettingOption.MessageOption;
        SettingOption.MessageOption.Clear();
    }
    void TearDown() override
    {
        SettingOption.MessageOption = m_options;
        BaseDataDatabase::TearDown();
    }
    template <class TForm>
    void Show(TForm &Form, const QVariant &Param = QString())
    {
        Form.init(fmNone, Param, QString());
        Activate(Form);
    }
    // Fills the required fields of one page with valid values, so a test can spoil a single field
    // afterwards. The pages get different amounts, 1100000 and 15, which keeps their lines apart.
    void FillCash(TPaymentOrder_Cash_Print_FRM &f, int Page)
    {
        f.pgc1->setCurrentIndex(Page);
        if (Page == 0) {
            f.Date_EDT->SetText(kDate);
            Type(f.For_EDT, QStringLiteral("قرارداد 12"));
            Type(f.Price_EDT, QStringLiteral("1100000"));
            Type(f.Description_EDT, QStringLiteral("خرید کالا"));
            Type(f.ToName_EDT, QStringLiteral("علی رضایی"));
        } else {
            f.Date1_EDT->SetText(kDate);
            Type(f.Price1_EDT, QStringLiteral("15"));
            Type(f.For1_EDT, QStringLiteral("اجاره"));
            Type(f.Payer1_EDT, QStringLiteral("حسن"));
        }
    }
    // Fills the required fields of the cheque order, mostly with one letter each, so that a value
    // in the wrong place is easy to see. The description can be chosen for the hand-over test.
    void FillCheque(TPaymentOrder_Tarkeen_FRM &f, const QString &Description = QStringLiteral("D"))
    {
        f.Date_EDT->SetText(kDate);
        Type(f.For_EDT, QStringLiteral("F"));
        Type(f.Price_EDT, QStringLiteral("1100000"));
        Type(f.Description_EDT, Description);
        Type(f.BankName_EDT, QStringLiteral("B"));
        Type(f.BranchName_EDT, QStringLiteral("R"));
        Type(f.Account_EDT, QStringLiteral("A"));
        Type(f.ToName_EDT, QStringLiteral("P"));
    }
    TSmartINI Configuration() const { return TSmartINI(QStringLiteral("Configuration.ini")); }
    // Answers -1 for a missing key, so a number that was never stored cannot pass for a real one.
    int Stored(const QString &Key) const { return Configuration().ReadInteger(QStringLiteral("General"), Key, -1); }

private:
    TOptionSet m_options{15};
};

}  // namespace

// ---------------------------------------------------------------- description lines

struct TLinesCase
{
    const char *Name;
    std::function<QStringList(BankPrintForms &)> Run;  // fills a form, prints, answers the lines
    std::function<QStringList()> Expected;
};

// Collects the lines of all documents first and compares them at the end, so one wrong document
// does not hide the others. The position of a line matters, since the lists are compared item by
// item.
TEST_F(BankPrintForms, DescriptionLinesOfEveryDocument)
{
    ReportRecorder report;
    // Opens a new note, sets both dates, lets Fill do the rest and returns the lines of the last
    // request. The dates are set before Fill runs because Fill also reads them for the expected
    // lines.
    auto note = [&](const std::function<void(TPromissoryNote_Print_FRM &)> &Fill) {
        TPromissoryNote_Print_FRM f;
        Show(f);
        f.RegisterDate_EDT->SetText(kDate);
        f.Date_EDT->SetText(kDueDate);
        Fill(f);
        f.Preview_BTN->click();
        // The note has more than one template, so the name is compared with the form's own choice.
        EXPECT_EQ(report.Requests.last().FileName, f.CurrentTemplate());
        return report.Requests.last().Description;
    };
    // Each date gives two lines, first in words and then in figures. The words are read from the
    // editors, so this has to run inside Fill while the form exists.
    auto dates = [](TPromissoryNote_Print_FRM &f) {
        return QStringList{f.RegisterDate_EDT->Alphabetic(true), kDate, f.Date_EDT->Alphabetic(true), kDueDate};
    };
    // In the order of the printed lines, which is not the order of typing: the city of index 3 is
    // typed last, and the national code of index 5 right after the creditor.
    const QStringList texts = {QStringLiteral("حواله"), QStringLiteral("متعهد"), QStringLiteral("بستانکار"),
                               QStringLiteral("تهران"), QStringLiteral("کرج"), QStringLiteral("0012345678")};
    auto fillTexts = [&](TPromissoryNote_Print_FRM &f) {
        Type(f.Description_EDT, texts[0]);
        Type(f.ToName_EDT, texts[1]);
        Type(f.Creditor_EDT, texts[2]);
        Type(f.NationalCode_EDT, texts[5]);
        Type(f.CityPayer_EDT, texts[4]);
        Type(f.CityName_EDT, texts[3]);
    };
    // An optional field left empty is sent as the text NULL and not as an empty line, which keeps
    // the later lines in their places. With six of them a note has 4 + 2 + 6 + 1 = 13 lines.
    const QStringList nulls(6, QStringLiteral("NULL"));
    const QString copies1 = QStringLiteral("CopiesCount=1");

    struct TRow
    {
        const char *Name;
        QStringList Actual, Expected;
    };
    QList<TRow> rows;
    {
        QStringList expectedDates;
        const QStringList a = note([&](TPromissoryNote_Print_FRM &f) {
            expectedDates = dates(f);
            // An emptied amount differs from zero: its figure line is empty, while an untouched
            // amount gives "0". The words are NULL in both cases.
            Type(f.Price_EDT, QString());
            fillTexts(f);
        });
        rows.append({"note, amount empty", a, expectedDates + QStringList{QString(), "NULL"} + texts.mid(0, 3) +
                                                  QStringList{texts[3], texts[4], texts[5], copies1}});
    }
    {
        QStringList expectedDates;
        const QStringList a = note([&](TPromissoryNote_Print_FRM &f) { expectedDates = dates(f); });
        rows.append({"note, amount 0, optional fields empty", a,
                     expectedDates + QStringList{"0", "NULL"} + nulls + QStringList{copies1}});
    }
    for (bool toman : {false, true}) {
        QStringList expectedDates;
        const QStringList a = note([&](TPromissoryNote_Print_FRM &f) {
            expectedDates = dates(f);
            Type(f.Price_EDT, QStringLiteral("1100000"));
            f.IsToman_CHK->setChecked(toman);
            fillTexts(f);
        });
        // Toman changes the words alone; the figure line stays at 1,100,000 Rial with or without
        // it.
        const QString words = kWords1100000 + QStringLiteral(" ريال") +
                              (toman ? QStringLiteral(" معادل ") + kWords110000 + QStringLiteral(" تومان ") : QString());
        rows.append({toman ? "note, 1,100,000 with Toman" : "note, 1,100,000 without Toman", a,
                     expectedDates + QStringList{QStringLiteral("1,100,000") + kRial, words} + texts.mid(0, 3) +
                         QStringList{texts[3], texts[4], texts[5], copies1}});
    }
    {
        QStringList expectedDates;
        const QStringList a = note([&](TPromissoryNote_Print_FRM &f) {
            expectedDates = dates(f);
            // 15 is not a multiple of ten, yet the note writes Toman for it, with the words for 1.
            Type(f.Price_EDT, QStringLiteral("15"));
            f.IsToman_CHK->setChecked(true);
        });
        rows.append({"note, 15 with Toman", a,
                     expectedDates + QStringList{QStringLiteral("15") + kRial, kWords15 + QStringLiteral(" ريال") + QStringLiteral(" معادل ") +
                                                                           kWords1 + QStringLiteral(" تومان ")} +
                         nulls + QStringList{copies1}});
    }
    {
        const QStringList a = note([&](TPromissoryNote_Print_FRM &f) {
            f.WithoutRegisterDate_CHK->setChecked(true);
            f.WithoutDate_CHK->setChecked(true);
            f.IsToman_CHK->setChecked(false);  // the last note left it ticked
            Type(f.Price_EDT, QStringLiteral("15"));
        });
        rows.append({"note, both without date", a,
                     QStringList{"NULL", "NULL", "NULL", "NULL", QStringLiteral("15") + kRial, kWords15 + QStringLiteral(" ريال")} + nulls +
                         QStringList{copies1}});
    }
    // Both pages share the copies editor but not the description: page 1 has its own, which
    // FillCash leaves empty and which is typed here.
    for (int page : {0, 1}) {
        TPaymentOrder_Cash_Print_FRM f;
        Show(f);
        FillCash(f, page);
        Type(f.CopiesCount_EDT, QStringLiteral("2"));
        if (page == 1)
            Type(f.Description1_EDT, QStringLiteral("نقد"));
        // The page shown decides which template is requested, the payment order or the receipt.
        f.Preview_BTN->click();
        EXPECT_EQ(report.Requests.last().FileName, page == 0 ? "PaymentOrder_Cash_FR" : "Receipt_Cash_FR");
        if (page == 0)
            rows.append({"cash page 0", report.Requests.last().Description,
                         {kDate, QStringLiteral("قرارداد 12"), QStringLiteral("1,100,000") + kRial, kWords1100000 + kRial,
                          QStringLiteral("خرید کالا"), QStringLiteral("علی رضایی"), QStringLiteral("1"), QStringLiteral("CopiesCount=2")}});
        else
            rows.append({"cash page 1", report.Requests.last().Description,
                         {kDate, QStringLiteral("اجاره"), QStringLiteral("15") + kRial, kWords15 + kRial, QStringLiteral("نقد"),
                          QStringLiteral("حسن"), QStringLiteral("1"), QStringLiteral("CopiesCount=2")}});
    }
    {
        TPaymentOrder_Tarkeen_FRM f;
        Show(f);
        FillCheque(f);
        f.Preview_BTN->click();
        EXPECT_EQ(report.Requests.last().FileName, QStringLiteral("PaymentOrder_Cheque_FR"));
        // The account comes before bank and branch in the lines, although the form is filled with
        // the bank first; the single letters make that visible.
        rows.append({"cheque order", report.Requests.last().Description,
                     {kDate, "F", QStringLiteral("1,100,000") + kRial, kWords1100000 + kRial, "D", "A", "B", "R", "P", "1",
                      "CopiesCount=1"}});
    }
    for (const TRow &row : rows)
        EXPECT_EQ(row.Actual, row.Expected) << row.Name;
    // Each document is requested as a preview, with no data source and no sort order, since
    // everything it prints is in its lines.
    for (const TDockReportRequest &r : report.Requests) {
        EXPECT_EQ(r.Mode, ormPerview);
        EXPECT_EQ(r.DataSource, nullptr);
        EXPECT_EQ(r.SoftwarePart, 0);
        EXPECT_TRUE(r.Sort.isEmpty());
    }
}

// ---------------------------------------------------------------- number policy

TEST_F(BankPrintForms, RunningNumbersGoUpOnlyAfterAPrintedDocument)
{
    // Runs all 24 combinations of three documents, option, answer and print result. Each round has
    // its own recorder and form, so no number is carried over.
    enum TDoc { CashPage0, CashPage1, ChequeOrder };
    for (TDoc doc : {CashPage0, CashPage1, ChequeOrder})
        for (bool optionOn : {false, true})
            for (bool yes : {false, true})
                for (bool printed : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "document " << doc << " option " << optionOn << " yes " << yes
                                                    << " printed " << printed);
                    // Written again in each round, because the round before may have stored a
                    // raised number. Three different starts show at once if a form uses the
                    // counter of another document.
                    Configuration().WriteInteger("General", "PayOrderCashNo", 40);
                    Configuration().WriteInteger("General", "ReceiptCashNo", 70);
                    Configuration().WriteInteger("General", "PayOrderChequeNo", 90);
                    if (optionOn)
                        SettingOption.MessageOption.Include(0);
                    else
                        SettingOption.MessageOption.Exclude(0);
                    presenter.Shown.clear();
                    presenter.Answers.clear();
                    // The answer is prepared even when the option is on; then no question comes
                    // and it stays unused until the next round clears it.
                    presenter.Answer(yes ? mrYes : mrNo);
                    ReportRecorder report;
                    report.Printed = printed;
                    // The print is required, and then either the option or a Yes is enough. Option
                    // on with a prepared No still raises 40 to 41; a Yes without a print leaves
                    // 40.
                    const bool raised = printed && (optionOn || yes);
                    if (doc == ChequeOrder) {
                        TPaymentOrder_Tarkeen_FRM f;
                        Show(f);
                        EXPECT_EQ(f.No_EDT->text(), QStringLiteral("90"));
                        FillCheque(f);
                        f.Preview_BTN->click();
                        // The raised number shows in the form right after the print, and closing
                        // the form is what stores it.
                        EXPECT_EQ(f.No_EDT->text(), raised ? QStringLiteral("91") : QStringLiteral("90"));
                        f.Close_BTN->click();
                        EXPECT_EQ(Stored("PayOrderChequeNo"), raised ? 91 : 90);
                    } else {
                        TPaymentOrder_Cash_Print_FRM f;
                        Show(f);
                        const int page = doc == CashPage0 ? 0 : 1;
                        FillCash(f, page);
                        f.Preview_BTN->click();
                        // Each page has its own number, so the one that was not printed is checked
                        // in the form and in the store to have stayed as it was.
                        TSmartEdit_NRL *printedNo = page == 0 ? f.No_EDT : f.No1_EDT;
                        TSmartEdit_NRL *otherNo = page == 0 ? f.No1_EDT : f.No_EDT;
                        const int start = page == 0 ? 40 : 70;
                        EXPECT_EQ(printedNo->text(), QString::number(raised ? start + 1 : start));
                        EXPECT_EQ(otherNo->text(), QString::number(page == 0 ? 70 : 40));
                        f.Close_BTN->click();
                        EXPECT_EQ(Stored(page == 0 ? "PayOrderCashNo" : "ReceiptCashNo"), raised ? start + 1 : start);
                        EXPECT_EQ(Stored(page == 0 ? "ReceiptCashNo" : "PayOrderCashNo"), page == 0 ? 70 : 40);
                    }
                    ASSERT_EQ(report.Requests.size(), 1);
                    // The question comes only while the option is off, and names the document.
                    const QStringList asked = Instructions();
                    if (optionOn) {
                        EXPECT_TRUE(asked.isEmpty());
                    } else {
                        // The question is expected even when the document was not printed, so a
                        // Yes alone must not raise the number.
                        const QString word = doc == CashPage0   ? QStringLiteral("دستور و رسيد پرداخت نقدي")
                                             : doc == CashPage1 ? QStringLiteral("رسید دریافت نقدی")
                                                                : QStringLiteral("دستور پرداخت چک");
                        EXPECT_EQ(asked, QStringList{QStringLiteral(" افزایش شماره ") + word});
                    }
                }
}

TEST_F(BankPrintForms, ABrokenTemplateIsReportedAndKeepsTheNumber)
{
    // With this option on there is no question about the number, so a box that appears can be
    // counted as the report of the broken template.
    SettingOption.MessageOption.Include(0);
    QDir().mkpath(GetPrintsFolder());
    QFile broken(GetReportFileName(QStringLiteral("PaymentOrder_Cheque_FR")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The XML stops in the middle of a tag. No recorder is set in this test, so the real report
    // call has to read the file.
    broken.write("<Report version=\"1\"><Page");
    // Closed before the print, so that the bytes are in the file when the template is read.
    broken.close();
    TPaymentOrder_Tarkeen_FRM f;
    Show(f);
    FillCheque(f);
    f.Preview_BTN->click();
    EXPECT_EQ(presenter.Shown.size(), 1);
    // The number stays at 1 in the form and, after closing, in the store, although the option
    // would have raised it without asking.
    EXPECT_EQ(f.No_EDT->text(), QStringLiteral("1"));
    f.Close_BTN->click();
    EXPECT_EQ(Stored("PayOrderChequeNo"), 1);
}

// ---------------------------------------------------------------- validation

TEST_F(BankPrintForms, EachRequiredFieldLeftBlankStopsAtItsWord)
{
    ReportRecorder report;
    struct TCheck
    {
        // The word is the part of the message that names the field. Blank gets the form as a plain
        // QWidget and casts it back, so checks for different forms can share one type.
        QString Word;
        std::function<QWidget *(QWidget &)> Blank;  // empties the field, answers it
    };
    auto line = [](QLineEdit *e) {
        Type(e, QString());
        return e;
    };
    // A zero amount has to count as missing. The receipt page below empties its amount instead, so
    // both ways are covered.
    auto amount = [](TSmartEdit_NRL *e) {
        Type(e, QStringLiteral("0"));
        return e;
    };
    const QList<TCheck> cash0 = {
        {"طبق", [&](QWidget &w) { return line(static_cast<TPaymentOrder_Cash_Print_FRM &>(w).For_EDT); }},
        {"مبلغ", [&](QWidget &w) { return amount(static_cast<TPaymentOrder_Cash_Print_FRM &>(w).Price_EDT); }},
        {"بابت", [&](QWidget &w) { return line(static_cast<TPaymentOrder_Cash_Print_FRM &>(w).Description_EDT); }},
        {"در وجه", [&](QWidget &w) { return line(static_cast<TPaymentOrder_Cash_Print_FRM &>(w).ToName_EDT); }},
    };
    const QList<TCheck> cash1 = {
        {"مبلغ", [&](QWidget &w) { return line(static_cast<TPaymentOrder_Cash_Print_FRM &>(w).Price1_EDT); }},
        {"بابت", [&](QWidget &w) { return line(static_cast<TPaymentOrder_Cash_Print_FRM &>(w).For1_EDT); }},
        {"پرداخت کننده", [&](QWidget &w) { return line(static_cast<TPaymentOrder_Cash_Print_FRM &>(w).Payer1_EDT); }},
    };
    // Takes a pointer to a member and makes the check from it. The parameter is auto, so editors
    // of different classes fit as long as they convert to QLineEdit.
    auto cheque = [](auto member) {
        return [member](QWidget &w) -> QWidget * {
            QLineEdit *e = static_cast<TPaymentOrder_Tarkeen_FRM &>(w).*member;
            Type(e, QString());
            return e;
        };
    };
    const QList<TCheck> chequeChecks = {
        {"طبق", cheque(&TPaymentOrder_Tarkeen_FRM::For_EDT)},
        {"مبلغ چک", [&](QWidget &w) { return amount(static_cast<TPaymentOrder_Tarkeen_FRM &>(w).Price_EDT); }},
        {"بابت", cheque(&TPaymentOrder_Tarkeen_FRM::Description_EDT)},
        {"نام بانک", cheque(&TPaymentOrder_Tarkeen_FRM::BankName_EDT)},
        {"شعبه بانک", cheque(&TPaymentOrder_Tarkeen_FRM::BranchName_EDT)},
        {"شماره حساب", cheque(&TPaymentOrder_Tarkeen_FRM::Account_EDT)},
        {"در وجه", cheque(&TPaymentOrder_Tarkeen_FRM::ToName_EDT)},
    };
    // A stop means three things together: nothing was sent to the report, exactly one message
    // names the field, and the cursor stands in that field.
    auto expectStop = [&](QWidget *field, const QString &word) {
        EXPECT_TRUE(report.Requests.isEmpty()) << word.toStdString();
        EXPECT_EQ(Balloons(), QStringList{QStringLiteral("لطفا %1 را مشخص نمایید").arg(word)});
        EXPECT_EQ(QApplication::focusWidget(), field) << word.toStdString();
    };
    for (int page : {0, 1})
        for (const TCheck &check : page == 0 ? cash0 : cash1) {
            // A new form for each check, so a single field is blank and the message cannot come
            // from another one.
            TPaymentOrder_Cash_Print_FRM f;
            Show(f);
            FillCash(f, page);
            QWidget *field = check.Blank(f);
            // Messages from opening and filling the form are dropped, so that the list holds what
            // F8 brings up.
            presenter.Shown.clear();
            Key(Qt::Key_F8);
            expectStop(field, check.Word);
        }
    for (const TCheck &check : chequeChecks) {
        TPaymentOrder_Tarkeen_FRM f;
        Show(f);
        FillCheque(f);
        QWidget *field = check.Blank(f);
        presenter.Shown.clear();
        Key(Qt::Key_F8);
        expectStop(field, check.Word);
    }
}

TEST_F(BankPrintForms, AnInvalidDateStopsThePrintWithTheDateFocused)
{
    ReportRecorder report;
    TPromissoryNote_Print_FRM note;
    Show(note);
    // There is no month 13, so this text can never be a date.
    note.Date_EDT->SetText(QStringLiteral("1403/13/40"));
    note.Preview_BTN->click();
    EXPECT_TRUE(report.Requests.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), note.Date_EDT);
    // A date left out of print is still checked.
    note.WithoutDate_CHK->setChecked(true);
    // The box for printing without this date is ticked now, yet the same invalid text still stops
    // the print.
    note.Preview_BTN->click();
    EXPECT_TRUE(report.Requests.isEmpty());
    // With a real date the print goes through, which shows that the date alone had stopped it.
    note.Date_EDT->SetText(QStringLiteral("1403/12/29"));
    note.Preview_BTN->click();
    EXPECT_EQ(report.Requests.size(), 1);
    report.Requests.clear();

    TPaymentOrder_Tarkeen_FRM order;
    Show(order);
    FillCheque(order);
    // No month of the Persian calendar has more than 31 days.
    order.Date_EDT->SetText(QStringLiteral("1403/02/32"));
    order.Preview_BTN->click();
    EXPECT_TRUE(report.Requests.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), order.Date_EDT);
}

TEST_F(BankPrintForms, CtrlF8ValidatesThenOpensTheDesignerOnTheCurrentTemplate)
{
    ReportRecorder report;
    TPaymentOrder_Cash_Print_FRM f;
    Show(f);
    FillCash(f, 1);
    // With the payer empty, Ctrl+F8 has to stop just as F8 does, before the designer is asked for.
    Type(f.Payer1_EDT, QString());
    Key(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(report.Requests.isEmpty());
    Type(f.Payer1_EDT, QStringLiteral("حسن"));
    Key(Qt::Key_F8, Qt::ControlModifier);
    ASSERT_EQ(report.Requests.size(), 1);
    EXPECT_EQ(report.Requests[0].Mode, ormDesign);
    EXPECT_EQ(report.Requests[0].FileName, QStringLiteral("Receipt_Cash_FR"));
    // Opening the designer is not a print, so the number stays where it was.
    EXPECT_EQ(f.No1_EDT->text(), QStringLiteral("1"));
}

// ---------------------------------------------------------------- hand-over

TEST_F(BankPrintForms, TheChequeFormReceivesTheTenItems)
{
    ReportRecorder report;
    QList<QStringList> received;
    // The opener is a global handler. It is kept here and put back before the first assertion that
    // could end the test, because the lambda refers to the local list.
    const TChequeFormOpener previous = PaymentOrderChequeForm();
    PaymentOrderChequeForm() = [&](const QStringList &Items) { received << Items; };
    {
        TPaymentOrder_Tarkeen_FRM f;
        Show(f);
        FillCheque(f);
        // The editor shows grouped digits, while the hand-over below has to carry the plain
        // 1100000.
        EXPECT_EQ(f.Price_EDT->text(), QStringLiteral("1,100,000"));
        // F3 is the shortcut of the hand-over button, so this and the click below go the same way.
        Key(Qt::Key_F3);
        // A description with the separator in it shows that the items travel as a list: joined and
        // split again, "x;;125" would fall into three parts.
        FillCheque(f, QStringLiteral("x;;125"));
        f.Tarkeen_BTN->click();
        // An empty branch stops the hand-over as it stops the printout.
        Type(f.BranchName_EDT, QString());
        presenter.Shown.clear();
        f.Tarkeen_BTN->click();
        EXPECT_EQ(Balloons(), QStringList{QStringLiteral("لطفا شعبه بانک را مشخص نمایید")});
        // The branch is still empty, so this preview is stopped as well and the recorder stays
        // without a request.
        f.Preview_BTN->click();
        EXPECT_EQ(f.No_EDT->text(), QStringLiteral("1"));  // the hand-over leaves the number
    }
    PaymentOrderChequeForm() = previous;
    EXPECT_TRUE(report.Requests.isEmpty());
    ASSERT_EQ(received.size(), 2);
    // The payee stands in the list twice, and the order is bank, branch, account, description,
    // unlike the printed order, which has the account before the bank.
    EXPECT_EQ(received[0], (QStringList{"0", "0", " ", "1100000", "P", "P", "B", "R", "A", "D"}));
    EXPECT_EQ(received[0].join(QLatin1Char(';')), QStringLiteral("0;0; ;1100000;P;P;B;R;A;D"));
    EXPECT_EQ(received[1], (QStringList{"0", "0", " ", "1100000", "P", "P", "B", "R", "A", "x;;125"}));
    const TCustomParam param(received[1], QStringLiteral(";"));
    // The semicolons inside the last item do not add to the count, because the list is taken over
    // as it is.
    EXPECT_EQ(param.Count(), 10);
    EXPECT_FALSE(param.HasElement(11));
}

TEST_F(BankPrintForms, WithoutAChequeFormTheUserIsTold)
{
    const TChequeFormOpener previous = PaymentOrderChequeForm();
    PaymentOrderChequeForm() = nullptr;
    TPaymentOrder_Tarkeen_FRM f;
    Show(f);
    FillCheque(f);
    f.Tarkeen_BTN->click();
    // Put back before the assertion, since a failing ASSERT leaves the test at once and later
    // tests would find no opener.
    PaymentOrderChequeForm() = previous;
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Kind, mkError);
}

// ---------------------------------------------------------------- stored values

TEST_F(BankPrintForms, ChoicesAndCopiesSurviveClosingAndReopening)
{
    {
        TPromissoryNote_Print_FRM f;
        Show(f);
        EXPECT_TRUE(f.New_CXRB->isChecked());
        EXPECT_EQ(f.CurrentTemplate(), QStringLiteral("PromissoryNote2_FR"));
        // Real clicks, so that the handlers run as for a user; without the due date its editor is
        // switched off.
        QTest::mouseClick(f.Old_CXRB, Qt::LeftButton);
        QTest::mouseClick(f.WithoutDate_CHK, Qt::LeftButton);
        QTest::mouseClick(f.IsToman_CHK, Qt::LeftButton);
        EXPECT_FALSE(f.Date_EDT->isEnabled());
        // The choices are stored on closing, so the second form below depends on this click.
        f.Close_BTN->click();
    }
    {
        TPromissoryNote_Print_FRM f;
        Show(f);
        EXPECT_TRUE(f.Old_CXRB->isChecked());
        EXPECT_EQ(f.CurrentTemplate(), QStringLiteral("PromissoryNote1_FR"));
        EXPECT_TRUE(f.WithoutDate_CHK->isChecked());
        // Restoring the tick has to bring its effect along: the date editor is switched off again
        // right after opening.
        EXPECT_FALSE(f.Date_EDT->isEnabled());
        EXPECT_TRUE(f.IsToman_CHK->isChecked());
        EXPECT_FALSE(f.WithoutRegisterDate_CHK->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), f.RegisterDate_EDT);
    }
    const TSmartINI history(QStringLiteral("History.dat"));
    // The template choice goes to the history file as a flag, true after the older template was
    // picked, while the copies are stored in the configuration.
    EXPECT_TRUE(history.ReadBool("PromissoryNote", "Type", false));
    {
        TPaymentOrder_Tarkeen_FRM f;
        Show(f);
        EXPECT_EQ(f.CopiesCount_EDT->text(), QStringLiteral("1"));
        // 7 differs from the first value of 1, so a form that just fell back to its start value
        // would be noticed.
        Type(f.CopiesCount_EDT, QStringLiteral("7"));
        f.Close_BTN->click();
    }
    {
        TPaymentOrder_Tarkeen_FRM f;
        Show(f);
        EXPECT_EQ(f.CopiesCount_EDT->text(), QStringLiteral("7"));
        EXPECT_EQ(QApplication::focusWidget(), f.Date_EDT);
    }
    EXPECT_EQ(Stored("PayOrderChequeCopiesCount"), 7);
    {
        TPaymentOrder_Cash_Print_FRM f;
        Show(f);
        Type(f.CopiesCount_EDT, QStringLiteral("7"));
        f.Close_BTN->click();
    }
    {
        TPaymentOrder_Cash_Print_FRM f;
        Show(f);
        EXPECT_EQ(f.CopiesCount_EDT->text(), QStringLiteral("7"));
    }
    // The cash form keeps its copies under a key of its own, apart from the cheque order's.
    EXPECT_EQ(Stored("PayOrderCashCopiesCount"), 7);
}

TEST_F(BankPrintForms, TheFormsOpenClearedWithTheirRanges)
{
    TPaymentOrder_Cash_Print_FRM cash;
    // The items are page, date, amount, payer and purpose. The first one opens page 1, so the rest
    // goes into the editors of the receipt.
    Show(cash, QStringList{"1", "1403/02/10", "250000", "رضا", "کرایه"});
    EXPECT_EQ(cash.pgc1->currentIndex(), 1);
    EXPECT_EQ(cash.Date1_EDT->Text(), QStringLiteral("1403/02/10"));
    EXPECT_EQ(cash.Price1_EDT->text(), QStringLiteral("250,000"));
    EXPECT_EQ(cash.Payer1_EDT->text(), QStringLiteral("رضا"));
    EXPECT_EQ(cash.For1_EDT->text(), QStringLiteral("کرایه"));
    EXPECT_FALSE(cash.Payer1_EDT->SideButton()->isVisible());
    EXPECT_FALSE(cash.ToName_EDT->SideButton()->isVisible() && cash.pgc1->currentIndex() == 0);
    EXPECT_EQ(cash.No_EDT->SpinButtons().MaxValue, 999999);
    EXPECT_EQ(cash.No_EDT->SpinButtons().MinValue, 0);
    // At least one copy, while the number of the order may go down to 0.
    EXPECT_EQ(cash.CopiesCount_EDT->SpinButtons().MinValue, 1);
    EXPECT_EQ(cash.CopiesCount_EDT->SpinButtons().MaxValue, 10);
    EXPECT_EQ(cash.HelpKeyword, QStringLiteral("PaymentOrder_Cash_Print"));

    TPaymentOrder_Tarkeen_FRM order;
    Show(order);
    EXPECT_EQ(order.No_EDT->SpinButtons().MinValue, 1);
    EXPECT_EQ(order.Price_EDT->MaxLength(), 18);
    EXPECT_EQ(order.Tarkeen_BTN->ShortCut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(order.For_EDT->SideButton()->isVisible());
    EXPECT_FALSE(order.ToName_EDT->SideButton()->isVisible());
    EXPECT_FALSE(order.Date_EDT->CalendarButton());
    EXPECT_EQ(order.HelpKeyword, QStringLiteral("PaymentOrder_Tarkeen"));

    TPromissoryNote_Print_FRM note;
    Show(note);
    EXPECT_EQ(note.Price_EDT->text(), QStringLiteral("0"));
    EXPECT_EQ(note.HelpKeyword, QStringLiteral("PromissoryNotePrint"));
    // Leaving the place of payment fills an empty place of residence only.
    Type(note.CityPayer_EDT, QStringLiteral("تبریز"));
    // Tab leaves the field, and the copying hangs on that. The second time the target already has
    // a city, so the new one is not copied over it.
    Key(Qt::Key_Tab);
    EXPECT_EQ(note.CityName_EDT->text(), QStringLiteral("تبریز"));
    Type(note.CityPayer_EDT, QStringLiteral("کرج"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(note.CityName_EDT->text(), QStringLiteral("تبریز"));
}

TEST_F(BankPrintForms, PickersFillTheirFieldsAndMoveOn)
{
    auto description = DescriptionPicker();
    auto account = AccountPicker();
    int asked = 0;
    DescriptionPicker() = [&] {
        // The first call answers code 0, as a cancelled picker does, and the second a real item,
        // so one handler serves both cases.
        ++asked;
        return asked == 1 ? TSelectedItem{0, QString()} : TSelectedItem{5, QStringLiteral("بابت اجاره")};
    };
    // One chosen account fills three fields, bank, branch and account number, although it was
    // asked for from the bank field.
    AccountPicker() = [] { return TAccountInfoItem{3, QStringLiteral("ملت"), QStringLiteral("ونک"), QStringLiteral("123-4")}; };
    TPaymentOrder_Tarkeen_FRM f;
    Show(f);
    f.Description_EDT->SideButton()->click();
    EXPECT_TRUE(f.Description_EDT->text().isEmpty());  // nothing chosen
    f.Description_EDT->SideButton()->click();
    EXPECT_EQ(f.Description_EDT->text(), QStringLiteral("بابت اجاره"));
    // After a choice the focus goes on to the next field, ready for the bank.
    EXPECT_EQ(QApplication::focusWidget(), f.BankName_EDT);
    f.BankName_EDT->SideButton()->click();
    EXPECT_EQ(f.BankName_EDT->text(), QStringLiteral("ملت"));
    EXPECT_EQ(f.BranchName_EDT->text(), QStringLiteral("ونک"));
    EXPECT_EQ(f.Account_EDT->text(), QStringLiteral("123-4"));
    // Both pickers are global, and the description one refers to the local counter, so they are
    // put back before the test ends.
    DescriptionPicker() = description;
    AccountPicker() = account;
}
