/*
 * Runs the cheque-writing form, which fills either one cheque typed into edits or a batch of rows
 * in a grid, as OpenMode decides when the form is shown. Printing and preview share one path: the
 * input is checked, gathered by CurrentInput, laid out by LayoutCheque and passed to RunCheque.
 * The language tab governs the calendar, the amount's precision, the words and the options that
 * apply. The flags m_loading and m_templateLoading keep values set by code from being stored as
 * the user's edits. Batch rows are held by Tarkeen_DM and reached through the short-lived handles
 * that Batch returns.
 */
#include "cheque/Tarkeen_UNT.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "Utility/AmountWords.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/Data_Module.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/INI_Utility.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/UConvert.h"
#include "cheque/ChequeBatchGrid.h"
#include "cheque/ChequeFormWidgets.h"
#include "cheque/ChequeReport.h"
#include "cheque/ChequeTemplateField.h"
#include "cheque/DescriptionFormParts.h"
#include "cheque/Fenwa_Texts.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Tarkeen_MultiCheque_Get_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartComboControl_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "platform/report/ReportPreview.h"

using namespace ChequeFormTexts;

TTarkeen_FRM *Tarkeen_FRM = nullptr;

void OpenChequeForm(const QStringList &Items)
{
    ExecuteForm(Tarkeen_FRM, [&](TTarkeen_FRM &Form) { Form.init(fmNone, QVariant(Items), QString()); });
}

namespace {

const QString kLastValues = QStringLiteral("Setting.dat");
const QString kLastSection = QStringLiteral("Tarkeen");
const QString kEditTemplate = QStringLiteral("ویرایش قالب");
const QString kSaveHint = QStringLiteral("ذخیره در شرح ها");
// At least one of the eight print boxes is ticked; otherwise the options open on
// their display page with the reason on the amount box.
bool PrintItemsChosen(TTarkeen_FRM &Form)
{
    if (AnyItemPrints(Form.CurrentInput()))
        return true;
    // The panel is opened and the page switched before the balloon, so that the box it points at
    // is on screen.
    Form.Options_EXP->SetExpanded(true);
    Form.Options_PGC->setCurrentWidget(Form.Display_TS);
    MsgControlBalloon(QStringLiteral("اعتبارسنجی"), QStringLiteral("حداقل یکی از موارد می بایست برای چاپ انتخاب شود."),
                      Form.IsVisiblePrice_CHK, true);
    return false;
}

// An empty text or shortcut leaves the button with whatever its type gave it, so the table in
// BuildFooterButtons names just the exceptions.
TSmartButton_NRL *FooterButton(TBaseDock_FRM &Form, const char *Name, TButtonType Type,
                               const QKeySequence &Shortcut = QKeySequence(), const QString &Text = QString())
{
    TSmartButton_NRL *button = DescriptionFormParts::AddFooterButton(Form, Name, Type);
    if (!Text.isEmpty())
        button->SetTextCaption(Text);
    if (!Shortcut.isEmpty())
        button->SetShortCut(Shortcut);
    return button;
}

// Turns an amount into the whole ten-thousandths that the currency type holds, rounding the rest:
// 12.34567 gives 123457. The clamp comes before the multiplication, so a huge typed number is cut
// to the limit instead of overflowing the 64-bit result.
qint64 TenThousandths(long double Value)
{
    return qint64(std::llround(std::clamp<long double>(Value, -kMaxAmount, kMaxAmount) * 10000.0L));
}

}  // namespace

// The order of the steps matters. LoadOptions asks for the language, which is read from the tab
// bar made in BuildWords, and ApplyOptionStates touches widgets of the input page, the words and
// the options panel. Options are loaded before they are connected, so the first load triggers no
// handlers.
TTarkeen_FRM::TTarkeen_FRM() : TBaseDock_FRM(QStringLiteral("Tarkeen_FRM"))
{
    HelpKeyword = QStringLiteral("Tarkeen");
    Title_LBL->setText(Title);
    auto *layout = new QVBoxLayout(Content_PNL);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    BuildInputs();
    layout->addWidget(Inputs_PGC);
    layout->addWidget(BuildWords());
    layout->addWidget(m_options.BuildPanel(Content_PNL));
    layout->addStretch(1);
    BuildFooterButtons();
    BuildBatch();
    LoadOptions();
    ConnectOptions();
    ApplyOptionStates();

    SetAutoComplete(ToName_EDT);
    SetAutoComplete(For_EDT);

    Steps = ProgramChequeFormSteps(this);
    resize(760, 600);
}

TTarkeen_FRM::~TTarkeen_FRM()
{
    // The edits can still be read here, because Qt deletes child widgets in the base destructor,
    // which runs after this body. OpenMode still tells which page's values to keep.
    WriteLastValues();
    // An exception leaving a destructor would end the program, so a failure to reload the settings
    // is logged and goes no further.
    try {
        LoadSettings();
    } catch (const std::exception &e) {
        WriteLog(objectName() + QStringLiteral(" -- ") + QString::fromUtf8(e.what()));
    }
}

// ---- Building

void TTarkeen_FRM::BuildInputs()
{
    // Both pages are built once and stay alive; FormShow picks the one in view. Code may therefore
    // read an edit of the hidden page, as CurrentInput does in batch mode.
    Inputs_PGC = new QStackedWidget(Content_PNL);
    Inputs_PGC->setObjectName(QStringLiteral("Inputs_PGC"));
    Inputs_PGC->addWidget(BuildSinglePage());
    Inputs_PGC->addWidget(BuildGroupPage());
}

QWidget *TTarkeen_FRM::BuildSinglePage()
{
    Single_TS = new QWidget(Inputs_PGC);
    Single_TS->setObjectName(QStringLiteral("Single_TS"));
    auto *grid = new QGridLayout(Single_TS);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(2, 1);

    // TemplateField sets the three member pointers through its reference parameters, so they are
    // usable from here on.
    m_template1 = TemplateField(grid, Templete_Code1_EDT, Templete_Name1_LBL, Templete_Edit_Code,
                                {"Templete_Code1_EDT", "Templete_Name1_LBL", "Templete_Edit_Code"});

    Date_EDT = new TSmartDateEdit_NRL(Single_TS);
    Date_EDT->setObjectName(QStringLiteral("Date_EDT"));
    // Matches the Persian tab, which is the first one; Type_TCChange changes the calendar when
    // another language is chosen.
    Date_EDT->SetCalendarType(ctSolar);
    Date_EDT->SetCalendarResultType(ctSolar);
    Date_EDT->SetCalendarButton(true);
    Date_EDT->setFixedWidth(130);
    CalcRemainDate_BTN = SmallButton("CalcRemainDate_BTN", QStringLiteral("موعد سررسید"), Single_TS);
    grid->addWidget(Caption(QStringLiteral("تاریخ چک :"), Single_TS), 1, 0);
    grid->addWidget(Date_EDT, 1, 1);
    grid->addWidget(CalcRemainDate_BTN, 1, 2, Qt::AlignLeading);

    Price_EDT = new TSmartEdit_NRL(Single_TS);
    Price_EDT->setObjectName(QStringLiteral("Price_EDT"));
    Price_EDT->SetEditType(etCurrency);
    Price_EDT->SetMaxLength(19);
    Price_EDT->setText(QStringLiteral("0"));
    Price_EDT->setFixedWidth(200);
    Toman_BTN = SmallButton("Toman_BTN", QStringLiteral("نمایش مبلغ به تومان"), Single_TS);
    grid->addWidget(Caption(QStringLiteral("مبلغ چک :"), Single_TS), 2, 0);
    grid->addWidget(Price_EDT, 2, 1);
    grid->addWidget(Toman_BTN, 2, 2, Qt::AlignLeading);

    ToName_LBL = Caption(QStringLiteral("در وجه :"), Single_TS);
    ToName_LBL->setObjectName(QStringLiteral("ToName_LBL"));
    ToName_EDT = new TSmartButtonEdit_NRL(Single_TS);
    ToName_EDT->setObjectName(QStringLiteral("ToName_EDT"));
    ToName_EDT->SetEditType(betString);
    SaveDescription1_BTN = SmallButton("SaveDescription1_BTN", QStringLiteral("ذخیره"), Single_TS);
    SaveDescription1_BTN->setToolTip(kSaveHint);
    grid->addWidget(ToName_LBL, 3, 0);
    grid->addWidget(ToName_EDT, 3, 1, 1, 2);
    grid->addWidget(SaveDescription1_BTN, 3, 3);

    For_EDT = new TSmartButtonEdit_NRL(Single_TS);
    For_EDT->setObjectName(QStringLiteral("For_EDT"));
    For_EDT->SetEditType(betString);
    SaveDescription2_BTN = SmallButton("SaveDescription2_BTN", QStringLiteral("ذخیره"), Single_TS);
    SaveDescription2_BTN->setToolTip(kSaveHint);
    grid->addWidget(Caption(QStringLiteral("بابت :"), Single_TS), 4, 0);
    grid->addWidget(For_EDT, 4, 1, 1, 2);
    grid->addWidget(SaveDescription2_BTN, 4, 3);

    NationalCode_EDT = TextEdit("NationalCode_EDT", 12, Single_TS);
    NationalCode_EDT->setFixedWidth(200);
    grid->addWidget(Caption(QStringLiteral("کد ملی :"), Single_TS), 5, 0);
    grid->addWidget(NationalCode_EDT, 5, 1);

    Description_EDT = TextEdit("Description_EDT", 0, Single_TS);
    grid->addWidget(Caption(QStringLiteral("توضیحات :"), Single_TS), 6, 0);
    grid->addWidget(Description_EDT, 6, 1, 1, 3);

    connect(CalcRemainDate_BTN, &QPushButton::clicked, this, [this] { CalcRemainDate_BTNClick(); });
    connect(Toman_BTN, &QPushButton::clicked, this, [this] { Toman_BTNClick(); });
    ToName_EDT->OnButtonClick = [this](QObject *) { PickDescriptionInto(ToName_EDT); };
    For_EDT->OnButtonClick = [this](QObject *) { PickDescriptionInto(For_EDT); };
    connect(SaveDescription1_BTN, &QPushButton::clicked, this,
            [this] { SaveDescription_BTNClick(ToName_EDT, PayeeWord); });
    connect(SaveDescription2_BTN, &QPushButton::clicked, this,
            [this] { SaveDescription_BTNClick(For_EDT, PurposeWord); });
    // textChanged fires for typed and for assigned text alike, so the date in words follows both.
    // Half-typed dates arrive here too, and ShowAlphabeticDate has to cope with them.
    connect(Date_EDT, &QLineEdit::textChanged, this, [this] { ShowAlphabeticDate(); });
    Price_EDT->OnChange = [this] { ShowAlphabeticPrice(); };
    NationalCode_EDT->OnChange = [this] { ShowAlphabeticPrice(); };
    return Single_TS;
}

