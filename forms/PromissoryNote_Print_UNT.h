#pragma once

#include "forms/BankPrintForm.h"
#include "platform/db/Currency.h"

class TSmartButtonEdit_NRL;
class TSmartCheckBox_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;
class TSmartRadioButton_NRL;

// What the promissory note prints, as the editors hold it.
struct TPromissoryNoteValues
{
    bool WithoutRegisterDate = false;
    QString RegisterDateWords, RegisterDate;  // words with the weekday, and the date text
    bool WithoutDate = false;
    QString DateWords, Date;
    QString PriceText;              // as shown (grouped)
    Tarkeen::Db::Currency Price;
    bool PriceEmpty = true;         // empty or zero
    bool IsToman = false;
    QString Description, ToName, Creditor, CityName, CityPayer, NationalCode;
};

// The twelve lines of the note and "CopiesCount=1"; empty texts and dateless dates are "NULL".
QStringList PromissoryNoteLines(const TPromissoryNoteValues &Values);

// The promissory note, printed on the old or the new template.
class TPromissoryNote_Print_FRM : public TBankPrint_FRM
{
    Q_OBJECT
public:
    TPromissoryNote_Print_FRM();
    ~TPromissoryNote_Print_FRM() override;

    TSmartRadioButton_NRL *Old_CXRB = nullptr;
    TSmartRadioButton_NRL *New_CXRB = nullptr;
    TSmartDateEdit_NRL *RegisterDate_EDT = nullptr;
    TSmartCheckBox_NRL *WithoutRegisterDate_CHK = nullptr;
    TSmartDateEdit_NRL *Date_EDT = nullptr;
    TSmartCheckBox_NRL *WithoutDate_CHK = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartCheckBox_NRL *IsToman_CHK = nullptr;
    TSmartButtonEdit_NRL *Description_EDT = nullptr;
    TSmartButtonEdit_NRL *Creditor_EDT = nullptr;
    TSmartButtonEdit_NRL *ToName_EDT = nullptr;
    TSmartEdit_NRL *NationalCode_EDT = nullptr;
    TSmartEdit_NRL *CityPayer_EDT = nullptr;
    TSmartEdit_NRL *CityName_EDT = nullptr;

    QString CurrentTemplate() const override;
    TPromissoryNoteValues Values();
    // Leaving the place of payment fills an empty place of residence.
    void CityPayer_EDTExit();

protected:
    bool ValidateData() override;
    void PrintDocument() override;
    QStringList GetPrintListDescription() override;
    void FormShow() override;

private:
    void BuildEditors();
};

extern TPromissoryNote_Print_FRM *PromissoryNote_Print_FRM;
