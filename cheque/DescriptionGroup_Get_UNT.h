#pragma once

#include "Utility/FormKit.h"

class QLabel;
class TSmartButton_NRL;
class TSmartEdit_NRL;

// The edit dialog of one description group: its name. The code is given, never typed.
class TDescriptionGroup_Get_FRM : public TBaseDataGet_FRM
{
    Q_OBJECT
public:
    TDescriptionGroup_Get_FRM();

    QLabel *Code_LBL = nullptr;
    TSmartEdit_NRL *Code_EDT = nullptr;
    QLabel *Name_LBL = nullptr;
    TSmartEdit_NRL *Name_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

protected:
    void SetBaseControls() override;

    void GetNewCode(QVariant &Code) override;
    bool ValidateData() override;
    void OpenRecord(const QVariant &Code) override;
    void ClearData() override;
    void LoadData(const QVariant &Code) override;
    void SaveData() override;
    bool IsNewCode(const QVariant &Code) override;

    void FormShow() override;
};

// The instance of the running dialog; null when none runs.
extern TDescriptionGroup_Get_FRM *DescriptionGroup_Get_FRM;
