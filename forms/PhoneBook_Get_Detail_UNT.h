#pragma once

#include "Utility/FormKit.h"

class QLabel;
class TSmartButton_NRL;
class TSmartComboBox_NRL;
class TSmartMaskEdit_NRL;
class TPhoneNumberSet;

// One number of the contact being edited, on the current row of the in-memory numbers.
class TPhoneBook_Get_Detail_FRM : public TBaseDataGetDetail_FRM
{
    Q_OBJECT
public:
    explicit TPhoneBook_Get_Detail_FRM(QWidget *Parent = nullptr);

    TSmartComboBox_NRL *NumberType_CMB = nullptr;
    TSmartMaskEdit_NRL *Number_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    // The type list "انتخاب نشده", "منزل", "محل کار", "موبايل", "فکس" with their types
    // 0 to 4; the item at Index is selected (-1: the first).
    void FillNumberType(int Index);

protected:
    void SetBaseControls() override;

    void GetNewCode(QVariant &Code) override { Code = 0; }
    bool ValidateData() override;
    void OpenRecord(const QVariant &) override {}
    void ClearData() override;
    void LoadData(const QVariant &Code) override;
    void SaveData() override;

private:
    TPhoneNumberSet &Numbers() const;
};

extern TPhoneBook_Get_Detail_FRM *PhoneBook_Get_Detail_FRM;
