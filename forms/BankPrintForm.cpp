/*
 * Provides the common behaviour of forms that are filled in, checked and printed from a template.
 * A click on print or design runs the derived form's ValidateData, and only a valid document goes
 * on to PrintDocument or DesignTemplate. CallReport then gathers the template and description
 * lines and passes them to the replaceable BankPrintReport function. The description and account
 * pickers can be replaced in the same way. The remaining helpers build grid rows, move the focus
 * and check single editors.
 */
#include "forms/BankPrintForm.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>

#include "Utility/AmountWords.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/Description_List_UNT.h"
#include "controls/EditRules.h"
#include "controls/Sharing_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartSettingManager_NRL_UNT.h"
#include "forms/BaseDataForms.h"
#include "Utility/PrintTemplateMenu.h"

QString CopiesLine(const QString &Count)
{
    return QStringLiteral("CopiesCount=") + Count;
}

TBankPrintReport &BankPrintReport()
{
    // The static is created on the first call and returned by reference, so assigning to the
    // result replaces the report call for the whole program until it is assigned again.
    static TBankPrintReport call = [](const TDockReportRequest &Request) {
        return OpenReport(nullptr, Request.FileName, Request.SoftwarePart, Request.Mode, Request.Description, Request.Sort);
    };
    return call;
}

std::function<TSelectedItem()> &DescriptionPicker()
{
    static std::function<TSelectedItem()> pick = [] {
        // The form's SelectedItem is copied out in the finishing callback, while the form is still
        // at hand. If nothing is picked, the caller gets the form's own "nothing chosen" item.
        TSelectedItem chosen;
        ExecuteForm(
            Description_List_FRM, [](TDescription_List_FRM &form) { form.init(fmSelective, QString()); },
            [&chosen](TDescription_List_FRM &form, int) { chosen = form.SelectedItem; });
        return chosen;
    };
    return pick;
}

std::function<TAccountInfoItem()> &AccountPicker()
{
    static std::function<TAccountInfoItem()> pick = [] { return SelectAccountInfo(); };
    return pick;
}

bool WillIncreaseNumber(const QString &DocumentWord)
{
    // With the option on, the right side is not evaluated and no question appears.
    return SettingOption.MessageOption.Has(0) || AskIncreaseNumber(DocumentWord);
}

QString ConfigurationFile()
{
    return QStringLiteral("Configuration.ini");
}

bool AmountIsEmpty(const TSmartEdit_NRL *Edit)
{
    // A typed 0 counts as missing, just like an empty editor.
    return Edit->IsEmpty() || Edit->Value() == 0;
}

Tarkeen::Db::Currency EditAmount(const TSmartEdit_NRL *Edit)
{
    // Text that yields no amount becomes a zero Currency, so callers that need a real amount must
    // run CheckAmount first.
    return AmountOfText(Edit->text()).value_or(Tarkeen::Db::Currency());
}

QString OrderAmountWords(Tarkeen::Db::Currency Amount)
{
    return PersianAmountWords(Amount, TAmountUnit::Rial) + QLatin1Char(' ');
}

TBankPrint_FRM::TBankPrint_FRM(const QString &FormName, const QString &Title, const QString &Help)
    : TBaseDock_FRM(FormName)
{
    HelpKeyword = Help;
    Title_LBL->setText(Title);
    // The documents' dates are typed, never picked from a calendar.
    SettingManager_SSM->DateEdit().CalendarButton = false;
}

void TBankPrint_FRM::BuildFooterButtons(const std::function<void()> &Between, bool WithDefaultItem)
{
    Preview_BTN = AddFooterButton(this, btPrint, QStringLiteral("Preview_BTN"));
    // The derived form's buttons are added here so that they are created after the print button
    // and before the close button.
    if (Between)
        Between();
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));

    // The menu attaches to Preview_BTN, which must therefore exist already. The template is passed
    // as a function, so a form whose template depends on its current state can answer with the
    // right one.
    const TPrintTemplateMenu menu = AddPrintTemplateMenu(
        this, Preview_BTN, [this] { return CurrentTemplate(); }, [this] { N1Click(); }, WithDefaultItem);
    Print_PUM = menu.Menu;
    N1 = menu.Design_MNU;
    DefaultTemplete_PMI = menu.DefaultTemplate_MNU;
    ConnectClicks<TBankPrint_FRM>(this, {{Preview_BTN, &TBankPrint_FRM::Preview_BTNClick}});
}

