#pragma once

#include <QByteArray>

#include "Utility/FormKit.h"
#include "Utility/Enum_Type_UNT.h"

class QSplitter;
class TGeneral_Search;
class TSmartButton_NRL;
class TSmartExpander_NRL;
class TSmartPanel_NRL;
class TSmartSearchManager;
class TSearchCondition;

// The ready-made descriptions: a list filtered by group and by the general search,
// the picker of the print forms, and the way to the groups.
class TDescription_List_FRM : public TBaseDataList_FRM
{
    Q_OBJECT
public:
    TDescription_List_FRM();

    TSmartPanel_NRL *Group_PNL = nullptr;
    TSmartDBGrid_NRL *DescriptionGroup_GRD = nullptr;
    TSmartButton_NRL *DescriptionGroup_BTN = nullptr;
    QSplitter *spl1 = nullptr;
    TSmartExpander_NRL *Search_EXP = nullptr;
    TGeneral_Search *GeneralSearch_Frame = nullptr;
    TSmartDBGrid_NRL *Description_GRD = nullptr;
    TSmartSearchManager *SmartSearchManager1 = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;
    TSmartButton_NRL *Select_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Edit_BTN = nullptr;

    // In fmSelective after a select: the description's ID and text; Code 0 = nothing chosen.
    TSelectedItem SelectedItem;
    // Opened with a parameter: the IDs of the marked rows joined by ",".
    QString SelectedItem_Codes;

    void Select_BTNClick();
    void New_BTNClick();
    void Edit_BTNClick();
    void Delete_BTNClick();
    void DescriptionGroup_BTNClick();

protected:
    void OpenData() override;
    void InitSelective() override;
    void FormClose() override;
    bool FormKeyDown(QKeyEvent *Key) override;

private:
    void BuildGroupPanel();
    void BuildDescriptionPart(QWidget *Part);
    void StoreLayout();
    void GroupFilter(TSearchCondition &Filter) const;
    void GroupRowChanged();
    void GridDoubleClicked();
    // The group column again, for groups added or removed meanwhile.
    void RequeryGroups();

    bool m_multiSelect = false;
};

// The instance of the running list; null when none runs.
extern TDescription_List_FRM *Description_List_FRM;
