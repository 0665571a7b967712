#pragma once

#include "Utility/FormKit.h"

class QCheckBox;
class QGroupBox;
class QTableView;
class QToolButton;
class TSmartButton_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;
class TSmartMaskEdit_NRL;
class TSmartMemo_NRL;
class TSelect_Entity_Frame;
class TPhoneNumberSet;

// One contact with its numbers. The numbers are edited in memory and written with the
// contact, in one transaction, when it is saved.
class TPhoneBook_Get_FRM : public TBaseDataGet_FRM
{
    Q_OBJECT
public:
    explicit TPhoneBook_Get_FRM(QWidget *Parent = nullptr);

    TSmartEdit_NRL *Code_EDT = nullptr;
    TSmartEdit_NRL *FName_EDT = nullptr;
    TSmartEdit_NRL *LName_EDT = nullptr;
    TSmartEdit_NRL *Company_EDT = nullptr;
    TSmartEdit_NRL *Position_EDT = nullptr;
    TSmartEdit_NRL *Email1_EDT = nullptr;
    TSmartEdit_NRL *Email2_EDT = nullptr;
    TSmartEdit_NRL *Site1_EDT = nullptr;
    TSmartEdit_NRL *Site2_EDT = nullptr;
    TSmartDateEdit_NRL *Brithday_EDT = nullptr;
    TSmartEdit_NRL *City_EDT = nullptr;
    TSmartEdit_NRL *Address_EDT = nullptr;
    TSmartMaskEdit_NRL *PostCode_EDT = nullptr;
    TSmartMemo_NRL *Description_MEM = nullptr;
    QTableView *PhoneNumber_GRDDBTableView1 = nullptr;
    TSmartButton_NRL *NewNumber_BTN = nullptr;
    TSmartButton_NRL *EditNumber_BTN = nullptr;
    TSmartButton_NRL *DeleteNumber_BTN = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;
    QGroupBox *Person_GRP = nullptr;
    TSelect_Entity_Frame *Person_Frame = nullptr;
    QToolButton *Person_BTN = nullptr;
    QCheckBox *Person_CHK = nullptr;

    void NewNumber_BTNClick();
    void EditNumber_BTNClick();
    void DeleteNumber_BTNClick();
    void Person_CHKClick();

protected:
    void SetBaseControls() override;
    // Updates the numbers' buttons: the numbers marked for deletion are hidden.
    void RefreshData() override;

    void GetNewCode(QVariant &Code) override;
    bool ValidateData() override;
    void OpenRecord(const QVariant &Code) override;
    void ClearData() override;
    void LoadData(const QVariant &Code) override;
    void SaveData() override;
    bool IsNewCode(const QVariant &Code) override;

    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildEditors(QWidget *Parent);
    void BuildNumbers(QWidget *Parent);
    void BuildPerson(QWidget *Parent);
    void BuildFooter();
    TPhoneNumberSet &Numbers() const;
    void FollowNumbers();
    void RunNumberDialog(TFormMode Mode);
};

extern TPhoneBook_Get_FRM *PhoneBook_Get_FRM;
