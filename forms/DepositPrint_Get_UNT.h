/*
 * Fits a dialog that can only add records onto a base form that can also open and number them: the
 * hooks for those jobs are stubs, while clearing, validating and saving are real.
 */
#pragma once

#include "Utility/FormKit.h"

class QToolButton;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;

// Adds one cheque to the deposit list (table DepositCheques, which numbers its rows).
class TDepositPrint_Get_FRM : public TTableGet_FRM
{
    Q_OBJECT
public:
    TDepositPrint_Get_FRM();

    TSmartDateEdit_NRL *ChequeDate_EDT = nullptr;
    QToolButton *CalcRemainDate_BTN = nullptr;
    TSmartEdit_NRL *BankName_EDT = nullptr;
    TSmartEdit_NRL *BankBranch_EDT = nullptr;
    TSmartEdit_NRL *BankAccount_EDT = nullptr;
    TSmartEdit_NRL *Serial_EDT = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

protected:
    void SetBaseControls() override;
    bool ValidateData() override;
    void ClearData() override;
    void LoadData(const QVariant &) override {}
    void SaveData() override;
    // A constant is enough to answer the base, since SaveData does not use this code and leaves
    // the numbering to the table.
    void GetNewCode(QVariant &Code) override { Code = 1; }
    void OpenRecord(const QVariant &) override {}
    bool IsNewCode(const QVariant &) override { return true; }
    void FormShow() override;

private:
    void BuildEditors();
};

extern TDepositPrint_Get_FRM *DepositPrint_Get_FRM;