bool TBankPrint_FRM::CallReport(TOpenReportMode Mode)
{
    TDockReportRequest request;
    request.Button = Preview_BTN;
    request.FileName = CurrentTemplate();
    request.SoftwarePart = 0;
    request.Mode = Mode;
    request.Description = GetPrintListDescription();
    // An emptied report function gives false, meaning "not printed"; calling it without the test
    // would throw.
    return BankPrintReport() && BankPrintReport()(request);
}

void TBankPrint_FRM::Preview_BTNClick()
{
    if (ValidateData())
        PrintDocument();
}

void TBankPrint_FRM::N1Click()
{
    if (ValidateData())
        DesignTemplate();
}

void TBankPrint_FRM::PrintNumbered(TSmartEdit_NRL *NoEdit, const QString &DocumentWord)
{
    // The question comes before the preview, but its answer affects only the number, not whether
    // the document is printed.
    const bool increase = WillIncreaseNumber(DocumentWord);
    // The number belongs to a printed document: a preview closed without printing keeps it.
    if (CallReport(ormPerview) && increase)
        NoEdit->SetValue(EditInteger(NoEdit) + 1);
}

namespace {

// Text editors stretch over the four columns of a form's grid; short ones keep their width.
void addRow(QGridLayout *Grid, int Row, const QString &Caption, QWidget *Editor, const char *Name, int Column = 0,
            bool Wide = false)
{
    Editor->setObjectName(QLatin1String(Name));
    // The label takes its parent from the grid, so the grid must already be installed on a widget.
    auto *label = new TSmartLabel_NRL(Grid->parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->setText(Caption);
    label->setBuddy(Editor);
    Grid->addWidget(label, Row, Column);
    if (Wide)
        Grid->addWidget(Editor, Row, Column + 1, 1, 3);
    else
        Grid->addWidget(Editor, Row, Column + 1);
}

}  // namespace

TSmartDateEdit_NRL *TBankPrint_FRM::AddDateEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name)
{
    auto *edit = new TSmartDateEdit_NRL(Grid->parentWidget());
    edit->SetCalendarButton(false);
    edit->setMaximumWidth(120);
    addRow(Grid, Row, Caption, edit, Name);
    return edit;
}

TSmartEdit_NRL *TBankPrint_FRM::AddAmountEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name)
{
    auto *edit = new TSmartEdit_NRL(Grid->parentWidget());
    edit->SetEditType(etCurrency);
    edit->SetMaxLength(18);
    edit->setMaximumWidth(220);
    addRow(Grid, Row, Caption, edit, Name);
    return edit;
}

TSmartEdit_NRL *TBankPrint_FRM::AddNumberEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name,
                                              int Min, int Max, int Column)
{
    auto *edit = new TSmartEdit_NRL(Grid->parentWidget());
    edit->SetEditType(etNumeric);
    edit->SetValueType(vtInt);
    TSpinButtons spin;
    // The limits are handed to the spin buttons; CheckAmount does not look at them.
    spin.MinValue = Min;
    spin.MaxValue = Max;
    edit->SetSpinButtons(spin);
    edit->SetSpinVisible(true);
    edit->setMaximumWidth(120);
    addRow(Grid, Row, Caption, edit, Name, Column);
    return edit;
}

TSmartEdit_NRL *TBankPrint_FRM::AddTextEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name)
{
    auto *edit = new TSmartEdit_NRL(Grid->parentWidget());
    addRow(Grid, Row, Caption, edit, Name, 0, true);
    return edit;
}

