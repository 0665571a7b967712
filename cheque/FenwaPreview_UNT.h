#pragma once

#include "Utility/FormKit.h"
#include "cheque/Fenwa_UNT.h"

class TSmartButton_NRL;
class TSmartLabel_NRL;

// The fields of the last scanned cheque, shown beside the cheque form without
// waiting. The cheque form owns it and makes a new one for every scan.
class TFenwaPreview_FRM : public TWorkForm_FRM
{
    Q_OBJECT
public:
    explicit TFenwaPreview_FRM(QWidget *Parent = nullptr);

    TFenwaChequeInfo ChequeInfo;

    TSmartLabel_NRL *Date_LBL = nullptr;
    TSmartLabel_NRL *Price_LBL = nullptr;
    TSmartLabel_NRL *BankName_LBL = nullptr;
    TSmartLabel_NRL *BankBranch_LBL = nullptr;
    TSmartLabel_NRL *BankAccount_LBL = nullptr;
    TSmartLabel_NRL *PreSerial_LBL = nullptr;
    TSmartLabel_NRL *Serial_LBL = nullptr;
    TSmartLabel_NRL *ToName_LBL = nullptr;
    TSmartLabel_NRL *AgentCode_LBL = nullptr;
    TSmartLabel_NRL *NationalCode_LBL = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    using TBaseDock_FRM::init;
    // Shows ChequeInfo in the labels.
    void init();

protected:
    void FormShow() override;

private:
    void BuildLabels();
};
