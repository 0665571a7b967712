#pragma once

#include "Utility/FormKit.h"
#include "forms/Indorse_Get_UNT.h"  // TIndorseLabels

class QAction;
class QMenu;
class TGeneral_Search;
class TSmartButton_NRL;
class TSmartDBGrid_NRL;
class TSmartDetailFields_NRL;
class TSmartDetailView_NRL;
class TSmartExpander_NRL;
class TSmartSearchManager;
namespace Tarkeen::Db {
class Query;
}

// The detail strip's titles of the four fields that follow the endorser's kind.
TIndorseLabels IndorseDetailTitles(bool IsLegal);

// The description lines of the endorsement sheet for the current row of Row:
// bank - account, name, national code, ID number, father's name, birth day,
// telephone, address, and "1" for a legal person else "0".
QStringList IndorseSheetLines(const Tarkeen::Db::Query &Row);

// The list of endorsers, which prints the endorsement sheet of the current row.
class TIndorse_List_FRM : public TBaseDataList_FRM
{
    Q_OBJECT
public:
    TIndorse_List_FRM();

    TGeneral_Search *General_Search = nullptr;
    TSmartSearchManager *SearchManager_SSM = nullptr;
    TSmartDBGrid_NRL *Indorse_GRD = nullptr;
    TSmartExpander_NRL *Detail_EXP = nullptr;
    TSmartDetailFields_NRL *Indorse_SDF = nullptr;
    QList<TSmartDetailView_NRL *> DetailViews;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Edit_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartButton_NRL *Print_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;
    QMenu *Print_PUM = nullptr;
    QAction *DesignReport_MNU = nullptr;
    QAction *DefaultTemplate_MNU = nullptr;

    void New_BTNClick();
    void Edit_BTNClick();
    void Delete_BTNClick();
    void Print_BTNClick();
    // The current row moved: the detail titles follow its kind.
    void ds1DataChange();

protected:
    QStringList GetPrintListDescription() override;

    void FormShow() override;
    void FormClose() override;

private:
    void BuildSearch();
    void BuildGrid();
    void BuildDetailStrip();
    void UseListSpec();
    void SearchChanged(QObject *Sender);
    void PrintSheet(TOpenReportMode Mode);
    void RunEditDialog(bool NewRecord);
};

extern TIndorse_List_FRM *Indorse_List_FRM;
