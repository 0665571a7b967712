/*
 * Runs a one-page cheque payment order that can be printed or used to fill in the cheque form.
 * Values gathers the editors into one struct, and both outputs start from it:
 * PaymentOrderChequeLines for the printed order and PaymentOrderChequeItems for the cheque form.
 * FormShow starts with empty editors, today's date and the stored number and copies count, and
 * FormClose stores those two again. Both the cheque button and the printed order rely on the
 * checks in ValidateData.
 */
#include "forms/PaymentOrder_Tarkeen_UNT.h"

#include "cheque/Tarkeen_UNT.h"

#include <QGridLayout>

#include "Utility/AutoCompletion_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Message_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/EditRules.h"
#include "controls/Sharing_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "forms/BaseDataForms.h"

TPaymentOrder_Tarkeen_FRM *PaymentOrder_Tarkeen_FRM = nullptr;

namespace {
// These keys differ from those of the cash form, so cheque orders keep their own running number
// and copies count.
const QString kNo = QStringLiteral("PayOrderChequeNo");
const QString kCopies = QStringLiteral("PayOrderChequeCopiesCount");

QString orBlank(const QString &Text)
{
    return Text.isEmpty() ? QStringLiteral(" ") : Text;
}
}  // namespace

QStringList PaymentOrderChequeLines(const TPaymentOrderChequeValues &V)
{
    // The account comes before the bank and branch here, whereas PaymentOrderChequeItems puts it
    // after them, so a position in one list does not hold for the other.
    return {V.Date,        V.For,      V.PriceText + kRialSuffix, OrderAmountWords(V.Price), V.Description, V.Account,
            V.BankName,    V.BranchName, V.ToName,                V.No,                       CopiesLine(V.Copies)};
}

QStringList PaymentOrderChequeItems(const TPaymentOrderChequeValues &V)
{
    // A shown amount of "1,250,000" becomes "1250000". Trimming comes last, so an amount of
    // nothing but blanks ends up empty and orBlank then turns it into a single space.
    const QString amount = NormalizeDigits(StripThousandSeparators(V.PriceText)).trimmed();
    // Counted from 0, the amount is item 3, the payee items 4 and 5, the bank 6, the branch 7, the
    // account 8 and the description 9. An empty field still takes its place as " ", so the later
    // items keep their positions.
    return {QStringLiteral("0"),  QStringLiteral("0"),     QStringLiteral(" "),     orBlank(amount), orBlank(V.ToName),
            orBlank(V.ToName),    orBlank(V.BankName),     orBlank(V.BranchName),   orBlank(V.Account),
            orBlank(V.Description)};
}

TChequeFormOpener &PaymentOrderChequeForm()
{
    // Set up on the first call and shared by all later ones. Because a reference is returned,
    // assigning to it changes or empties what the cheque button opens.
    static TChequeFormOpener opener = OpenChequeForm;
    return opener;
}

void MsgPaymentOrderChequeFormUnavailable()
{
    ShowMessageOK(QStringLiteral("چاپ چک"), QStringLiteral("فرم چاپ چک در این نگارش برنامه وجود ندارد."), mkError);
}

TPaymentOrder_Tarkeen_FRM::TPaymentOrder_Tarkeen_FRM()
    : TBankPrint_FRM(QStringLiteral("PaymentOrder_Tarkeen_FRM"), QStringLiteral("چاپ دستور پرداخت چک"),
                     QStringLiteral("PaymentOrder_Tarkeen"))
{
    BuildEditors();
    // The callback creates Tarkeen_BTN while the footer is being built. ConnectClicks below reads
    // that pointer, so it has to stay after this call.
    BuildFooterButtons([this] {
        Tarkeen_BTN = AddFooterButton(this, btCustom, QStringLiteral("Tarkeen_BTN"));
        Tarkeen_BTN->SetTextCaption(QStringLiteral("چاپ چک"));
        Tarkeen_BTN->SetShortCut(Qt::Key_F3);
    });
    ConnectClicks<TPaymentOrder_Tarkeen_FRM>(this, {{Tarkeen_BTN, &TPaymentOrder_Tarkeen_FRM::Tarkeen_BTNClick}});
    for (QWidget *edit : {static_cast<QWidget *>(For_EDT), static_cast<QWidget *>(Description_EDT)})
        SetAutoComplete(edit);
    resize(580, 470);
}

