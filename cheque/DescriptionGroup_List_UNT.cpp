/*
 * Shows the description groups in a searchable grid and opens the group dialog to add or change
 * one. The grid, the search and the footer buttons all work on the shared query
 * DescriptionGroups_QRY, whose current row is the one edited or deleted. A change in the search
 * field refilters that query, and the filter's after-event updates the buttons. The click handlers
 * run their work inside Guarded and call RefreshData when the table may have changed.
 */
#include "cheque/DescriptionGroup_List_UNT.h"

#include <QVBoxLayout>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/DescriptionGroup_Get_UNT.h"
#include "cheque/Description_Texts.h"
#include "cheque/Feature_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"

TDescriptionGroup_List_FRM *DescriptionGroup_List_FRM = nullptr;

TDescriptionGroup_List_FRM::TDescriptionGroup_List_FRM() : TBaseDataList_FRM(QStringLiteral("DescriptionGroup_List_FRM"))
{
    HelpKeyword = QStringLiteral("DescriptionGroup");
    Title_LBL->setText(DescriptionTexts::GroupsTitle);
    // The content must exist before UseSpec, which receives the grid, search frame, search manager
    // and expander as plain pointers. The buttons are handed over by address instead, because
    // their members are still null here.
    BuildContent();
    UseSpec(
        {[] { return Feature_DM->DescriptionGroups_QRY; },
         FeatureSql::Groups,
         {{QStringLiteral("ID"), DescriptionTexts::CodeWord}, {QStringLiteral("Name"), DescriptionTexts::GroupNameWord}},
         {{DescriptionTexts::CodeWord, QStringLiteral("ID"), idtDigit},
          {DescriptionTexts::NameWord, QStringLiteral("Name"), idtString}},
         {{&New_BTN, "New_BTN", btNew, {}, [this] { New_BTNClick(); }},
          {&Edit_BTN, "Edit_BTN", btEdit, {}, [this] { Edit_BTNClick(); }},
          {&Delete_BTN, "Delete_BTN", btDelete, QKeySequence(Qt::Key_F6), [this] { Delete_BTNClick(); }},
          {&Close_BTN, "Close_BTN", btClose, {}, {}}}},
        DescriptionGroup_GRD, GeneralSearch_Frame, SmartSearchManager1, Search_EXP);
    resize(560, 460);
}

TDescriptionGroup_List_FRM::~TDescriptionGroup_List_FRM()
{
    // With no data module there is no query to close; otherwise the shared query would stay open
    // after the list is gone.
    if (Feature_DM)
        Feature_DM->DescriptionGroups_QRY->Close();
}

void TDescriptionGroup_List_FRM::BuildContent()
{
    auto *layout = new QVBoxLayout(Content_PNL);
    layout->setContentsMargins(3, 3, 3, 3);
    // This call also sets GeneralSearch_Frame, which the handler below dereferences, so it has to
    // come first.
    Search_EXP = BuildSearchExpander(Content_PNL, DescriptionTexts::SearchCaption, GeneralSearch_Frame);
    layout->addWidget(Search_EXP);
    DescriptionGroup_GRD = new TSmartDBGrid_NRL(Content_PNL);
    DescriptionGroup_GRD->setObjectName(QStringLiteral("DescriptionGroup_GRD"));
    DescriptionGroup_GRD->SetEmptyListText(TSmartDBGrid_NRL::NoDataText());
    layout->addWidget(DescriptionGroup_GRD, 1);

    SmartSearchManager1 = new TSmartSearchManager(this);
    SmartSearchManager1->setObjectName(QStringLiteral("SmartSearchManager1"));
    GeneralSearch_Frame->General_SmartSearch->OnChange = [this](QObject *Sender) {
        // Assigning OnChange takes the event over, so the frame's own handler is called by hand,
        // before the filter runs.
        GeneralSearch_Frame->General_SmartSearchChange(Sender);
        SmartSearchManager1->ExecuteDataSetFilter();
    };
    SmartSearchManager1->OnAfterFilterDataset = [this](QObject *) {
        // A filter can leave the query without rows, so the footer buttons are set again from its
        // new state.
        SetEnableButton(Footer_PNL, Feature_DM->DescriptionGroups_QRY);
    };
    connect(DescriptionGroup_GRD, &QAbstractItemView::doubleClicked, this, [this] { Edit_BTNClick(); });
    UseGridMenu(*this, DescriptionGroup_GRD);
}

void TDescriptionGroup_List_FRM::New_BTNClick()
{
    Guarded(objectName(), [this] {
        bool changed = false;
        // The first lambda prepares the dialog and the second takes its result out into the local
        // flag, so nothing here touches the dialog afterwards.
        ExecuteForm(
            DescriptionGroup_Get_FRM, [](TDescriptionGroup_Get_FRM &f) { f.init(QString()); },
            [&](TDescriptionGroup_Get_FRM &f, int) { changed = f.IsChanged(); });
        if (!changed)
            return;
        RefreshData();
        // Only an added group moves the cursor, to the last row of the refreshed query; an edit
        // does not.
        Feature_DM->DescriptionGroups_QRY->Last();
    });
}

void TDescriptionGroup_List_FRM::Edit_BTNClick()
{
    // A double click on the grid calls this directly, without the button, so the enabled state has
    // to be tested here.
    if (!Edit_BTN->isEnabled())
        return;
    Guarded(objectName(), [this] {
        const QVariant code = Feature_DM->DescriptionGroups_QRY->FieldByName(QStringLiteral("ID")).Value();
        bool changed = false;
        ExecuteForm(
            DescriptionGroup_Get_FRM, [&](TDescriptionGroup_Get_FRM &f) { f.init(fmEdit, code, QString()); },
            [&](TDescriptionGroup_Get_FRM &f, int) { changed = f.IsChanged(); });
        if (changed)
            RefreshData();
    });
}

void TDescriptionGroup_List_FRM::DeleteCurrent()
{
    // The table's rows count, not the visible ones: a filtered list may show one of several.
    if (ProgramConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM [Description_Groups]")).toLongLong() <= 1) {
        ShowMessageOK(DescriptionTexts::LastGroupInstruction, DescriptionTexts::LastGroupContent, mkWarning);
        return;
    }
    if (!AskDeleteRecord())
        return;
    const qint64 code = Feature_DM->DescriptionGroups_QRY->FieldByName(QStringLiteral("ID")).AsLargeInt();
    // Only database errors are handled here, with a log entry and a message; other exceptions
    // travel on to Guarded in Delete_BTNClick. The refresh below runs after a refused deletion
    // too.
    try {
        ExecSQL(QStringLiteral("DELETE FROM [Description_Groups] WHERE ID = ?"), {code});
    } catch (const Tarkeen::Db::Error &e) {
        // Descriptions still use the group: their key refuses it.
        WriteLog(objectName() + QStringLiteral(" -- ") + e.Text());
        MsgCannotDelete(DescriptionTexts::GroupWord);
    }
    RefreshData();
}

void TDescriptionGroup_List_FRM::Delete_BTNClick()
{
    if (!Delete_BTN->isEnabled())
        return;
    Guarded(objectName(), [this] { DeleteCurrent(); });
}
