#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

#include "Utility/BaseDock_UNT.h"
#include "platform/db/Currency.h"

class QAction;
class QCheckBox;
class QMenu;
class TSmartButtonEdit_NRL;
class TSmartButton_NRL;
class TSmartCheckBox_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;
class TSmartLabel_NRL;

// One of the user's own bank accounts, as the voucher's bank button takes it.
struct TReceiptBankAccount
{
    QString Name;
    QString Branch;
    QString Account;
};

// Opens the user's bank accounts to pick one; nothing when the user chose none.
// The program sets it at start; it stays empty (the button does nothing) otherwise.
using TReceiptAccountPicker = std::function<std::optional<TReceiptBankAccount>()>;
TReceiptAccountPicker &ReceiptAccountPicker();

// A payment or receipt voucher for one cheque. Opened in fmNone with the kind as
// item 0 of its parameter; the cheque form sends all ten items of a printed cheque.
class TReceipt_Print_FRM : public TBaseDock_FRM
{
    Q_OBJECT
public:
    TReceipt_Print_FRM();

    TReceiptPrint_OpenMode ReceiptPrint_OpenMode = rpoPayment;

    TSmartEdit_NRL *No_EDT = nullptr;
    TSmartDateEdit_NRL *Date_EDT = nullptr;
    TSmartButtonEdit_NRL *BankName_EDT = nullptr;
    TSmartEdit_NRL *BranchName_EDT = nullptr;
    TSmartEdit_NRL *Account_EDT = nullptr;
    TSmartDateEdit_NRL *ChequeDate_EDT = nullptr;
    TSmartCheckBox_NRL *WithoutDate_CHK = nullptr;
    TSmartEdit_NRL *Serial_EDT = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartCheckBox_NRL *ISToman_CHK = nullptr;
    TSmartEdit_NRL *Payer_EDT = nullptr;
    TSmartButton_NRL *SavePayerName_BTN = nullptr;
    TSmartButtonEdit_NRL *ToName_EDT = nullptr;
    TSmartEdit_NRL *Reciver_EDT = nullptr;
    TSmartButtonEdit_NRL *Description_EDT = nullptr;
    TSmartEdit_NRL *CopiesCount_EDT = nullptr;
    TSmartButton_NRL *Preview_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;
    QAction *DefaultTemplete_PMI = nullptr;

    // The template of the form's kind.
    QString TemplateName() const;
    // The description lines handed to the template.
    QStringList PrintLines() { return GetPrintListDescription(); }

    void Preview_BTNClick();
    void N1Click();
    void BankName_EDTButtonClick();
    void Description_EDTButtonClick();
    void ToName_EDTExit();
    void SavePayerName_BTNClick();

protected:
    void SetBaseControls() override {}
    void OpenData() override {}
    void InitSearch(const QString &) override {}
    void RefreshData() override {}
    void InitSelective() override {}
    QStringList GetPrintDescription() override { return {}; }
    QStringList GetPrintListDescription() override;

    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildEditors(QWidget *Parent);
    void BuildFooterButtons();
    void ClearEditors();
    void ReadParameters();
    // The ordered checks before printing or designing; false at the first failure.
    bool CheckValues();
    void UpdateChequeDateEnabled();
    QString KindTitle() const;
    // The amount edit's value; 0 while it holds none.
    Tarkeen::Db::Currency Amount() const;
    // The amount in words: Rials, and with Toman also their Toman equivalent.
    QString AmountWords() const;
};

// The running voucher form; null when none runs.
extern TReceipt_Print_FRM *Receipt_Print_FRM;

// Runs the voucher form modally with Param (the kind alone, or the cheque form's
// ten items as a QStringList) and frees it when it closes.
void ExecuteReceiptPrint(const QVariant &Param);
