#pragma once

#include <QMenu>
#include <QString>
#include <QStringList>
#include <functional>

#include "Utility/BaseDock_UNT.h"
#include "Utility/Enum_Type_UNT.h"
#include "forms/Account_Info_List_UNT.h"  // TAccountInfoItem
#include "platform/db/Currency.h"

class QAction;
class QGridLayout;
class QMenu;
class TSmartButton_NRL;
class TSmartButtonEdit_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;

// Pieces shared by the promissory note and the payment orders: documents filled in
// on a form and printed on a report template from description lines.

// What the printed documents write after an amount in figures and in words.
inline const QString kRialSuffix = QStringLiteral(" ريال ");
// A promissory-note field left out of print.
inline const QString kNullLine = QStringLiteral("NULL");

// The last description line: the copies the report prints.
QString CopiesLine(const QString &Count);

// The report call of the print forms: OpenReport with the request's template, mode and
// lines; answers whether the user printed. Tests put a recorder in its place.
using TBankPrintReport = std::function<bool(const TDockReportRequest &)>;
TBankPrintReport &BankPrintReport();

// The pickers of the print forms' button edits: the description list and the
// account list in fmSelective (code 0: nothing chosen).
std::function<TSelectedItem()> &DescriptionPicker();
std::function<TAccountInfoItem()> &AccountPicker();

// Whether a voucher number goes up after the print: without a question while option
// (6,0) is on, else when the user says Yes to the question about DocumentWord.
bool WillIncreaseNumber(const QString &DocumentWord);

// The configuration file of the running numbers and copy counts, and its section.
QString ConfigurationFile();
inline const QString kGeneralSection = QStringLiteral("General");

// Base of the three print forms: the footer's split print button ("چاپ F8", with
// "ویرایش قالب چاپ" and "قالب چاپ پیش فرض") and the close button, the editors they
// share, and validation that stops at the first failure.
class TBankPrint_FRM : public TBaseDock_FRM
{
    Q_OBJECT
public:
    TSmartButton_NRL *Preview_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;
    QMenu *Print_PUM = nullptr;
    QAction *N1 = nullptr;                   // "ویرایش قالب چاپ", Ctrl+F8
    QAction *DefaultTemplete_PMI = nullptr;  // "قالب چاپ پیش فرض"

    // The template the print button uses now.
    virtual QString CurrentTemplate() const = 0;

    void Preview_BTNClick();
    void N1Click();

protected:
    TBankPrint_FRM(const QString &FormName, const QString &Title, const QString &Help);

    // Checks the editors in order; the first failure shows its message and ends the check.
    virtual bool ValidateData() = 0;
    // Prints the validated document.
    virtual void PrintDocument() = 0;

    // Builds the footer: the print button, the form's own buttons (Between), the close button;
    // the print button's menu offers the shipped template again when WithDefaultItem is set.
    void BuildFooterButtons(const std::function<void()> &Between = {}, bool WithDefaultItem = true);
    // Opens the validated document's template in the designer.
    virtual void DesignTemplate() { CallReport(ormDesign); }
    // The report call with the form's lines; answers whether the user printed.
    bool CallReport(TOpenReportMode Mode);
    // Asks about the number first, prints, and raises NoEdit by 1 only when printed.
    void PrintNumbered(TSmartEdit_NRL *NoEdit, const QString &DocumentWord);

    // Editors of the form's grid: caption in Column, editor in the column after it,
    // spanning to the grid's last column when Span is set.
    TSmartDateEdit_NRL *AddDateEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name);
    TSmartEdit_NRL *AddAmountEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name);
    TSmartEdit_NRL *AddNumberEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name, int Min, int Max,
                                  int Column = 0);
    TSmartEdit_NRL *AddTextEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name);
    // A button edit; Picker (may be empty) runs on its button.
    TSmartButtonEdit_NRL *AddButtonEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name,
                                        const std::function<void(TSmartButtonEdit_NRL *)> &Picker);
    TSmartEdit_NRL *AddCopiesEdit(QGridLayout *Grid, int Row, int Column = 0);

    // Picker steps: the chosen description's name, the account's bank, branch and number.
    void PickDescription(TSmartButtonEdit_NRL *Edit);
    // After a choice the focus moves to FocusTo, or else to the control after BankName.
    void PickAccount(TSmartButtonEdit_NRL *BankName, QWidget *Branch, QWidget *Account, QWidget *FocusTo = nullptr);
    // Gives the focus to the control after Control in the tab order.
    static void FocusNext(QWidget *Control);

    // Validation steps: false after showing the failure.
    static bool CheckDate(TSmartDateEdit_NRL *Edit);
    static bool CheckText(QWidget *Edit, const QString &Word);
    static bool CheckAmount(TSmartEdit_NRL *Edit, const QString &Word);

    // "CopiesCount=" and the copies edit's whole number.
    static int EditInteger(const TSmartEdit_NRL *Edit);

    void SetBaseControls() override {}
    void OpenData() override {}
    void InitSearch(const QString &) override {}
    void RefreshData() override {}
    void InitSelective() override {}
    QStringList GetPrintDescription() override { return {}; }

};

// True when Edit holds no amount or an amount of zero.
bool AmountIsEmpty(const TSmartEdit_NRL *Edit);
// The amount Edit shows; 0 while it holds none.
Tarkeen::Db::Currency EditAmount(const TSmartEdit_NRL *Edit);
// The amount in Rial words as the orders and slips print it, with a closing blank.
QString OrderAmountWords(Tarkeen::Db::Currency Amount);
