#pragma once

#include "forms/BankPrintForm.h"
#include "forms/ChequeCommandLine.h"  // TChequeFormOpener

class TSmartButton_NRL;
class TSmartButtonEdit_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;

// What the cheque payment order prints and hands to the cheque form.
struct TPaymentOrderChequeValues
{
    QString Date, For, PriceText;
    Tarkeen::Db::Currency Price;
    QString Description, Account, BankName, BranchName, ToName, No, Copies;
};
// The ten lines of the order and "CopiesCount=".
QStringList PaymentOrderChequeLines(const TPaymentOrderChequeValues &Values);
// The items the cheque form opens with: one cheque (0), not registered ("0"), no date
// (" "), the amount without separators, the payee twice, bank, branch, account and
// description; an empty text goes as " ". Each value is one item, so a ";" typed in a
// field never shifts the later items.
QStringList PaymentOrderChequeItems(const TPaymentOrderChequeValues &Values);

// Shows the cheque form modally with the given items; empty while the program carries
// no cheque form.
TChequeFormOpener &PaymentOrderChequeForm();
// Tells the user that this program has no cheque form to hand the order to.
void MsgPaymentOrderChequeFormUnavailable();

// The cheque payment order, which also fills in a cheque.
class TPaymentOrder_Tarkeen_FRM : public TBankPrint_FRM
{
    Q_OBJECT
public:
    TPaymentOrder_Tarkeen_FRM();

    TSmartDateEdit_NRL *Date_EDT = nullptr;
    TSmartEdit_NRL *No_EDT = nullptr;
    TSmartButtonEdit_NRL *For_EDT = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartButtonEdit_NRL *Description_EDT = nullptr;
    TSmartButtonEdit_NRL *BankName_EDT = nullptr;
    TSmartEdit_NRL *BranchName_EDT = nullptr;
    TSmartEdit_NRL *Account_EDT = nullptr;
    TSmartButtonEdit_NRL *ToName_EDT = nullptr;
    TSmartEdit_NRL *CopiesCount_EDT = nullptr;
    TSmartButton_NRL *Tarkeen_BTN = nullptr;

    QString CurrentTemplate() const override;
    TPaymentOrderChequeValues Values() const;
    void Tarkeen_BTNClick();

protected:
    bool ValidateData() override;
    void PrintDocument() override;
    QStringList GetPrintListDescription() override;
    void FormShow() override;
    void FormClose() override;

private:
    void BuildEditors();
};

extern TPaymentOrder_Tarkeen_FRM *PaymentOrder_Tarkeen_FRM;
