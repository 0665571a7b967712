#pragma once

#include "forms/BankPrintForm.h"

class QTabWidget;
class QWidget;
class TSmartButtonEdit_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;

// What one page of the cash form prints: the date, "For" (طبق / بابت), the amount as
// shown and in words, the description, the payee or payer and the number.
struct TCashOrderValues
{
    QString Date, For, PriceText;
    Tarkeen::Db::Currency Price;
    QString Description, Name, No, Copies;
};
// The seven lines of a page and "CopiesCount=".
QStringList CashOrderLines(const TCashOrderValues &Values);

// The cash payment order (page 0) and the cash receipt (page 1).
class TPaymentOrder_Cash_Print_FRM : public TBankPrint_FRM
{
    Q_OBJECT
public:
    TPaymentOrder_Cash_Print_FRM();

    QTabWidget *pgc1 = nullptr;
    QWidget *Payment_TSH = nullptr;
    QWidget *Receipt_TSH = nullptr;
    TSmartDateEdit_NRL *Date_EDT = nullptr;
    TSmartEdit_NRL *No_EDT = nullptr;
    TSmartButtonEdit_NRL *For_EDT = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartButtonEdit_NRL *Description_EDT = nullptr;
    TSmartButtonEdit_NRL *ToName_EDT = nullptr;
    TSmartDateEdit_NRL *Date1_EDT = nullptr;
    TSmartEdit_NRL *No1_EDT = nullptr;
    TSmartEdit_NRL *Price1_EDT = nullptr;
    TSmartButtonEdit_NRL *For1_EDT = nullptr;
    TSmartButtonEdit_NRL *Payer1_EDT = nullptr;
    TSmartButtonEdit_NRL *Description1_EDT = nullptr;
    TSmartEdit_NRL *CopiesCount_EDT = nullptr;

    QString CurrentTemplate() const override;

protected:
    bool ValidateData() override;
    void PrintDocument() override;
    QStringList GetPrintListDescription() override;
    void FormShow() override;
    void FormClose() override;

private:
    void BuildPages();
    void ApplyParameter();
};

extern TPaymentOrder_Cash_Print_FRM *PaymentOrder_Cash_Print_FRM;
