#pragma once

#include <optional>

#include "Utility/FormKit.h"
#include "Utility/PrintTemplateMenu.h"

class TSmartButton_NRL;
class TSmartDateEdit_NRL;
class TSmartDBGrid_NRL;
class TSmartEdit_NRL;
class TSmartLabel_NRL;
class TSmartPanel_NRL;
namespace Tarkeen::Db {
class Query;
}

// The grid print-out's title and the report of the list.
inline const QString ChequeAverageTitle = QStringLiteral("راس گیری - محاسبه تاریخ میانگین سررسید");
inline const QString ChequeAverageReportName = QStringLiteral("ChequeAverage1_FR");

// The list statement of ChequeAverage_QRY: the table's rows by due date with the
// computed amounts PriceFactor and Profit at RateHundredths (hundredths of a percent
// a 30-day month), worked out exactly in the program, never in SQL.
void SetChequeAverageStatement(Tarkeen::Db::Query *Query, qint64 RateHundredths);

// The average due date of a list of cheques: each cheque's days from a reference
// date, its amount factor and its profit at a monthly rate, and the average due
// date weighted by amount.
class TChequeAverage_List_FRM : public TBaseDataList_FRM
{
    Q_OBJECT
public:
    TChequeAverage_List_FRM();

    TSmartDateEdit_NRL *Date_EDT = nullptr;
    TSmartEdit_NRL *Profit_EDT = nullptr;
    TSmartButton_NRL *Calc_BTN = nullptr;
    TSmartLabel_NRL *Average_LBL = nullptr;
    TSmartDBGrid_NRL *ChequeAverage_GRD = nullptr;
    TSmartPanel_NRL *GridButtons_PNL = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *DeleteRecord_BTN = nullptr;
    TSmartButton_NRL *DeleteAll_BTN = nullptr;
    TSmartButton_NRL *Perview_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;
    TPrintTemplateMenu PrintTemplate;

    // True while the list, the rate or the reference date changed since the last calculation.
    bool ChangeList() const { return FChangeList; }

    void Calc_BTNClick();
    void New_BTNClick();
    void DeleteRecord_BTNClick();
    void DeleteAll_BTNClick();
    void Perview_BTNClick();

protected:
    void OpenData() override;
    void RefreshData() override;
    QStringList GetPrintListDescription() override;

    void FormShow() override;
    void FormClose() override;

private:
    void BuildParameters();
    void BuildGrid();
    void BuildGridButtons();
    void BuildFooterButtons();
    void AddShortcut(const QKeySequence &Keys, TSmartButton_NRL *Button);
    void SetListStatement();
    void MarkOutOfDate();
    // The checks before calculating and printing, in order; false at the first failure.
    bool CheckInputs();
    std::optional<qint64> Rate() const;
    void PrintReport(TOpenReportMode Mode);

    bool FChangeList = true;
};

extern TChequeAverage_List_FRM *ChequeAverage_List_FRM;
