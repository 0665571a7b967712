/*
 * Edits one description, its group and a text of at most 255 characters, and reads the start
 * values a caller can pass for a new one. ClearData fills the editors from those start values,
 * while LoadData fills them from the row that OpenRecord left in Temp_QRY. Both rebuild the group
 * box through FillGroups, which has Temp2_QRY to itself, so the opened record survives.
 * ValidateData relies on item 0 of that box meaning no choice, and SaveData writes the ID kept as
 * the chosen item's value.
 */
#include "cheque/Description_Get_UNT.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextCursor>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/Description_Texts.h"
#include "cheque/Feature_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartMemo_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

TDescription_Get_FRM *Description_Get_FRM = nullptr;

namespace {

const QString kRecordSql = QStringLiteral("Select * from [Descriptions] Where ID = ?");

// A group ID given as text; one that is not a number means no group.
int GroupNumber(const QString &Text)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12, while "12a", an empty text or a
    // number too large for int gives 0.
    const int n = Text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

TDescriptionStart ReadDescriptionStart(const QVariant &Param)
{
    TDescriptionStart start;
    // Only a variant that holds exactly a QStringList is read as items; every other type goes
    // through its text form below.
    if (Param.metaType() == QMetaType::fromType<QStringList>()) {
        const QStringList items = Param.toStringList();
        if (!items.isEmpty())
            start.GroupID = GroupNumber(items.first());
        if (items.size() >= 2) {
            // A second item counts as text even when it is empty: {"5", ""} gives group 5 with
            // HasText true and an empty Text.
            start.HasText = true;
            start.Text = items.at(1).trimmed();
        }
        return start;
    }
    const QString text = Param.toString();
    const qsizetype cut = text.indexOf(QLatin1Char(';'));
    start.GroupID = GroupNumber(cut < 0 ? text : text.left(cut));
    // "5;a;b" gives group 5 and the text "a;b". For "5;" the cut is at 1 and the size is 2, so
    // nothing follows and HasText stays false; "7" has no cut and is read whole as the group.
    if (cut >= 0 && cut + 1 < text.size()) {
        start.HasText = true;
        start.Text = text.mid(cut + 1).trimmed();
    }
    return start;
}

TDescription_Get_FRM::TDescription_Get_FRM() : TBaseDataGet_FRM(QStringLiteral("Description_Get_FRM"))
{
    HelpKeyword = QStringLiteral("Description");
    Title_LBL->setText(DescriptionTexts::DescriptionTitle);
    FTitle = DescriptionTexts::DescriptionWord;
    BuildEditors();
    BuildFooterButtons();
    resize(520, 330);
}

void TDescription_Get_FRM::BuildEditors()
{
    QGridLayout *grid = BuildEditorGrid(Content_PNL, DescriptionTexts::CodeWord, Code_LBL, Code_EDT);
    DescriptionGroup_LBL = EditorLabel(DescriptionTexts::GroupNameWord, Content_PNL);
    DescriptionGroup_CMB = new TSmartComboBox_NRL(Content_PNL);
    DescriptionGroup_CMB->setObjectName(QStringLiteral("DescriptionGroup_CMB"));
    Name_LBL = EditorLabel(DescriptionTexts::DescriptionWord, Content_PNL);
    Name_EDT = new TSmartMemo_NRL(Content_PNL);
    Name_EDT->setObjectName(QStringLiteral("Name_EDT"));
    Name_EDT->setTabChangesFocus(true);
    grid->addWidget(DescriptionGroup_LBL, 1, 0);
    grid->addWidget(DescriptionGroup_CMB, 1, 1);
    grid->addWidget(Name_LBL, 2, 0, Qt::AlignTop);
    grid->addWidget(Name_EDT, 2, 1);
    grid->setRowStretch(2, 1);

    DescriptionGroup_CMB->OnEditValueChange = [this](QObject *) { EditorChanged(); };
    connect(Name_EDT, &QPlainTextEdit::textChanged, this, [this] {
        // The text is cut before EditorChanged is called, so that call sees the text as it will
        // stay. Text set by code passes through here too, so a long start text is also cut.
        KeepNameLength();
        EditorChanged();
    });
}

void TDescription_Get_FRM::BuildFooterButtons()
{
    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
}

void TDescription_Get_FRM::KeepNameLength()
{
    const QString text = Name_EDT->toPlainText();
    if (text.size() <= NameMaxLength)
        return;
    // Setting the text would emit textChanged and enter this method again through the connected
    // handler; the blocker holds that back until the method returns.
    const QSignalBlocker block(Name_EDT);
    // Replacing the text sends the cursor to the start, so its place is noted first and limited to
    // the new length. With 258 characters and the cursor at 258 it ends at 255; with the cursor at
    // 10 it stays at 10 and the tail is lost.
    const int position = std::min<int>(Name_EDT->textCursor().position(), NameMaxLength);
    Name_EDT->setPlainText(text.left(NameMaxLength));
    QTextCursor cursor = Name_EDT->textCursor();
    cursor.setPosition(position);
    Name_EDT->setTextCursor(cursor);
}

void TDescription_Get_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
    BaseCode_EDT = Code_EDT;
}

