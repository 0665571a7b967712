#pragma once

#include <QStringList>

#include <QPointer>

#include <array>

#include <functional>
#include <memory>
#include <optional>

#include "Utility/BaseDock_UNT.h"
#include "Utility/Enum_Type_UNT.h"
#include "cheque/ChequeBatch.h"
#include "cheque/ChequeFormRules.h"
#include "cheque/ChequeLayout.h"
#include "cheque/ChequeFormSteps.h"
#include "cheque/ChequeOptions.h"
#include "cheque/FenwaPreview_UNT.h"
#include "cheque/FenwaScanner.h"

class QAction;
class QLineEdit;
class QGridLayout;
class TChequeTemplateField;
class QLabel;
class QMenu;
class QPrinter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class TSmartButtonEdit_NRL;
class TSmartButton_NRL;
class TSmartCheckBox_NRL;
class TSmartComboBox_NRL;
class TSmartComboControl_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;
class TSmartExpander_NRL;
class TSmartLabel_NRL;
class TSmartPanel_NRL;
namespace Tarkeen {
class ReportPreview;
}

// The cheque form: one cheque (parameter "0" or the cheque's items) or a batch ("1").
// Its options are saved as they change; the last template, payee, purpose and
// descriptions are kept in Setting.dat while the keep-last-values option is on.
class TTarkeen_FRM : public TBaseDock_FRM, public TChequeOptionWidgets
{
    Q_OBJECT
public:
    TTarkeen_FRM();
    ~TTarkeen_FRM() override;

    TTarkeenOpenMode OpenMode = tomNormal;
    TChequeInfo ChequeInfo;
    bool IsShowChequeDatePrompt = false;
    bool IsShowChequeTempletePrompt = false;
    TChequeFormSteps Steps;
    // The scanned-cheque collector: on between two "$" keys, with the characters so far.
    TFenwaScanner Scanner{this, [this](const TFenwaChequeInfo &Info, const QString &Payee) {
                              return EnterScannedCheque(Info, Payee);
                          }};
    // The preview of the last scanned cheque; null when none is open.
    QPointer<TFenwaPreview_FRM> FenwaPreview_FRM;

    // The inputs: one cheque and a batch on pages without tabs.
    QStackedWidget *Inputs_PGC = nullptr;
    QWidget *Single_TS = nullptr;
    QWidget *Group_TS = nullptr;
    TSmartButtonEdit_NRL *Templete_Code1_EDT = nullptr;
    TSmartLabel_NRL *Templete_Name1_LBL = nullptr;
    TSmartButton_NRL *Templete_Edit_Code = nullptr;
    TSmartDateEdit_NRL *Date_EDT = nullptr;
    TSmartButton_NRL *CalcRemainDate_BTN = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartButton_NRL *Toman_BTN = nullptr;
    TSmartLabel_NRL *ToName_LBL = nullptr;
    TSmartButtonEdit_NRL *ToName_EDT = nullptr;
    TSmartButton_NRL *SaveDescription1_BTN = nullptr;
    TSmartButtonEdit_NRL *For_EDT = nullptr;
    TSmartButton_NRL *SaveDescription2_BTN = nullptr;
    TSmartEdit_NRL *NationalCode_EDT = nullptr;
    TSmartEdit_NRL *Description_EDT = nullptr;
    TSmartButtonEdit_NRL *Templete_Code2_EDT = nullptr;
    TSmartLabel_NRL *Templete_Name2_LBL = nullptr;
    TSmartButton_NRL *Templete_Edit2_Code = nullptr;
    TSmartEdit_NRL *Description2_EDT = nullptr;
    TSmartDBGrid_NRL *MultiCheque_GRD = nullptr;

    // The words and the language.
    QTabBar *Type_TC = nullptr;
    TSmartLabel_NRL *AlphabeticPrice_LBL = nullptr;
    TSmartLabel_NRL *AlphabeticDate_LBL = nullptr;
    TSmartLabel_NRL *QR_LBL = nullptr;
    QMenu *AlphabeticPrice_PUM = nullptr;
    QAction *CopyRial_MNU = nullptr;
    QAction *CopyToman_MNU = nullptr;
    QAction *CopyRialToman_MNU = nullptr;
    QAction *CopyEnglish_MNU = nullptr;
    QAction *CopyArabic_MNU = nullptr;

    // The footer.
    TSmartButton_NRL *Print_BTN = nullptr;
    TSmartButton_NRL *Preview_BTN = nullptr;
    TSmartButton_NRL *ReceiptPrint_BTN = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Edit_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartButton_NRL *DeleteAll_BTN = nullptr;
    TSmartButton_NRL *PrintList_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    // The language of the tab shown.
    ChequeLanguage Language() const;

    // The check of one cheque before print, preview and the voucher hand-over.
    bool ValidateCheque();
    // The cheque page of the template id with the form's values; nothing (and a
    // message) when the template has no row or no page size.
    std::optional<ChequePage> LayoutCheque(const QString &TemplateId, const QString &Date, const QString &Payee,
                                           const QString &Purpose, const QString &NationalCode, Tarkeen::Db::Currency Amount);
    // The cheque's values and options as the layout reads them.
    ChequeInput CurrentInput() const;
    // The voucher form's items for the cheque on screen.
    QStringList ReceiptItems() const;

