/*
 * Shows descriptions beside a panel of their groups, lets the user maintain both, and can hand a
 * choice back to its caller. The current row of the group query TempQuery_QRY drives the view:
 * when it moves, the search manager refilters Description_QRY and GroupFilter adds the condition
 * for that group. The same row gives a new description its starting group. Groups are maintained
 * in their own list dialog, after which RequeryGroups reloads the panel. Select_BTNClick stores
 * the result in SelectedItem or SelectedItem_Codes, depending on the mode OpenData chose.
 */
#include "cheque/Description_List_UNT.h"

#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "Utility/AutoCompletion_UNT.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/DescriptionGroup_List_UNT.h"
#include "cheque/Description_Get_UNT.h"
#include "cheque/Description_Texts.h"
#include "cheque/Feature_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"

TDescription_List_FRM *Description_List_FRM = nullptr;

TDescription_List_FRM::TDescription_List_FRM() : TBaseDataList_FRM(QStringLiteral("Description_List_FRM"))
{
    HelpKeyword = QStringLiteral("Description");
    Title_LBL->setText(DescriptionTexts::DescriptionTitle);
    auto *layout = new QVBoxLayout(Content_PNL);
    layout->setContentsMargins(3, 3, 3, 3);
    spl1 = new QSplitter(Qt::Horizontal, Content_PNL);
    spl1->setObjectName(QStringLiteral("spl1"));
    spl1->setChildrenCollapsible(false);
    spl1->setHandleWidth(4);
    layout->addWidget(spl1);
    // Right to left: the first part stands at the right, the group panel at the left.
    auto *descriptions = new QWidget(spl1);
    descriptions->setObjectName(QStringLiteral("Description_PNL"));
    // Both parts are created before UseSpec, which takes the grid and search pointers by value.
    BuildDescriptionPart(descriptions);
    BuildGroupPanel();
    // Adding the two widgets explicitly fixes their indexes, descriptions 0 and groups 1, on which
    // the stretch factors and sizes below depend. Extra width goes to index 0, so the group panel
    // keeps its width when the window grows.
    spl1->addWidget(descriptions);
    spl1->addWidget(Group_PNL);
    spl1->setStretchFactor(0, 1);
    spl1->setStretchFactor(1, 0);
    spl1->setSizes({560, 220});
    UseSpec({[] { return Feature_DM->Description_QRY; },
             FeatureSql::Descriptions,
             {{QStringLiteral("ID"), DescriptionTexts::CodeWord}, {QStringLiteral("Name"), DescriptionTexts::DescriptionColumn}},
             {{DescriptionTexts::CodeWord, QStringLiteral("ID"), idtDigit},
              {DescriptionTexts::DescriptionWord, QStringLiteral("Name"), idtString}},
             {{&New_BTN, "New_BTN", btNew, {}, [this] { New_BTNClick(); }},
              {&Edit_BTN, "Edit_BTN", btEdit, {}, [this] { Edit_BTNClick(); }},
              {&Delete_BTN, "Delete_BTN", btDelete, QKeySequence(Qt::Key_F6), [this] { Delete_BTNClick(); }},
              {&Select_BTN, "Select_BTN", btSelect, {}, [this] { Select_BTNClick(); }},
              {&Close_BTN, "Close_BTN", btClose, {}, {}}}},
            Description_GRD, GeneralSearch_Frame, SmartSearchManager1, Search_EXP);
    // The stored layout is bound to the splitter, the expander and the grid, so all three must
    // exist by now.
    StoreLayout();
    resize(800, 520);
}