QWidget *TTarkeen_FRM::BuildGroupPage()
{
    Group_TS = new QWidget(Inputs_PGC);
    Group_TS->setObjectName(QStringLiteral("Group_TS"));
    auto *grid = new QGridLayout(Group_TS);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(2, 1);
    m_template2 = TemplateField(grid, Templete_Code2_EDT, Templete_Name2_LBL, Templete_Edit2_Code,
                                {"Templete_Code2_EDT", "Templete_Name2_LBL", "Templete_Edit2_Code"});
    // The batch's edit button shows once a template is loaded.
    Templete_Edit2_Code->hide();
    Description2_EDT = TextEdit("Description2_EDT", 0, Group_TS);
    grid->addWidget(Caption(QStringLiteral("توضیحات متغییر :"), Group_TS), 1, 0);
    grid->addWidget(Description2_EDT, 1, 1, 1, 3);
    // Created bare here: BuildBatch gives it its callbacks and OpenBatch its rows.
    MultiCheque_GRD = new TSmartDBGrid_NRL(Group_TS);
    MultiCheque_GRD->setObjectName(QStringLiteral("MultiCheque_GRD"));
    MultiCheque_GRD->setMinimumHeight(160);
    grid->addWidget(MultiCheque_GRD, 2, 0, 1, 4);
    return Group_TS;
}

QWidget *TTarkeen_FRM::BuildWords()
{
    auto *words = new QWidget(Content_PNL);
    words->setObjectName(QStringLiteral("Words_PNL"));
    auto *layout = new QVBoxLayout(words);
    layout->setContentsMargins(0, 0, 0, 0);
    Type_TC = new QTabBar(words);
    Type_TC->setObjectName(QStringLiteral("Type_TC"));
    // Language reads these tabs by position: 0 is Persian, 1 English and 2 Arabic. A tab inserted
    // or moved here has to be matched there.
    Type_TC->addTab(QStringLiteral("فارسی"));
    Type_TC->addTab(QStringLiteral("English"));
    Type_TC->addTab(QStringLiteral("العربية"));
    Type_TC->setExpanding(false);
    layout->addWidget(Type_TC);
    AlphabeticPrice_LBL = Caption(QString(), words);
    AlphabeticPrice_LBL->setObjectName(QStringLiteral("AlphabeticPrice_LBL"));
    AlphabeticPrice_LBL->setWordWrap(true);
    AlphabeticPrice_LBL->setMinimumHeight(24);
    AlphabeticPrice_LBL->setContextMenuPolicy(Qt::CustomContextMenu);
    AlphabeticDate_LBL = Caption(QString(), words);
    AlphabeticDate_LBL->setObjectName(QStringLiteral("AlphabeticDate_LBL"));
    AlphabeticDate_LBL->setMinimumHeight(24);
    QR_LBL = Caption(QString(), words);
    QR_LBL->setObjectName(QStringLiteral("QR_LBL"));
    // White on a dark band, so the notice of a scanned cheque stands out.
    QR_LBL->setFixedHeight(25);
    QR_LBL->setAutoFillBackground(true);
    QR_LBL->setStyleSheet(QStringLiteral("color: white; background-color: rgb(178, 34, 34); padding: 0 6px;"));
    // The label doubles as the mark that a scanned cheque is on the form. ApplyOptionStates and
    // RefreshBatchButtons test isHidden, which reports the explicit hide and so answers correctly
    // even while the form itself is not on screen.
    QR_LBL->hide();
    layout->addWidget(AlphabeticPrice_LBL);
    layout->addWidget(AlphabeticDate_LBL);
    layout->addWidget(QR_LBL);

    AlphabeticPrice_PUM = new QMenu(this);
    AlphabeticPrice_PUM->setObjectName(QStringLiteral("AlphabeticPrice_PUM"));
    // Item is a reference to the member pointer, so the loop below fills the form's own action
    // members. The list also ties each action to the kind of text it copies.
    const struct {
        QAction *&Item;
        const char *Name;
        QString Text;
        TCopyItem Copy;
    } items[] = {
        {CopyRial_MNU, "CopyRial_MNU", QStringLiteral("کپی مبلغ معادل حروف به ریال در حافظه"), TCopyItem::Rial},
        {CopyToman_MNU, "CopyToman_MNU", QStringLiteral("کپی مبلغ معادل حروف به تومان در حافظه"), TCopyItem::Toman},
        {CopyRialToman_MNU, "CopyRialToman_MNU", QStringLiteral("کپی مبلغ معادل حروف به ریال و تومان در حافظه"),
         TCopyItem::RialToman},
        {CopyEnglish_MNU, "CopyEnglish_MNU", QStringLiteral("کپی مبلغ معادل حروف در حافظه"), TCopyItem::English},
        {CopyArabic_MNU, "CopyArabic_MNU", QStringLiteral("کپی مبلغ معادل حروف در حافظه"), TCopyItem::Arabic},
    };
    for (const auto &item : items) {
        item.Item = AlphabeticPrice_PUM->addAction(item.Text);
        item.Item->setObjectName(QLatin1String(item.Name));
        // Copied into a variable for the lambda, because the items array is gone by the time the
        // action fires. The text itself is worked out at that moment, so it reflects the amount
        // then shown.
        const TCopyItem copy = item.Copy;
        connect(item.Item, &QAction::triggered, this,
                [this, copy] { QGuiApplication::clipboard()->setText(CopyItemText(copy, CopyTexts())); });
    }
    // The menu serves both the amount label and the batch grid, so its entries are worked out
    // again each time it opens.
    connect(AlphabeticPrice_PUM, &QMenu::aboutToShow, this, [this] { PopulateCopyMenu(); });
    connect(AlphabeticPrice_LBL, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) {
                // Set before the popup, since opening the menu runs PopulateCopyMenu, which reads
                // this flag through CopyTexts.
                m_copyFromGrid = false;
                AlphabeticPrice_PUM->popup(AlphabeticPrice_LBL->mapToGlobal(At));
            });
    connect(Type_TC, &QTabBar::currentChanged, this, [this] { Type_TCChange(); });
    return words;
}

