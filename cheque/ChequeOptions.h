#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "Utility/Setting_UNT.h"
#include "cheque/ChequeLayout.h"

class QGridLayout;
class QObject;
class QTabWidget;
class QWidget;
class TSmartCheckBox_NRL;
class TSmartComboBox_NRL;
class TSmartComboControl_NRL;
class TSmartEdit_NRL;
class TSmartExpander_NRL;
class TSmartLabel_NRL;
class TSmartPanel_NRL;

// The print options of the cheque form. One table names each option's control,
// caption, place and setting row, and the field of the cheque input it fills;
// building the controls, showing the loaded settings, writing a changed option
// and reading the options into the input all go through that table.

// The controls of the options, as the cheque form names them.
struct TChequeOptionWidgets
{
    // The panel: an expander with five pages; the unit names on a panel of their own,
    // the fill and the closing characters in the drop-downs of two combo controls.
    TSmartExpander_NRL *Options_EXP = nullptr;
    QTabWidget *Options_PGC = nullptr;
    QWidget *Features_TS = nullptr;
    QWidget *Display_TS = nullptr;
    QWidget *PrintSetting_TS = nullptr;
    QWidget *General_TS = nullptr;
    QWidget *Other_TS = nullptr;
    TSmartPanel_NRL *Unit_PNL = nullptr;
    TSmartComboControl_NRL *FillCharacter_CMB = nullptr;
    TSmartComboControl_NRL *Closing_CMB = nullptr;
    // Beside the options, the loaded template's spacing and separators.
    TSmartEdit_NRL *DateCharSpace_EDT = nullptr;
    TSmartEdit_NRL *PriceCharSpace_EDT = nullptr;
    TSmartCheckBox_NRL *IsVisiblePoint_CHK = nullptr;
    TSmartCheckBox_NRL *IsVisibleDecimalSeperator_CHK = nullptr;
    TSmartLabel_NRL *PriceSample_LBL = nullptr;

    // The options of the table.
    TSmartCheckBox_NRL *IsToman_CHK = nullptr;
    TSmartCheckBox_NRL *IsWordWrap_CHK = nullptr;
    TSmartCheckBox_NRL *AutoFill_CHK = nullptr;
    TSmartCheckBox_NRL *IsNegativePrice_CHK = nullptr;
    TSmartCheckBox_NRL *IsNegativePerferazh_CHK = nullptr;
    TSmartCheckBox_NRL *WithoutDate_CHK = nullptr;
    TSmartCheckBox_NRL *IsNegativeDate_CHK = nullptr;
    TSmartCheckBox_NRL *IsPrintFor_CHK = nullptr;
    TSmartCheckBox_NRL *ImagePreview_CHK = nullptr;
    TSmartCheckBox_NRL *DayName_CHK = nullptr;
    TSmartCheckBox_NRL *IsVisibleDate_CHK = nullptr;
    TSmartCheckBox_NRL *IsVisibleAlphabeticDate_CHK = nullptr;
    TSmartCheckBox_NRL *IsVisiblePrice_CHK = nullptr;
    TSmartCheckBox_NRL *IsVisibleAlphabeticPrice_CHK = nullptr;
    TSmartCheckBox_NRL *IsVisibleToName_CHK = nullptr;
    TSmartCheckBox_NRL *IsVisibleLine_CHK = nullptr;
    TSmartCheckBox_NRL *IsVisiblePerferazh = nullptr;
    TSmartCheckBox_NRL *IsVisibleDescription_CHK = nullptr;
    TSmartEdit_NRL *Top_Margin_EDT = nullptr;
    TSmartEdit_NRL *Buttom_Margin_EDT = nullptr;
    TSmartEdit_NRL *Right_Margin_EDT = nullptr;
    TSmartEdit_NRL *Left_Margin_EDT = nullptr;
    TSmartComboBox_NRL *Orientation_CMB = nullptr;
    TSmartComboBox_NRL *Position_CMB = nullptr;
    TSmartCheckBox_NRL *DotMatrixPrinter_CHK = nullptr;
    TSmartCheckBox_NRL *SwapParer_CHK = nullptr;
    TSmartEdit_NRL *Unit1_EDT = nullptr;
    TSmartEdit_NRL *Unit2_EDT = nullptr;
    TSmartEdit_NRL *FillCharacter_EDT = nullptr;
    TSmartCheckBox_NRL *FillCharacter_CHK = nullptr;
    TSmartEdit_NRL *FillCharacter_ToName_EDT = nullptr;
    TSmartEdit_NRL *FillCharacter_Price_EDT = nullptr;
    TSmartCheckBox_NRL *ClosingAlphabeticDate_CHK = nullptr;
    TSmartEdit_NRL *ClosingAlphabeticDate_EDT = nullptr;
    TSmartEdit_NRL *ClosingAlphabeticDateNum_EDT = nullptr;
    TSmartCheckBox_NRL *ClosingAlphabeticPrice_CHK = nullptr;
    TSmartEdit_NRL *ClosingAlphabeticPrice_EDT = nullptr;
    TSmartEdit_NRL *ClosingAlphabeticPriceNum_EDT = nullptr;
    TSmartCheckBox_NRL *ClosingToName_CHK = nullptr;
    TSmartEdit_NRL *ClosingToName_EDT = nullptr;
    TSmartEdit_NRL *ClosingToNameNum_EDT = nullptr;
    TSmartEdit_NRL *BeforePrice_EDT = nullptr;
    TSmartEdit_NRL *AfterPrice_EDT = nullptr;
    TSmartEdit_NRL *BeforePerferazh_EDT = nullptr;
    TSmartEdit_NRL *AfterPerferazh_EDT = nullptr;
};

