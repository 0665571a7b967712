/*
 * Supplies the parts that base-data lists and edit dialogs are put together from: captioned editor
 * rows, footer buttons, a search strip and checks on record codes. The free functions create
 * widgets under a given parent or run one short query, and TBaseDataGet_FRM applies them to the
 * single table whose name it is constructed with. Opening a record and testing a code use two
 * different queries of the shared data module, so a test leaves the opened record in place. Codes
 * reach the statements as bound parameters, while the table name is inserted into the SQL text,
 * since a placeholder cannot stand for a name.
 */
#include "forms/BaseDataForms.h"

#include <algorithm>

#include <QGridLayout>
#include <QLayout>

#include "Utility/BaseDock_UNT.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

TTarkeen_DM &TarkeenDataModule()
{
    if (!Tarkeen_DM)
        throw Tarkeen::Db::Error(QStringLiteral("The cheque data module is not open."));
    return *Tarkeen_DM;
}

QVariant CodeParameter(const QVariant &Code)
{
    bool ok = false;
    // Converting through text treats typed and stored codes alike: " 12 " gives 12, while "12a" or
    // an empty text leaves ok false and gives null.
    const qlonglong value = Code.toString().trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant();
}

bool RecordCodeIsFree(Tarkeen::Db::Query *Query, const QString &SelectByCode, const QVariant &Code)
{
    Query->SetSQL(SelectByCode);
    Query->SetParams({CodeParameter(Code)});
    Query->Open();
    const bool free = Query->IsEmpty();
    Query->Close();
    return free;
}

bool NewCodeIsFree(TFormMode Mode, TSmartEdit_NRL *CodeEdit, const std::function<bool(const QVariant &)> &IsNewCode)
{
    // A record that is not new would find its own row, so its code is not tested.
    if (Mode != fmNew || !CodeEdit)
        return true;
    const QString code = CodeEdit->text().trimmed();
    // Text that is no whole number has to stop here: bound as null it would match no row and so
    // pass as a free code.
    if (code.isEmpty() || CodeParameter(code).isNull()) {
        MsgSpecifyValue(QStringLiteral("کد"), CodeEdit);
        return false;
    }
    if (!IsNewCode(code)) {
        MsgDuplicateValue(QStringLiteral("کد"), CodeEdit);
        return false;
    }
    return true;
}

void ShowGridFields(TSmartDBGrid_NRL *Grid, const QList<std::pair<QString, QString>> &Fields)
{
    if (Grid)
        Grid->SetColumns(Fields);
}

TSmartLabel_NRL *AddEditRow(QGridLayout *Grid, int Row, const QString &Caption, QWidget *Editor)
{
    // The grid must already be installed on a widget, because parentWidget() is null before that
    // and the label would have no parent.
    auto *label = new TSmartLabel_NRL(Grid->parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->setText(Caption);
    label->setBuddy(Editor);
    Grid->addWidget(label, Row, 0);
    if (Editor)
        Grid->addWidget(Editor, Row, 1);
    return label;
}

int AddTextEditors(QGridLayout *Grid, int FirstRow, const QList<TEditorRow> &Rows, const std::function<void()> &OnChange)
{
    int row = FirstRow;
    // Each entry holds the address of a caller's pointer, which receives the new edit. With
    // FirstRow 2 and three entries the edits go to rows 2, 3 and 4, and 5 is returned.
    for (const TEditorRow &r : Rows) {
        *r.Edit = new TSmartEdit_NRL(Grid->parentWidget());
        (*r.Edit)->setObjectName(QLatin1String(r.Name));
        (*r.Edit)->OnChange = OnChange;
        AddEditRow(Grid, row++, r.Caption, *r.Edit);
    }
    return row;
}

TSmartButton_NRL *AddFooterButton(TBaseDock_FRM *Form, TButtonType Type, const QString &Name)
{
    auto *button = new TSmartButton_NRL(Form->Footer_PNL);
    button->setObjectName(Name);
    button->SetButtonType(Type);
    button->SetAutoWidth(true);
    Form->Footer_PNL->layout()->addWidget(button);
    return button;
}

TGeneral_Search *BuildListSearch(TBaseDock_FRM *Form, Tarkeen::Db::Query *Dataset, const QList<TListSearchItem> &Items,
                                 TSmartSearchManager *&Manager)
{
    auto *strip = new TGeneral_Search(Form->Content_PNL);
    TSmartSearch *search = strip->General_SmartSearch;
    for (const TListSearchItem &i : Items) {
        TSearchCollectionItem &item = search->SearchItems().Add();
        item.Title = i.Title;
        item.FiledName = QLatin1String(i.Field);
        item.DataType = i.Type;
        item.FilterType = iftDataset;
    }
    search->SetItemIndex(1);
    Manager = new TSmartSearchManager(Form);
    Manager->setObjectName(QStringLiteral("SearchManager_SSM"));
    Manager->SearchCollection().Add().SmartSearch = search;
    Manager->SetDataSource(Dataset);
    return strip;
}

TBaseDataGet_FRM::TBaseDataGet_FRM(const QString &FormName, const QString &Table)
    : TBaseGet_FRM(FormName), FTable(Table)
{
}

void TBaseDataGet_FRM::GetNewCode(QVariant &Code)
{
    Code = GetNextID(FTable, QStringLiteral("ID"), 1);
}

void TBaseDataGet_FRM::OpenRecord(const QVariant &Code)
{
    // The query stays open on return because Record() hands out this same object; another
    // statement run on it replaces the record.
    Tarkeen::Db::Query *q = TarkeenDataModule().Tmp_QRY;
    q->SetSQL(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(FTable));
    q->SetParams({CodeParameter(Code)});
    q->Open();
}

bool TBaseDataGet_FRM::IsNewCode(const QVariant &Code)
{
    return RecordCodeIsFree(TarkeenDataModule().Tmp1_QRY, QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(FTable), Code);
}

void TBaseDataGet_FRM::FormShow()
{
    TBaseGet_FRM::FormShow();
    FTitle = QStringLiteral("حساب");
}

bool TBaseDataGet_FRM::CodeIsUsable()
{
    // The lambda calls the virtual IsNewCode, so a derived form's own lookup is used when it
    // overrides it.
    return NewCodeIsFree(FFormMode, BaseCode_EDT, [this](const QVariant &c) { return IsNewCode(c); });
}

Tarkeen::Db::Query &TBaseDataGet_FRM::Record() const
{
    return *TarkeenDataModule().Tmp_QRY;
}

void TBaseDataGet_FRM::EditorChanged()
{
    if (!Loading)
        SetIsSaved(false);
}
