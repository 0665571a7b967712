/*
 * Dialog that stores a template file in PrintFiles under a typed name, with its texts, prefix and
 * part code taken from a TPrintTemplateKind. SetBaseControls picks up the file path, ValidateData
 * reads that file into FTemplate, and SaveData writes FTemplate. SaveData therefore relies on a
 * ValidateData that answered true before it.
 */
#include "forms/PrintTemplateGet_UNT.h"

#include <QGridLayout>

#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "forms/PrintTemplateStore.h"

// FKind is a copy, so Kind need not outlive the constructor.
TPrintTemplateGet_FRM::TPrintTemplateGet_FRM(const TPrintTemplateKind &Kind)
    : TTableGet_FRM(Kind.FormName, QStringLiteral("PrintFiles")), FKind(Kind)
{
    HelpKeyword = Kind.HelpKeyword;
    Title_LBL->setText(Kind.Header);
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);
    const int row = AddTextEditors(grid, 0, {{&Name_EDT, "Name_EDT", QStringLiteral("نام قالب :")}}, [this] { EditorChanged(); });
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    resize(420, 170);
}

void TPrintTemplateGet_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
    FFileAddress = CustomParameter().GetData(0).AsString();
}

void TPrintTemplateGet_FRM::FormShow()
{
    TTableGet_FRM::FormShow();
    FTitle = FKind.KindWord;
    Name_EDT->setFocus();
}

void TPrintTemplateGet_FRM::ClearData()
{
    // Loading marks the clearing as the program's change and not the user's typing.
    Loading = true;
    Name_EDT->clear();
    Loading = false;
    Name_EDT->setFocus();
}

bool TPrintTemplateGet_FRM::ValidateData()
{
    // The name comes first because PreparePrintTemplate can remove a leftover report file, which
    // should not happen for an unnamed template.
    if (Name_EDT->text().isEmpty()) {
        MsgSpecifyValue(QStringLiteral("نام قالب"), Name_EDT);
        return false;
    }
    // The bytes checked are the bytes stored.
    const std::optional<QByteArray> bytes = PreparePrintTemplate(FCode.toInt(), FKind.Prefix, FFileAddress);
    // PreparePrintTemplate has already told the user why, so no second message is shown.
    if (!bytes)
        return false;
    FTemplate = *bytes;
    return true;
}

void TPrintTemplateGet_FRM::SaveData()
{
    InsertPrintTemplate(FCode.toInt(), Name_EDT->text(), FKind.Prefix, FKind.PartCode, FTemplate);
    MsgSaved(QStringLiteral("قالب"));
    SetIsSaved(true);
}