    // The check of the batch before a row is printed or previewed.
    bool ValidateBatch();
    // Appends a batch row (a scanned cheque, or the grid's Enter after its last row)
    // and makes it current; an amount of nothing leaves the cell empty.
    bool AppendBatchRow(const QString &ChequeDate, const QString &ToName, const QString &NationalCode,
                        std::optional<qint64> PriceRaw);
    // Sets the row buttons' states: in batch mode edit, delete, delete all and print
    // list only while rows exist and no scanned cheque was read.
    void RefreshData() override { RefreshBatchButtons(); }
    // Prints or previews the batch row shown at Row of the grid; a finished print marks that row.
    void PrintBatchRow(int Row, bool Preview);
    void New_BTNClick() { RunBatchRowDialog(false); }
    void Edit_BTNClick() { RunBatchRowDialog(true); }
    void Delete_BTNClick() { DeleteBatchRows(false); }
    void DeleteAll_BTNClick() { DeleteBatchRows(true); }
    // The batch as a list report in the grid's order (the designer while Ctrl is held).
    void PrintList_BTNClick();

    void Print_BTNClick() { PrintSingle(false); }
    void Preview_BTNClick() { PrintSingle(true); }
    void ReceiptPrint_BTNClick();
    void Toman_BTNClick();
    void CalcRemainDate_BTNClick();
    void SaveDescription_BTNClick(TSmartButtonEdit_NRL *Edit, const QString &Word);
    // Reads the row of the id in Edit (as when the user leaves it).
    void Templete_Code_EDTExit(TSmartButtonEdit_NRL *Edit);
    void Type_TCChange();
    // Recomputes the amount and date words.
    void ShowAlphabeticPrice();
    void ShowAlphabeticDate();
    // Writes the two fill counts with the state of FillCharacter_CHK.
    void SaveFillCounts();
    // Puts a scanned cheque, its names looked up, on the form (locked) or into the
    // batch; false when the batch has a row of its date already.
    bool EnterScannedCheque(const TFenwaChequeInfo &Info, const QString &Payee);

protected:
    void SetBaseControls() override {}
    void OpenData() override {}
    void InitSearch(const QString &) override {}
    void InitSelective() override {}
    QStringList GetPrintDescription() override { return {}; }
    QStringList GetPrintListDescription() override { return {}; }
    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    // Batch mode: the rows, their buttons and the printed mark of a row.
    virtual void RefreshBatchButtons();
    virtual void AfterChequePrinted();

private:
    void BuildInputs();
    QWidget *BuildSinglePage();
    QWidget *BuildGroupPage();
    QWidget *BuildWords();
    void BuildFooterButtons();
    void ConnectOptions();
    // Shows the loaded options: all, or those of the language tab.
    void LoadOptions(bool LanguageRowsOnly = false);
    void OptionChanged(QObject *Control);
    void ApplyOptionStates();
    void ApplyWithoutDate();
    void ShowTomanButton();
    void PopulateCopyMenu();
    TCopyTexts CopyTexts() const;
    void WriteTemplateSpacing();
    // A template field on the first row of Grid, its controls named by Names into Edit, Name and Button.
    std::unique_ptr<TChequeTemplateField> TemplateField(QGridLayout *Grid, TSmartButtonEdit_NRL *&Edit,
                                                        TSmartLabel_NRL *&Name, TSmartButton_NRL *&Button,
                                                        const std::array<const char *, 3> &Names);
    void ShowTemplateRow(const TChequeTemplateField &Field, const ChequeTemplate &Row);
    void ApplyParam(const TChequeParam &Param);
    // The edits whose last values are kept in Setting.dat, by key, the template first.
    QList<std::pair<QString, QLineEdit *>> LastValueEdits() const;
    void ReadLastValues();
    void WriteLastValues();
    void PickDescriptionInto(TSmartButtonEdit_NRL *Edit);
    TSmartButtonEdit_NRL *TemplateEdit() const;
    QString AmountWordsToPrint() const;
    // The amount edit's value as an amount.
    Tarkeen::Db::Currency ShownAmount() const;
    std::optional<ChequePage> PrepareCheque();
    void PrintSingle(bool Preview);
    // Prints the laid-out cheque, or previews it where it may be printed.
    void RunCheque(const ChequePage &Page, const ChequeInput &In, bool Preview);
    void PriceSampleChanged();

    bool AddScannedBatchRow(const TFenwaChequeInfo &Info, const QString &Payee);
    void ShowFenwaPreview(const TFenwaChequeInfo &Info);

    // The batch of batch mode; none in single mode or without the data module.
    std::optional<TChequeBatch> Batch() const;
    void BuildBatch();
    void OpenBatch();
    void RunBatchRowDialog(bool Edit);
    // Deletes the current row, or all rows, after the question.
    void DeleteBatchRows(bool All);
    bool WriteBatchCell(int Row, const QString &Field, const QVariant &Value);
    bool BatchCellMayLeave(int Row, int Column);

    qint64 m_printingRow = 0;       // the ID of the batch row being printed
    bool m_copyFromGrid = false;    // the copy menu was opened on the batch grid
    bool m_loading = false;         // controls filled by code write nothing
    bool m_templateLoading = false; // the template controls show a row: no write-back
    TChequeOptionControls m_options{*this};
    std::unique_ptr<TChequeTemplateField> m_template1, m_template2;  // single and batch
};

// The instance of the running form; null when none runs.
extern TTarkeen_FRM *Tarkeen_FRM;

// Shows the cheque form modally with Items as its parameter and frees it: the
// command line, the main window's commands and the payment order open it so.
void OpenChequeForm(const QStringList &Items);