void TPaymentOrder_Tarkeen_FRM::BuildEditors()
{
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setColumnStretch(3, 1);
    auto pick = [this](TSmartButtonEdit_NRL *edit) { PickDescription(edit); };
    Date_EDT = AddDateEdit(grid, 0, QStringLiteral("تاریخ صدور :"), "Date_EDT");
    No_EDT = AddNumberEdit(grid, 0, QStringLiteral("شماره :"), "No_EDT", 1, 999999, 2);
    For_EDT = AddButtonEdit(grid, 1, QStringLiteral("طبق :"), "For_EDT", pick);
    Price_EDT = AddAmountEdit(grid, 2, QStringLiteral("مبلغ چک :"), "Price_EDT");
    Description_EDT = AddButtonEdit(grid, 3, QStringLiteral("بابت :"), "Description_EDT", pick);
    // The branch and account editors are still null at this point, as they are created in the next
    // two statements. The lambda captures only this and reads both members when it runs, by which
    // time they are set.
    BankName_EDT = AddButtonEdit(grid, 4, QStringLiteral("نام بانک :"), "BankName_EDT",
                                 [this](TSmartButtonEdit_NRL *edit) { PickAccount(edit, BranchName_EDT, Account_EDT); });
    BranchName_EDT = AddTextEdit(grid, 5, QStringLiteral("نام شعبه :"), "BranchName_EDT");
    Account_EDT = AddTextEdit(grid, 6, QStringLiteral("شماره حساب :"), "Account_EDT");
    ToName_EDT = AddButtonEdit(grid, 7, QStringLiteral("در وجه :"), "ToName_EDT", {});
    CopiesCount_EDT = AddCopiesEdit(grid, 8);
    grid->setRowStretch(9, 1);
}

QString TPaymentOrder_Tarkeen_FRM::CurrentTemplate() const
{
    return QStringLiteral("PaymentOrder_Cheque_FR");
}

void TPaymentOrder_Tarkeen_FRM::FormShow()
{
    // The base class does its own work first, so the values set below are the ones the user sees.
    TBankPrint_FRM::FormShow();
    const TSmartINI configuration(ConfigurationFile());
    No_EDT->SetValue(configuration.ReadInteger(kGeneralSection, kNo, 1));
    Date_EDT->SetText(GetTodayPersianDate(QStringLiteral("/")));
    Price_EDT->Clear();
    for (QLineEdit *edit : {static_cast<QLineEdit *>(For_EDT), static_cast<QLineEdit *>(Description_EDT),
                            static_cast<QLineEdit *>(BankName_EDT), static_cast<QLineEdit *>(BranchName_EDT),
                            static_cast<QLineEdit *>(Account_EDT), static_cast<QLineEdit *>(ToName_EDT)})
        edit->clear();
    // The payee was given no pick handler in BuildEditors, so its button would have nothing to
    // offer.
    ToName_EDT->SetShowButton(false);
    CopiesCount_EDT->SetValue(configuration.ReadInteger(kGeneralSection, kCopies, 1));
    Date_EDT->setFocus();
}

void TPaymentOrder_Tarkeen_FRM::FormClose()
{
    TSmartINI configuration(ConfigurationFile());
    // Saves what the editors hold at closing, including a number the user typed over the suggested
    // one.
    configuration.WriteInteger(kGeneralSection, kCopies, EditInteger(CopiesCount_EDT));
    configuration.WriteInteger(kGeneralSection, kNo, EditInteger(No_EDT));
}

bool TPaymentOrder_Tarkeen_FRM::ValidateData()
{
    // The checks run in the order of the editors on the form and stop at the first failure. All
    // the text fields are required, while the number and the copies count are not checked here.
    return CheckDate(Date_EDT) && CheckText(For_EDT, QStringLiteral("طبق")) && CheckAmount(Price_EDT, QStringLiteral("مبلغ چک")) &&
           CheckText(Description_EDT, QStringLiteral("بابت")) && CheckText(BankName_EDT, QStringLiteral("نام بانک")) &&
           CheckText(BranchName_EDT, QStringLiteral("شعبه بانک")) && CheckText(Account_EDT, QStringLiteral("شماره حساب")) &&
           CheckText(ToName_EDT, QStringLiteral("در وجه"));
}

void TPaymentOrder_Tarkeen_FRM::PrintDocument()
{
    PrintNumbered(No_EDT, QStringLiteral("دستور پرداخت چک"));
}

TPaymentOrderChequeValues TPaymentOrder_Tarkeen_FRM::Values() const
{
    // The values are matched to the struct by position. Nearly all are strings, so two swapped
    // entries would still compile and print in the wrong places; a change to the struct's order
    // has to be repeated here.
    return {Date_EDT->Text(),       For_EDT->text(),      Price_EDT->text(),        EditAmount(Price_EDT),
            Description_EDT->text(), Account_EDT->text(), BankName_EDT->text(),     BranchName_EDT->text(),
            ToName_EDT->text(),     No_EDT->text(),       QString::number(EditInteger(CopiesCount_EDT))};
}

QStringList TPaymentOrder_Tarkeen_FRM::GetPrintListDescription()
{
    return PaymentOrderChequeLines(Values());
}

void TPaymentOrder_Tarkeen_FRM::Tarkeen_BTNClick()
{
    // The fields are checked before the opener, so an incomplete order is reported first even when
    // there is no cheque form.
    if (!ValidateData())
        return;
    if (!PaymentOrderChequeForm()) {
        MsgPaymentOrderChequeFormUnavailable();
        return;
    }
    // Only hands over the data: the order itself is not printed by this button, and No_EDT is left
    // as it is.
    PaymentOrderChequeForm()(PaymentOrderChequeItems(Values()));
}