void TDescription_List_FRM::BuildGroupPanel()
{
    Group_PNL = new TSmartPanel_NRL(spl1);
    Group_PNL->setObjectName(QStringLiteral("Group_PNL"));
    Group_PNL->SetCaption(DescriptionTexts::GroupsTitle);
    Group_PNL->SetShowHeader(true);
    Group_PNL->setMinimumWidth(120);
    auto *layout = new QVBoxLayout(Group_PNL);
    // The top margin adds the header's height, because the layout would otherwise place the grid
    // over the caption.
    layout->setContentsMargins(4, Group_PNL->HeaderHeight() + 4, 4, 4);
    DescriptionGroup_GRD = new TSmartDBGrid_NRL(Group_PNL);
    DescriptionGroup_GRD->setObjectName(QStringLiteral("DescriptionGroup_GRD"));
    DescriptionGroup_GRD->SetSortEnabled(false);
    DescriptionGroup_BTN = new TSmartButton_NRL(Group_PNL);
    DescriptionGroup_BTN->setObjectName(QStringLiteral("DescriptionGroup_BTN"));
    DescriptionGroup_BTN->SetTextCaption(DescriptionTexts::GroupsTitle);
    DescriptionGroup_BTN->SetShortCut(QKeySequence(Qt::Key_F11));
    // In a dialog a push button is auto-default and could be triggered by Enter; this one answers
    // to a click or F11 only.
    DescriptionGroup_BTN->setAutoDefault(false);
    layout->addWidget(DescriptionGroup_GRD, 1);
    layout->addWidget(DescriptionGroup_BTN);
    connect(DescriptionGroup_BTN, &QPushButton::clicked, this, [this] { DescriptionGroup_BTNClick(); });
    // Moving the splitter keeps the group panel beside it: the splitter lays both parts out.
}

void TDescription_List_FRM::BuildDescriptionPart(QWidget *Part)
{
    auto *layout = new QVBoxLayout(Part);
    layout->setContentsMargins(0, 0, 0, 0);
    Search_EXP = BuildSearchExpander(Part, DescriptionTexts::SearchCaption, GeneralSearch_Frame);
    layout->addWidget(Search_EXP);
    Description_GRD = new TSmartDBGrid_NRL(Part);
    Description_GRD->setObjectName(QStringLiteral("Description_GRD"));
    layout->addWidget(Description_GRD, 1);

    SmartSearchManager1 = new TSmartSearchManager(this);
    SmartSearchManager1->setObjectName(QStringLiteral("SmartSearchManager1"));
    // The search manager asks for this condition while it builds its filter, so the group limit
    // applies together with the search.
    SmartSearchManager1->Custom_DataSet_Filter = [this](QObject *, TSearchCondition &Filter) { GroupFilter(Filter); };
    SmartSearchManager1->OnAfterFilterDataset = [this](QObject *) {
        SetEnableButton(Footer_PNL, Feature_DM->Description_QRY);
    };
    GeneralSearch_Frame->General_SmartSearch->OnChange = [this](QObject *Sender) {
        GeneralSearch_Frame->General_SmartSearchChange(Sender);
        SmartSearchManager1->ExecuteDataSetFilter();
    };
    connect(Description_GRD, &QAbstractItemView::doubleClicked, this, [this] { GridDoubleClicked(); });
    UseGridMenu(*this, Description_GRD);
    // The description list follows the group panel through this signal; without a data module
    // there is nothing to connect to.
    if (Feature_DM)
        connect(Feature_DM->TempQuery_QRY, &Tarkeen::Db::Query::CurrentChanged, this, [this] { GroupRowChanged(); });
}

void TDescription_List_FRM::StoreLayout()
{
    StoreSplitter(QStringLiteral("spl1"), spl1);
    StoreProperty(
        QStringLiteral("Search_EXP"), [this] { return Search_EXP->Expanded() ? QStringLiteral("1") : QStringLiteral("0"); },
        [this](const QString &Value) { Search_EXP->SetExpanded(Value != QLatin1String("0")); });
    StoreGrid(QStringLiteral("Description_GRD"), Description_GRD);
}

