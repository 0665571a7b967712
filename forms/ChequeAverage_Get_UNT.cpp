/*
 * Builds the dialog that enters one cheque and inserts it as a new row of the ChequeAverage table.
 * The constructor creates the editors and the footer buttons; each editor reports its changes to
 * EditorChanged, which marks the form unsaved unless ClearData is filling it. ValidateData and
 * SaveData both read the amount by parsing the editor's text. The day count is not worked out
 * here: the row gets 0, and the list form fills it in when it calculates.
 */
#include "forms/ChequeAverage_Get_UNT.h"

#include <QGridLayout>
#include <QToolButton>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/DueDateRow.h"
#include "Utility/Message_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "Utility/FormKit.h"
#include "platform/db/Currency.h"

TChequeAverage_Get_FRM *ChequeAverage_Get_FRM = nullptr;

TChequeAverage_Get_FRM::TChequeAverage_Get_FRM() : TBaseDataGet_FRM(QStringLiteral("ChequeAverage_Get_FRM"))
{
    HelpKeyword = QStringLiteral("ChequeAverage");
    FTitle = QStringLiteral("اطلاعات چک");
    Title_LBL->setText(QStringLiteral("اطلاعات چک برای راس گیری"));
    BuildEditors();
    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    resize(460, 260);
}

void TChequeAverage_Get_FRM::BuildEditors()
{
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);

    const TDueDateRow dateRow = BuildDueDateRow(Content_PNL, objectName());
    ChequeDate_EDT = dateRow.Date_EDT;
    CalcRemainDate_BTN = dateRow.CalcRemainDate_BTN;
    connect(ChequeDate_EDT, &QLineEdit::textChanged, this, [this] { EditorChanged(); });

    Price_EDT = new TSmartEdit_NRL(Content_PNL);
    Price_EDT->setObjectName(QStringLiteral("Price_EDT"));
    Price_EDT->SetEditType(etCurrency);
    Price_EDT->SetMaxLength(19);
    Price_EDT->OnChange = [this] { EditorChanged(); };
    Comment_EDT = new TSmartEdit_NRL(Content_PNL);
    Comment_EDT->setObjectName(QStringLiteral("Comment_EDT"));
    Comment_EDT->SetMaxLength(255);
    Comment_EDT->OnChange = [this] { EditorChanged(); };

    AddEditRow(grid, 0, QStringLiteral("تاریخ سررسید :"), dateRow.Row);
    AddEditRow(grid, 1, QStringLiteral("مبلغ :"), Price_EDT);
    AddEditRow(grid, 2, QStringLiteral("شــرح :"), Comment_EDT);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
}

// ClearData's own writes to the editors arrive here too; m_loading keeps them from marking an
// untouched form as unsaved.
void TChequeAverage_Get_FRM::EditorChanged()
{
    if (!m_loading)
        SetIsSaved(false);
}

void TChequeAverage_Get_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
}

void TChequeAverage_Get_FRM::ClearData()
{
    // Must be raised before the first editor is written and dropped after the last, since each
    // write can fire a change handler.
    m_loading = true;
    ChequeDate_EDT->SetText(GetTodayPersianDate(QStringLiteral("/")));
    Comment_EDT->clear();
    Price_EDT->clear();
    m_loading = false;
    ChequeDate_EDT->setFocus();
}

bool TChequeAverage_Get_FRM::ValidateData()
{
    if (!ChequeDate_EDT->IsValid())
        return false;
    const std::optional<Tarkeen::Db::Currency> price = Tarkeen::Db::Currency::Parse(Price_EDT->text());
    // Text that does not parse and an amount of zero are refused alike; a zero amount would carry
    // no weight in the average.
    if (!price || price->Raw() == 0) {
        MsgSpecifyValue(QStringLiteral("مبلغ چک"), Price_EDT);
        return false;
    }
    return true;
}

void TChequeAverage_Get_FRM::SaveData()
{
    // The fallback of zero applies only to text that does not parse, which ValidateData refuses.
    const Tarkeen::Db::Currency price = Tarkeen::Db::Currency::Parse(Price_EDT->text()).value_or(Tarkeen::Db::Currency());
    // DayNum stays 0 until the list form's calculation writes it, so a new row makes the last
    // average out of date.
    ExecSQL(QStringLiteral("INSERT INTO ChequeAverage (ChequeID, ChequeDate, Comment, Price, DayNum) VALUES (0, ?, ?, ?, 0)"),
            {ChequeDate_EDT->Text(), Comment_EDT->text(), price});
    MsgSaved(QStringLiteral("اطلاعات چک"));
    SetIsSaved(true);
}
