/*
 * Declares the dialog that edits one account; the base class calls the protected overrides, and
 * the editors are public members.
 */
#pragma once

#include "Utility/FormKit.h"

class TSmartEdit_NRL;

// The edit dialog of one of the user's bank accounts (table Account_Info).
class TAccount_Info_Get_FRM : public TTableGet_FRM
{
    Q_OBJECT
public:
    TAccount_Info_Get_FRM();

    TSmartEdit_NRL *Code_EDT = nullptr;
    TSmartEdit_NRL *Name_EDT = nullptr;
    // May stay empty, unlike the other three texts, which ValidateData requires.
    TSmartEdit_NRL *AccountType_EDT = nullptr;
    TSmartEdit_NRL *Branch_EDT = nullptr;
    TSmartEdit_NRL *Account_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

protected:
    void SetBaseControls() override;
    bool ValidateData() override;
    void ClearData() override;
    void LoadData(const QVariant &Code) override;
    void SaveData() override;

private:
    // Creates the editors; the constructor calls it before adding the footer buttons.
    void BuildEditors();
};

extern TAccount_Info_Get_FRM *Account_Info_Get_FRM;