void TTarkeen_FRM::BuildFooterButtons()
{
    // One row per footer button, created in this order. Button refers to the member to fill, and
    // Click may be null for a button without a handler here.
    const struct {
        TSmartButton_NRL *&Button;
        const char *Name;
        TButtonType Type;
        QKeySequence Shortcut;
        QString Text;
        void (TTarkeen_FRM::*Click)();
        bool Batch;  // a button of the batch rows, for the batch page only
    } buttons[] = {
        {Print_BTN, "Print_BTN", btPrint, {}, {}, &TTarkeen_FRM::Print_BTNClick, false},
        {Preview_BTN, "Preview_BTN", btPreview, Qt::Key_F9, {}, &TTarkeen_FRM::Preview_BTNClick, false},
        {ReceiptPrint_BTN, "ReceiptPrint_BTN", btCustom, Qt::Key_F10, QStringLiteral("چاپ رسید"),
         &TTarkeen_FRM::ReceiptPrint_BTNClick, false},
        {New_BTN, "New_BTN", btNew, {}, {}, &TTarkeen_FRM::New_BTNClick, true},
        {Edit_BTN, "Edit_BTN", btEdit, {}, {}, &TTarkeen_FRM::Edit_BTNClick, true},
        {Delete_BTN, "Delete_BTN", btDelete, {}, {}, &TTarkeen_FRM::Delete_BTNClick, true},
        {DeleteAll_BTN, "DeleteAll_BTN", btCustom, QKeySequence(Qt::CTRL | Qt::Key_F7),
         QStringLiteral("حذف کلیه سطرها"), &TTarkeen_FRM::DeleteAll_BTNClick, true},
        {PrintList_BTN, "PrintList_BTN", btPrintList, {}, {}, &TTarkeen_FRM::PrintList_BTNClick, true},
        {Close_BTN, "Close_BTN", btClose, {}, {}, nullptr, false},  // the exit button stays last
    };
    for (const auto &b : buttons) {
        b.Button = FooterButton(*this, b.Name, b.Type, b.Shortcut, b.Text);
        // The method pointer is copied into the lambda, as the table is local and does not outlive
        // this function. Close_BTN has no handler and is skipped.
        if (b.Click)
            connect(b.Button, &QPushButton::clicked, this, [this, click = b.Click] { (this->*click)(); });
        // Batch buttons start hidden and disabled. FormShow and OpenBatch show them for a batch,
        // and RefreshBatchButtons enables them according to the rows.
        if (b.Batch) {
            b.Button->setEnabled(false);
            b.Button->hide();
        }
    }
}

// ---- Options

void TTarkeen_FRM::LoadOptions(bool LanguageRowsOnly)
{
    // The former value is kept and put back, not simply cleared, so a call made while the form is
    // already loading does not end that state early.
    const bool loading = std::exchange(m_loading, true);
    m_options.Load(SettingOption, Language(), LanguageRowsOnly);
    FillCharacter_CMB->SetText(FillCharacter_EDT->text());
    m_loading = loading;
}

void TTarkeen_FRM::ConnectOptions()
{
    // The language and the loading state are passed as functions, so they are read when an option
    // changes and not frozen at the time of connecting.
    m_options.Connect(
        this, [this] { return Language(); }, [this] { return m_loading; },
        [this](QObject *Control) { OptionChanged(Control); });
    // The spacing edits and the two separator boxes describe the chosen template, so their changes
    // go to the template's record through WriteTemplateSpacing.
    DateCharSpace_EDT->OnChange = [this] { WriteTemplateSpacing(); };
    PriceCharSpace_EDT->OnChange = [this] { WriteTemplateSpacing(); };
    connect(IsVisiblePoint_CHK, &QAbstractButton::toggled, this, [this] { WriteTemplateSpacing(); });
    connect(IsVisibleDecimalSeperator_CHK, &QAbstractButton::toggled, this, [this] {
        PriceSampleChanged();
        WriteTemplateSpacing();
    });
}

void TTarkeen_FRM::OptionChanged(QObject *Control)
{
    // Controls with a reaction of their own are matched first, and the last branch takes the
    // remaining check boxes. A box handled above would lose its own reaction if its test were
    // moved below that branch.
    if (Control == WithoutDate_CHK) {
        ApplyWithoutDate();
    } else if (Control == DayName_CHK) {
        ShowAlphabeticDate();
    } else if (Control == FillCharacter_CHK) {
        // The box only enables the counts; they are written as they change.
        FillCharacter_ToName_EDT->setEnabled(FillCharacter_CHK->isChecked());
        FillCharacter_Price_EDT->setEnabled(FillCharacter_CHK->isChecked());
    } else if (Control == FillCharacter_EDT) {
        // The combo mirrors the edit here just as it does in LoadOptions, so both show the same
        // fill character.
        FillCharacter_CMB->SetText(FillCharacter_EDT->text());
    } else if (Control == FillCharacter_ToName_EDT || Control == FillCharacter_Price_EDT) {
        SaveFillCounts();
    } else if (Control == Unit1_EDT || Control == Unit2_EDT) {
        ShowAlphabeticPrice();
    } else if (qobject_cast<TSmartCheckBox_NRL *>(Control)) {
        ApplyOptionStates();
    }
}

// Runs when a count changes, and again before printing and on closing, so the stored counts match
// the edits at those points too.
void TTarkeen_FRM::SaveFillCounts()
{
    if (!m_loading)
        m_options.Save({36, 37}, Language());
}

void TTarkeen_FRM::ApplyOptionStates()
{
    // The options are read from the controls into a plain record, OptionStates works out which
    // controls apply, and the loop below sets them. The rules can thus depend on several boxes at
    // once without the boxes calling each other.
    ChequeInput o;
    m_options.Read(o, Language());
    const TOptionStates s = OptionStates({Language(), o.autoFill, o.showDate, o.showAlphabeticDate, o.showPrice,
                                          o.showAlphabeticPrice, o.showPerferazh, o.showToName, o.withoutDate});
    for (const auto &[control, on] : std::initializer_list<std::pair<QWidget *, bool>>{
             {FillCharacter_CMB, s.FillCombo}, {DayName_CHK, s.DayName}, {IsToman_CHK, s.Toman},
             {IsVisiblePoint_CHK, s.DateWithoutSeparator}, {IsNegativePrice_CHK, s.NegativePrice},
             {IsNegativePerferazh_CHK, s.NegativePerferazh}, {IsPrintFor_CHK, s.PrintFor},
             {IsVisibleDate_CHK, s.DateEdit}, {IsVisibleAlphabeticDate_CHK, s.DateEdit}})
        control->setEnabled(on);
    // A scanned cheque's date stays locked.
    Date_EDT->SetEnabled(s.DateEdit && QR_LBL->isHidden());
    CalcRemainDate_BTN->setVisible(s.DueDateButton);
    // The copy menu depends on the Toman option, and ShowTomanButton refreshes that menu as its
    // last step.
    ShowTomanButton();
}

void TTarkeen_FRM::ApplyWithoutDate()
{
    ApplyOptionStates();
    ShowAlphabeticDate();
}

void TTarkeen_FRM::WriteTemplateSpacing()
{
    // Two states are tested: m_loading covers the filling of the form and its options,
    // m_templateLoading the showing of a template row. Without the second, choosing a template
    // would write its values back one by one, with the edits not yet set still holding the
    // previous template's values.
    if (m_loading || m_templateLoading)
        return;
    Guarded(objectName(), [this] {
        WriteChequeSpacing(ProgramConnection(), TemplateEdit()->text(), WholeNumberOf(DateCharSpace_EDT),
                           WholeNumberOf(PriceCharSpace_EDT), IsVisiblePoint_CHK->isChecked(),
                           IsVisibleDecimalSeperator_CHK->isChecked());
    });
}

void TTarkeen_FRM::PriceSampleChanged()
{
    // A ticked box means no separators, the reverse of what the control's name suggests;
    // ShowTemplateRow fills it from priceNoSeperator in the same sense.
    PriceSample_LBL->setText(IsVisibleDecimalSeperator_CHK->isChecked() ? QStringLiteral("12000000")
                                                                        : QStringLiteral("12,000,000"));
}

// ---- Language and words

