#pragma once

#include "Utility/FormKit.h"

class TGeneral_Search;
class TSmartButton_NRL;
class TSmartExpander_NRL;
class TSmartSearchManager;

// The list of description groups, with new, edit and delete.
class TDescriptionGroup_List_FRM : public TBaseDataList_FRM
{
    Q_OBJECT
public:
    TDescriptionGroup_List_FRM();
    ~TDescriptionGroup_List_FRM() override;

    TSmartExpander_NRL *Search_EXP = nullptr;
    TGeneral_Search *GeneralSearch_Frame = nullptr;
    TSmartDBGrid_NRL *DescriptionGroup_GRD = nullptr;
    TSmartSearchManager *SmartSearchManager1 = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Edit_BTN = nullptr;

    void New_BTNClick();
    void Edit_BTNClick();
    void Delete_BTNClick();

private:
    void BuildContent();
    void DeleteCurrent();
};

// The instance of the running list; null when none runs.
extern TDescriptionGroup_List_FRM *DescriptionGroup_List_FRM;
