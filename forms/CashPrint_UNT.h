#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "forms/BankPrintForm.h"

class QGridLayout;
class QVBoxLayout;
class TSmartButtonEdit_NRL;
class TSmartComboBox_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;
class TSmartLabel_NRL;

// The field text a slip template without a readable one gets: every field offered.
extern const QString kDefaultCashSlipFields;

// Which optional fields a cash-slip template offers, read from its field text
// ("Address=1,Tel=0,..."): a field is offered only when its value is "1".
struct TCashSlipFields
{
    bool Address = false;
    bool NationalCode = false;
    bool Tel = false;
    bool PostalCode = false;
    bool PaymentID = false;
    bool BrithDate = false;
    bool BrithDayPlace = false;
    bool Description = false;
    // The items without the blanks around them, joined by ",".
    QString Setting;
};
TCashSlipFields ParseCashSlipFields(const QString &Text);

// The field text of a template's description lines: line 0, or the default when
// there is none or the description could not be read.
QString CashSlipFieldText(const std::optional<QStringList> &Description);

// The height the form has with every row shown.
constexpr int kCashPrintFullHeight = 570;

// The slip for paying cash into an account, printed on the chosen bank's
// template. The values typed are remembered per template in CashHistory.dat.
class TCashPrint_FRM : public TBankPrint_FRM
{
    Q_OBJECT
public:
    TCashPrint_FRM();
    ~TCashPrint_FRM() override;

    TSmartComboBox_NRL *Template_CMB = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartLabel_NRL *WebSite_LBL = nullptr;

    TSmartDateEdit_NRL *Date_EDT = nullptr;
    TSmartButtonEdit_NRL *BankName_EDT = nullptr;
    TSmartEdit_NRL *BranchName_EDT = nullptr;
    TSmartEdit_NRL *Account_EDT = nullptr;
    TSmartButtonEdit_NRL *AccountOwner_EDT = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartEdit_NRL *PayerName_EDT = nullptr;

    QWidget *Address_CXGP = nullptr;
    TSmartEdit_NRL *Address_EDT = nullptr;
    QWidget *NationalCode_CXGP = nullptr;
    TSmartLabel_NRL *NationalCode_LBL = nullptr;
    TSmartEdit_NRL *NationalCode_EDT = nullptr;
    TSmartLabel_NRL *Tel_LBL = nullptr;
    TSmartEdit_NRL *Tel_EDT = nullptr;
    QWidget *PostalCode_CXGP = nullptr;
    TSmartLabel_NRL *PostalCode_LBL = nullptr;
    TSmartEdit_NRL *PostalCode_EDT = nullptr;
    TSmartLabel_NRL *PaymentID_LBL = nullptr;
    TSmartEdit_NRL *PaymentID_EDT = nullptr;
    QWidget *BrithDay_CXGP = nullptr;
    TSmartLabel_NRL *BrithDate_LBL = nullptr;
    TSmartDateEdit_NRL *BrithDate_EDT = nullptr;
    TSmartLabel_NRL *BrithDayPlace_LBL = nullptr;
    TSmartEdit_NRL *BrithDayPlace_EDT = nullptr;
    QWidget *Description_CXGB = nullptr;
    TSmartButtonEdit_NRL *Description_EDT = nullptr;

    TSmartEdit_NRL *CopiesCount_EDT = nullptr;

    // The file question of "بانک جدید", replaceable so tests ask no one.
    std::function<QString()> AskTemplateFile;

    // The field text in force, normalised; description line 0.
    QString ReportSetting() const { return FReportSetting; }
    // The template whose values the editors hold; 0 for none.
    int OldPrintCode() const { return FOldPrintCode; }
    // The chosen template's id; 0 for none.
    int ChosenTemplate() const;

    QString CurrentTemplate() const override;

    void Template_CMBPropertiesEditValueChanged();
    void New_BTNClick();
    void Delete_BTNClick();
    void WebSite_LBLClick();

protected:
    bool ValidateData() override;
    void PrintDocument() override;
    void DesignTemplate() override;
    QStringList GetPrintListDescription() override;
    void FormShow() override;
    void FormClose() override;

private:
    void BuildTemplateRow(QVBoxLayout *Content);
    void BuildMainRows(QVBoxLayout *Content);
    void BuildOptionalRows(QVBoxLayout *Content);
    void BuildFooter();
    void LoadTemplates();
    void ClearEditors();
    void ApplyFieldText(const QString &Text);
    // Reads the field text from the extracted template's description and applies it.
    void ApplyTemplateFieldText();
    void LoadHistory(int Id);
    void SaveHistory(int Id);
    // The chosen template written to the report folder; false after telling the user.
    bool PrepareTemplate();

    QString FReportSetting;
    int FOldPrintCode = 0;
    QString FTemplateFile;
    bool m_loadingTemplates = false;
};

extern TCashPrint_FRM *CashPrint_FRM;