ChequeLanguage TTarkeen_FRM::Language() const
{
    // Any index other than 1 or 2 counts as Persian, including the -1 that a tab bar reports when
    // nothing is selected.
    const int tab = Type_TC->currentIndex();
    return tab == 1 ? ChequeLanguage::English : tab == 2 ? ChequeLanguage::Arabic : ChequeLanguage::Persian;
}

// Brings the whole form in line with the chosen tab: calendar, amount format, text direction,
// units and the options of that language, then the words. FormShow calls it directly when the
// first tab is already selected.
void TTarkeen_FRM::Type_TCChange()
{
    const ChequeLanguage language = Language();
    const bool persian = language == ChequeLanguage::Persian;
    const Qt::LayoutDirection direction = language == ChequeLanguage::English ? Qt::LeftToRight : Qt::RightToLeft;
    try {
        Date_EDT->SetCalendarType(persian ? ctSolar : ctGregorian);
    } catch (const std::exception &) {
        // A date that is no real day cannot be converted: the new calendar starts from today.
        Date_EDT->Init();
        Date_EDT->SetCalendarType(persian ? ctSolar : ctGregorian);
    }
    Date_EDT->SetCalendarButton(persian);
    // Persian amounts are whole numbers, while the other languages take two decimals for the
    // hundredths named in Unit2_EDT.
    Price_EDT->SetPrecision(persian ? 0 : 2);
    Price_EDT->SetMaxLength(persian ? 19 : 15);
    for (QWidget *w : std::initializer_list<QWidget *>{AlphabeticPrice_LBL, AlphabeticDate_LBL, ToName_EDT, For_EDT,
                                                       Price_EDT, Description_EDT, Date_EDT, Templete_Code1_EDT})
        w->setLayoutDirection(direction);
    AlphabeticPrice_LBL->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    AlphabeticDate_LBL->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    Unit_PNL->setVisible(!persian);
    // Loads just the rows that depend on the language. It has to precede ShowAlphabeticPrice,
    // which takes the unit names from the edits.
    LoadOptions(true);
    // Changing the tab discards the amount. Code that both selects a tab and fills in a cheque
    // must therefore select the tab first, as FormShow and EnterScannedCheque do.
    Price_EDT->SetValue(0);
    ShowAlphabeticPrice();
    ShowAlphabeticDate();
    ApplyOptionStates();
}

void TTarkeen_FRM::ShowAlphabeticPrice()
{
    // Persian words come from the amount edit itself with the Rial unit added; English and Arabic
    // words are built from the rounded amount and the two unit names, so a change of either name
    // also leads here.
    switch (Language()) {
    case ChequeLanguage::Persian:
        AlphabeticPrice_LBL->setText(Price_EDT->Alphabetic() + Rial);
        break;
    case ChequeLanguage::English:
        AlphabeticPrice_LBL->setText(EnglishAmountWords(ShownAmount(), Unit1_EDT->text(), Unit2_EDT->text()));
        break;
    case ChequeLanguage::Arabic:
        AlphabeticPrice_LBL->setText(ArabicAmountWords(ShownAmount(), Unit1_EDT->text(), Unit2_EDT->text()));
        break;
    }
    ShowTomanButton();
}

void TTarkeen_FRM::ShowAlphabeticDate()
{
    QString words;
    // With the without-date option on, the words stay empty and the label is cleared at the end.
    if (!WithoutDate_CHK->isChecked()) {
        try {
            if (Language() == ChequeLanguage::Arabic)
                words = ArabicDateWords(QDate::fromString(Date_EDT->Text(), QStringLiteral("yyyy/MM/dd")),
                                        DayName_CHK->isChecked());
            else
                words = Date_EDT->Alphabetic(DayName_CHK->isChecked());
        } catch (const std::exception &) {
            words.clear();  // no words for a date that is not complete yet
        }
    }
    // The label is more than a display: CurrentInput takes the date in words for the cheque from
    // its text. A change to this text is a change to what is laid out.
    AlphabeticDate_LBL->setText(words);
}

void TTarkeen_FRM::ShowTomanButton()
{
    const bool persian = Language() == ChequeLanguage::Persian;
    // The button appears for an amount that converts to whole Tomans: 1,250 Rials make 125 Tomans,
    // while 1,255 leave a remainder.
    Toman_BTN->setVisible(persian && AmountTakesToman(Price_EDT->text()));
    PopulateCopyMenu();
}

// Gathers what the copy menu needs from one of two sources: the current batch row when the menu
// was opened on the grid, otherwise the amount edit. PopulateCopyMenu uses the result to choose
// the entries, and the actions use it to build the copied text.
TCopyTexts TTarkeen_FRM::CopyTexts() const
{
    TCopyTexts t;
    t.Language = Language();
    t.TomanOption = IsToman_CHK->isChecked();
    if (m_copyFromGrid && OpenMode == tomGroup && Tarkeen_DM && Tarkeen_DM->MultiCheque_CDS->Active() &&
        !Tarkeen_DM->MultiCheque_CDS->IsEmpty()) {
        // The batch grid's menu speaks of its current row.
        const Tarkeen::Db::Field price = Tarkeen_DM->MultiCheque_CDS->FieldByName(QStringLiteral("Price"));
        // A row may have no price yet; it is treated as zero, for which the Persian words are left
        // empty below.
        const qint64 raw = price.IsNull() ? 0 : price.AsCurrency().Raw();
        t.AmountText = PlainAmount(raw);
        // Integer division drops the fraction: a raw 15,009,999 stands for 1500.9999 and gives
        // 1500.
        t.WholeAmount = raw / 10000;
        const Tarkeen::Db::Currency amount = Tarkeen::Db::Currency::FromRaw(raw);
        switch (t.Language) {
        case ChequeLanguage::Persian: t.Words = raw == 0 ? QString() : NumberToWords(t.AmountText).trimmed(); break;
        case ChequeLanguage::English: t.Words = EnglishAmountWords(amount, Unit1_EDT->text(), Unit2_EDT->text()); break;
        case ChequeLanguage::Arabic: t.Words = ArabicAmountWords(amount, Unit1_EDT->text(), Unit2_EDT->text()); break;
        }
        return t;
    }
    t.AmountText = Price_EDT->text();
    t.Words = t.Language == ChequeLanguage::Persian ? Price_EDT->Alphabetic() : AlphabeticPrice_LBL->text();
    // The fraction is cut before the conversion, so rounding cannot lift the result: 1500.99999
    // gives 1500, where rounding to ten-thousandths first would give 1501. Going through
    // TenThousandths also applies its clamp to very large amounts.
    t.WholeAmount = TenThousandths(std::trunc(Price_EDT->Value())) / 10000;
    return t;
}

void TTarkeen_FRM::PopulateCopyMenu()
{
    const TCopyTexts texts = CopyTexts();
    CopyRial_MNU->setVisible(CopyItemShown(TCopyItem::Rial, texts));
    CopyToman_MNU->setVisible(CopyItemShown(TCopyItem::Toman, texts));
    CopyRialToman_MNU->setVisible(CopyItemShown(TCopyItem::RialToman, texts));
    CopyEnglish_MNU->setVisible(CopyItemShown(TCopyItem::English, texts));
    CopyArabic_MNU->setVisible(CopyItemShown(TCopyItem::Arabic, texts));
}

// ---- Showing and closing

