/*
 * Runs a cash form with two tabs, a payment order on page 0 and a receipt on page 1, each with its
 * own editors and running number. The index of the current tab decides which editors are checked,
 * which number is printed and which template is used. FormShow fills the editors from the INI
 * configuration and then lets a passed parameter override them, and FormClose writes the numbers
 * and the copies count back. For printing, the current page is gathered into one TCashOrderValues,
 * which CashOrderLines turns into an ordered list of texts.
 */
#include "forms/PaymentOrder_Cash_Print_UNT.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Utility/AmountWords.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/SmartDate_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

// The constructor does not set this pointer, so creating a form leaves it null until the creator
// assigns it.
TPaymentOrder_Cash_Print_FRM *PaymentOrder_Cash_Print_FRM = nullptr;

namespace {
// The two numbers have separate keys, so printing orders does not use up receipt numbers. The
// copies count has one key because both pages share its editor.
const QString kPayOrderNo = QStringLiteral("PayOrderCashNo");
const QString kReceiptNo = QStringLiteral("ReceiptCashNo");
const QString kCopies = QStringLiteral("PayOrderCashCopiesCount");
}  // namespace

QStringList CashOrderLines(const TCashOrderValues &V)
{
    // The amount goes out twice: PriceText as the user sees it, with the rial suffix, and Price
    // spelled out in words. Both have to come from the same editor or the two lines would
    // contradict each other.
    return {V.Date, V.For, V.PriceText + kRialSuffix, OrderAmountWords(V.Price), V.Description, V.Name, V.No,
            CopiesLine(V.Copies)};
}

TPaymentOrder_Cash_Print_FRM::TPaymentOrder_Cash_Print_FRM()
    : TBankPrint_FRM(QStringLiteral("PaymentOrder_Cash_Print_FRM"), QStringLiteral("چاپ رسید نقدی"),
                     QStringLiteral("PaymentOrder_Cash_Print"))
{
    // Has to run before the loop below, which passes on editor pointers that are null until the
    // pages are built.
    BuildPages();
    BuildFooterButtons();
    for (QWidget *edit : {static_cast<QWidget *>(For_EDT), static_cast<QWidget *>(Description_EDT),
                          static_cast<QWidget *>(For1_EDT), static_cast<QWidget *>(Description1_EDT)})
        SetAutoComplete(edit);
    resize(560, 420);
}

