/*
 * Shows the Account_Info rows with search, edit and delete, and doubles as a picker that returns
 * one account. Search, grid and buttons all work on the data module's single Account_Info_QRY, so
 * its current row is the one that is edited, deleted or selected. In picker mode the chosen row is
 * copied into SelectedItem, which SelectAccountInfo hands to its caller. The receipt form reaches
 * the same picker through an installed callback.
 */
#include "forms/Account_Info_List_UNT.h"

#include <QVBoxLayout>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/Receipt_Print_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "forms/Account_Info_Get_UNT.h"
#include "Utility/FormKit.h"

TAccount_Info_List_FRM *Account_Info_List_FRM = nullptr;

QString AccountPickName(const QString &Name, const QString &AccountType)
{
    // A type made of blanks counts as missing, which avoids a name followed by empty brackets.
    if (AccountType.trimmed().isEmpty())
        return Name;
    // Both values go into one arg call, which replaces the markers in a single pass. With chained
    // calls, a name that itself contains %2 would be filled with the type.
    return QStringLiteral("%1 (%2)").arg(Name, AccountType);
}

TAccount_Info_List_FRM::TAccount_Info_List_FRM() : TBaseDataList_FRM(QStringLiteral("Account_Info_List_FRM"))
{
    HelpKeyword = QStringLiteral("AccountInfo");
    Title_LBL->setText(QStringLiteral("لیست حساب ها"));
    auto *content = new QVBoxLayout(Content_PNL);
    content->setContentsMargins(4, 4, 4, 4);
    // The search and the grid must exist before they are laid out and before UseListSpec passes
    // them on.
    BuildSearch();
    BuildGrid();
    content->addWidget(General_Search);
    content->addWidget(Account_Info_GRD, 1);
    UseListSpec();
    StoreGrid(QStringLiteral("Account_Info_GRD"), Account_Info_GRD);
    resize(720, 480);
}

void TAccount_Info_List_FRM::BuildSearch()
{
    General_Search = BuildListSearch(this, TarkeenDataModule().Account_Info_QRY, SearchManager_SSM);
    General_Search->General_SmartSearch->OnChange = [this](QObject *sender) { SearchChanged(sender); };
}

void TAccount_Info_List_FRM::BuildGrid()
{
    Account_Info_GRD = new TSmartDBGrid_NRL(Content_PNL);
    Account_Info_GRD->setObjectName(QStringLiteral("Account_Info_GRD"));
    Account_Info_GRD->SetDataSet(TarkeenDataModule().Account_Info_QRY);
    // The click runs inside Guarded under this form's name, like the button edits of the print
    // forms.
    connect(Account_Info_GRD, &QAbstractItemView::doubleClicked, this,
            [this] { Guarded(objectName(), [this] { Account_Info_GRDDblClick(); }); });
}

void TAccount_Info_List_FRM::UseListSpec()
{
    // The query is given as a function, so it is looked up when needed instead of being stored as
    // a pointer. Close_BTN has no handler of its own in this table.
    UseSpec({[] { return TarkeenDataModule().Account_Info_QRY; },
             QStringLiteral("Select * From Account_Info"),
             {{QStringLiteral("ID"), QStringLiteral("کد")},
              {QStringLiteral("Name"), QStringLiteral("نام حساب")},
              {QStringLiteral("AccountType"), QStringLiteral("نوع حساب")},
              {QStringLiteral("Account"), QStringLiteral("شماره حساب")},
              {QStringLiteral("Branch"), QStringLiteral("شعبه")}},
             {{QStringLiteral("کد"), QStringLiteral("ID"), idtDigit},
              {QStringLiteral("نام"), QStringLiteral("Name"), idtString},
              {QStringLiteral("نوع حساب"), QStringLiteral("AccountType"), idtString},
              {QStringLiteral("شماره حساب"), QStringLiteral("Account"), idtString},
              {QStringLiteral("شعبه"), QStringLiteral("Branch"), idtString}},
             {{&New_BTN, "New_BTN", btNew, {}, [this] { New_BTNClick(); }},
              {&Edit_BTN, "Edit_BTN", btEdit, {}, [this] { Edit_BTNClick(); }},
              {&Delete_BTN, "Delete_BTN", btDelete, QKeySequence(Qt::Key_F6), [this] { Delete_BTNClick(); }},
              {&Select_BTN, "Select_BTN", btSelect, {}, [this] { Select_BTNClick(); }},
              {&Close_BTN, "Close_BTN", btClose, {}, {}}}},
            Account_Info_GRD, General_Search, SearchManager_SSM);
}

