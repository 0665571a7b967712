#pragma once

#include <QByteArray>

#include "forms/BaseDataForms.h"

class TSmartEdit_NRL;

// Deposit-slip templates: rows of PrintFiles with this part code, whose
// report files are named "DP_" + id.
constexpr int kDepositSlipPartCode = 210;
extern const QString kDepositSlipPrefix;

// Stores a chosen report-template file as a new deposit-slip template under the
// name the user types. The parameter's item 0 is the file's path.
class TDepositPrint_GetTemplete_FRM : public TBaseDataGet_FRM
{
    Q_OBJECT
public:
    TDepositPrint_GetTemplete_FRM();

    TSmartEdit_NRL *Name_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    QString FileAddress() const { return FFileAddress; }

protected:
    void SetBaseControls() override;
    bool ValidateData() override;
    void ClearData() override;
    void LoadData(const QVariant &) override {}
    void SaveData() override;
    void FormShow() override;

private:
    QString FFileAddress;
    QByteArray FTemplate;
};

extern TDepositPrint_GetTemplete_FRM *DepositPrint_GetTemplete_FRM;