void TTarkeen_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    // Raised while the fields are reset, so that the emptied and default values are not taken for
    // changes made by the user.
    m_loading = true;
    // Hidden before the option states are applied further down, since a visible notice would keep
    // the date edit locked.
    QR_LBL->hide();
    Date_EDT->Init();
    for (TSmartButtonEdit_NRL *e : {Templete_Code1_EDT, Templete_Code2_EDT, ToName_EDT, For_EDT})
        e->clear();
    Templete_Name1_LBL->clear();
    Templete_Name2_LBL->clear();
    Price_EDT->setText(QStringLiteral("0"));
    Description_EDT->clear();
    Description2_EDT->clear();
    Templete_Edit_Code->SetTextCaption(kEditTemplate);
    Templete_Edit2_Code->SetTextCaption(kEditTemplate);
    // The buttons beside the edits are as wide as their captions in the form's font.
    for (TSmartButton_NRL *b : {Templete_Edit_Code, Templete_Edit2_Code, CalcRemainDate_BTN, Toman_BTN,
                                SaveDescription1_BTN, SaveDescription2_BTN})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    m_loading = false;

    const TChequeParam param = ReadChequeParam(CustomParameter());
    // Set before anything that depends on the mode, such as TemplateEdit, LastValueEdits and
    // Batch; these would otherwise work with the mode of the previous showing.
    OpenMode = param.OpenMode;
    // The tab bar signals a change only when the index really changes. If the first tab is already
    // selected, the handler has to be called by hand or the amount, options and words would keep
    // their earlier state.
    if (Type_TC->currentIndex() != 0)
        Type_TC->setCurrentIndex(0);  // applies the tab
    else
        Type_TCChange();

    if (OpenMode == tomGroup) {
        Title_LBL->setText(BatchTitle);
        Inputs_PGC->setCurrentWidget(Group_TS);
        HelpKeyword = QStringLiteral("TarkeenSet");
        ReadLastValues();
        Templete_Code2_EDT->setFocus();
        // In a batch each row is printed or previewed from its own cells in the grid, so the
        // buttons for a single cheque are taken away.
        for (TSmartButton_NRL *b : {Print_BTN, Preview_BTN, ReceiptPrint_BTN}) {
            b->setEnabled(false);
            b->hide();
        }
        for (TSmartButton_NRL *b : {New_BTN, Edit_BTN, Delete_BTN, DeleteAll_BTN})
            b->show();
        // The rows have to be open before the buttons are refreshed, as their state depends on the
        // number of rows.
        OpenBatch();
        RefreshBatchButtons();
    } else {
        Inputs_PGC->setCurrentWidget(Single_TS);
        ToName_LBL->setText(PayeeWord + QStringLiteral(" : *"));
        Toman_BTN->hide();
        // The remembered values come first and ApplyParam second, so a cheque handed to the form
        // overrides the payee, purpose and template kept from last time.
        ReadLastValues();
        Templete_Code1_EDT->setFocus();
        ApplyParam(param);
        ShowAlphabeticPrice();
        ApplyWithoutDate();
    }
    FillCharacter_ToName_EDT->setEnabled(FillCharacter_CHK->isChecked());
    FillCharacter_Price_EDT->setEnabled(FillCharacter_CHK->isChecked());
    Options_PGC->setCurrentWidget(Features_TS);
}

void TTarkeen_FRM::ApplyParam(const TChequeParam &Param)
{
    if (!Param.HasCheque)
        return;
    ChequeInfo.IsRegister = Param.IsRegister;
    if (Param.Date.isEmpty())
        Date_EDT->Init();
    else
        Date_EDT->SetText(Param.Date);
    // The amount arrives in ten-thousandths, so 15,000,000 is shown as 1500. When it could not be
    // read, the edit keeps the zero set by FormShow and the user is shown the text that came
    // instead.
    if (Param.Amount)
        Price_EDT->SetValue(static_cast<long double>(*Param.Amount) / 10000.0L);
    else
        ShowMessageOK(QStringLiteral("مبلغ چک نامعتبر"),
                      QStringLiteral("مبلغی که همراه چک رسید عدد نیست و در فرم وارد نشد؛ مبلغ چک را وارد کنید."),
                      mkWarning, Param.BadAmount);
    // Two payee texts are kept apart: the record's own goes into ChequeInfo, while the edit shows
    // Payee, the one that will be printed.
    ChequeInfo.ToName = Param.RecordPayee;
    ToName_EDT->setText(Param.Payee);
    if (Param.HasBank) {
        ChequeInfo.BankName = Param.BankName;
        ChequeInfo.BankBranch = Param.BankBranch;
        ChequeInfo.BankAccount = Param.BankAccount;
        ChequeInfo.Description = Param.Purpose;
        For_EDT->setText(Param.Purpose);
    }
    if (Param.HasSerial)
        ChequeInfo.Serial = Param.Serial;
    // Setting the text alone does not load the template, so the handler for leaving the edit is
    // called as well.
    if (Param.TemplateId) {
        Templete_Code1_EDT->setText(*Param.TemplateId);
        Templete_Code_EDTExit(Templete_Code1_EDT);
    }
}

// Pairs each stored key with its edit for the current mode. ReadLastValues and WriteLastValues
// both go through this list, so a value is read back under the key it was written with, and an
// edit added here is covered by both.
QList<std::pair<QString, QLineEdit *>> TTarkeen_FRM::LastValueEdits() const
{
    // The template first: it is written whatever it holds, and read back last.
    if (OpenMode == tomGroup)
        return {{QStringLiteral("Templete2"), Templete_Code2_EDT}, {QStringLiteral("Description2"), Description2_EDT}};
    return {{QStringLiteral("Templete"), Templete_Code1_EDT},
            {QStringLiteral("ToName"), ToName_EDT},
            {QStringLiteral("For"), For_EDT},
            {QStringLiteral("Description"), Description_EDT}};
}

void TTarkeen_FRM::ReadLastValues()
{
    // The same option guards WriteLastValues, so switching it off stops both the reading and the
    // writing.
    if (!SettingOption.Tarkeen.Has(34))
        return;
    const TSmartINI ini(kLastValues);
    const auto edits = LastValueEdits();
    // Starts at the second pair: the first is the template, whose id must also load a row and is
    // dealt with below.
    for (const auto &[key, edit] : edits.mid(1))
        edit->setText(ini.ReadString(kLastSection, key, QString()));
    // A kept template id is loaded as if typed.
    const QString id = ini.ReadString(kLastSection, edits.first().first, QString());
    if (!id.isEmpty()) {
        TemplateEdit()->setText(id);
        Templete_Code_EDTExit(TemplateEdit());
    }
}

void TTarkeen_FRM::WriteLastValues()
{
    if (!SettingOption.Tarkeen.Has(34))
        return;
    TSmartINI ini(kLastValues);
    for (const auto &[key, edit] : LastValueEdits())
        ini.WriteString(kLastSection, key, edit->text());
}

void TTarkeen_FRM::FormClose()
{
    TBaseDock_FRM::FormClose();
    SaveFillCounts();
    // Deleting a null pointer does nothing, so no test is needed when no preview was opened.
    delete FenwaPreview_FRM.data();
    if (Tarkeen_DM) {
        Tarkeen_DM->Tmp_QRY->Close();
        // The batch rows were opened by FormShow in batch mode only, so they are closed under the
        // same condition.
        if (OpenMode == tomGroup)
            Tarkeen_DM->CloseMultiCheque();
    }
}

// ---- Templates, pickers and buttons

TSmartButtonEdit_NRL *TTarkeen_FRM::TemplateEdit() const
{
    return OpenMode == tomGroup ? Templete_Code2_EDT : Templete_Code1_EDT;
}

// Creates a template field in row 0 of Grid and copies its three widgets into the caller's
// pointers. The caller owns the returned field, and has to keep it for as long as those widgets
// are in use.
std::unique_ptr<TChequeTemplateField> TTarkeen_FRM::TemplateField(QGridLayout *Grid, TSmartButtonEdit_NRL *&Edit,
                                                                 TSmartLabel_NRL *&Name, TSmartButton_NRL *&Button,
                                                                 const std::array<const char *, 3> &Names)
{
    auto field = std::make_unique<TChequeTemplateField>(Grid, 0, Names[0], Names[1], Names[2], Steps, objectName());
    // The raw pointer lets OnRow tell which field it belongs to. It stays valid inside the
    // callback, because the field owns the callback and moving the unique_ptr does not move the
    // field.
    TChequeTemplateField *f = field.get();
    Edit = f->Edit;
    Name = f->Name;
    Button = f->EditButton;
    f->OnRow = [this, f](const ChequeTemplate &Row) { ShowTemplateRow(*f, Row); };
    f->OnDesigned = [this] { RefreshBatchButtons(); };
    f->FocusNext = [this] { focusNextChild(); };
    return field;
}

void TTarkeen_FRM::ShowTemplateRow(const TChequeTemplateField &Field, const ChequeTemplate &Row)
{
    // Each assignment below may fire a handler that ends in WriteTemplateSpacing; the flag stops
    // the template from being written back while it is only being shown.
    m_templateLoading = true;
    DateCharSpace_EDT->SetValue(Row.dateCharSpace);
    PriceCharSpace_EDT->SetValue(Row.priceCharSpace);
    IsVisiblePoint_CHK->setChecked(Row.dateNoSeperator);
    IsVisibleDecimalSeperator_CHK->setChecked(Row.priceNoSeperator);
    m_templateLoading = false;
    // Called explicitly because the box signals only a change of state. If the new template has
    // the same setting as the last one, no signal comes.
    PriceSampleChanged();
    if (&Field == m_template2.get())
        Templete_Edit2_Code->show();
}