enum class TOptionControl { Check, Number, List, Text };
// Where a control lies: a page of the options, the unit panel, the fill and the
// closing drop-downs, or beside the template's spacing.
enum class TOptionPage { Features, Display, Print, Units, Fill, Closing, Marks };

// A control's value: a box's state, an edit's whole number or a list's index,
// and an edit's text.
struct TOptionValue
{
    bool On = false;
    int Number = 0;
    QString Text;
};

// One option control and the setting row (category 7) it shows. A row is written
// as its flag (Value1: the row's check box, or on), its number (Value2) and its
// text (Value3), from every control of the code.
struct TChequeOption
{
    int Code = 0;
    TOptionControl Control = TOptionControl::Check;
    const char *Name = "";
    std::variant<TSmartCheckBox_NRL *TChequeOptionWidgets::*, TSmartEdit_NRL *TChequeOptionWidgets::*,
                 TSmartComboBox_NRL *TChequeOptionWidgets::*>
        Widget;
    QString Caption = {};  // a box's text; the label before any other control
    TOptionPage Page = TOptionPage::Features;
    int Row = 0, Column = 0, Span = 1;
    // A row of one language tab only (the marks and the unit names); none: every tab.
    std::optional<ChequeLanguage> Language = std::nullopt;
    int MaxLength = 0;
    int Width = 0;
    QStringList Items = {};
    int TSettingOption::*Number = nullptr;    // the row's number in the loaded record
    QString TSettingOption::*Text = nullptr;  // the row's text in the loaded record
    void (*Input)(ChequeInput &, const TOptionValue &) = nullptr;
    bool SavesOnChange = true;

    bool AppliesTo(ChequeLanguage Tab) const { return !Language || *Language == Tab; }
};

// The table, in the order the controls are built.
const std::vector<TChequeOption> &ChequeOptions();

// The value of Option in the loaded record.
TOptionValue StoredOption(const TSettingOption &Record, const TChequeOption &Option);
// Writes the row of Code for the language tab from the values of its controls,
// into the loaded record and the table of settings.
void SaveChequeOption(int Code, ChequeLanguage Tab, const std::function<TOptionValue(const TChequeOption &)> &ValueOf);
// Fills the options of In from the values of the controls of the language tab.
void ReadChequeOptions(ChequeInput &In, ChequeLanguage Tab,
                       const std::function<TOptionValue(const TChequeOption &)> &ValueOf);

// The controls built from the table and kept in the form's widgets.
class TChequeOptionControls
{
public:
    explicit TChequeOptionControls(TChequeOptionWidgets &Widgets) : m_widgets(Widgets) {}

    // Builds the panel of the options with its pages under Parent.
    TSmartExpander_NRL *BuildPanel(QWidget *Parent);
    // Builds the controls of Page into Grid, in the table's order.
    void Build(TOptionPage Page, QGridLayout *Grid);
    // Shows the loaded record: every control, or only the per-language ones.
    void Load(const TSettingOption &Record, ChequeLanguage Tab, bool LanguageRowsOnly = false);
    // A change of a control writes its row unless Quiet() says so or its row does
    // not write on its own; Changed then hears of it, quiet or not.
    void Connect(QObject *Context, std::function<ChequeLanguage()> Tab, std::function<bool()> Quiet,
                 std::function<void(QObject *Control)> Changed);
    // Writes the rows of Codes from the controls.
    void Save(std::initializer_list<int> Codes, ChequeLanguage Tab) const;
    void Read(ChequeInput &In, ChequeLanguage Tab) const;

    QObject *ControlOf(const TChequeOption &Option) const;
    TOptionValue ValueOf(const TChequeOption &Option) const;

private:
    QWidget *BuildPage(QWidget *&Page, const char *Name, TOptionPage Options);
    QWidget *BuildPrintPage();
    QWidget *BuildGeneralPage();
    QWidget *BuildOtherPage();

    TChequeOptionWidgets &m_widgets;
};

// An edit's value as a whole number, truncated.
int WholeNumberOf(const TSmartEdit_NRL *Edit);
