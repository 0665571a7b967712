#pragma once

#include "Utility/FormKit.h"

class TSmartDateEdit_NRL;
class TSmartEdit_NRL;
class TSmartLabel_NRL;
class TSmartRadioButton_NRL;

// The four texts that follow an endorser's kind (natural or legal person), in
// the order FatherName, IDNumber, NationalCode, BrithDay.
struct TIndorseLabels
{
    QString FatherName;
    QString IDNumber;
    QString NationalCode;
    QString BrithDay;
};

// The dialog's labels beside the four fields for a natural or a legal person.
TIndorseLabels IndorseEditLabels(bool IsLegal);

// The edit dialog of one endorser (table Indorse).
class TIndorse_Get_FRM : public TTableGet_FRM
{
    Q_OBJECT
public:
    TIndorse_Get_FRM();

    TSmartEdit_NRL *Code_EDT = nullptr;
    TSmartEdit_NRL *BankName_EDT = nullptr;
    TSmartEdit_NRL *Name_EDT = nullptr;
    TSmartEdit_NRL *Account_EDT = nullptr;
    TSmartRadioButton_NRL *IsReal_RB = nullptr;
    TSmartRadioButton_NRL *IsLegal_RB = nullptr;
    TSmartEdit_NRL *FatherName_EDT = nullptr;
    TSmartEdit_NRL *IDNumber_EDT = nullptr;
    TSmartEdit_NRL *NationalCode_EDT = nullptr;
    TSmartDateEdit_NRL *BrithDay_EDT = nullptr;
    TSmartEdit_NRL *Tel_EDT = nullptr;
    TSmartEdit_NRL *Address_EDT = nullptr;
    TSmartLabel_NRL *FatherName_LBL = nullptr;
    TSmartLabel_NRL *SSN_LBL = nullptr;
    TSmartLabel_NRL *NationalCode_LBL = nullptr;
    TSmartLabel_NRL *BrithDay_LBL = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    void IsReal_RBClick();
    void IsLegal_RBClick();

protected:
    void SetBaseControls() override;
    void FormShow() override;
    bool ValidateData() override;
    void ClearData() override;
    void LoadData(const QVariant &Code) override;
    void SaveData() override;

private:
    void BuildEditors();
    void ShowLabels(bool IsLegal);
    void SetPersonKind(bool IsLegal);
};

extern TIndorse_Get_FRM *Indorse_Get_FRM;