void TTarkeen_FRM::Templete_Code_EDTExit(TSmartButtonEdit_NRL *Edit)
{
    (Edit == Templete_Code2_EDT ? m_template2 : m_template1)->Load();
}

void TTarkeen_FRM::PickDescriptionInto(TSmartButtonEdit_NRL *Edit)
{
    Guarded(objectName(), [&] {
        if (!Steps.PickDescription)
            return;
        const TSelectedItem picked = Steps.PickDescription();
        if (picked.Code == 0)
            return;
        Edit->setText(picked.Name);
        // focusNextChild moves on from the widget that has the focus, so the edit takes it first
        // and the cursor lands on the field after it.
        Edit->setFocus();
        focusNextChild();
    });
}

void TTarkeen_FRM::SaveDescription_BTNClick(TSmartButtonEdit_NRL *Edit, const QString &Word)
{
    if (Edit->text().trimmed().isEmpty()) {
        MsgSpecifyValue(Word, Edit);
        return;
    }
    Guarded(objectName(), [&] {
        // A step that is not set or reports no success ends this without a message, so the
        // confirmation below appears only after a real save.
        if (!Steps.SaveDescription || !Steps.SaveDescription({QStringLiteral("0"), Edit->text()}))
            return;
        if (DescriptionAutoCompletion)
            DescriptionAutoCompletion->Refresh();
        SetAutoComplete(Description_EDT);
        ShowFlashBox(QStringLiteral("توضيحات ذخيره گرديد"));
    });
}

void TTarkeen_FRM::CalcRemainDate_BTNClick()
{
    Guarded(objectName(), [this] {
        ShowMessageOK(QStringLiteral("موعد سررسيد"), GetDueDateText(Date_EDT->Text()), mkInformation);
    });
}

void TTarkeen_FRM::Toman_BTNClick()
{
    ShowMessageOK(QStringLiteral("نمايش مبلغ به تومان"), TomanWords(ShownAmount()) + Toman, mkInformation);
}

// ---- Checks, print, preview and the voucher

Tarkeen::Db::Currency TTarkeen_FRM::ShownAmount() const
{
    // The amount rounded to four decimals as fixed-point. The words, the layout and the printed
    // figures start from this one value, so they cannot differ through separate rounding.
    return Tarkeen::Db::Currency::FromRaw(TenThousandths(Price_EDT->Value()));
}

QString TTarkeen_FRM::AmountWordsToPrint() const
{
    // Persian is checked without its unit, which is always there.
    if (Language() == ChequeLanguage::Persian)
        return NumberToWords(ShownAmount().ToString());
    return ChequeAmountWords(CurrentInput());
}

// Checks run in order and stop at the first failure, with the focus or a message at the field
// concerned. The questions to the user come after the input checks, so nobody is asked to confirm
// a cheque that would then be refused.
bool TTarkeen_FRM::ValidateCheque()
{
    if (!Date_EDT->IsValid()) {
        Date_EDT->setFocus();
        return false;
    }
    if (!(OpenMode == tomGroup ? m_template2 : m_template1)->Check())
        return false;
    if (ToName_EDT->text().trimmed().isEmpty()) {
        MsgSpecifyValue(PayeeWord, ToName_EDT);
        return false;
    }
    Price_EDT->PostEditValue();
    // Trimmed so that blanks count as no words. A text starting with ERROR: is a failed
    // conversion, and the test below refuses it because it would otherwise be printed in place of
    // the amount.
    const QString words = AmountWordsToPrint().trimmed();
    // Nor may a cheque go out without its amount in words.
    if (Price_EDT->IsEmpty() || Price_EDT->Value() == 0 || words.isEmpty() ||
        words.startsWith(QLatin1String("ERROR:"))) {
        MsgInvalidValue(AmountWord, Price_EDT);
        Price_EDT->setFocus();
        return false;
    }
    if (!PrintItemsChosen(*this))
        return false;
    if (!AskChequeConfirmations(IsShowChequeDatePrompt, IsShowChequeTempletePrompt))
        return false;
    // The Toman equivalent needs a whole number of Tomans; it prints only in the Persian tab.
    if (Language() == ChequeLanguage::Persian && IsToman_CHK->isChecked() &&
        !AmountTakesToman(Price_EDT->text())) {
        if (!AskYesNo(QStringLiteral("هشدار"),
                      QStringLiteral("امکان چاپ اين مبلغ به تومان وجود ندارد، ادامه عمليات را تاييد مي کنيد؟"),
                      QStringLiteral("رقم يکان در زمان چاپ چک به تومان حتما بايد صفر باشد")))
            return false;
        // The box is really cleared, not just passed over, because the layout reads the options
        // from the form again after this check.
        IsToman_CHK->setChecked(false);
    }
    return true;
}

// A snapshot of the form for layout, checks and printing. In batch mode the date, payee and amount
// come from the hidden single page and are placeholders, which PrintBatchRow and LayoutCheque
// replace with those of the row.
ChequeInput TTarkeen_FRM::CurrentInput() const
{
    ChequeInput in;
    in.language = Language();
    in.date = Date_EDT->Text();
    in.amount = ShownAmount();
    in.payee = ToName_EDT->text();
    in.purpose = For_EDT->text();
    in.nationalCode = NationalCode_EDT->text();
    in.variableDescription = OpenMode == tomGroup ? Description2_EDT->text() : Description_EDT->text();
    in.dateWords = AlphabeticDate_LBL->text();
    in.unitName = Unit1_EDT->text();
    in.hundredthName = Unit2_EDT->text();
    m_options.Read(in, in.language);
    return in;
}

std::optional<ChequePage> TTarkeen_FRM::LayoutCheque(const QString &TemplateId, const QString &Date,
                                                     const QString &Payee, const QString &Purpose,
                                                     const QString &NationalCode, Tarkeen::Db::Currency Amount)
{
    // An id that is no number, an absent data module and an unknown template all end in the same
    // message and leave nothing to print.
    const std::optional<int> id = ChequeTemplateId(TemplateId);
    std::optional<ChequeTemplate> row = id && Tarkeen_DM ? Tarkeen_DM->ReadTemplate(*id) : std::nullopt;
    if (!row) {
        MsgCodeNotRegistered(NoSuchTemplate, TemplateEdit());
        return std::nullopt;
    }
    // The spacing and separators as the form shows them (the template's own values).
    row->dateCharSpace = WholeNumberOf(DateCharSpace_EDT);
    row->priceCharSpace = WholeNumberOf(PriceCharSpace_EDT);
    row->dateNoSeperator = IsVisiblePoint_CHK->isChecked();
    row->priceNoSeperator = IsVisibleDecimalSeperator_CHK->isChecked();
    // Options and language come from the form, while the cheque's own values are replaced by the
    // arguments. This lets one routine serve both the typed cheque and a batch row.
    ChequeInput in = CurrentInput();
    in.date = Date;
    in.payee = Payee;
    in.purpose = Purpose;
    in.nationalCode = NationalCode;
    in.amount = Amount;
    QString error;
    // The leading colons select the free function; without them the name would mean this method.
    std::optional<ChequePage> page = ::LayoutCheque(*row, in, PrintMeasurer(), &error);
    if (!page) {
        ShowMessageOK(Title, error, mkError);
        return std::nullopt;
    }
    // A fixed fill was chosen by the user and is left as it stands; only a count worked out by the
    // layout is shown.
    if (in.autoFill && !in.fixedFill) {
        // The counted fill goes back into the two count edits.
        FillCharacter_Price_EDT->SetValue(page->fillPriceCount);
        FillCharacter_ToName_EDT->SetValue(page->fillToNameCount);
    }
    return page;
}

std::optional<ChequePage> TTarkeen_FRM::PrepareCheque()
{
    // Stored before the checks, so the counts are kept even when the cheque is then refused.
    SaveFillCounts();
    if (!ValidateCheque())
        return std::nullopt;
    return LayoutCheque(TemplateEdit()->text(), Date_EDT->Text(), ToName_EDT->text(), For_EDT->text(),
                        NationalCode_EDT->text(), ShownAmount());
}