void TPaymentOrder_Cash_Print_FRM::BuildPages()
{
    auto *content = new QVBoxLayout(Content_PNL);
    content->setContentsMargins(8, 8, 8, 8);
    pgc1 = new QTabWidget(Content_PNL);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    content->addWidget(pgc1, 1);
    // Adds one tab and returns its sheet and grid. The order of the calls fixes the tab indexes:
    // the payment page comes first and gets 0, the receipt gets 1, and the rest of the class
    // compares against those values.
    auto page = [this](const char *name, const QString &caption) {
        auto *sheet = new QWidget(pgc1);
        sheet->setObjectName(QLatin1String(name));
        auto *grid = new QGridLayout(sheet);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setColumnStretch(3, 1);
        pgc1->addTab(sheet, caption);
        return std::pair{sheet, grid};
    };
    auto pick = [this](TSmartButtonEdit_NRL *edit) { PickDescription(edit); };

    auto [payment, g0] = page("Payment_TSH", QStringLiteral("دستور و رسید پرداخت"));
    Payment_TSH = payment;
    Date_EDT = AddDateEdit(g0, 0, QStringLiteral("تاریخ صدور :"), "Date_EDT");
    // The number shares the date's row, at its left.
    No_EDT = AddNumberEdit(g0, 0, QStringLiteral("شماره :"), "No_EDT", 0, 999999, 2);
    For_EDT = AddButtonEdit(g0, 1, QStringLiteral("طبق :"), "For_EDT", pick);
    Price_EDT = AddAmountEdit(g0, 2, QStringLiteral("مبلغ  :"), "Price_EDT");
    Description_EDT = AddButtonEdit(g0, 3, QStringLiteral("بابت :"), "Description_EDT", pick);
    // The payee gets no pick handler, and FormShow also hides its button. Payer1_EDT on the
    // receipt page is treated the same way.
    ToName_EDT = AddButtonEdit(g0, 4, QStringLiteral("در وجه :"), "ToName_EDT", {});
    g0->setRowStretch(5, 1);

    auto [receipt, g1] = page("Receipt_TSH", QStringLiteral("رسید دریافت"));
    Receipt_TSH = receipt;
    Date1_EDT = AddDateEdit(g1, 0, QStringLiteral("تاریخ صدور :"), "Date1_EDT");
    No1_EDT = AddNumberEdit(g1, 0, QStringLiteral("شماره :"), "No1_EDT", 0, 999999, 2);
    Price1_EDT = AddAmountEdit(g1, 1, QStringLiteral("مبلغ  :"), "Price1_EDT");
    For1_EDT = AddButtonEdit(g1, 2, QStringLiteral("بابت :"), "For1_EDT", pick);
    Payer1_EDT = AddButtonEdit(g1, 3, QStringLiteral("پرداخت کننده :"), "Payer1_EDT", {});
    Description1_EDT = AddButtonEdit(g1, 4, QStringLiteral("توضیحات :"), "Description1_EDT", pick);
    g1->setRowStretch(5, 1);

    // This row is added to the outer layout, below the tabs, so one copies count applies to
    // whichever page is current.
    auto *copiesRow = new QGridLayout;
    content->addLayout(copiesRow);
    CopiesCount_EDT = AddCopiesEdit(copiesRow, 0);
    copiesRow->setColumnStretch(2, 1);

}

QString TPaymentOrder_Cash_Print_FRM::CurrentTemplate() const
{
    // Any index other than 1 selects the payment order, which matches the tests in ValidateData,
    // PrintDocument and GetPrintListDescription.
    return pgc1->currentIndex() == 1 ? QStringLiteral("Receipt_Cash_FR") : QStringLiteral("PaymentOrder_Cash_FR");
}

void TPaymentOrder_Cash_Print_FRM::FormShow()
{
    TBankPrint_FRM::FormShow();
    // Returns to the payment page, so a form shown again does not stay on the receipt from last
    // time. ApplyParameter may still switch the page.
    pgc1->setCurrentIndex(0);
    const TSmartINI configuration(ConfigurationFile());
    No_EDT->SetValue(configuration.ReadInteger(kGeneralSection, kPayOrderNo, 1));
    No1_EDT->SetValue(configuration.ReadInteger(kGeneralSection, kReceiptNo, 1));
    const QString today = GetTodayPersianDate(QStringLiteral("/"));
    Date_EDT->SetText(today);
    Date1_EDT->SetText(today);
    Price_EDT->Clear();
    Price1_EDT->Clear();
    for (QLineEdit *edit : {static_cast<QLineEdit *>(For_EDT), static_cast<QLineEdit *>(Description_EDT),
                            static_cast<QLineEdit *>(ToName_EDT), static_cast<QLineEdit *>(For1_EDT),
                            static_cast<QLineEdit *>(Payer1_EDT), static_cast<QLineEdit *>(Description1_EDT)})
        edit->clear();
    ToName_EDT->SetShowButton(false);
    Payer1_EDT->SetShowButton(false);
    // Has to come after the defaults and the clearing above, which would otherwise wipe the passed
    // values, and before the focus is set, because it may change the current page.
    ApplyParameter();
    CopiesCount_EDT->SetValue(configuration.ReadInteger(kGeneralSection, kCopies, 1));
    (pgc1->currentIndex() == 1 ? Date1_EDT : Date_EDT)->setFocus();
}

