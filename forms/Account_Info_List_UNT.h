#pragma once

#include "Utility/FormKit.h"

class TGeneral_Search;
class TSmartButton_NRL;
class TSmartDBGrid_NRL;
class TSmartSearchManager;

// The account a picker takes from the account list; Code 0 is nothing chosen.
struct TAccountInfoItem
{
    qint32 Code = 0;
    QString Name;
    QString Branch;
    QString Account;
};

// The name a picker shows: "Name (AccountType)", or the bare name when the
// type is blank.
QString AccountPickName(const QString &Name, const QString &AccountType);

// The list of the user's own bank accounts; in fmSelective it is the picker of
// the vouchers, payment orders and cash slips.
class TAccount_Info_List_FRM : public TBaseDataList_FRM
{
    Q_OBJECT
public:
    TAccount_Info_List_FRM();

    TAccountInfoItem SelectedItem;

    TGeneral_Search *General_Search = nullptr;
    TSmartDBGrid_NRL *Account_Info_GRD = nullptr;
    TSmartSearchManager *SearchManager_SSM = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Edit_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartButton_NRL *Select_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    void New_BTNClick();
    void Edit_BTNClick();
    void Delete_BTNClick();
    void Select_BTNClick();
    void Account_Info_GRDDblClick();

protected:
    void InitSelective() override;

    void FormClose() override;

private:
    void BuildSearch();
    void BuildGrid();
    void UseListSpec();
    void SearchChanged(QObject *Sender);
    void RunEditDialog(bool NewRecord);
};

extern TAccount_Info_List_FRM *Account_Info_List_FRM;

// Opens the account list to pick one account; Code 0 when the user chose none.
TAccountInfoItem SelectAccountInfo();

// Makes the voucher form's bank button open this list to pick an account; called once
// at program start.
void InstallReceiptAccountPicker();