void TDescription_List_FRM::GroupFilter(TSearchCondition &Filter) const
{
    Tarkeen::Db::Query *groups = Feature_DM->TempQuery_QRY;
    // Returning without touching Filter adds no group condition, so descriptions of all groups
    // remain visible.
    if (!groups->Active() || groups->IsEmpty())
        return;
    const qint64 group = groups->FieldByName(QStringLiteral("ID")).AsLargeInt();
    // For group 4 the condition text is "(Group_ID = 4)". The value is a 64-bit integer, so
    // putting it straight into the text needs no quoting.
    if (group > 0)
        Filter = TSearchCondition::Compare(QStringLiteral("(Group_ID = %1)").arg(group), QStringLiteral("Group_ID"),
                                           QStringLiteral("="), group);
}

void TDescription_List_FRM::GroupRowChanged()
{
    // The group query can move while the form is still hidden or the descriptions are closed;
    // filtering then is skipped.
    if (isVisible() && Feature_DM->Description_QRY->Active())
        SmartSearchManager1->ExecuteDataSetFilter();
}

void TDescription_List_FRM::OpenData()
{
    // A caller that passes custom parameters gets several markable rows. The mode is kept in a
    // member because Select_BTNClick needs it later to decide which result to fill.
    m_multiSelect = FCustomParameter->Count() > 0;
    Description_GRD->SetMultiSelect(m_multiSelect);
    TBaseDataList_FRM::OpenData();

    Tarkeen::Db::Query *groups = Feature_DM->TempQuery_QRY;
    groups->SetSQL(FeatureSql::GroupColumn());
    groups->Open();
    // The panel shows the name alone; the ID stays in the query, where GroupFilter and
    // New_BTNClick read it.
    DescriptionGroup_GRD->SetColumns({{QStringLiteral("Name"), DescriptionTexts::GroupTitleColumn}});
    DescriptionGroup_GRD->SetDataSet(groups);
}

void TDescription_List_FRM::InitSelective()
{
    // Both results are emptied first, so a form closed without a choice does not return an earlier
    // one.
    SelectedItem = TSelectedItem();
    SelectedItem_Codes.clear();
    // The grid takes the focus when no search field could.
    if (!FocusFirstSearch(Search_EXP, GeneralSearch_Frame))
        Description_GRD->setFocus();
}

void TDescription_List_FRM::FormClose()
{
    TBaseDataList_FRM::FormClose();
    // Descriptions may have been added, changed or deleted here, so the completion list is
    // reloaded on closing, if there is one.
    if (DescriptionAutoCompletion)
        DescriptionAutoCompletion->Refresh();
}

bool TDescription_List_FRM::FormKeyDown(QKeyEvent *Key)
{
    // The keypad flag is masked out before the test, so it does not matter, but Shift+F11 or
    // Ctrl+F11 goes on to the base form. Returning true marks the key as handled.
    if (Key->key() == Qt::Key_F11 && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        DescriptionGroup_BTN->click();
        return true;
    }
    return TBaseDataList_FRM::FormKeyDown(Key);
}

void TDescription_List_FRM::Select_BTNClick()
{
    Tarkeen::Db::Query *q = Feature_DM->Description_QRY;
    // Without a current row there is nothing to return, and the form stays open.
    if (!q->Active() || q->IsEmpty())
        return;
    if (!m_multiSelect) {
        SelectedItem.Code = q->FieldByName(QStringLiteral("ID")).AsInteger();
        SelectedItem.Name = q->FieldByName(QStringLiteral("Name")).AsString();
    } else {
        const int id = q->FieldIndex(QStringLiteral("ID"));
        QStringList codes;
        // Rows are read by index, so the query's current row does not move and is still the user's
        // row for the fallback below. Marks on IDs 3 and 8 give "3,8", in row order.
        for (int row = 0; row < q->RecordCount(); ++row)
            if (Description_GRD->RowMarked(row))
                codes << Tarkeen::Db::Field(QString(), q->Value(row, id)).AsString();
        // With no row marked the current one counts as the choice, so the caller does not receive
        // an empty list.
        if (codes.isEmpty())
            codes << q->FieldByName(QStringLiteral("ID")).AsString();
        SelectedItem_Codes = codes.join(QLatin1Char(','));
    }
    SetModalResult(QDialog::Accepted);
}