void TTarkeen_FRM::PrintSingle(bool Preview)
{
    if (OpenMode != tomNormal)
        return;
    Guarded(objectName(), [this, Preview] {
        // The input is read again after PrepareCheque, because the checks may have cleared the
        // Toman box and the layout may have changed the fill counts.
        if (const std::optional<ChequePage> page = PrepareCheque())
            RunCheque(*page, CurrentInput(), Preview);
    });
}

QStringList TTarkeen_FRM::ReceiptItems() const
{
    // The bank fields and the serial come from ChequeInfo, which ApplyParam fills. They have no
    // edit on this form, so they stay as they were when the form was opened without that data.
    return ReceiptPrintItems({.Date = Language() == ChequeLanguage::Persian ? Date_EDT->Text() : Date_EDT->Value(),
                              .WithoutDate = WithoutDate_CHK->isChecked(),
                              .Amount = PlainAmount(TenThousandths(Price_EDT->Value())),
                              .BankName = ChequeInfo.BankName, .BankBranch = ChequeInfo.BankBranch,
                              .BankAccount = ChequeInfo.BankAccount, .Purpose = For_EDT->text(),
                              .Payee = ToName_EDT->text(), .Serial = ChequeInfo.Serial});
}

void TTarkeen_FRM::ReceiptPrint_BTNClick()
{
    if (OpenMode != tomNormal)
        return;
    Guarded(objectName(), [this] {
        if (!ValidateCheque())
            return;
        const QStringList items = ReceiptItems();
        // Takes the date from its position in the list, so the second entry of ReceiptPrintItems
        // must remain the date.
        ChequeInfo.Date = items.at(1);
        ChequeInfo.Price = TenThousandths(Price_EDT->Value());
        ChequeInfo.ToName = ToName_EDT->text();
        ChequeInfo.Description = For_EDT->text();
        if (Steps.OpenReceiptPrint)
            Steps.OpenReceiptPrint(items);
    });
}

// ---- Batch

void TTarkeen_FRM::BuildBatch()
{
    SetUpBatchGrid(*MultiCheque_GRD);
    MultiCheque_GRD->WriteCell = [this](int Row, const QString &Field, const QVariant &Value) {
        return WriteBatchCell(Row, Field, Value);
    };
    MultiCheque_GRD->CanLeaveColumn = [this](int Row, int Column) { return BatchCellMayLeave(Row, Column); };
    // A row added from the grid starts empty. Its missing price is passed as nothing rather than
    // zero, so that it can be told from an amount that was entered.
    MultiCheque_GRD->AppendRow = [this] { return AppendBatchRow(QString(), QString(), QString(), std::nullopt); };
    connect(MultiCheque_GRD, &QAbstractItemView::clicked, this, [this](const QModelIndex &Index) {
        // The first two columns act as buttons: column 0 prints the row and column 1 previews it.
        // Clicks further right are left to ordinary cell editing.
        if (Index.column() <= 1)
            PrintBatchRow(Index.row(), Index.column() == 1);
    });
    // The copy menu of the amount in words copies the current row's amount here.
    MultiCheque_GRD->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MultiCheque_GRD, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        // Set before the menu opens, so that its entries and the copied text speak of the current
        // row and not of the amount edit.
        m_copyFromGrid = true;
        AlphabeticPrice_PUM->popup(MultiCheque_GRD->mapToGlobal(At));
    });
}

// Gives a handle on the batch, or nothing outside batch mode or without a data module. Batch
// operations start from it and stop when it is empty. The rows stay in Tarkeen_DM, so handles made
// at different moments see the same rows.
std::optional<TChequeBatch> TTarkeen_FRM::Batch() const
{
    if (OpenMode != tomGroup || !Tarkeen_DM)
        return std::nullopt;
    return TChequeBatch(*Tarkeen_DM);
}

void TTarkeen_FRM::OpenBatch()
{
    if (!Tarkeen_DM)
        return;
    PrintList_BTN->show();
    Guarded(objectName(), [this] {
        // The rows are opened first, as the grid is then set to show them. An exception in either
        // step is caught by Guarded, and the form stays usable.
        TChequeBatch(*Tarkeen_DM).Open();
        ShowBatchRows(*MultiCheque_GRD, *Tarkeen_DM);
    });
}

bool TTarkeen_FRM::AppendBatchRow(const QString &ChequeDate, const QString &ToName, const QString &NationalCode,
                                  std::optional<qint64> PriceRaw)
{
    std::optional<TChequeBatch> batch = Batch();
    const bool added =
        batch && Guarded(objectName(), [&] { batch->Append(ChequeDate, ToName, NationalCode, PriceRaw); });
    // Runs after a failure as well, so the grid shows what the batch really holds.
    RefreshData();
    return added;
}

bool TTarkeen_FRM::WriteBatchCell(int Row, const QString &Field, const QVariant &Value)
{
    // Starts as false, so an exception caught by Guarded is reported to the grid as a value that
    // was not written.
    bool written = false;
    if (std::optional<TChequeBatch> batch = Batch())
        Guarded(objectName(), [&] { written = batch->WriteCell(Row, Field, Value); });
    if (written) {
        MultiCheque_GRD->viewport()->update();
        MultiCheque_GRD->Footer()->update();
    }
    return written;
}

// Tells the grid whether the cursor may leave a cell. An empty required cell holds it back and
// shows the reason; without a batch there is nothing to check and the move is allowed.
bool TTarkeen_FRM::BatchCellMayLeave(int Row, int Column)
{
    const std::optional<TChequeBatch> batch = Batch();
    const QString problem = batch ? batch->EmptyCellText(Row, Column) : QString();
    if (problem.isEmpty())
        return true;
    MultiCheque_GRD->setFocus(Qt::OtherFocusReason);
    MsgGridCellBalloon(QStringLiteral("اعتبارسنجی"), problem, MultiCheque_GRD);
    return false;
}

void TTarkeen_FRM::RefreshBatchButtons()
{
    const std::optional<TChequeBatch> batch = Batch();
    const bool rows = batch && batch->Count() > 0;
    New_BTN->setEnabled(OpenMode == tomGroup);
    // While the notice of a scanned cheque is visible, editing, deleting and printing the list
    // stay off even if there are rows. New_BTN is not subject to this.
    for (TSmartButton_NRL *b : {Edit_BTN, Delete_BTN, DeleteAll_BTN, PrintList_BTN})
        b->setEnabled(rows && QR_LBL->isHidden());
}

void TTarkeen_FRM::PrintList_BTNClick()
{
    // The button's state is tested again, so a call that does not come from a click obeys the same
    // condition.
    if (!Batch() || !PrintList_BTN->isEnabled())
        return;
    Guarded(objectName(), [this] {
        QList<std::pair<QString, bool>> marks;
        // The sorting chosen in the grid is passed on, so the printed list follows the order the
        // user sees.
        for (const TGridSortMark &mark : MultiCheque_GRD->SortMarks())
            marks.append({mark.FieldName, mark.Ascending});
        OpenReport(Tarkeen_DM->MultiCheque_CDS, QStringLiteral("TarkeenGroups_FR"), 0, PreviewOrDesignMode(),
                   QStringList{QStringLiteral("صدور چک دسته ای")}, BatchListOrder(marks));
    });
}

bool TTarkeen_FRM::ValidateBatch()
{
    if (!m_template2->Check())
        return false;
    const std::optional<TChequeBatch> batch = Batch();
    // A missing batch counts as zero rows. The remaining problem is that no item is ticked for
    // printing, and PrintItemsChosen both confirms it and shows where to correct it.
    switch (CheckBatch(batch ? batch->Count() : 0, CurrentInput())) {
    case TBatchProblem::None:
        return true;
    case TBatchProblem::NoRows:
        MsgGridCellBalloon(QStringLiteral("اعتبارسنجی"), QStringLiteral("هیچ چکی به ثبت نرسیده است."), MultiCheque_GRD);
        return false;
    default:
        return PrintItemsChosen(*this);
    }
}

