/*
 * Edits one row of Description_Groups, an ID and a name, in a small dialog whose steps are
 * overrides of the base form. OpenRecord leaves the row in the shared query Temp_QRY and LoadData
 * reads it from there, so the first has to run before the second. ValidateData looks for duplicate
 * names through Temp1_QRY, which leaves the opened row alone. SaveData then inserts or updates
 * according to FFormMode.
 */
#include "cheque/DescriptionGroup_Get_UNT.h"

#include <QGridLayout>
#include <QLabel>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/Description_Texts.h"
#include "cheque/Feature_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

TDescriptionGroup_Get_FRM *DescriptionGroup_Get_FRM = nullptr;

namespace {

const QString kRecordSql = QStringLiteral("SELECT * FROM [Description_Groups] WHERE ID = ?");

}  // namespace

TDescriptionGroup_Get_FRM::TDescriptionGroup_Get_FRM() : TBaseDataGet_FRM(QStringLiteral("DescriptionGroup_Get_FRM"))
{
    HelpKeyword = QStringLiteral("PersonGroup");
    Title_LBL->setText(DescriptionTexts::GroupDialogTitle);
    FTitle = DescriptionTexts::GroupWord;

    QGridLayout *grid = BuildEditorGrid(Content_PNL, DescriptionTexts::CodeWord, Code_LBL, Code_EDT);
    Name_LBL = EditorLabel(DescriptionTexts::GroupNameWord, Content_PNL);
    Name_EDT = new TSmartEdit_NRL(Content_PNL);
    Name_EDT->setObjectName(QStringLiteral("Name_EDT"));
    Name_EDT->SetMaxLength(255);
    grid->addWidget(Name_LBL, 1, 0);
    grid->addWidget(Name_EDT, 1, 1);
    grid->setRowStretch(2, 1);
    Name_EDT->OnChange = [this] { EditorChanged(); };

    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    resize(460, 220);
}

void TDescriptionGroup_Get_FRM::SetBaseControls()
{
    // The base form reaches these widgets through its own pointers, so this must run after the
    // constructor has created them; before that both would be copied as null.
    BaseSave_BTN = Save_BTN;
    BaseCode_EDT = Code_EDT;
}

void TDescriptionGroup_Get_FRM::FormShow()
{
    TBaseDataGet_FRM::FormShow();
    // A group's code is given by the program, never typed.
    Code_EDT->OnEditValueChange = nullptr;
    // Both settings follow the base FormShow, so they override whatever it did to the code field.
    Code_EDT->setReadOnly(true);
}

void TDescriptionGroup_Get_FRM::GetNewCode(QVariant &Code)
{
    Code = GetNextID(QStringLiteral("Description_Groups"), QStringLiteral("ID"), 1);
}

void TDescriptionGroup_Get_FRM::OpenRecord(const QVariant &Code)
{
    Tarkeen::Db::Query *q = Feature_DM->Temp_QRY;
    q->SetSQL(kRecordSql);
    q->SetParams({CodeParameter(Code)});
    q->Open();
}

bool TDescriptionGroup_Get_FRM::IsNewCode(const QVariant &Code)
{
    // This reuses Temp_QRY, so afterwards that query holds the result for the checked code and no
    // longer an earlier record.
    OpenRecord(Code);
    return Feature_DM->Temp_QRY->IsEmpty();
}

void TDescriptionGroup_Get_FRM::ClearData()
{
    // The former value of Loading is put back instead of plain false, so a caller that had already
    // raised the flag still finds it raised.
    const bool loading = std::exchange(Loading, true);
    Name_EDT->clear();
    Name_EDT->setFocus();
    Loading = loading;
}

void TDescriptionGroup_Get_FRM::LoadData(const QVariant &)
{
    const bool loading = std::exchange(Loading, true);
    // With no row found the name field keeps its present text.
    if (!Feature_DM->Temp_QRY->IsEmpty())
        Name_EDT->setText(Feature_DM->Temp_QRY->FieldByName(QStringLiteral("Name")).AsString());
    Name_EDT->setFocus();
    Loading = loading;
}

bool TDescriptionGroup_Get_FRM::ValidateData()
{
    if (!CodeIsUsable())
        return false;
    const QString name = Name_EDT->text();
    // Trimming serves this test alone: a name of blanks is refused, but the text is compared and
    // stored as typed.
    if (name.trimmed().isEmpty()) {
        MsgSpecifyValue(DescriptionTexts::GroupNameWord, Name_EDT);
        return false;
    }
    Tarkeen::Db::Query *q = Feature_DM->Temp1_QRY;
    q->SetSQL(QStringLiteral("SELECT Name FROM [Description_Groups] WHERE (Name = ?) AND (ID <> ?)"));
    // Leaving out the dialog's own ID lets an existing group be saved under its unchanged name.
    q->SetParams({name, CodeParameter(Code_EDT->text())});
    q->Open();
    if (!q->IsEmpty()) {
        MsgDuplicateValue(DescriptionTexts::GroupNameWord, Name_EDT);
        return false;
    }
    return true;
}

void TDescriptionGroup_Get_FRM::SaveData()
{
    const QVariant code = CodeParameter(Code_EDT->text());
    const QString name = Name_EDT->text();
    // The parameters are bound by position, so their order differs between the two statements.
    if (FFormMode == fmNew)
        ExecSQL(QStringLiteral("INSERT INTO [Description_Groups] (ID, Name) VALUES (?, ?)"), {code, name});
    else
        ExecSQL(QStringLiteral("UPDATE [Description_Groups] SET Name = ? WHERE ID = ?"), {name, code});
    MsgSaved(DescriptionTexts::GroupWord);
}