void TDescription_List_FRM::GridDoubleClicked()
{
    // When choosing is possible a double click chooses; otherwise it edits, and Edit_BTNClick
    // tests its own button.
    if (Select_BTN->isEnabled())
        Select_BTNClick();
    else
        Edit_BTNClick();
}

void TDescription_List_FRM::RequeryGroups()
{
    RefreshQuery(Feature_DM->TempQuery_QRY);
}

void TDescription_List_FRM::New_BTNClick()
{
    Guarded(objectName(), [this] {
        Tarkeen::Db::Query *groups = Feature_DM->TempQuery_QRY;
        // A description needs a group, so an empty table first leads to the group list. The
        // panel's query does not see groups added there until it is run again, and if it is still
        // empty the method gives up.
        if (groups->IsEmpty()) {
            ShowMessageOK(DescriptionTexts::NoGroupInstruction, DescriptionTexts::NoGroupContent, mkInformation);
            ExecuteForm(DescriptionGroup_List_FRM, [](TDescriptionGroup_List_FRM &f) { f.init(fmList, QString()); });
            RequeryGroups();
            if (groups->IsEmpty())
                return;
        }
        // A bare ID such as "5" is read by ReadDescriptionStart as a group without text, so the
        // new description starts in the group selected in the panel.
        const QString group = groups->FieldByName(QStringLiteral("ID")).AsString();
        bool changed = false;
        ExecuteForm(
            Description_Get_FRM, [&](TDescription_Get_FRM &f) { f.init(group); },
            [&](TDescription_Get_FRM &f, int) { changed = f.IsChanged(); });
        if (!changed)
            return;
        // The refresh must come before the move to the last row, since the added row is not in the
        // query until then.
        RefreshData();
        Feature_DM->Description_QRY->Last();
    });
}

void TDescription_List_FRM::Edit_BTNClick()
{
    // The double click can arrive here while the button is disabled, for example with no row to
    // edit.
    if (!Edit_BTN->isEnabled())
        return;
    Guarded(objectName(), [this] {
        // The ID is taken before the dialog opens, so the edited record does not depend on where
        // the query stands later.
        const QVariant code = Feature_DM->Description_QRY->FieldByName(QStringLiteral("ID")).Value();
        bool changed = false;
        ExecuteForm(
            Description_Get_FRM, [&](TDescription_Get_FRM &f) { f.init(fmEdit, code, QString()); },
            [&](TDescription_Get_FRM &f, int) { changed = f.IsChanged(); });
        if (changed)
            RefreshData();
    });
}

void TDescription_List_FRM::Delete_BTNClick()
{
    if (!Delete_BTN->isEnabled())
        return;
    Guarded(objectName(), [this] {
        if (!AskDeleteRecord())
            return;
        const qint64 code = Feature_DM->Description_QRY->FieldByName(QStringLiteral("ID")).AsLargeInt();
        // No database error is caught at this point: a failed deletion leaves through Guarded, and
        // the refresh is skipped.
        ExecSQL(QStringLiteral("DELETE FROM [Descriptions] WHERE ID = ?"), {code});
        RefreshData();
    });
}

void TDescription_List_FRM::DescriptionGroup_BTNClick()
{
    Guarded(objectName(), [this] {
        ExecuteForm(DescriptionGroup_List_FRM, [](TDescriptionGroup_List_FRM &f) { f.init(fmList, QString()); });
        // The group dialog works on DescriptionGroups_QRY while this panel shows TempQuery_QRY, so
        // the panel is requeried after each visit, whether or not something changed.
        RequeryGroups();
    });
}