void TTarkeen_FRM::PrintBatchRow(int Row, bool Preview)
{
    std::optional<TChequeBatch> batch = Batch();
    if (!batch)
        return;
    Guarded(objectName(), [&] {
        if (Row < 0 || Row >= batch->Count())
            return;
        // The pressed row is made current first, because Current below returns whichever row the
        // cursor is on. Rows are counted from 0, as the range test above shows.
        batch->Rows().SetRecNo(Row);
        SaveFillCounts();
        if (!ValidateBatch())
            return;
        const TBatchRow row = *batch->Current();
        ChequeInput in = CurrentInput();
        // Moves the row's values into the input and reports a row that has no usable amount, which
        // ends the printing before any layout is done.
        if (BatchRowCheque(row, in) != TBatchProblem::None) {
            MsgGridCellBalloon(QStringLiteral("اعتبارسنجی"), QStringLiteral("مبلغ چک مشخص نشده است"), MultiCheque_GRD);
            return;
        }
        const std::optional<ChequePage> page =
            LayoutCheque(Templete_Code2_EDT->text(), in.date, in.payee, QString(), in.nationalCode, in.amount);
        if (!page)
            return;
        // Remembered by id and not by position, as the cursor may move while a preview is open.
        // AfterChequePrinted marks the row with this id.
        m_printingRow = row.Id;
        // Clears the id however the function is left, by return or by exception, so a later print
        // cannot mark this row by mistake.
        const auto done = qScopeGuard([this] { m_printingRow = 0; });
        RunCheque(*page, in, Preview);
    });
}

void TTarkeen_FRM::RunCheque(const ChequePage &Page, const ChequeInput &In, bool Preview)
{
    if (Preview) {
        std::unique_ptr<Tarkeen::ReportPreview> preview = MakeChequePreview(Page, In, this);
        TReport_FRM::Instance()->UseForMail(*preview);
        if (Steps.AskPrinter)
            preview->askPrinter = Steps.AskPrinter;
        // The step returns once the preview is finished, and printed is asked afterwards. A cheque
        // printed from inside the preview is therefore marked just like one printed directly.
        if (Steps.RunPreview)
            Steps.RunPreview(*preview);
        if (preview->printed())
            AfterChequePrinted();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QString error;
    // A false result with an empty error shows no message, so a print that simply did not take
    // place ends quietly.
    if (PrintCheque(Page, In, printer, Steps.AskPrinter, &error))
        AfterChequePrinted();
    else if (!error.isEmpty())
        ShowMessageOK(Title, error, mkError);
}

void TTarkeen_FRM::AfterChequePrinted()
{
    // The row whose button was pressed is marked, whichever row is current now.
    std::optional<TChequeBatch> batch = Batch();
    // For a single cheque there is no batch, and outside PrintBatchRow the id is 0; in both cases
    // there is no row to mark.
    if (!batch || m_printingRow <= 0)
        return;
    batch->MarkPrinted(m_printingRow);
    MultiCheque_GRD->viewport()->update();
}

void TTarkeen_FRM::RunBatchRowDialog(bool Edit)
{
    const std::optional<TChequeBatch> batch = Batch();
    if (!batch || !(Edit ? Edit_BTN : New_BTN)->isEnabled() || (Edit && batch->Count() == 0))
        return;
    Guarded(objectName(), [this, Edit] {
        // The dialog is destroyed when this block ends, so RunBatchDialog must not return before
        // the user has finished with it.
        auto dialog = std::make_unique<TTarkeen_MultiCheque_Get_FRM>();
        dialog->PickDescription = Steps.PickDescription;
        if (Edit)
            dialog->init(fmEdit, 1, QString());
        else
            dialog->init(QString());
        if (Steps.RunBatchDialog)
            Steps.RunBatchDialog(*dialog);
        // Nothing is repainted when the dialog closed without a save. After one, the first row of
        // a batch may have appeared, so the row buttons are worked out again.
        if (dialog->IsChanged()) {
            MultiCheque_GRD->viewport()->update();
            RefreshBatchButtons();
        }
    });
}

void TTarkeen_FRM::DeleteBatchRows(bool All)
{
    std::optional<TChequeBatch> batch = Batch();
    if (!batch || !(All ? DeleteAll_BTN : Delete_BTN)->isEnabled())
        return;
    Guarded(objectName(), [&] {
        // For a single row the count is tested first, so an empty batch brings up no question.
        const bool yes = All ? AskYesNo(QStringLiteral("حذف همه سطرها"),
                                        QStringLiteral("آيا مايل به حذف تمامي سطر ها از ليست مي باشيد؟"))
                             : batch->Count() > 0 && AskDeleteRecord();
        if (!yes)
            return;
        if (All)
            batch->DeleteAll();
        else
            batch->DeleteCurrent();
        RefreshBatchButtons();
    });
}

// ---- Scanned cheques

bool TTarkeen_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    // While a scan is collected no shortcut may act: the keys come as key presses
    // and the collector swallows them.
    if (Event->type() == QEvent::ShortcutOverride && Scanner.BarcodeTypeActive && isVisible() &&
        Watched->isWidgetType()) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut. The event is offered to the focused widget first, so it is accepted
        // there, or at the form itself when the focus lies in another window.
        QWidget *focus = QApplication::focusWidget();
        const QWidget *first = focus && focus->window() == this ? focus : this;
        if (Watched == first) {
            Event->accept();
            return true;
        }
    }
    return TBaseDock_FRM::eventFilter(Watched, Event);
}

bool TTarkeen_FRM::FormKeyDown(QKeyEvent *Key)
{
    // The scanner sees each key before the form does. A key it takes as part of a scan ends here,
    // and the rest go on to the usual handling.
    if (Scanner.Key(Key->text(), Key->key() == Qt::Key_Escape))
        return true;
    return TBaseDock_FRM::FormKeyDown(Key);
}

bool TTarkeen_FRM::EnterScannedCheque(const TFenwaChequeInfo &Info, const QString &Payee)
{
    // The Persian tab is selected before any field is filled, because changing the tab resets the
    // amount and converts the date.
    if (Type_TC->currentIndex() != 0)
        Type_TC->setCurrentIndex(0);
    QR_LBL->setText(FenwaTexts::ScannedNotice);
    // Shown before the fields are filled: from here on the visible notice keeps ApplyOptionStates
    // from unlocking the date.
    QR_LBL->show();
    if (OpenMode == tomGroup) {
        if (!AddScannedBatchRow(Info, Payee))
            return false;
    } else {
        Date_EDT->SetText(Info.Date);
        ToName_EDT->setText(Payee);
        For_EDT->setText(Info.NationalCode);
        Price_EDT->SetValue(static_cast<long double>(Info.Price.Raw()) / Tarkeen::Db::Currency::Scale);
        ShowAlphabeticDate();
        // The scanned values are locked against editing, since they have to stay as they were read
        // from the cheque.
        Date_EDT->SetEnabled(false);
        for (QWidget *edit : std::initializer_list<QWidget *>{ToName_EDT, For_EDT, Price_EDT})
            edit->setEnabled(false);
    }
    ShowFenwaPreview(Info);
    DayName_CHK->setChecked(false);
    return true;
}

bool TTarkeen_FRM::AddScannedBatchRow(const TFenwaChequeInfo &Info, const QString &Payee)
{
    std::optional<TChequeBatch> batch = Batch();
    if (!batch)
        return false;
    // The batch may not have been opened yet. The handle made above remains usable, as OpenBatch
    // opens the same rows in Tarkeen_DM.
    if (!batch->IsOpen())
        OpenBatch();
    // A refusal means the date is already in the batch. The cursor is then put on the date cell of
    // the batch's current row, so the balloon has a cell to point at.
    if (!batch->AppendScanned(Info.Date, Payee + Info.NationalCode, Info.Price.Raw())) {
        MultiCheque_GRD->setFocus();
        if (MultiCheque_GRD->model())
            MultiCheque_GRD->setCurrentIndex(MultiCheque_GRD->model()->index(
                batch->Rows().RecNo(), MultiCheque_GRD->ColumnOfField(QStringLiteral("ChequeDate"))));
        MsgGridCellBalloon(QStringLiteral("اعتبارسنجی"), FenwaTexts::DuplicateDate, MultiCheque_GRD);
        return false;
    }
    RefreshBatchButtons();
    MultiCheque_GRD->viewport()->update();
    return true;
}

void TTarkeen_FRM::ShowFenwaPreview(const TFenwaChequeInfo &Info)
{
    // At most one preview exists at a time: a new scan replaces the one before it.
    delete FenwaPreview_FRM.data();
    auto *preview = new TFenwaPreview_FRM(this);
    FenwaPreview_FRM = preview;
    preview->init(fmNone, QString());
    // The cheque data must be in place before the second init call; the first one only passes the
    // mode.
    preview->ChequeInfo = Info;
    preview->init();
    // The cheque form keeps the keyboard, so the next scan reaches it.
    preview->setAttribute(Qt::WA_ShowWithoutActivating);
    preview->show();
}
