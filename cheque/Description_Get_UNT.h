#pragma once

#include "Utility/FormKit.h"

class TSmartButton_NRL;
class TSmartComboBox_NRL;
class TSmartEdit_NRL;
class TSmartMemo_NRL;
class QLabel;

// The group and text a new description starts with: item 0 is the group's ID (0 or
// none: no group). Given as text, the description is everything after the first ";",
// so a text holding ";" arrives whole; given as items, it is item 1.
struct TDescriptionStart
{
    int GroupID = 0;
    bool HasText = false;
    QString Text;
};
TDescriptionStart ReadDescriptionStart(const QVariant &Param);

// The edit dialog of one description: its group and its text.
class TDescription_Get_FRM : public TBaseDataGet_FRM
{
    Q_OBJECT
public:
    TDescription_Get_FRM();

    QLabel *Code_LBL = nullptr;
    TSmartEdit_NRL *Code_EDT = nullptr;
    QLabel *DescriptionGroup_LBL = nullptr;
    TSmartComboBox_NRL *DescriptionGroup_CMB = nullptr;
    QLabel *Name_LBL = nullptr;
    TSmartMemo_NRL *Name_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    static constexpr int NameMaxLength = 255;

protected:
    void SetBaseControls() override;

    void GetNewCode(QVariant &Code) override;
    bool ValidateData() override;
    void OpenRecord(const QVariant &Code) override;
    void ClearData() override;
    void LoadData(const QVariant &Code) override;
    void SaveData() override;
    bool IsNewCode(const QVariant &Code) override;

private:
    void BuildEditors();
    void BuildFooterButtons();
    // Offers "not chosen" and every group by name; selects GroupID's item, item 0 for -1,
    // and the first group when no group has that ID.
    void FillGroups(int GroupID);
    void KeepNameLength();
};

// The instance of the running dialog; null when none runs.
extern TDescription_Get_FRM *Description_Get_FRM;