void TAccount_Info_List_FRM::InitSelective()
{
    // Clears the choice of an earlier run. Otherwise closing the picker without selecting would
    // return the previous account instead of Code 0.
    SelectedItem = TAccountInfoItem();
    Account_Info_GRD->setFocus();
}

void TAccount_Info_List_FRM::SearchChanged(QObject *Sender)
{
    // The search box first handles its own change, then the manager applies the filter, and only
    // then are the rows read again.
    General_Search->General_SmartSearchChange(Sender);
    SearchManager_SSM->ExecuteFilter();
    RefreshData();
}

void TAccount_Info_List_FRM::FormClose()
{
    // The pointer is tested directly because the form may close when the data module no longer
    // exists.
    if (!Tarkeen_DM)
        return;
    Tarkeen_DM->Account_Info_QRY->Close();
    // The query belongs to the data module and outlives this form, so a filter left on it would
    // still be there at the next opening.
    Tarkeen_DM->Account_Info_QRY->SetFilter({});
}

void TAccount_Info_List_FRM::RunEditDialog(bool NewRecord)
{
    // A new record has no code, so the current row is read only for an edit. The setup function
    // below captures this local by reference and must run before this method returns.
    const QVariant code = NewRecord ? QVariant() : TarkeenDataModule().Account_Info_QRY->FieldByName(QStringLiteral("ID")).Value();
    ExecuteForm(
        Account_Info_Get_FRM,
        [&](TAccount_Info_Get_FRM &dialog) {
            if (NewRecord)
                dialog.init(QString());
            else
                dialog.init(fmEdit, code, QString());
        },
        [this](TAccount_Info_Get_FRM &, int result) {
            // A cancelled dialog leaves the list as it is, with no new read.
            if (result == QDialog::Accepted)
                RefreshData();
        });
}

void TAccount_Info_List_FRM::New_BTNClick()
{
    RunEditDialog(true);
}

void TAccount_Info_List_FRM::Edit_BTNClick()
{
    // The test is needed because a double click gets here without going through the button.
    if (Edit_BTN->isEnabled())
        RunEditDialog(false);
}

void TAccount_Info_List_FRM::Delete_BTNClick()
{
    // The enabled test comes first, so the question is not asked when deletion is unavailable.
    if (!Delete_BTN->isEnabled() || !AskDeleteRecord())
        return;
    Tarkeen::Db::Query *q = TarkeenDataModule().Account_Info_QRY;
    ExecSQL(QStringLiteral("DELETE FROM Account_Info WHERE ID = ?"),
            {CodeParameter(q->FieldByName(QStringLiteral("ID")).Value())});
    RefreshData();
}

void TAccount_Info_List_FRM::Select_BTNClick()
{
    if (!Select_BTN->isEnabled())
        return;
    Tarkeen::Db::Query *q = TarkeenDataModule().Account_Info_QRY;
    // All fields are copied before the result is set, since the caller reads SelectedItem once the
    // form has finished. Name holds the display form: "Main" with type "Current" becomes "Main
    // (Current)".
    SelectedItem.Code = q->FieldByName(QStringLiteral("ID")).AsInteger();
    SelectedItem.Name = AccountPickName(q->FieldByName(QStringLiteral("Name")).AsString(),
                                        q->FieldByName(QStringLiteral("AccountType")).AsString());
    SelectedItem.Branch = q->FieldByName(QStringLiteral("Branch")).AsString();
    SelectedItem.Account = q->FieldByName(QStringLiteral("Account")).AsString();
    SetModalResult(QDialog::Accepted);
}

void TAccount_Info_List_FRM::Account_Info_GRDDblClick()
{
    // In picker mode a double click chooses the row; when selecting is disabled it edits the row
    // instead.
    if (Select_BTN->isEnabled())
        Select_BTNClick();
    else
        Edit_BTNClick();
}

TAccountInfoItem SelectAccountInfo()
{
    TAccountInfoItem chosen;
    ExecuteForm(
        Account_Info_List_FRM, [](TAccount_Info_List_FRM &form) { form.init(fmSelective, QString()); },
        [&chosen](TAccount_Info_List_FRM &form, int) { chosen = form.SelectedItem; });
    return chosen;
}

void InstallReceiptAccountPicker()
{
    ReceiptAccountPicker() = []() -> std::optional<TReceiptBankAccount> {
        const TAccountInfoItem chosen = SelectAccountInfo();
        // Translates the list's "Code 0" into the empty optional that the receipt form's picker
        // type uses.
        if (chosen.Code == 0)
            return std::nullopt;
        return TReceiptBankAccount{chosen.Name, chosen.Branch, chosen.Account};
    };
}
