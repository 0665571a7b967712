/*
 * Asks for one cheque's date, bank details and amount and inserts them as a row of DepositCheques.
 * The date and price editors are wired by hand, the plain text ones by a shared helper, and they
 * all report changes to EditorChanged. Clearing prepares an empty cheque dated today, validation
 * checks the required values, and saving relies on those checks when it reads the editors again.
 */
#include "forms/DepositPrint_Get_UNT.h"

#include <QGridLayout>
#include <QToolButton>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/DueDateRow.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "platform/db/Currency.h"

TDepositPrint_Get_FRM *DepositPrint_Get_FRM = nullptr;

TDepositPrint_Get_FRM::TDepositPrint_Get_FRM()
    : TTableGet_FRM(QStringLiteral("DepositPrint_Get_FRM"), QStringLiteral("DepositCheques"))
{
    HelpKeyword = QStringLiteral("DepositPrint");
    Title_LBL->setText(QStringLiteral("ثبت اطلاعات چک"));
    BuildEditors();
    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    resize(440, 320);
}

void TDepositPrint_Get_FRM::BuildEditors()
{
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);
    // The helper makes the date editor and its button together in one row widget, so the form just
    // keeps pointers to them.
    const TDueDateRow dateRow = BuildDueDateRow(Content_PNL, objectName());
    ChequeDate_EDT = dateRow.Date_EDT;
    CalcRemainDate_BTN = dateRow.CalcRemainDate_BTN;
    connect(ChequeDate_EDT, &QLineEdit::textChanged, this, [this] { EditorChanged(); });
    AddEditRow(grid, 0, QStringLiteral("تاریخ چک :"), dateRow.Row);
    // The date has taken grid row 0, so these start at row 1. The row handed back goes to the
    // price, and the one after it takes the spare height.
    int row = AddTextEditors(grid, 1,
                             {{&BankName_EDT, "BankName_EDT", QStringLiteral("نام بانک :")},
                              {&BankBranch_EDT, "BankBranch_EDT", QStringLiteral("نام شعبه :")},
                              {&BankAccount_EDT, "BankAccount_EDT", QStringLiteral("شماره حساب :")},
                              {&Serial_EDT, "Serial_EDT", QStringLiteral("شماره چک :")}},
                             [this] { EditorChanged(); });
    Price_EDT = new TSmartEdit_NRL(Content_PNL);
    Price_EDT->setObjectName(QStringLiteral("Price_EDT"));
    Price_EDT->SetEditType(etCurrency);
    Price_EDT->SetMaxLength(18);
    Price_EDT->OnChange = [this] { EditorChanged(); };
    AddEditRow(grid, row++, QStringLiteral("مبلغ چک :"), Price_EDT);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

void TDepositPrint_Get_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
}

void TDepositPrint_Get_FRM::FormShow()
{
    TTableGet_FRM::FormShow();
    FTitle = QStringLiteral("اطلاعات چک");
    ChequeDate_EDT->setFocus();
}

void TDepositPrint_Get_FRM::ClearData()
{
    // Loading is raised because setting the date and emptying the editors fires the same change
    // handlers as typing.
    Loading = true;
    ChequeDate_EDT->SetText(GetTodayPersianDate(QStringLiteral("/")));
    for (TSmartEdit_NRL *e : {BankName_EDT, BankBranch_EDT, BankAccount_EDT, Serial_EDT, Price_EDT})
        e->clear();
    Loading = false;
    ChequeDate_EDT->setFocus();
}

bool TDepositPrint_Get_FRM::ValidateData()
{
    // Checks run in the order date, bank name, amount and stop at the first failure, so the user
    // sees one message at a time. Branch, account and serial may stay empty.
    if (!ChequeDate_EDT->IsValid())
        return false;
    if (BankName_EDT->text().isEmpty()) {
        MsgSpecifyValue(QStringLiteral("نام بانک"), BankName_EDT);
        return false;
    }
    const auto price = Tarkeen::Db::Currency::Parse(Price_EDT->text());
    // A text that does not parse and an amount of zero are refused alike, with the same message.
    if (!price || price->Raw() == 0) {
        MsgSpecifyValue(QStringLiteral("مبلغ چک"), Price_EDT);
        return false;
    }
    return true;
}

void TDepositPrint_Get_FRM::SaveData()
{
    // ValidateData has already parsed this text; the zero fallback merely spares a second check of
    // the optional.
    const auto price = Tarkeen::Db::Currency::Parse(Price_EDT->text()).value_or(Tarkeen::Db::Currency());
    // Six values are bound by position, the price as its raw number instead of the formatted text.
    // ID is left out so that the table assigns it, and ChequeID and IsSleep start at 0.
    ExecSQL(QStringLiteral("INSERT INTO DepositCheques (ChequeID, ChequeDate, BankName, BankBranch, BankAccount, Serial, "
                           "Price, IsSleep) VALUES (0, ?, ?, ?, ?, ?, ?, 0)"),
            {ChequeDate_EDT->Text(), BankName_EDT->text(), BankBranch_EDT->text(), BankAccount_EDT->text(),
             Serial_EDT->text(), price.Raw()});
    MsgSaved(QStringLiteral("اطلاعات چک"));
    SetIsSaved(true);
}