void TDescription_Get_FRM::GetNewCode(QVariant &Code)
{
    Code = GetNextID(QStringLiteral("Descriptions"), QStringLiteral("ID"), 1);
}

void TDescription_Get_FRM::FillGroups(int GroupID)
{
    const bool loading = std::exchange(Loading, true);
    DescriptionGroup_CMB->clear();
    // This entry must stay first: ValidateData takes index 0 as no choice.
    DescriptionGroup_CMB->InsertItem(DescriptionTexts::NotChosen, QStringLiteral("0"));
    Tarkeen::Db::Query *q = Feature_DM->Temp2_QRY;
    q->SetSQL(QStringLiteral("SELECT * FROM [Description_Groups] Order By Name"));
    q->Open();
    // A value of -1 means that the group is still being looked for. With groups listed by name as
    // IDs 4, 2, 9, GroupID 2 gives index 2, an unknown 7 gives index 1, and GroupID -1 starts at 0
    // and is never replaced by a match.
    int chosen = GroupID == -1 ? 0 : -1;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint64 id = q->FieldByName(QStringLiteral("ID")).AsLargeInt();
        DescriptionGroup_CMB->InsertItem(q->FieldByName(QStringLiteral("Name")).AsString(), QString::number(id));
        if (id == GroupID && chosen < 0)
            chosen = DescriptionGroup_CMB->count() - 1;
    }
    if (chosen < 0)
        chosen = DescriptionGroup_CMB->count() > 1 ? 1 : 0;
    DescriptionGroup_CMB->SetItemIndex(chosen);
    Loading = loading;
}

void TDescription_Get_FRM::ClearData()
{
    const TDescriptionStart start = ReadDescriptionStart(FCustomParameter->Input());
    const bool loading = std::exchange(Loading, true);
    if (start.GroupID == 0) {
        // Start values use 0 for no group, but FillGroups would answer an unmatched 0 with the
        // first group, so -1 is passed to get the "not chosen" item.
        FillGroups(-1);
        DescriptionGroup_CMB->setFocus();
    } else {
        FillGroups(start.GroupID);
        Name_EDT->setFocus();
    }
    if (start.HasText) {
        Name_EDT->setPlainText(start.Text);
        // A text that came with the call leaves the group to be confirmed, so the focus goes there
        // even if the branch above gave it to the text.
        DescriptionGroup_CMB->setFocus();
    } else {
        Name_EDT->clear();
    }
    Loading = loading;
}

void TDescription_Get_FRM::OpenRecord(const QVariant &Code)
{
    Tarkeen::Db::Query *q = Feature_DM->Temp_QRY;
    q->SetSQL(kRecordSql);
    q->SetParams({CodeParameter(Code)});
    q->Open();
}

bool TDescription_Get_FRM::IsNewCode(const QVariant &Code)
{
    // Temp1_QRY is used here so that the check leaves the record in Temp_QRY for LoadData.
    Tarkeen::Db::Query *q = Feature_DM->Temp1_QRY;
    q->SetSQL(kRecordSql);
    q->SetParams({CodeParameter(Code)});
    q->Open();
    return q->IsEmpty();
}

void TDescription_Get_FRM::LoadData(const QVariant &)
{
    Tarkeen::Db::Query *q = Feature_DM->Temp_QRY;
    const bool loading = std::exchange(Loading, true);
    // Without a row neither the text nor the group box is touched.
    if (!q->IsEmpty()) {
        Name_EDT->setPlainText(q->FieldByName(QStringLiteral("Name")).AsString());
        FillGroups(q->FieldByName(QStringLiteral("Group_ID")).AsInteger());
    }
    Name_EDT->setFocus();
    // The new text leaves the cursor at the start; moving it lets typing continue at the end.
    Name_EDT->moveCursor(QTextCursor::End);
    Loading = loading;
}

bool TDescription_Get_FRM::ValidateData()
{
    if (!CodeIsUsable())
        return false;
    // The comparison covers both the "not chosen" item at 0 and a box with no selected item at -1.
    if (DescriptionGroup_CMB->ItemIndex() <= 0) {
        MsgSpecifyValue(DescriptionTexts::GroupNameWord, DescriptionGroup_CMB);
        return false;
    }
    if (Name_EDT->toPlainText().trimmed().isEmpty()) {
        MsgSpecifyValue(DescriptionTexts::DescriptionWord, Name_EDT);
        return false;
    }
    return true;
}

void TDescription_Get_FRM::SaveData()
{
    const QVariant code = CodeParameter(Code_EDT->text());
    // The item values are the group IDs that FillGroups stored as text, hence the conversion back
    // to a number.
    const qint64 group = DescriptionGroup_CMB->SelectedValue().toLongLong();
    const QString name = Name_EDT->toPlainText();
    if (FFormMode == fmNew)
        ExecSQL(QStringLiteral("INSERT INTO [Descriptions] (ID, Name, Group_ID) VALUES (?, ?, ?)"), {code, name, group});
    else
        ExecSQL(QStringLiteral("UPDATE [Descriptions] SET Name = ?, Group_ID = ? WHERE ID = ?"), {name, group, code});
}
