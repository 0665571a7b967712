/*
 * Drives the receipt voucher form through its own widgets on a test database and checks what it
 * shows, asks, stores and prints. A test opens the form with a parameter, fills the editors from a
 * Voucher and presses F8; a hook in place of the preview window then prints to a PDF that is read
 * back. Messages go to a presenter that records them and replies with answers queued beforehand,
 * so an answer must be queued before the action that asks. The fixture swaps process-wide settings
 * and hooks and restores them afterwards. Values kept between vouchers are checked in the INI file
 * and the Settings table after the form is closed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QTest>

#include "forms/BaseDataTestSupport.h"
#include "platform/ReportTestSupport.h"
#include "support/WaitFor.h"

#include "Utility/AmountWords.h"
#include "Utility/INI_Utility.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/UConvert.h"
#include "cheque/ChequeFormRules.h"
#include "cheque/Description_List_UNT.h"
#include "cheque/Feature_DM_UNT.h"
#include "cheque/Receipt_Print_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplate.h"

using namespace Tarkeen;

namespace {

// These titles are spelled with the Arabic yeh, while names such as the one in kPayerName use the
// Persian yeh. The comparisons are exact, so an editor that normalises the letters would break
// them.
const QString kPaymentTitle = QStringLiteral("رسيد پرداخت چک");
const QString kReceiptTitle = QStringLiteral("رسيد دريافت چک");
// Stored as the user's own name in SetUp and equal to the default Payer of Voucher.
const QString kPayerName = QStringLiteral("شرکت نمونه");

// One voucher's values as the user enters them.
struct Voucher
{
    // The numbering test counts on 41: two prints must show 41 and 42 and leave 43 in the editor.
    QString No = QStringLiteral("41");
    QString Date = QStringLiteral("1402/05/17");
    QString Bank = QStringLiteral("ملت");
    QString Branch = QStringLiteral("مرکزی");
    QString Account = QStringLiteral("123-456");
    QString ChequeDate = QStringLiteral("1402/06/01");
    QString Serial = QStringLiteral("778899");
    // Entered without separators; the form shows 1,234,560. It ends in zero, so it is also a whole
    // 123456 Toman.
    QString Price = QStringLiteral("1234560");
    QString Payer = QStringLiteral("شرکت نمونه");
    QString ToName = QStringLiteral("علی رضایی");
    QString Reciver = QStringLiteral("حسن احمدی");
    QString Description = QStringLiteral("خرید کتاب");
    QString Copies = QStringLiteral("1");
};

// Fixture that opens the voucher form on a base data database and replaces the preview, the
// designer and the printer dialog, so that a print runs without a user.
class ReceiptVoucher : public BaseDataDatabase
{
protected:
    void SetUp() override
    {
        BaseDataDatabase::SetUp();
        feature = std::make_unique<TFeature_DM>();
        // The options are copied whole, so a test may change any of them and TearDown puts them
        // back in one step.
        savedOptions = SettingOption;
        SettingOption.PayerName = kPayerName;
        // Starts with the Toman box off; the Toman test switches this option on itself.
        SettingOption.OtherOption.Exclude(6);
        // With this option off the form asks before it raises the voucher number, so a test that
        // prints either includes it or queues an answer.
        SettingOption.MessageOption.Exclude(0);
        TReport_FRM *report = TReport_FRM::Instance();
        savedPreview = report->RunPreview;
        savedDesigner = report->RunDesigner;
        // Stands in for the preview window. It counts each preview, and with printPreview false it
        // returns at once, like a user who closes the window without printing.
        report->RunPreview = [this](ReportPreview &Preview) {
            ++previews;
            if (!printPreview)
                return;
            // A file name per preview, so the result of an earlier print is not overwritten. A
            // preview that does not print leaves pdf at the last printed file.
            pdf = root.FilePath(QStringLiteral("voucher%1.pdf").arg(previews));
            // Takes the place of the printer dialog: it points the printer at the PDF file and
            // reports acceptance.
            Preview.askPrinter = [this](QPrinter &Printer) {
                Printer.setOutputFormat(QPrinter::PdfFormat);
                Printer.setOutputFileName(pdf);
                return true;
            };
            EXPECT_TRUE(Preview.print());
        };
        // Records which template the designer would open instead of showing the designer.
        report->RunDesigner = [this](ReportDesigner &Designer) { designed << Designer.filePath(); };
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they have to be out of the shared report form before
        // the fixture goes away.
        TReport_FRM::Instance()->RunPreview = savedPreview;
        TReport_FRM::Instance()->RunDesigner = savedDesigner;
        // A test's picker captures that test's local variables by reference and must not be called
        // after it.
        ReceiptAccountPicker() = nullptr;
        SettingOption = savedOptions;
        // The feature module was created after the database fixture was set up, so it goes before
        // that is torn down.
        feature.reset();
        BaseDataDatabase::TearDown();
    }

    // Opens the form as its callers do. Param is "0" for a payment, "1" for a receipt, or a list
    // of items whose first item is that kind.
    std::unique_ptr<TReceipt_Print_FRM> Open(const QVariant &Param)
    {
        auto form = std::make_unique<TReceipt_Print_FRM>();
        form->init(fmNone, Param, QString());
        // The tests send keys and check the focus, so the form has to be the active window.
        Activate(*form);
        return form;
    }
    // Overwrites the editors but leaves the two check boxes alone. It also sets the number back to
    // V.No, so a test that needs another number sets it after this call.
    static void Fill(TReceipt_Print_FRM &F, const Voucher &V)
    {
        F.No_EDT->setText(V.No);
        F.Date_EDT->SetText(V.Date);
        F.BankName_EDT->setText(V.Bank);
        F.BranchName_EDT->setText(V.Branch);
        F.Account_EDT->setText(V.Account);
        F.ChequeDate_EDT->SetText(V.ChequeDate);
        F.Serial_EDT->setText(V.Serial);
        F.Price_EDT->setText(V.Price);
        F.Payer_EDT->setText(V.Payer);
        F.ToName_EDT->setText(V.ToName);
        F.Reciver_EDT->setText(V.Reciver);
        F.Description_EDT->setText(V.Description);
        F.CopiesCount_EDT->setText(V.Copies);
    }
    static void Print(TReceipt_Print_FRM &F)
    {
        // Taking the focus to the button first means the editor that had it has been left before
        // F8 starts the checks.
        F.Preview_BTN->setFocus();
        Key(Qt::Key_F8);
    }
    // Closes through the form's own button, the way taken by the tests that look at stored values.
    // The others mostly drop the form with reject().
    static void Close(TReceipt_Print_FRM &F)
    {
        F.Close_BTN->click();
        EXPECT_FALSE(F.isVisible());
    }
    // Gives "-" for a key that was never written, which tells it apart from an empty value.
    QString Ini(const QString &Key)
    {
        // Read back by Python's own INI reader.
        return RunTool(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import configparser,sys\nc=configparser.ConfigParser()\nc.read(sys.argv[1],encoding='utf-8')\n"
                                       "print(c.get('General',sys.argv[2],fallback='-'))"),
                        root.FilePath(QStringLiteral("Configuration.ini")), Key})
            .trimmed();
    }
    // The contents of the message boxes in the order shown; balloons and notices are left out.
    QStringList Boxes() const
    {
        QStringList boxes;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Box)
                boxes << m.Request.Content;
        return boxes;
    }
    // The balloons alone, with the control each one points at.
    QList<TBalloonRequest> BalloonRequests() const
    {
        QList<TBalloonRequest> balloons;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Balloon)
                balloons << m.Balloon;
        return balloons;
    }
    // Gives the row as "Value1|Value3", for example "1|Nirel Co", and an empty string if there is
    // no such row. The "ok" line in the output is not data and is cut out.
    QString SettingRow(int Category, int Code)
    {
        return Shell(QStringLiteral("SELECT Value1, Value3 FROM Settings WHERE Category = %1 AND Code = %2;").arg(Category).arg(Code))
            .remove(QStringLiteral("ok\n"))
            .trimmed();
    }

    std::unique_ptr<TFeature_DM> feature;
    TSettingOption savedOptions;
    std::function<void(ReportPreview &)> savedPreview;
    std::function<void(ReportDesigner &)> savedDesigner;
    // Set to false to act out a preview that is closed without printing.
    bool printPreview = true;
    // Counts the previews opened, printed or not, and numbers the PDF files.
    int previews = 0;
    // Path of the PDF printed last.
    QString pdf;
    // Template paths handed to the designer, in order.
    QStringList designed;
};

QString Today()
{
    // The form fills its dates in this slash form, so the texts can be compared directly.
    return GetTodayPersianDate(QStringLiteral("/"));
}

QString RialWords(const QString &Digits)
{
    return NumberToWords(Digits);
}

}  // namespace

// One Toman is ten Rials. 1,234,560 gives 123456 Toman, while 1,234,565 leaves 5 Rials over and
// does not fit. Zero does not fit although it ends in zero, a fraction of .00 counts as whole, and
// Persian digits are read too.
TEST(ReceiptAmount, TomanNeedsAWholeAmountEndingInZero)
{
    const struct
    {
        const char *Text;
        bool Fits;
    } cases[] = {{"1,234,560", true}, {"1,234,565", false}, {"10", true},    {"0", false},
                 {"1,234,560.5", false}, {"1,234,560.00", true}, {"۱۲۰", true}, {"5", false}};
    for (const auto &c : cases)
        EXPECT_EQ(AmountTakesToman(AmountOfText(QString::fromUtf8(c.Text)).value_or(Tarkeen::Db::Currency())), c.Fits)
            << c.Text;
}

// Goes through the eight combinations of kind, missing date and Toman, and compares the whole list
// of print lines each time.
TEST_F(ReceiptVoucher, DescriptionLinesFollowKindWithoutDateAndToman)
{
    for (const int kind : {0, 1})
        for (const bool withoutDate : {false, true})
            for (const bool toman : {false, true}) {
                SCOPED_TRACE(QStringLiteral("kind %1 without date %2 toman %3").arg(kind).arg(withoutDate).arg(toman).toStdString());
                auto form = Open(QString::number(kind));
                Voucher v;
                v.Copies = QStringLiteral("2");
                Fill(*form, v);
                form->WithoutDate_CHK->setChecked(withoutDate);
                form->ISToman_CHK->setChecked(toman);
                // Ticking the box locks the date editor, and the print line below then carries a
                // fixed text in place of the date.
                EXPECT_EQ(form->ChequeDate_EDT->isEnabled(), !withoutDate);
                // With Toman on, the Rial words are followed by the equivalent in Toman: 1234560
                // Rials become the words for 123456. The spaces around the units belong to the
                // expected text.
                const QString words = toman ? RialWords(QStringLiteral("1234560")) + QStringLiteral(" ريال") + QStringLiteral(" معادل ")
                                                  + NumberToWords(QStringLiteral("123456")) + QStringLiteral(" تومان ")
                                            : RialWords(QStringLiteral("1234560")) + QStringLiteral(" ريال ");
                const QStringList expected{QString::number(kind),
                                           v.Date,
                                           v.Reciver,
                                           v.Payer,
                                           v.Description,
                                           v.Serial,
                                           v.Account,
                                           withoutDate ? QStringLiteral("بدون تاريخ") : v.ChequeDate,
                                           QStringLiteral("ملت - مرکزی"),
                                           v.ToName,
                                           QStringLiteral("1,234,560 ريال "),
                                           words,
                                           v.No,
                                           QStringLiteral("CopiesCount=2")};
                EXPECT_EQ(form->PrintLines(), expected);
                // The edit's own words and the shared routine agree on the amount.
                EXPECT_EQ(form->Price_EDT->Alphabetic(), RialWords(QStringLiteral("1234560")));
                form->reject();
            }
}

// The question comes up because 1234565 ends in 5. No must leave the form as it was; Yes must
// switch Toman off and print in Rials.
TEST_F(ReceiptVoucher, AnAmountThatIsNoWholeTomanAsksBeforePrinting)
{
    // Has to come before Open, because the box takes its state from the option when the form
    // opens.
    SettingOption.OtherOption.Include(6);
    {
        auto form = Open(QStringLiteral("0"));
        Voucher v;
        v.Price = QStringLiteral("1234565");
        Fill(*form, v);
        EXPECT_TRUE(form->ISToman_CHK->isChecked()) << "the box starts from option (8,6)";

        // Queued before the print, since the question is answered while Print runs.
        presenter.Answer(mrNo);
        Print(*form);
        EXPECT_EQ(previews, 0) << "No prints nothing";
        // Refusing to print also keeps the box and the number, so the user can correct the amount
        // and try again.
        EXPECT_TRUE(form->ISToman_CHK->isChecked());
        EXPECT_EQ(form->No_EDT->text(), v.No);
        ASSERT_EQ(presenter.Shown.size(), 1);
        EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("هشدار"));
        EXPECT_EQ(presenter.Shown[0].Request.Content,
                  QStringLiteral("امکان چاپ اين مبلغ به تومان وجود ندارد، ادامه عمليات را تاييد مي کنيد؟"));
        EXPECT_EQ(presenter.Shown[0].Request.Details, QStringLiteral("رقم يکان در زمان چاپ چک به تومان حتما بايد صفر باشد"));

        // The answers are used in the order the form asks: first about Toman, then about raising
        // the number, which is asked because SetUp switched message option 0 off.
        presenter.Answer(mrYes);  // the Toman question
        presenter.Answer(mrNo);   // the number question
        Print(*form);
        EXPECT_EQ(previews, 1);
        EXPECT_FALSE(form->ISToman_CHK->isChecked());
        EXPECT_EQ(form->PrintLines().at(11), RialWords(QStringLiteral("1234565")) + QStringLiteral(" ريال "));
        EXPECT_TRUE(ReportTest::PdfText(pdf).contains(QStringLiteral("1,234,565")));
        EXPECT_EQ(SettingRow(8, 6), QString()) << "nothing is stored before closing";
        Close(*form);
    }
    // Unticking the box because of the question lasts beyond this voucher: closing stores the
    // option as off and the next form starts with it off.
    EXPECT_FALSE(SettingOption.OtherOption.Has(6));
    EXPECT_EQ(SettingRow(8, 6), QString()) << "(8,6) is off: its row is gone";
    auto again = Open(QStringLiteral("0"));
    EXPECT_FALSE(again->ISToman_CHK->isChecked());
    again->reject();
}

// Checks the editors after opening with a bare kind and with a full item list, including items
// that are missing or cannot be read.
TEST_F(ReceiptVoucher, TheParameterItemsFillTheEditors)
{
    // Only the payment number is stored, so the receipt must start at 1 while the payment starts
    // at 17. The number of copies is shared by both kinds.
    TSmartINI(QStringLiteral("Configuration.ini")).WriteInteger(QStringLiteral("General"), QStringLiteral("ReceiptPayNo"), 17);
    TSmartINI(QStringLiteral("Configuration.ini")).WriteInteger(QStringLiteral("General"), QStringLiteral("ReceiptCopiesCount"), 4);
    {
        // The main window's receipt command: no ReceiptReciveNo yet.
        auto form = Open(QStringLiteral("1"));
        EXPECT_EQ(form->ReceiptPrint_OpenMode, rpoReceipt);
        EXPECT_EQ(form->Title_LBL->text(), kReceiptTitle);
        // The button that picks one of the user's own accounts belongs to the payment alone.
        EXPECT_FALSE(form->BankName_EDT->SideButton()->isVisible());
        // The stored name goes to the user's side of the voucher: the receiver of a receipt, the
        // payer of a payment. The other side stays empty.
        EXPECT_EQ(form->Reciver_EDT->text(), kPayerName);
        EXPECT_TRUE(form->Payer_EDT->text().isEmpty());
        EXPECT_EQ(form->No_EDT->text(), QStringLiteral("1"));
        EXPECT_EQ(form->CopiesCount_EDT->text(), QStringLiteral("4"));
        EXPECT_EQ(form->Date_EDT->Text(), Today());
        EXPECT_EQ(form->ChequeDate_EDT->Text(), Today());
        EXPECT_EQ(QApplication::focusWidget(), form->Date_EDT);
        EXPECT_EQ(form->TemplateName(), QStringLiteral("Reciept_Recive_FR"));
        form->reject();
    }
    {
        auto form = Open(QStringLiteral("0"));
        EXPECT_EQ(form->Title_LBL->text(), kPaymentTitle);
        EXPECT_TRUE(form->BankName_EDT->SideButton()->isVisible());
        EXPECT_EQ(form->Payer_EDT->text(), kPayerName);
        EXPECT_TRUE(form->Reciver_EDT->text().isEmpty());
        EXPECT_EQ(form->No_EDT->text(), QStringLiteral("17"));
        EXPECT_EQ(form->TemplateName(), QStringLiteral("Reciept_Payment_FR"));
        form->reject();
    }

    // The cheque form's ten items, each one item even with a ";" inside.
    struct Case
    {
        // In order: kind, cheque date, without-date flag, amount, bank, branch, account, purpose,
        // the other party's name and serial. The name goes to the payee of a payment but to the
        // payer of a receipt.
        QStringList Items;
        QString ChequeDate;
        bool WithoutDate;
        QString Price, Bank, Payer, ToName, Serial;
    };
    const QString bank = QStringLiteral("ملت; مرکزی");
    // An empty cheque date becomes today, while an unreadable one such as 1402/13/45 leaves the
    // editor empty. The flag is taken from "True" and "1"; "perhaps" counts as off. An amount like
    // "12x" is dropped whole, not cut to 12.
    const Case cases[] = {
        {{"0", "1402/06/01", "False", "1234560", bank, "Vanak", "123-456", "خرید; کالا", "علی رضایی", "778899"},
         "1402/06/01", false, "1,234,560", bank, kPayerName, "علی رضایی", "778899"},
        {{"1", "1402/06/01", "True", "2500000", "Tejarat", "Vanak", "123-456", "purpose", "علی رضایی", "55"},
         "1402/06/01", true, "2,500,000", "Tejarat", "علی رضایی", "", "55"},
        {{"0", "", "0", "10", "Tejarat", "Vanak", "123-456", "purpose", "Payee", "1"},
         Today(), false, "10", "Tejarat", kPayerName, "Payee", "1"},
        // Nine items: no serial.
        {{"0", "", "0", "10", "Tejarat", "Vanak", "123-456", "purpose", "Payee"},
         Today(), false, "10", "Tejarat", kPayerName, "Payee", ""},
        // Items of the wrong kind leave their editors empty or off.
        {{"0", "1402/13/45", "perhaps", "12x", "Tejarat", "Vanak", "123-456", "purpose", "Payee", "1"},
         "", false, "", "Tejarat", kPayerName, "Payee", "1"},
        {{"0", "yesterday", "1", "-", "Tejarat", "Vanak", "123-456", "purpose", "Payee", "1"},
         "", true, "", "Tejarat", kPayerName, "Payee", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Items.join(QLatin1Char('|')).toStdString());
        // The items travel as a list inside the QVariant, not as one joined string, which is why
        // the bank name keeps its semicolon.
        auto form = Open(QVariant(c.Items));
        EXPECT_EQ(form->ChequeDate_EDT->Text(), c.ChequeDate);
        EXPECT_EQ(form->WithoutDate_CHK->isChecked(), c.WithoutDate);
        EXPECT_EQ(form->ChequeDate_EDT->isEnabled(), !c.WithoutDate);
        EXPECT_EQ(form->Price_EDT->text(), c.Price);
        EXPECT_EQ(form->BankName_EDT->text(), c.Bank);
        EXPECT_EQ(form->BranchName_EDT->text(), c.Items[5]);
        EXPECT_EQ(form->Account_EDT->text(), c.Items[6]);
        EXPECT_EQ(form->Description_EDT->text(), c.Items[7]);
        EXPECT_EQ(form->Payer_EDT->text(), c.Payer);
        EXPECT_EQ(form->ToName_EDT->text(), c.ToName);
        EXPECT_EQ(form->Serial_EDT->text(), c.Serial);
        // The voucher's own date is today whatever the item list says; the date in the list
        // belongs to the cheque.
        EXPECT_EQ(form->Date_EDT->Text(), Today());
        form->reject();
    }
}

// Clears several editors at a time so that the order of the checks shows: the balloon must go to
// the one checked first, and no second balloon may follow.
TEST_F(ReceiptVoucher, TheFirstMissingValueGetsTheBalloonInTheCheckOrder)
{
    struct Case
    {
        // The first name is the editor expected to get the balloon; names after it are also empty
        // but are checked later.
        QStringList Cleared;  // editors emptied
        const char *Control;
        const char *Word;
    };
    const Case cases[] = {
        {{"BankName_EDT", "Serial_EDT", "Description_EDT"}, "BankName_EDT", "نام بانک"},
        {{"BranchName_EDT", "Account_EDT"}, "BranchName_EDT", "شعبه بانک"},
        {{"Account_EDT", "Payer_EDT"}, "Account_EDT", "شماره حساب"},
        {{"Serial_EDT", "Price_EDT"}, "Serial_EDT", "سريال چک"},
        {{"Price_EDT", "ToName_EDT"}, "Price_EDT", "مبلغ چک"},
        {{"Payer_EDT", "ToName_EDT"}, "Payer_EDT", "پرداخت کننده"},
        {{"ToName_EDT", "Description_EDT"}, "ToName_EDT", "در وجه"},
        {{"Reciver_EDT", "Description_EDT"}, "Reciver_EDT", "دريافت کننده"},
        {{"Description_EDT"}, "Description_EDT", "بابت"},
    };
    auto form = Open(QStringLiteral("0"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Control);
        // Leaving the payee would fill an empty receiver.
        form->Preview_BTN->setFocus();
        Fill(*form, Voucher());
        // The editors are found by object name, so renaming a widget breaks this table.
        for (const QString &name : c.Cleared)
            form->findChild<QLineEdit *>(name)->clear();
        // Drops the messages of the round before, so the count of one balloon covers this print
        // alone.
        presenter.Shown.clear();
        Print(*form);
        const QList<TBalloonRequest> balloons = BalloonRequests();
        ASSERT_EQ(balloons.size(), 1);
        EXPECT_EQ(balloons[0].Control, form->findChild<QWidget *>(QLatin1String(c.Control)));
        EXPECT_EQ(balloons[0].Text, QStringLiteral("لطفا %1 را مشخص نمایید").arg(QString::fromUtf8(c.Word)));
    }
    // An amount of 0 counts as missing.
    Fill(*form, Voucher());
    form->Price_EDT->setText(QStringLiteral("0"));
    presenter.Shown.clear();
    Print(*form);
    ASSERT_EQ(BalloonRequests().size(), 1);
    EXPECT_EQ(BalloonRequests()[0].Control, form->Price_EDT);

    // An invalid date stops before anything later and takes the focus.
    const struct
    {
        TSmartDateEdit_NRL *Edit;
        // Emptied as bait: if the check went on past the bad date, this editor would get a
        // balloon.
        const char *Cleared;
    } dates[] = {{form->Date_EDT, "BankName_EDT"}, {form->ChequeDate_EDT, "Serial_EDT"}};
    for (const auto &d : dates) {
        Fill(*form, Voucher());
        // Month 13 and day 40 do not exist, so the editor holds text that is no date.
        d.Edit->SetText(QStringLiteral("1402/13/40"));
        form->findChild<QLineEdit *>(QLatin1String(d.Cleared))->clear();
        form->Account_EDT->setFocus();
        presenter.Shown.clear();
        Print(*form);
        EXPECT_TRUE(BalloonRequests().isEmpty()) << d.Cleared;
        EXPECT_EQ(QApplication::focusWidget(), d.Edit);
    }
    // Not one of the refused prints may have reached the preview.
    EXPECT_EQ(previews, 0);
    form->reject();
}

// Follows the number through printing, a preview closed without printing, closing the form and
// reopening it, with and without the question.
TEST_F(ReceiptVoucher, TheNumberGoesUpOnlyForAPrintedVoucher)
{
    SettingOption.MessageOption.Include(0);
    {
        auto form = Open(QStringLiteral("0"));
        Fill(*form, Voucher());
        QStringList printedNumbers;
        // The number goes up after each print: the first page shows 41, the second 42, and 43 is
        // left waiting.
        for (int i = 0; i < 2; ++i) {
            Print(*form);
            // Whole words are compared, so digits inside the account or the amount do not count as
            // a number.
            for (const ReportTest::PdfWord &w : ReportTest::PdfWords(pdf))
                if (w.text == QStringLiteral("41") || w.text == QStringLiteral("42"))
                    printedNumbers << w.text;
        }
        EXPECT_EQ(printedNumbers, (QStringList{"41", "42"}));
        EXPECT_EQ(form->No_EDT->text(), QStringLiteral("43"));
        EXPECT_TRUE(Boxes().isEmpty()) << "option (6,0) raises without asking";

        // A preview closed without printing uses up no number.
        printPreview = false;
        Print(*form);
        // The third preview did open, so the unchanged number comes from not printing and not from
        // a failed check.
        EXPECT_EQ(previews, 3);
        EXPECT_EQ(form->No_EDT->text(), QStringLiteral("43"));
        Close(*form);
    }
    EXPECT_EQ(Ini(QStringLiteral("ReceiptPayNo")), QStringLiteral("43"));
    // The two kinds count separately: printing payments leaves the receipt number unwritten.
    EXPECT_EQ(Ini(QStringLiteral("ReceiptReciveNo")), QStringLiteral("-"));
    EXPECT_EQ(Ini(QStringLiteral("ReceiptCopiesCount")), QStringLiteral("1"));

    // Without the option the user is asked; No prints and keeps the number.
    SettingOption.MessageOption.Exclude(0);
    printPreview = true;
    auto form = Open(QStringLiteral("0"));
    EXPECT_EQ(form->No_EDT->text(), QStringLiteral("43"));
    Fill(*form, Voucher());
    // Fill has just put 41 back, so the stored number is entered again.
    form->No_EDT->setText(QStringLiteral("43"));
    presenter.Answer(mrNo);
    Print(*form);
    // No refuses the raise, not the print: the voucher is printed again under 43.
    EXPECT_EQ(previews, 4);
    EXPECT_EQ(form->No_EDT->text(), QStringLiteral("43"));
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_TRUE(presenter.Shown[0].Request.Content.contains(kPaymentTitle));
    // Yes to the same question raises 43 to 44, and closing stores it.
    presenter.Answer(mrYes);
    Print(*form);
    EXPECT_EQ(form->No_EDT->text(), QStringLiteral("44"));
    Close(*form);
    EXPECT_EQ(Ini(QStringLiteral("ReceiptPayNo")), QStringLiteral("44"));
}

// The number of copies travels as a "CopiesCount=" line among the print lines, so a purpose with
// the same wording must not be taken for it. With 500 in the purpose and 3 in the editor, three
// pages come out.
TEST_F(ReceiptVoucher, ThreeCopiesPrintThreePagesWhateverThePurposeSays)
{
    SettingOption.MessageOption.Include(0);
    for (const QString &purpose : {QStringLiteral("خرید کتاب"), QStringLiteral("CopiesCount=500")}) {
        SCOPED_TRACE(purpose.toStdString());
        auto form = Open(QStringLiteral("0"));
        Voucher v;
        v.Copies = QStringLiteral("3");
        v.Description = purpose;
        Fill(*form, v);
        EXPECT_EQ(form->PrintLines().last(), QStringLiteral("CopiesCount=3"));
        Print(*form);
        EXPECT_EQ(ReportTest::PdfPageCount(pdf), 3);
        // The purpose must still appear on the page as ordinary text.
        if (purpose.startsWith(QLatin1String("Copies")))
            EXPECT_TRUE(ReportTest::PdfText(pdf).contains(purpose));
        Close(*form);
        EXPECT_EQ(Ini(QStringLiteral("ReceiptCopiesCount")), QStringLiteral("3"));
    }
}

// Compares the positions of the printed words with the boxes in the shipped template, so text that
// is missing, misplaced or too long for its box is noticed.
TEST_F(ReceiptVoucher, BothVouchersPrintEveryLineAtTheTemplatesPlaces)
{
    SettingOption.MessageOption.Include(0);
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        auto form = Open(QString::number(kind));
        Voucher v;
        Fill(*form, v);
        // Toman is on so that the longer form of the amount in words has to fit its box too.
        form->ISToman_CHK->setChecked(true);
        Print(*form);
        ASSERT_TRUE(QFileInfo::exists(pdf));
        EXPECT_EQ(ReportTest::PdfPageCount(pdf), 1);
        const QString title = kind ? kReceiptTitle : kPaymentTitle;

        // The shipped template serves as the reference: the form writes its working copy from it
        // at the first print.
        QFile file(QStringLiteral(":/report/") + form->TemplateName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto report = ReportTemplate::load(file);
        ASSERT_TRUE(report);
        const ReportPage &page = report->pages.at(0);
        // The objects checked here are looked up in the first band of the first page only.
        const ReportBand &band = page.bands.at(0);
        // The object's box on the page, in millimetres, widened by 1 mm on every side.
        auto box = [&](const QString &Name) {
            // Object positions do not include the page margins, so the margins are added to get
            // places on the paper.
            for (const ReportObject &o : band.objects)
                if (o.name == Name)
                    return QRectF(page.margins.left() + o.left, page.margins.top() + o.top, o.width, o.height).adjusted(-1, -1, 1, 1);
            // The empty box returned after this holds no word, so the caller reports the object as
            // well.
            ADD_FAILURE() << "no object " << Name.toStdString();
            return QRectF();
        };
        const std::vector<ReportTest::PdfWord> words = ReportTest::PdfWords(pdf);
        // Every word printed in the object's box lies inside it, and there is at least one.
        auto printedIn = [&](const QString &Name, const QString &Expected) {
            const QRectF r = box(Name);
            int inside = 0;
            // An empty Expected asks only that something is printed in the box.
            bool expectedFound = Expected.isEmpty();
            for (const ReportTest::PdfWord &w : words) {
                // The centre decides whether a word belongs to the box. The whole word must then
                // fit, so one that starts inside and runs over the edge fails instead of being
                // skipped.
                const QPointF centre((w.left + w.right) / 2, (w.top + w.bottom) / 2);
                if (!r.contains(centre))
                    continue;
                ++inside;
                EXPECT_TRUE(r.contains(QRectF(QPointF(w.left, w.top), QPointF(w.right, w.bottom))))
                    << Name.toStdString() << ": " << w.text.toStdString();
                expectedFound = expectedFound || w.text == Expected;
            }
            EXPECT_GT(inside, 0) << Name.toStdString();
            EXPECT_TRUE(expectedFound) << Name.toStdString() << " lacks " << Expected.toStdString();
        };
        printedIn(QStringLiteral("Title"), QString());
        // Values printed as one word are compared exactly; for names and phrases of several words
        // only their presence in the box is checked here, and the page text is searched for them
        // below.
        printedIn(QStringLiteral("NoValue"), v.No);
        printedIn(QStringLiteral("DateValue"), v.Date);
        printedIn(QStringLiteral("BankValue"), QString());
        printedIn(QStringLiteral("AccountValue"), v.Account);
        printedIn(QStringLiteral("SerialValue"), v.Serial);
        printedIn(QStringLiteral("ChequeDateValue"), v.ChequeDate);
        // The unit is printed as a word of its own, so just the figures are compared.
        printedIn(QStringLiteral("AmountValue"), QStringLiteral("1,234,560"));
        printedIn(QStringLiteral("WordsValue"), QString());
        printedIn(QStringLiteral("ToNameValue"), QString());
        printedIn(QStringLiteral("PayerValue"), QString());
        printedIn(QStringLiteral("ReciverValue"), QString());
        printedIn(QStringLiteral("DescriptionValue"), QString());
        printedIn(QStringLiteral("PayerSignCaption"), QString());
        printedIn(QStringLiteral("ReciverSignCaption"), QString());

        // The Persian texts read in logical order.
        const QString text = ReportTest::PdfText(pdf);
        // Only the first three words of the Toman amount are looked for, so a line break further
        // on does not matter.
        for (const QString &expected : {title, v.Bank, v.Branch, v.ToName, v.Payer, v.Reciver,
                                        v.Description, QStringLiteral("معادل"), NumberToWords(QStringLiteral("123456")).section(QLatin1Char(' '), 0, 2)})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        Close(*form);
    }
}

// Follows the user's copy of the template through its life: absent, written by the first print,
// edited, moved aside by the reset and written anew.
TEST_F(ReceiptVoucher, TheDefaultTemplateItemAppearsOnceTheUsersCopyExists)
{
    SettingOption.MessageOption.Include(0);
    auto form = Open(QStringLiteral("0"));
    Fill(*form, Voucher());
    const QString path = GetReportFileName(QStringLiteral("Reciept_Payment_FR"));
    auto itemShown = [&] {
        // Sends the menu's signal directly, so the form updates the item without a menu opening
        // and blocking the test.
        emit form->PopupMenu1->aboutToShow();
        return form->DefaultTemplete_PMI->isVisible();
    };
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(itemShown());
    Print(*form);
    ASSERT_TRUE(QFileInfo::exists(path)) << "the first print writes the shipped template";
    EXPECT_TRUE(itemShown());

    // Edited by the user, then reset: the edited copy moves aside.
    {
        QFile edited(path);
        // The added comment makes the copy differ from the shipped template, so the backup can be
        // recognised by its bytes.
        ASSERT_TRUE(edited.open(QIODevice::Append));
        edited.write("<!-- edited -->\n");
    }
    // Read before the reset, because the file is gone from this path afterwards.
    const QByteArray editedBytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    presenter.Answer(mrNo);
    form->DefaultTemplete_PMI->trigger();
    EXPECT_TRUE(QFileInfo::exists(path)) << "No keeps the copy";
    presenter.Answer(mrYes);
    form->DefaultTemplete_PMI->trigger();
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString backup = GetPrintsFolder() + QStringLiteral("Reciept_Payment_FR_1.fr3");
    ASSERT_TRUE(QFileInfo::exists(backup));
    QFile saved(backup);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The backup must hold the user's edits, so a reset loses no work.
    EXPECT_EQ(saved.readAll(), editedBytes);
    EXPECT_FALSE(itemShown());

    // Printing after the reset must bring back the shipped template, without the edit.
    Print(*form);
    QFile shipped(QStringLiteral(":/report/Reciept_Payment_FR"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shipped.readAll());

    // Ctrl+F8 opens the designer on the user's copy, after the same checks.
    form->Serial_EDT->clear();
    Key(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(designed.isEmpty());
    form->Serial_EDT->setText(QStringLiteral("1"));
    Key(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(designed, QStringList{path});
    form->reject();
}

// The name is saved with the button beside the editor and must then turn up in both kinds of
// voucher.
TEST_F(ReceiptVoucher, SavingThePayerKeepsItForTheNextVoucher)
{
    {
        auto form = Open(QStringLiteral("0"));
        form->Payer_EDT->clear();
        form->Payer_EDT->setFocus();
        // Typed key by key, as a user would enter it, after the editor was emptied.
        QTest::keyClicks(form->Payer_EDT, QStringLiteral("Nirel Co"));
        QTest::mouseClick(form->SavePayerName_BTN, Qt::LeftButton);
        ASSERT_FALSE(presenter.Shown.isEmpty());
        EXPECT_EQ(presenter.Shown.last().Notice, QStringLiteral("اطلاعات ذخیره شد."));
        Close(*form);
    }
    // The name is stored in Value3, with 1 in Value1 beside it.
    EXPECT_EQ(SettingRow(1, 0), QStringLiteral("1|Nirel Co"));
    auto payment = Open(QStringLiteral("0"));
    EXPECT_EQ(payment->Payer_EDT->text(), QStringLiteral("Nirel Co"));
    payment->reject();
    // The saved name is the user's own, so in a receipt it fills the receiver.
    auto receipt = Open(QStringLiteral("1"));
    EXPECT_EQ(receipt->Reciver_EDT->text(), QStringLiteral("Nirel Co"));
    receipt->reject();
}

// The picker hook answers in place of the account list, and the focus must move to the next editor
// that can be filled in.
TEST_F(ReceiptVoucher, TheBankButtonFillsTheAccountAndMovesOn)
{
    // The picker below returns whatever this holds at the time, so emptying it later acts out a
    // choice that was cancelled.
    std::optional<TReceiptBankAccount> answer = TReceiptBankAccount{QStringLiteral("ملت (جاری)"), QStringLiteral("Vanak"),
                                                                    QStringLiteral("0101-22")};
    int asked = 0;
    ReceiptAccountPicker() = [&] {
        ++asked;
        return answer;
    };
    auto form = Open(QStringLiteral("0"));
    QTest::mouseClick(form->BankName_EDT->SideButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form->BankName_EDT->text(), QStringLiteral("ملت (جاری)"));
    EXPECT_EQ(form->BranchName_EDT->text(), QStringLiteral("Vanak"));
    EXPECT_EQ(form->Account_EDT->text(), QStringLiteral("0101-22"));
    // The bank, branch and account are filled by now, so the cheque date comes next.
    EXPECT_EQ(QApplication::focusWidget(), form->ChequeDate_EDT);

    QTest::mouseClick(form->WithoutDate_CHK, Qt::LeftButton);
    EXPECT_FALSE(form->ChequeDate_EDT->isEnabled());
    QTest::mouseClick(form->BankName_EDT->SideButton(), Qt::LeftButton);
    // The cheque date is locked now, so the focus passes over it to the serial.
    EXPECT_EQ(QApplication::focusWidget(), form->Serial_EDT);

    // Nothing chosen changes nothing.
    answer.reset();
    // The focus was left on the serial by the round before; it is moved away so that the last
    // check can tell whether the button moved it there again.
    form->BranchName_EDT->setFocus();
    QTest::mouseClick(form->BankName_EDT->SideButton(), Qt::LeftButton);
    // The picker was asked a third time, so the unchanged editors are due to its empty answer.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(form->BankName_EDT->text(), QStringLiteral("ملت (جاری)"));
    EXPECT_EQ(form->BranchName_EDT->text(), QStringLiteral("Vanak"));
    EXPECT_EQ(form->Account_EDT->text(), QStringLiteral("0101-22"));
    EXPECT_NE(QApplication::focusWidget(), form->Serial_EDT);
    form->reject();
}

// Covers two ways an editor gets filled: the purpose from the description list, and the receiver
// from the payee.
TEST_F(ReceiptVoucher, ThePurposeButtonPicksADescriptionAndThePayeeFillsTheReceiver)
{
    // Descriptions refer to their group, so they are deleted before the groups, and the new group
    // goes in before its description.
    dm->ADOConnection.Exec(QStringLiteral("DELETE FROM Descriptions"));
    dm->ADOConnection.Exec(QStringLiteral("DELETE FROM Description_Groups"));
    dm->ADOConnection.Exec(QStringLiteral("INSERT INTO Description_Groups (ID, Name) VALUES (1, 'G')"));
    dm->ADOConnection.Exec(QStringLiteral("INSERT INTO Descriptions (ID, Name, Group_ID) VALUES (7, ?, 1)"), {QStringLiteral("بابت اجاره")});
    auto form = Open(QStringLiteral("0"));
    // Has to be set up before the click, because the click does not return until the modal list is
    // closed.
    ModalStep pick([](QWidget &Modal) {
        auto *list = qobject_cast<TDescription_List_FRM *>(&Modal);
        // A different dialog is hidden, so the test fails on its checks instead of waiting for
        // ever.
        if (!list)
            return Modal.hide();
        // Row 0 is the only description left in the table.
        list->Description_GRD->DataModel()->SetCurrentRow(0);
        list->Select_BTNClick();
    });
    QTest::mouseClick(form->Description_EDT->SideButton(), Qt::LeftButton);
    EXPECT_TRUE(pick.Ran());
    EXPECT_EQ(form->Description_EDT->text(), QStringLiteral("بابت اجاره"));
    // Asks the form for its own focus widget, which does not depend on the form being the active
    // window after the dialog.
    ASSERT_NE(form->focusWidget(), nullptr);
    EXPECT_NE(form->focusWidget(), form->Description_EDT) << "the focus moves on";
    // Makes the form active again, since the steps below depend on real focus changes.
    Activate(*form);

    // Leaving the payee copies it to an empty receiver, never over one.
    form->ToName_EDT->setFocus();
    QTest::keyClicks(form->ToName_EDT, QStringLiteral("Ali"));
    form->Serial_EDT->setFocus();
    EXPECT_EQ(form->Reciver_EDT->text(), QStringLiteral("Ali"));
    form->ToName_EDT->setFocus();
    // The payee changes, but the receiver is no longer empty and must keep "Ali".
    QTest::keyClicks(form->ToName_EDT, QStringLiteral("son"));
    form->Serial_EDT->setFocus();
    EXPECT_EQ(form->Reciver_EDT->text(), QStringLiteral("Ali"));
    form->reject();
}

// Uses the cheque form's own packing function, so the order of items it writes is checked against
// the order the voucher form reads.
TEST_F(ReceiptVoucher, AChequeHandedOverByTheChequeFormFillsThePaymentVoucher)
{
    TReceiptHandOver cheque;
    cheque.Date = QStringLiteral("1402/06/01");
    cheque.WithoutDate = true;
    cheque.Amount = QStringLiteral("2500000");
    // The semicolons here and in the payee show that packing and reading keep each value in one
    // piece.
    cheque.BankName = QStringLiteral("ملت; مرکزی");
    cheque.Payee = QStringLiteral("علی; رضایی");
    cheque.Serial = QStringLiteral("55");
    auto form = Open(QVariant(ReceiptPrintItems(cheque)));
    EXPECT_EQ(form->ReceiptPrint_OpenMode, rpoPayment);
    // The date is carried over even though the without-date flag locks its editor.
    EXPECT_EQ(form->ChequeDate_EDT->Text(), cheque.Date);
    EXPECT_TRUE(form->WithoutDate_CHK->isChecked());
    EXPECT_FALSE(form->ChequeDate_EDT->isEnabled());
    EXPECT_EQ(form->Price_EDT->text(), QStringLiteral("2,500,000"));
    EXPECT_EQ(form->BankName_EDT->text(), cheque.BankName);
    EXPECT_TRUE(form->BranchName_EDT->text().isEmpty()) << "a blank item is an empty editor";
    EXPECT_EQ(form->ToName_EDT->text(), cheque.Payee);
    EXPECT_EQ(form->Serial_EDT->text(), cheque.Serial);
    form->reject();
}

// The cheque form hands over what its tab holds: whole Rials from the Persian tab, and
// amounts with a fraction from the English and Arabic tabs. The voucher prints whole
// Rials in figures and words, so a fraction is refused with a word on the amount, never
// dropped from the printed figures.
TEST_F(ReceiptVoucher, AFractionHandedOverIsRefusedNotDropped)
{
    struct Case
    {
        const char *tab;
        QString Amount;
        // The text expected in the amount editor; it stays empty when the amount is refused.
        QString Shown;
        bool Refused;
    };
    // What matters is the value of the fraction, not its presence: 1234560.0000 is whole and
    // accepted, 1234560.5 is refused.
    const Case cases[] = {
        {"Persian", QStringLiteral("1234560"), QStringLiteral("1,234,560"), false},
        {"English", QStringLiteral("1250.5"), QString(), true},
        {"Arabic", QStringLiteral("1234560.5"), QString(), true},
        {"Arabic, whole", QStringLiteral("1234560.0000"), QStringLiteral("1,234,560"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        // Cleared before the form opens, because the word about a fraction is given while the
        // items are being read.
        presenter.Shown.clear();
        TReceiptHandOver cheque;
        cheque.Date = QStringLiteral("1402/06/01");
        cheque.Amount = c.Amount;
        cheque.Payee = QStringLiteral("علی");
        auto form = Open(QVariant(ReceiptPrintItems(cheque)));
        EXPECT_EQ(form->Price_EDT->text(), c.Shown);
        // Looks for this one text among the messages, so other messages shown on opening do not
        // disturb the result.
        const bool said = std::any_of(presenter.Shown.begin(), presenter.Shown.end(), [](const TShownMessage &m) {
            return m.Balloon.Text == VoucherFractionText();
        });
        EXPECT_EQ(said, c.Refused);
        form->reject();
    }
}