TSmartButtonEdit_NRL *TBankPrint_FRM::AddButtonEdit(QGridLayout *Grid, int Row, const QString &Caption, const char *Name,
                                                    const std::function<void(TSmartButtonEdit_NRL *)> &Picker)
{
    auto *edit = new TSmartButtonEdit_NRL(Grid->parentWidget());
    edit->SetEditType(betString);
    addRow(Grid, Row, Caption, edit, Name, 0, true);
    // Picker is captured by value because the parameter is gone when the button is pressed.
    // Without a picker no handler is set. Guarded wraps the call under the form's name.
    if (Picker)
        edit->OnButtonClick = [this, edit, Picker](QObject *) { Guarded(objectName(), [edit, Picker] { Picker(edit); }); };
    return edit;
}

TSmartEdit_NRL *TBankPrint_FRM::AddCopiesEdit(QGridLayout *Grid, int Row, int Column)
{
    // The range is 1 to 10 copies, and the fixed object name means a form should hold one such
    // editor.
    return AddNumberEdit(Grid, Row, QStringLiteral("تعداد چاپ :"), "CopiesCount_EDT", 1, 10, Column);
}

void TBankPrint_FRM::FocusNext(QWidget *Control)
{
    // The focus chain is a ring, so the walk ends when it comes back to Control. Controls that are
    // hidden, disabled, outside the tab order or in another window are passed over. If B is
    // disabled in the chain A, B, C, the focus goes from A to C; if nothing qualifies, it stays
    // where it is.
    for (QWidget *w = Control->nextInFocusChain(); w && w != Control; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == Control->window()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TBankPrint_FRM::PickDescription(TSmartButtonEdit_NRL *Edit)
{
    if (!DescriptionPicker())
        return;
    // The first pair of brackets fetches the stored function and the second runs it. Code 0 leaves
    // both the text and the focus unchanged.
    const TSelectedItem chosen = DescriptionPicker()();
    if (chosen.Code == 0)
        return;
    Edit->setText(chosen.Name);
    FocusNext(Edit);
}

void TBankPrint_FRM::PickAccount(TSmartButtonEdit_NRL *BankName, QWidget *Branch, QWidget *Account, QWidget *FocusTo)
{
    if (!AccountPicker())
        return;
    const TAccountInfoItem chosen = AccountPicker()();
    if (chosen.Code == 0)
        return;
    BankName->setText(chosen.Name);
    // Branch and Account are plain widgets, so each is filled only if it is a line edit; a null
    // pointer or another kind of widget is skipped. BankName has no such test and must not be
    // null.
    if (auto *edit = qobject_cast<QLineEdit *>(Branch))
        edit->setText(chosen.Branch);
    if (auto *edit = qobject_cast<QLineEdit *>(Account))
        edit->setText(chosen.Account);
    if (FocusTo)
        FocusTo->setFocus(Qt::OtherFocusReason);
    else
        FocusNext(BankName);
}

bool TBankPrint_FRM::CheckDate(TSmartDateEdit_NRL *Edit)
{
    if (Edit->IsValid())
        return true;
    Edit->setFocus();
    return false;
}

bool TBankPrint_FRM::CheckText(QWidget *Edit, const QString &Word)
{
    auto *line = qobject_cast<QLineEdit *>(Edit);
    // Blanks alone do not count as text, so "   " fails. A widget that is not a line edit fails as
    // well, so this check suits only editors derived from QLineEdit.
    if (line && !line->text().trimmed().isEmpty())
        return true;
    MsgSpecifyValue(Word, Edit);
    Edit->setFocus();
    return false;
}

bool TBankPrint_FRM::CheckAmount(TSmartEdit_NRL *Edit, const QString &Word)
{
    if (!AmountIsEmpty(Edit))
        return true;
    // The message comes before the focus change, so the user ends up in the editor that needs the
    // value.
    MsgSpecifyValue(Word, Edit);
    Edit->setFocus();
    return false;
}

int TBankPrint_FRM::EditInteger(const TSmartEdit_NRL *Edit)
{
    // The value is narrowed to int, so the editor must hold a number within the range of int.
    return int(Edit->Value());
}
