/*
 * Stores a report file, whose path comes from the opener, as a deposit-slip template under a name
 * the user types. The path is taken while the base controls are set; validation turns the file
 * into checked bytes and keeps them in a member; saving writes that member. Validation therefore
 * has to succeed before saving, which does not read the file again.
 */
#include "forms/DepositPrint_GetTemplete_UNT.h"

#include <QGridLayout>

#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "forms/PrintTemplateStore.h"

TDepositPrint_GetTemplete_FRM *DepositPrint_GetTemplete_FRM = nullptr;
const QString kDepositSlipPrefix = QStringLiteral("DP_");

TDepositPrint_GetTemplete_FRM::TDepositPrint_GetTemplete_FRM()
    : TBaseDataGet_FRM(QStringLiteral("DepositPrint_GetTemplete_FRM"), QStringLiteral("PrintFiles"))
{
    HelpKeyword = QStringLiteral("DepositPrint");
    Title_LBL->setText(QStringLiteral("تعیین عنوان قالب بانک"));
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);
    const int row = AddTextEditors(grid, 0, {{&Name_EDT, "Name_EDT", QStringLiteral("نام قالب :")}}, [this] { EditorChanged(); });
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    resize(420, 170);
}

void TDepositPrint_GetTemplete_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
    FFileAddress = CustomParameter().GetData(0).AsString();
}

void TDepositPrint_GetTemplete_FRM::FormShow()
{
    TBaseDataGet_FRM::FormShow();
    FTitle = QStringLiteral("قالب بانک");
    Name_EDT->setFocus();
}

void TDepositPrint_GetTemplete_FRM::ClearData()
{
    // Loading is raised around the clear because emptying the box can call EditorChanged, although
    // the user typed nothing.
    Loading = true;
    Name_EDT->clear();
    Loading = false;
    Name_EDT->setFocus();
}

bool TDepositPrint_GetTemplete_FRM::ValidateData()
{
    // The name comes first, so the file is not looked at until there is a name to store it under.
    if (Name_EDT->text().isEmpty()) {
        MsgSpecifyValue(QStringLiteral("نام قالب"), Name_EDT);
        return false;
    }
    // The bytes checked are the bytes stored.
    const std::optional<QByteArray> bytes = PreparePrintTemplate(FCode.toInt(), kDepositSlipPrefix, FFileAddress);
    // No bytes means the file was refused; FTemplate is left alone and the save does not go ahead.
    if (!bytes)
        return false;
    FTemplate = *bytes;
    return true;
}

void TDepositPrint_GetTemplete_FRM::SaveData()
{
    InsertPrintTemplate(FCode.toInt(), Name_EDT->text(), kDepositSlipPrefix, kDepositSlipPartCode, FTemplate);
    MsgSaved(QStringLiteral("قالب"));
    SetIsSaved(true);
}