void TPaymentOrder_Cash_Print_FRM::ApplyParameter()
{
    // Item 0 is the page, 1 the date, 2 the amount, 3 the person and 4 the purpose. With 1 as item
    // 0, "5000" as item 2 and a name as item 3, the receipt opens with 5000 in Price1_EDT and the
    // name in Payer1_EDT.
    TCustomParam &param = CustomParameter();
    if (!param.HasElement(0))
        return;
    // A page number other than 0 or 1 discards the whole parameter, leaving the defaults from
    // FormShow.
    const int page = param.GetData(0).AsInteger();
    if (page != 0 && page != 1)
        return;
    pgc1->setCurrentIndex(page);
    auto item = [&param](int i) { return param.HasElement(i) ? param.GetData(i).AsString() : QString(); };
    if (page == 0) {
        // The date is replaced only when it was passed, so today's date stays otherwise. Items 3
        // and 4 need no such test: FormShow has just emptied their editors, and a missing item
        // gives an empty text.
        if (param.HasElement(1))
            Date_EDT->SetText(item(1));
        if (param.HasElement(2))
            Price_EDT->setText(item(2));
        ToName_EDT->setText(item(3));
        Description_EDT->setText(item(4));
    } else {
        if (param.HasElement(1))
            Date1_EDT->SetText(item(1));
        if (param.HasElement(2))
            Price1_EDT->setText(item(2));
        Payer1_EDT->setText(item(3));
        // Item 4 goes to For1_EDT here but to Description_EDT on page 0, because those are the
        // editors that carry the same caption on their pages.
        For1_EDT->setText(item(4));
    }
}

void TPaymentOrder_Cash_Print_FRM::FormClose()
{
    TSmartINI configuration(ConfigurationFile());
    // Both numbers are saved whichever page was used, and they are taken from the editors, so a
    // number typed by hand becomes the starting number next time.
    configuration.WriteInteger(kGeneralSection, kCopies, EditInteger(CopiesCount_EDT));
    configuration.WriteInteger(kGeneralSection, kPayOrderNo, EditInteger(No_EDT));
    configuration.WriteInteger(kGeneralSection, kReceiptNo, EditInteger(No1_EDT));
}

bool TPaymentOrder_Cash_Print_FRM::ValidateData()
{
    // The checks follow the editors from top to bottom and stop at the first failure. The
    // receipt's description is not checked and may stay empty.
    if (pgc1->currentIndex() == 1)
        return CheckDate(Date1_EDT) && CheckAmount(Price1_EDT, QStringLiteral("مبلغ")) &&
               CheckText(For1_EDT, QStringLiteral("بابت")) && CheckText(Payer1_EDT, QStringLiteral("پرداخت کننده"));
    return CheckDate(Date_EDT) && CheckText(For_EDT, QStringLiteral("طبق")) && CheckAmount(Price_EDT, QStringLiteral("مبلغ")) &&
           CheckText(Description_EDT, QStringLiteral("بابت")) && CheckText(ToName_EDT, QStringLiteral("در وجه"));
}

void TPaymentOrder_Cash_Print_FRM::PrintDocument()
{
    if (pgc1->currentIndex() == 1)
        PrintNumbered(No1_EDT, QStringLiteral("رسید دریافت نقدی"));
    else
        PrintNumbered(No_EDT, QStringLiteral("دستور و رسيد پرداخت نقدي"));
}

QStringList TPaymentOrder_Cash_Print_FRM::GetPrintListDescription()
{
    TCashOrderValues v;
    v.Copies = QString::number(EditInteger(CopiesCount_EDT));
    if (pgc1->currentIndex() == 1) {
        // The right-hand side is built before the assignment, so v.Copies, set above, is carried
        // over into the new value. Name holds the payer here and the payee in the other branch.
        v = {Date1_EDT->Text(), For1_EDT->text(), Price1_EDT->text(), EditAmount(Price1_EDT),
             Description1_EDT->text(), Payer1_EDT->text(), No1_EDT->text(), v.Copies};
    } else {
        v = {Date_EDT->Text(), For_EDT->text(), Price_EDT->text(), EditAmount(Price_EDT),
             Description_EDT->text(), ToName_EDT->text(), No_EDT->text(), v.Copies};
    }
    return CashOrderLines(v);
}
