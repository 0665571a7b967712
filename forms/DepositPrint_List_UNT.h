#pragma once

#include <QList>
#include <functional>

#include "Utility/FormKit.h"

class QAction;
class QMenu;
class QTabBar;
class TSmartButton_NRL;
class TSmartComboBox_NRL;
class TSmartDBGrid_NRL;
class TSmartEdit_NRL;
class TSmartLabel_NRL;
class TSmartPanel_NRL;
namespace Tarkeen::Db {
class Query;
}

// The deposit slip of cheques: a bank's slip template, a list of cheques typed
// in one by one (tab 0, table DepositCheques) or read from a workbook (tab 1),
// and printing of the whole list or of the chosen rows.
class TDepositPrint_List_FRM : public TBaseDataList_FRM
{
    Q_OBJECT
public:
    TDepositPrint_List_FRM();
    ~TDepositPrint_List_FRM() override;

    // Header.
    TSmartComboBox_NRL *Bank_CMB = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartLabel_NRL *WebSite_LBL = nullptr;
    // The list.
    QTabBar *OperationType_CXTC = nullptr;
    TSmartDBGrid_NRL *DepositPrint_GRD = nullptr;
    TSmartPanel_NRL *Operations_PNL = nullptr;
    TSmartButton_NRL *NewRecord_BTN = nullptr;
    TSmartButton_NRL *DeleteRecord_BTN = nullptr;
    TSmartButton_NRL *DeleteAll_BTN = nullptr;
    TSmartButton_NRL *ExcelImport_BTN = nullptr;
    // Footer.
    TSmartButton_NRL *Perview_BTN = nullptr;
    QMenu *Perview_PUM = nullptr;
    QAction *SelectedPrint_PMI = nullptr;
    QAction *Design_PMI = nullptr;
    TSmartEdit_NRL *CopiesCount_EDT = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    // The imported workbook's rows; open only while one is shown.
    Tarkeen::Db::Query *Excel_QRY = nullptr;

    // The file questions, replaceable so tests ask no one.
    std::function<QString()> AskTemplateFile;
    std::function<QString()> AskWorkbookFile;

    // The chosen template's id; 0 for none.
    int ChosenTemplate() const;
    // The data set the grid shows now.
    Tarkeen::Db::Query *ShownDataSet() const;

    void New_BTNClick();
    void Delete_BTNClick();
    void Bank_CMBChange();
    void OperationType_CXTCChange();
    void NewRecord_BTNClick();
    void DeleteRecord_BTNClick();
    void DeleteAll_BTNClick();
    void ExcelImport_BTNClick();
    void Perview_BTNClick();
    void SelectedPrint_PMIClick();
    void Design_PMIClick();
    void WebSite_LBLClick();

protected:
    void OpenData() override;
    void RefreshData() override;
    QStringList GetPrintListDescription() override;

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    void FormClose() override;

private:
    void BuildHeader(QWidget *Parent);
    void BuildGrid(QWidget *Parent);
    void BuildOperationButtons(QWidget *Parent);
    void BuildFooter();
    void LoadTemplates();
    void ShowDataSet(Tarkeen::Db::Query *DataSet);
    void DropWorkbook();
    // The chosen template written to the report folder; false (and the user told) when none.
    bool PrepareTemplate(QString &FileName, bool WithTemplateId);
    void PrintShown(TOpenReportMode Mode);
    bool RunIfUsable(TSmartButton_NRL *Button, void (TDepositPrint_List_FRM::*Handler)());

    bool m_loadingTemplates = false;
};

extern TDepositPrint_List_FRM *DepositPrint_List_FRM;
