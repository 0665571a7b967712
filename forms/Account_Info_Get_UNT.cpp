/*
 * Lets the user enter or change one row of Account_Info. The base class drives the dialog through
 * the overrides here: one hands it the save button and code editor, others empty or fill the text
 * editors, check them and write the row. FFormMode decides between insert and update, and the
 * Loading flag marks the times when code rather than the user changes the editors.
 */
#include "forms/Account_Info_Get_UNT.h"

#include <QGridLayout>

#include "Utility/Database_Utility_UNT.h"
#include "platform/db/Query.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

TAccount_Info_Get_FRM *Account_Info_Get_FRM = nullptr;

TAccount_Info_Get_FRM::TAccount_Info_Get_FRM() : TTableGet_FRM(QStringLiteral("Account_Info_Get_FRM"), QStringLiteral("Account_Info"))
{
    HelpKeyword = QStringLiteral("AccountInfo");
    Title_LBL->setText(QStringLiteral("اطلاعات حساب"));
    BuildEditors();
    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    resize(420, 300);
}

void TAccount_Info_Get_FRM::BuildEditors()
{
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);
    Code_EDT = new TSmartEdit_NRL(Content_PNL);
    Code_EDT->setObjectName(QStringLiteral("Code_EDT"));
    Code_EDT->SetEditType(etNumeric);
    Code_EDT->SetSpinVisible(true);
    Code_EDT->setText(QStringLiteral("0"));
    AddEditRow(grid, 0, QStringLiteral("کد :"), Code_EDT);
    // The text editors start in row 1, below the code, and report edits through EditorChanged. The
    // returned row number receives the stretch, so spare height gathers there and the editors stay
    // at the top.
    const int row = AddTextEditors(grid, 1,
                                   {{&Name_EDT, "Name_EDT", QStringLiteral("نام حساب :")},
                                    {&AccountType_EDT, "AccountType_EDT", QStringLiteral("نوع حساب :")},
                                    {&Branch_EDT, "Branch_EDT", QStringLiteral("نام شعبه :")},
                                    {&Account_EDT, "Account_EDT", QStringLiteral("شماره حساب :")}},
                                   [this] { EditorChanged(); });
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

// This copies pointers, so it must run after the constructor has created both controls; earlier it
// would hand null to the base class.
void TAccount_Info_Get_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
    BaseCode_EDT = Code_EDT;
}

void TAccount_Info_Get_FRM::ClearData()
{
    // Loading stays set while the editors are cleared, because their change handler is connected
    // to EditorChanged. Code_EDT is left alone, as it is not one of the record's texts.
    Loading = true;
    for (TSmartEdit_NRL *e : {Name_EDT, Branch_EDT, AccountType_EDT, Account_EDT})
        e->clear();
    Loading = false;
    Name_EDT->setFocus();
}

bool TAccount_Info_Get_FRM::ValidateData()
{
    if (!CodeIsUsable())
        return false;
    // The order of this list decides which missing value is reported first. The account type is
    // absent from it and may stay empty.
    const std::pair<TSmartEdit_NRL *, QString> required[] = {
        {Name_EDT, QStringLiteral("نام حساب")},
        {Branch_EDT, QStringLiteral("نام شعبه")},
        {Account_EDT, QStringLiteral("شماره حساب")},
    };
    for (const auto &[edit, name] : required)
        if (edit->text().isEmpty()) {
            MsgSpecifyValue(name, edit);
            return false;
        }
    return true;
}

void TAccount_Info_Get_FRM::LoadData(const QVariant &)
{
    // The values come from the current Record(), which is why the code parameter has no name and
    // is not used.
    auto text = [this](const char *field) { return Record().FieldByName(QLatin1String(field)).AsString(); };
    Loading = true;
    Name_EDT->setText(text("Name"));
    Branch_EDT->setText(text("Branch"));
    AccountType_EDT->setText(text("AccountType"));
    Account_EDT->setText(text("Account"));
    Loading = false;
    Name_EDT->setFocus();
}

void TAccount_Info_Get_FRM::SaveData()
{
    // This order must match the column order in both statements, since the parameters are bound by
    // position. The ID goes in front for the insert and at the end for the update. The update
    // takes its ID from FCode, not from Code_EDT, so changing the code editor cannot redirect it
    // to another row.
    const QVariantList texts{Name_EDT->text(), AccountType_EDT->text(), Account_EDT->text(), Branch_EDT->text()};
    if (FFormMode == fmNew)
        ExecSQL(QStringLiteral("INSERT INTO Account_Info (ID, Name, AccountType, Account, Branch) VALUES (?, ?, ?, ?, ?)"),
                QVariantList{CodeParameter(Code_EDT->text())} + texts);
    else
        ExecSQL(QStringLiteral("UPDATE Account_Info SET Name = ?, AccountType = ?, Account = ?, Branch = ? WHERE ID = ?"),
                texts + QVariantList{CodeParameter(FCode)});
    MsgSaved(QStringLiteral("حساب"));
    SetIsSaved(true);
}
