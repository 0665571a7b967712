#include "cheque/Tarkeen_UNT.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPrintDialog>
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
#include "cheque/ChequeReport.h"
#include "cheque/DescriptionFormParts.h"
#include "cheque/Fenwa_Texts.h"
#include "cheque/Fenwa_UNT.h"
#include "cheque/Description_Get_UNT.h"
#include "cheque/Description_List_UNT.h"
#include "cheque/Receipt_Print_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Tarkeen_MultiCheque_Get_UNT.h"
#include "cheque/Templete_Get_UNT.h"
#include "cheque/Templete_List_UNT.h"
#include "controls/EditRules.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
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
const QString kDotMatrixNote =
    QStringLiteral("چک ها همیشه به صورت گرافیکی و از راه انداز (درایور) چاپگر چاپ می شوند؛ این گزینه روش چاپ را تغییر نمی دهد.");
// The first code of the marks before and after the amount and the perforation amount, per tab.
constexpr int kMarkCodes[] = {26, 38, 42};

// At least one of the eight print boxes is ticked; otherwise the options open on
// their display page with the reason on the amount box.
bool PrintItemsChosen(TTarkeen_FRM &Form)
{
    for (const TSmartCheckBox_NRL *b :
         {Form.IsVisiblePrice_CHK, Form.IsVisibleAlphabeticPrice_CHK, Form.IsVisibleDate_CHK,
          Form.IsVisibleAlphabeticDate_CHK, Form.IsVisibleDescription_CHK, Form.IsVisibleLine_CHK,
          Form.IsVisiblePerferazh, Form.IsVisibleToName_CHK})
        if (b->isChecked())
            return true;
    Form.Options_EXP->SetExpanded(true);
    Form.Options_PGC->setCurrentWidget(Form.Display_TS);
    MsgControlBalloon(QStringLiteral("اعتبارسنجی"), QStringLiteral("حداقل یکی از موارد می بایست برای چاپ انتخاب شود."),
                      Form.IsVisiblePrice_CHK, true);
    return false;
}
// The unit names of the English and Arabic tabs: whole unit and its hundredth.
constexpr int kUnitCodes[][2] = {{0, 0}, {46, 48}, {47, 49}};

TSmartLabel_NRL *Caption(const QString &Text, QWidget *Parent)
{
    auto *label = new TSmartLabel_NRL(Parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(Text);
    return label;
}

TSmartCheckBox_NRL *Check(const char *Name, const QString &Text, QWidget *Parent)
{
    auto *box = new TSmartCheckBox_NRL(Parent);
    box->setObjectName(QLatin1String(Name));
    box->setText(Text);
    return box;
}

struct TCheckSpec
{
    TSmartCheckBox_NRL *&Box;
    const char *Name;
    QString Text;
};

// Check boxes in columns of four on Page, in the order given.
void AddCheckColumns(QWidget *Page, std::initializer_list<TCheckSpec> Boxes)
{
    auto *grid = new QGridLayout(Page);
    int i = 0;
    for (const TCheckSpec &spec : Boxes) {
        spec.Box = Check(spec.Name, spec.Text, Page);
        grid->addWidget(spec.Box, i % 4, i / 4);
        ++i;
    }
}

TSmartEdit_NRL *TextEdit(const char *Name, int MaxLength, QWidget *Parent)
{
    auto *edit = new TSmartEdit_NRL(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->SetEditType(etString);
    edit->SetMaxLength(MaxLength);
    return edit;
}

TSmartEdit_NRL *NumberEdit(const char *Name, int MaxLength, QWidget *Parent)
{
    auto *edit = new TSmartEdit_NRL(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->SetEditType(etNumeric);
    edit->SetValueType(vtInt);
    edit->SetMaxLength(MaxLength);
    edit->setText(QStringLiteral("0"));
    return edit;
}

TSmartButton_NRL *SmallButton(const char *Name, const QString &Text, QWidget *Parent)
{
    auto *button = new TSmartButton_NRL(Parent);
    button->setObjectName(QLatin1String(Name));
    button->SetTextCaption(Text);
    button->SetAutoWidth(true);
    button->setAutoDefault(false);
    button->setFixedHeight(28);
    return button;
}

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

int WholeNumber(const TSmartEdit_NRL *Edit)
{
    return int(std::trunc(std::clamp<long double>(Edit->Value(), -1e9L, 1e9L)));
}

qint64 TenThousandths(long double Value)
{
    return qint64(std::llround(std::clamp<long double>(Value, -kMaxAmount, kMaxAmount) * 10000.0L));
}

}  // namespace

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
    BuildOptions();
    layout->addWidget(Options_EXP);
    layout->addStretch(1);
    BuildFooterButtons();
    BuildBatch();
    LoadOptions();
    ConnectOptions();
    ApplyOptionStates();

    SetAutoComplete(ToName_EDT);
    SetAutoComplete(For_EDT);

    Steps.PickTemplate = [](const QString &Key, const QString &Id) {
        TSelectedItem picked;
        ExecuteForm(
            Templete_List_FRM,
            [&](TTemplete_List_FRM &Form) {
                Form.ID = Id;
                Form.init(fmSelective, Key);
            },
            [&](TTemplete_List_FRM &Form, int) { picked = {Form.SelectedItem.Code, Form.SelectedItem.Name}; });
        return picked;
    };
    Steps.DesignTemplate = [](int Id) { return DesignChequeTemplate(Id).Changed; };
    Steps.OpenReceiptPrint = [](const QStringList &Items) { ExecuteReceiptPrint(QVariant(Items)); };
    Steps.PickDescription = [] {
        TSelectedItem picked;
        ExecuteForm(
            Description_List_FRM, [](TDescription_List_FRM &Form) { Form.init(fmSelective, QString()); },
            [&](TDescription_List_FRM &Form, int) { picked = Form.SelectedItem; });
        return picked;
    };
    Steps.SaveDescription = [](const QStringList &Items) {
        bool saved = false;
        ExecuteForm(
            Description_Get_FRM, [&](TDescription_Get_FRM &Form) { Form.init(Items); },
            [&](TDescription_Get_FRM &Form, int) { saved = Form.IsChanged(); });
        return saved;
    };
    Steps.AskPrinter = [this](QPrinter &Printer) {
        QPrintDialog dialog(&Printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    Steps.RunPreview = [](Tarkeen::ReportPreview &Preview) { Preview.exec(); };
    resize(760, 600);
}

TTarkeen_FRM::~TTarkeen_FRM()
{
    WriteLastValues();
    try {
        LoadSettings();
    } catch (const std::exception &e) {
        WriteLog(objectName() + QStringLiteral(" -- ") + QString::fromUtf8(e.what()));
    }
}

// ---- Building

void TTarkeen_FRM::BuildInputs()
{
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

    Templete_Code1_EDT = new TSmartButtonEdit_NRL(Single_TS);
    Templete_Code1_EDT->setObjectName(QStringLiteral("Templete_Code1_EDT"));
    Templete_Code1_EDT->SetEditType(betEntity);
    Templete_Code1_EDT->SetMaxLength(10);
    Templete_Code1_EDT->setFixedWidth(110);
    Templete_Name1_LBL = Caption(QString(), Single_TS);
    Templete_Name1_LBL->setObjectName(QStringLiteral("Templete_Name1_LBL"));
    Templete_Edit_Code = SmallButton("Templete_Edit_Code", kEditTemplate, Single_TS);
    grid->addWidget(Caption(QStringLiteral("نوع قالب چک :"), Single_TS), 0, 0);
    grid->addWidget(Templete_Code1_EDT, 0, 1);
    grid->addWidget(Templete_Name1_LBL, 0, 2);
    grid->addWidget(Templete_Edit_Code, 0, 3);

    Date_EDT = new TSmartDateEdit_NRL(Single_TS);
    Date_EDT->setObjectName(QStringLiteral("Date_EDT"));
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

    Templete_Code1_EDT->OnButtonClick = [this](QObject *) { Templete_Code_BTNClick(Templete_Code1_EDT); };
    Templete_Code1_EDT->OnEditValueChange = [this](QObject *) { Templete_Code_EDTExit(Templete_Code1_EDT); };
    connect(Templete_Edit_Code, &QPushButton::clicked, this, [this] { Templete_Edit_CodeClick(Templete_Code1_EDT); });
    connect(CalcRemainDate_BTN, &QPushButton::clicked, this, [this] { CalcRemainDate_BTNClick(); });
    connect(Toman_BTN, &QPushButton::clicked, this, [this] { Toman_BTNClick(); });
    ToName_EDT->OnButtonClick = [this](QObject *) { PickDescriptionInto(ToName_EDT); };
    For_EDT->OnButtonClick = [this](QObject *) { PickDescriptionInto(For_EDT); };
    connect(SaveDescription1_BTN, &QPushButton::clicked, this,
            [this] { SaveDescription_BTNClick(ToName_EDT, PayeeWord); });
    connect(SaveDescription2_BTN, &QPushButton::clicked, this,
            [this] { SaveDescription_BTNClick(For_EDT, PurposeWord); });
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
    Templete_Code2_EDT = new TSmartButtonEdit_NRL(Group_TS);
    Templete_Code2_EDT->setObjectName(QStringLiteral("Templete_Code2_EDT"));
    Templete_Code2_EDT->SetEditType(betEntity);
    Templete_Code2_EDT->SetMaxLength(10);
    Templete_Code2_EDT->setFixedWidth(110);
    Templete_Name2_LBL = Caption(QString(), Group_TS);
    Templete_Name2_LBL->setObjectName(QStringLiteral("Templete_Name2_LBL"));
    Templete_Edit2_Code = SmallButton("Templete_Edit2_Code", kEditTemplate, Group_TS);
    Templete_Edit2_Code->hide();
    grid->addWidget(Caption(QStringLiteral("نوع قالب چک :"), Group_TS), 0, 0);
    grid->addWidget(Templete_Code2_EDT, 0, 1);
    grid->addWidget(Templete_Name2_LBL, 0, 2);
    grid->addWidget(Templete_Edit2_Code, 0, 3);
    Description2_EDT = TextEdit("Description2_EDT", 0, Group_TS);
    grid->addWidget(Caption(QStringLiteral("توضیحات متغییر :"), Group_TS), 1, 0);
    grid->addWidget(Description2_EDT, 1, 1, 1, 3);
    MultiCheque_GRD = new TSmartDBGrid_NRL(Group_TS);
    MultiCheque_GRD->setObjectName(QStringLiteral("MultiCheque_GRD"));
    MultiCheque_GRD->setMinimumHeight(160);
    grid->addWidget(MultiCheque_GRD, 2, 0, 1, 4);

    Templete_Code2_EDT->OnButtonClick = [this](QObject *) { Templete_Code_BTNClick(Templete_Code2_EDT); };
    Templete_Code2_EDT->OnEditValueChange = [this](QObject *) { Templete_Code_EDTExit(Templete_Code2_EDT); };
    connect(Templete_Edit2_Code, &QPushButton::clicked, this, [this] { Templete_Edit_CodeClick(Templete_Code2_EDT); });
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
    QR_LBL->hide();
    layout->addWidget(AlphabeticPrice_LBL);
    layout->addWidget(AlphabeticDate_LBL);
    layout->addWidget(QR_LBL);

    AlphabeticPrice_PUM = new QMenu(this);
    AlphabeticPrice_PUM->setObjectName(QStringLiteral("AlphabeticPrice_PUM"));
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
        const TCopyItem copy = item.Copy;
        connect(item.Item, &QAction::triggered, this,
                [this, copy] { QGuiApplication::clipboard()->setText(CopyItemText(copy, CopyTexts())); });
    }
    connect(AlphabeticPrice_PUM, &QMenu::aboutToShow, this, [this] { PopulateCopyMenu(); });
    connect(AlphabeticPrice_LBL, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) {
                m_copyFromGrid = false;
                AlphabeticPrice_PUM->popup(AlphabeticPrice_LBL->mapToGlobal(At));
            });
    connect(Type_TC, &QTabBar::currentChanged, this, [this] { Type_TCChange(); });
    return words;
}

void TTarkeen_FRM::BuildOptions()
{
    Options_EXP = new TSmartExpander_NRL(Content_PNL);
    Options_EXP->setObjectName(QStringLiteral("Options_EXP"));
    Options_EXP->SetCollapsedText(QStringLiteral("اطلاعات بیشتر"));
    Options_EXP->SetExpandedText(QStringLiteral("اطلاعات کمتر"));
    auto *layout = new QVBoxLayout(Options_EXP);
    layout->setContentsMargins(0, 0, 0, 0);
    Options_PGC = new QTabWidget(Options_EXP);
    Options_PGC->setObjectName(QStringLiteral("Options_PGC"));
    Options_PGC->addTab(BuildFeaturesPage(), QStringLiteral("امکانات "));
    Options_PGC->addTab(BuildDisplayPage(), QStringLiteral("تنظیمات نمایشی"));
    Options_PGC->addTab(BuildPrintPage(), QStringLiteral("تنظیمات چاپ"));
    Options_PGC->addTab(BuildGeneralPage(), QStringLiteral("تنظیمات عمومی"));
    Options_PGC->addTab(BuildOtherPage(), QStringLiteral("سایر"));
    layout->addWidget(Options_PGC);
    const auto fit = [this] {
        const QMargins m = Options_EXP->contentsMargins();
        Options_EXP->setFixedHeight(Options_EXP->Expanded() ? m.top() + 190 + m.bottom() : Options_EXP->HeaderHeight());
    };
    Options_EXP->OnExpand = fit;
    Options_EXP->SetExpanded(false);
    fit();
}

QWidget *TTarkeen_FRM::BuildFeaturesPage()
{
    Features_TS = new QWidget;
    Features_TS->setObjectName(QStringLiteral("Features_TS"));
    AddCheckColumns(Features_TS, {
        {IsToman_CHK, "IsToman_CHK", QStringLiteral("چاپ مبلغ به تومان")},
        {WithoutDate_CHK, "WithoutDate_CHK", QStringLiteral("بدون تاریخ")},
        {DayName_CHK, "DayName_CHK", QStringLiteral("چاپ نام روز هفته")},
        {IsPrintFor_CHK, "IsPrintFor_CHK", QStringLiteral("چاپ بابت")},
        {IsWordWrap_CHK, "IsWordWrap_CHK", QStringLiteral("چاپ چند خطی")},
        {AutoFill_CHK, "AutoFill_CHK", QStringLiteral("چاپ پرکننده سطر")},
        {ImagePreview_CHK, "ImagePreview_CHK", QStringLiteral("تصویر در پیش نمایش")},
        {IsNegativePrice_CHK, "IsNegativePrice_CHK", QStringLiteral("چاپ نگاتیو مبلغ")},
        {IsNegativeDate_CHK, "IsNegativeDate_CHK", QStringLiteral("چاپ نگاتیو تاریخ")},
        {IsNegativePerferazh_CHK, "IsNegativePerferazh_CHK", QStringLiteral("چاپ نگاتیو پرفراژ")},
    });
    return Features_TS;
}

QWidget *TTarkeen_FRM::BuildDisplayPage()
{
    Display_TS = new QWidget;
    Display_TS->setObjectName(QStringLiteral("Display_TS"));
    AddCheckColumns(Display_TS, {
        {IsVisibleDate_CHK, "IsVisibleDate_CHK", QStringLiteral("چاپ تاریخ عددی")},
        {IsVisibleAlphabeticDate_CHK, "IsVisibleAlphabeticDate_CHK", QStringLiteral("چاپ تاریخ حروفی")},
        {IsVisiblePrice_CHK, "IsVisiblePrice_CHK", QStringLiteral("چاپ مبلغ عددی")},
        {IsVisibleAlphabeticPrice_CHK, "IsVisibleAlphabeticPrice_CHK", QStringLiteral("چاپ مبلغ حروفی")},
        {IsVisibleToName_CHK, "IsVisibleToName_CHK", QStringLiteral("چاپ در وجه")},
        {IsVisibleLine_CHK, "IsVisibleLine_CHK", QStringLiteral("چاپ عدم حواله کرد")},
        {IsVisiblePerferazh, "IsVisiblePerferazh", QStringLiteral("چاپ پرفراژ")},
        {IsVisibleDescription_CHK, "IsVisibleDescription_CHK", QStringLiteral("چاپ توضیحات ثابت")},
    });
    return Display_TS;
}

QWidget *TTarkeen_FRM::BuildPrintPage()
{
    PrintSetting_TS = new QWidget;
    PrintSetting_TS->setObjectName(QStringLiteral("PrintSetting_TS"));
    auto *grid = new QGridLayout(PrintSetting_TS);
    Top_Margin_EDT = NumberEdit("Top_Margin_EDT", 3, PrintSetting_TS);
    Buttom_Margin_EDT = NumberEdit("Buttom_Margin_EDT", 3, PrintSetting_TS);
    Right_Margin_EDT = NumberEdit("Right_Margin_EDT", 3, PrintSetting_TS);
    Left_Margin_EDT = NumberEdit("Left_Margin_EDT", 3, PrintSetting_TS);
    const struct {
        QString Text;
        TSmartEdit_NRL *Edit;
    } margins[] = {{QStringLiteral("حاشیه از بالا :"), Top_Margin_EDT},
                   {QStringLiteral("حاشیه از پایین :"), Buttom_Margin_EDT},
                   {QStringLiteral("حاشیه از راست :"), Right_Margin_EDT},
                   {QStringLiteral("حاشیه از چپ :"), Left_Margin_EDT}};
    for (int i = 0; i < 4; ++i) {
        margins[i].Edit->setFixedWidth(60);
        grid->addWidget(Caption(margins[i].Text, PrintSetting_TS), i, 0);
        grid->addWidget(margins[i].Edit, i, 1);
    }
    Orientation_CMB = new TSmartComboBox_NRL(PrintSetting_TS);
    Orientation_CMB->setObjectName(QStringLiteral("Orientation_CMB"));
    Orientation_CMB->addItems({QStringLiteral("لبه افقی (Landscape)"), QStringLiteral("لبه عمودی (Portrait)")});
    Position_CMB = new TSmartComboBox_NRL(PrintSetting_TS);
    Position_CMB->setObjectName(QStringLiteral("Position_CMB"));
    Position_CMB->addItems({QStringLiteral("بالا وسط - پیش فرض"), QStringLiteral("بالا راست"), QStringLiteral("بالا چپ"),
                            QStringLiteral("پایین وسط"), QStringLiteral("پایین راست"), QStringLiteral("پایین چپ"),
                            QStringLiteral("اتوماتیک - Auto Sence")});
    DotMatrixPrinter_CHK = Check("DotMatrixPrinter_CHK", QStringLiteral("چاپگر سوزنی"), PrintSetting_TS);
    SwapParer_CHK = Check("SwapParer_CHK", QStringLiteral("تطبیق اندازه کاغذ"), PrintSetting_TS);
    grid->addWidget(Caption(QStringLiteral("جهت کاغذ :"), PrintSetting_TS), 0, 2);
    grid->addWidget(Orientation_CMB, 0, 3);
    grid->addWidget(Caption(QStringLiteral("محل چک در کاغذ :"), PrintSetting_TS), 1, 2);
    grid->addWidget(Position_CMB, 1, 3);
    grid->addWidget(DotMatrixPrinter_CHK, 2, 3);
    // The option is kept with the others, but printing has one road only.
    auto *dotMatrixNote = Caption(kDotMatrixNote, PrintSetting_TS);
    dotMatrixNote->setObjectName(QStringLiteral("DotMatrixNote_LBL"));
    dotMatrixNote->setWordWrap(true);
    DotMatrixPrinter_CHK->setToolTip(kDotMatrixNote);
    grid->addWidget(dotMatrixNote, 2, 4);
    grid->addWidget(SwapParer_CHK, 3, 3);
    grid->setColumnStretch(4, 1);
    return PrintSetting_TS;
}

QWidget *TTarkeen_FRM::BuildGeneralPage()
{
    General_TS = new QWidget;
    General_TS->setObjectName(QStringLiteral("General_TS"));
    auto *grid = new QGridLayout(General_TS);

    Unit_PNL = new TSmartPanel_NRL(General_TS);
    Unit_PNL->setObjectName(QStringLiteral("Unit_PNL"));
    auto *units = new QGridLayout(Unit_PNL);
    units->setContentsMargins(0, 0, 0, 0);
    Unit1_EDT = TextEdit("Unit1_EDT", 50, Unit_PNL);
    Unit2_EDT = TextEdit("Unit2_EDT", 50, Unit_PNL);
    units->addWidget(Caption(QStringLiteral("واحد پول :"), Unit_PNL), 0, 0);
    units->addWidget(Unit1_EDT, 0, 1);
    units->addWidget(Caption(QStringLiteral("واحد پول (جزء) :"), Unit_PNL), 1, 0);
    units->addWidget(Unit2_EDT, 1, 1);
    grid->addWidget(Unit_PNL, 0, 0, 2, 2);

    // The fill characters in the drop-down of a combo control.
    FillCharacter_CMB = new TSmartComboControl_NRL(General_TS);
    FillCharacter_CMB->setObjectName(QStringLiteral("FillCharacter_CMB"));
    FillCharacter_CMB->SetDropDownWidth(260);
    auto *fill = new TSmartPanel_NRL;
    fill->setObjectName(QStringLiteral("FillCharacter_PNL"));
    auto *fillGrid = new QGridLayout(fill);
    FillCharacter_EDT = TextEdit("FillCharacter_EDT", 1, fill);
    FillCharacter_CHK = Check("FillCharacter_CHK", QStringLiteral("تعداد کاراکتر پرکننده :"), fill);
    FillCharacter_ToName_EDT = NumberEdit("FillCharacter_ToName_EDT", 3, fill);
    FillCharacter_Price_EDT = NumberEdit("FillCharacter_Price_EDT", 3, fill);
    fillGrid->addWidget(Caption(QStringLiteral("کاراکتر پرکننده :"), fill), 0, 0);
    fillGrid->addWidget(FillCharacter_EDT, 0, 1);
    fillGrid->addWidget(FillCharacter_CHK, 1, 0, 1, 2);
    fillGrid->addWidget(Caption(QStringLiteral("در وجه :"), fill), 2, 0);
    fillGrid->addWidget(FillCharacter_ToName_EDT, 2, 1);
    fillGrid->addWidget(Caption(QStringLiteral("مبلغ حروفی :"), fill), 3, 0);
    fillGrid->addWidget(FillCharacter_Price_EDT, 3, 1);
    fill->setFixedHeight(fill->sizeHint().height());
    FillCharacter_CMB->SetControl(fill);
    grid->addWidget(Caption(QStringLiteral("کاراکتر پرکننده :"), General_TS), 0, 2);
    grid->addWidget(FillCharacter_CMB, 0, 3);

    // The closing characters in another.
    Closing_CMB = new TSmartComboControl_NRL(General_TS);
    Closing_CMB->setObjectName(QStringLiteral("Closing_CMB"));
    Closing_CMB->SetDropDownWidth(300);
    auto *closing = new TSmartPanel_NRL;
    closing->setObjectName(QStringLiteral("Closing_PNL"));
    auto *closingGrid = new QGridLayout(closing);
    const struct {
        TSmartCheckBox_NRL *&Box;
        TSmartEdit_NRL *&Char;
        TSmartEdit_NRL *&Count;
        const char *BoxName, *CharName, *CountName;
        QString Text;
    } rows[] = {
        {ClosingAlphabeticDate_CHK, ClosingAlphabeticDate_EDT, ClosingAlphabeticDateNum_EDT, "ClosingAlphabeticDate_CHK",
         "ClosingAlphabeticDate_EDT", "ClosingAlphabeticDateNum_EDT", QStringLiteral("تاریخ حروفی با کاراکتر :")},
        {ClosingAlphabeticPrice_CHK, ClosingAlphabeticPrice_EDT, ClosingAlphabeticPriceNum_EDT,
         "ClosingAlphabeticPrice_CHK", "ClosingAlphabeticPrice_EDT", "ClosingAlphabeticPriceNum_EDT",
         QStringLiteral("مبلغ حروفی با کاراکتر :")},
        {ClosingToName_CHK, ClosingToName_EDT, ClosingToNameNum_EDT, "ClosingToName_CHK", "ClosingToName_EDT",
         "ClosingToNameNum_EDT", QStringLiteral("در وجه با کاراکتر :")},
    };
    for (int i = 0; i < 3; ++i) {
        rows[i].Box = Check(rows[i].BoxName, rows[i].Text, closing);
        rows[i].Char = TextEdit(rows[i].CharName, 1, closing);
        rows[i].Count = NumberEdit(rows[i].CountName, 3, closing);
        rows[i].Char->setFixedWidth(40);
        rows[i].Count->setFixedWidth(50);
        closingGrid->addWidget(rows[i].Box, i, 0);
        closingGrid->addWidget(rows[i].Char, i, 1);
        closingGrid->addWidget(rows[i].Count, i, 2);
    }
    closing->setFixedHeight(closing->sizeHint().height());
    Closing_CMB->SetControl(closing);
    grid->addWidget(Caption(QStringLiteral("کاراکتر ابتدای متن :"), General_TS), 1, 2);
    grid->addWidget(Closing_CMB, 1, 3);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(2, 1);
    return General_TS;
}

QWidget *TTarkeen_FRM::BuildOtherPage()
{
    Other_TS = new QWidget;
    Other_TS->setObjectName(QStringLiteral("Other_TS"));
    auto *grid = new QGridLayout(Other_TS);
    DateCharSpace_EDT = NumberEdit("DateCharSpace_EDT", 3, Other_TS);
    PriceCharSpace_EDT = NumberEdit("PriceCharSpace_EDT", 3, Other_TS);
    DateCharSpace_EDT->setFixedWidth(60);
    PriceCharSpace_EDT->setFixedWidth(60);
    IsVisiblePoint_CHK = Check("IsVisiblePoint_CHK", QStringLiteral("چاپ تاریخ بدون ممیز"), Other_TS);
    IsVisibleDecimalSeperator_CHK =
        Check("IsVisibleDecimalSeperator_CHK", QStringLiteral("چاپ مبلغ بدون جداکننده"), Other_TS);
    PriceSample_LBL = Caption(QStringLiteral("12,000,000"), Other_TS);
    PriceSample_LBL->setObjectName(QStringLiteral("PriceSample_LBL"));
    grid->addWidget(Caption(QStringLiteral("فاصله بین اعداد تاریخ :"), Other_TS), 0, 0);
    grid->addWidget(DateCharSpace_EDT, 0, 1);
    grid->addWidget(Caption(QStringLiteral("فاصله بین اعداد مبلغ :"), Other_TS), 1, 0);
    grid->addWidget(PriceCharSpace_EDT, 1, 1);
    grid->addWidget(IsVisiblePoint_CHK, 2, 0, 1, 2);
    grid->addWidget(IsVisibleDecimalSeperator_CHK, 3, 0);
    grid->addWidget(PriceSample_LBL, 3, 1);

    BeforePrice_EDT = TextEdit("BeforePrice_EDT", 5, Other_TS);
    AfterPrice_EDT = TextEdit("AfterPrice_EDT", 5, Other_TS);
    BeforePerferazh_EDT = TextEdit("BeforePerferazh_EDT", 5, Other_TS);
    AfterPerferazh_EDT = TextEdit("AfterPerferazh_EDT", 5, Other_TS);
    const struct {
        QString Text;
        TSmartEdit_NRL *Edit;
    } marks[] = {{QStringLiteral("علامت قبل از مبلغ :"), BeforePrice_EDT},
                 {QStringLiteral("علامت بعد از مبلغ :"), AfterPrice_EDT},
                 {QStringLiteral("علامت قبل از پرفراژ :"), BeforePerferazh_EDT},
                 {QStringLiteral("علامت بعد از پرفراژ :"), AfterPerferazh_EDT}};
    for (int i = 0; i < 4; ++i) {
        marks[i].Edit->setFixedWidth(70);
        grid->addWidget(Caption(marks[i].Text, Other_TS), i, 2);
        grid->addWidget(marks[i].Edit, i, 3);
    }
    grid->setColumnStretch(4, 1);
    return Other_TS;
}

void TTarkeen_FRM::BuildFooterButtons()
{
    Print_BTN = FooterButton(*this, "Print_BTN", btPrint);
    Preview_BTN = FooterButton(*this, "Preview_BTN", btPreview, QKeySequence(Qt::Key_F9));
    ReceiptPrint_BTN = FooterButton(*this, "ReceiptPrint_BTN", btCustom, QKeySequence(Qt::Key_F10),
                                    QStringLiteral("چاپ رسید"));
    // The batch rows' buttons, for the batch page only.
    New_BTN = FooterButton(*this, "New_BTN", btNew);
    Edit_BTN = FooterButton(*this, "Edit_BTN", btEdit);
    Delete_BTN = FooterButton(*this, "Delete_BTN", btDelete);
    DeleteAll_BTN = FooterButton(*this, "DeleteAll_BTN", btCustom, QKeySequence(Qt::CTRL | Qt::Key_F7),
                                 QStringLiteral("حذف همه"));
    for (TSmartButton_NRL *b : {New_BTN, Edit_BTN, Delete_BTN, DeleteAll_BTN}) {
        b->setEnabled(false);
        b->hide();
    }
    Close_BTN = FooterButton(*this, "Close_BTN", btClose);
    connect(Print_BTN, &QPushButton::clicked, this, [this] { Print_BTNClick(); });
    connect(Preview_BTN, &QPushButton::clicked, this, [this] { Preview_BTNClick(); });
    connect(ReceiptPrint_BTN, &QPushButton::clicked, this, [this] { ReceiptPrint_BTNClick(); });
}

// ---- Options

void TTarkeen_FRM::LoadOptions()
{
    const TSettingOption &o = SettingOption;
    m_loading = true;
    const struct {
        TSmartCheckBox_NRL *Box;
        int Code;
    } flags[] = {{IsToman_CHK, 0},          {IsWordWrap_CHK, 2},         {AutoFill_CHK, 3},
                 {IsNegativePrice_CHK, 5},  {IsNegativePerferazh_CHK, 7}, {WithoutDate_CHK, 8},
                 {IsNegativeDate_CHK, 9},   {IsPrintFor_CHK, 10},        {ImagePreview_CHK, 11},
                 {DotMatrixPrinter_CHK, 22}, {DayName_CHK, 30},          {SwapParer_CHK, 35},
                 {IsVisibleDate_CHK, 101},  {IsVisibleAlphabeticDate_CHK, 102}, {IsVisiblePrice_CHK, 103},
                 {IsVisibleAlphabeticPrice_CHK, 104}, {IsVisibleToName_CHK, 105}, {IsVisibleLine_CHK, 106},
                 {IsVisiblePerferazh, 107}, {IsVisibleDescription_CHK, 108}};
    for (const auto &flag : flags) {
        flag.Box->setChecked(o.Tarkeen.Has(flag.Code));
        flag.Box->setProperty("OptionCode", flag.Code);
    }
    Top_Margin_EDT->SetValue(o.MarginTop);
    Buttom_Margin_EDT->SetValue(o.MarginBottom);
    Right_Margin_EDT->SetValue(o.MarginRight);
    Left_Margin_EDT->SetValue(o.MarginLeft);
    Orientation_CMB->SetItemIndex(std::clamp(o.PrintOrientation, 0, Orientation_CMB->count() - 1));
    Position_CMB->SetItemIndex(std::clamp(o.PrintPosition, 0, Position_CMB->count() - 1));
    FillCharacter_EDT->setText(o.FillCharacter);
    FillCharacter_CMB->SetText(o.FillCharacter);
    ClosingAlphabeticDate_CHK->setChecked(o.Tarkeen.Has(31));
    ClosingAlphabeticDate_EDT->setText(o.ClosingAlphabeticDate_Char);
    ClosingAlphabeticDateNum_EDT->SetValue(o.ClosingAlphabeticDate_Count);
    ClosingAlphabeticPrice_CHK->setChecked(o.Tarkeen.Has(32));
    ClosingAlphabeticPrice_EDT->setText(o.ClosingAlphabeticPrice_Char);
    ClosingAlphabeticPriceNum_EDT->SetValue(o.ClosingAlphabeticPrice_Count);
    ClosingToName_CHK->setChecked(o.Tarkeen.Has(33));
    ClosingToName_EDT->setText(o.ClosingToName_Char);
    ClosingToNameNum_EDT->SetValue(o.ClosingToName_Count);
    FillCharacter_CHK->setChecked(o.Tarkeen.Has(36));
    FillCharacter_ToName_EDT->setText(o.FillToName_Char.isEmpty() ? QStringLiteral("0") : o.FillToName_Char);
    FillCharacter_Price_EDT->setText(o.FillAlphabeticPrice_Char.isEmpty() ? QStringLiteral("0")
                                                                          : o.FillAlphabeticPrice_Char);
    LoadLanguageOptions();
    m_loading = false;
}

void TTarkeen_FRM::LoadLanguageOptions()
{
    const TSettingOption &o = SettingOption;
    const bool loading = std::exchange(m_loading, true);
    switch (Language()) {
    case ChequeLanguage::Persian:
        BeforePrice_EDT->setText(o.BeforePrice);
        AfterPrice_EDT->setText(o.AfterPrice);
        BeforePerferazh_EDT->setText(o.BeforePerferazh);
        AfterPerferazh_EDT->setText(o.AfterPerferazh);
        break;
    case ChequeLanguage::English:
        BeforePrice_EDT->setText(o.BeforePrice_EN);
        AfterPrice_EDT->setText(o.AfterPrice_EN);
        BeforePerferazh_EDT->setText(o.BeforePerferazh_EN);
        AfterPerferazh_EDT->setText(o.AfterPerferazh_EN);
        Unit1_EDT->setText(o.Unit1_EN);
        Unit2_EDT->setText(o.Unit2_EN);
        break;
    case ChequeLanguage::Arabic:
        BeforePrice_EDT->setText(o.BeforePrice_AR);
        AfterPrice_EDT->setText(o.AfterPrice_AR);
        BeforePerferazh_EDT->setText(o.BeforePerferazh_AR);
        AfterPerferazh_EDT->setText(o.AfterPerferazh_AR);
        Unit1_EDT->setText(o.Unit1_AR);
        Unit2_EDT->setText(o.Unit2_AR);
        break;
    }
    m_loading = loading;
}

void TTarkeen_FRM::ConnectOptions()
{
    for (TSmartCheckBox_NRL *box : findChildren<TSmartCheckBox_NRL *>()) {
        const QVariant code = box->property("OptionCode");
        if (!code.isValid())
            continue;
        connect(box, &QAbstractButton::toggled, this, [this, box, code = code.toInt()](bool On) {
            if (!m_loading) {
                SaveSettingBool(7, code, On);
                if (On)
                    SettingOption.Tarkeen.Include(code);
                else
                    SettingOption.Tarkeen.Exclude(code);
            }
            if (box == WithoutDate_CHK)
                ApplyWithoutDate();
            else if (box == DayName_CHK)
                ShowAlphabeticDate();
            else
                ApplyOptionStates();
        });
    }
    const struct {
        TSmartEdit_NRL *Edit;
        int Code;
        int TSettingOption::*Field;
    } margins[] = {{Top_Margin_EDT, 12, &TSettingOption::MarginTop},
                   {Buttom_Margin_EDT, 13, &TSettingOption::MarginBottom},
                   {Right_Margin_EDT, 14, &TSettingOption::MarginRight},
                   {Left_Margin_EDT, 15, &TSettingOption::MarginLeft}};
    for (const auto &m : margins)
        m.Edit->OnChange = [this, edit = m.Edit, code = m.Code, field = m.Field] {
            if (m_loading)
                return;
            SettingOption.*field = WholeNumber(edit);
            SaveSettingInt(7, code, SettingOption.*field);
        };
    connect(Orientation_CMB, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (m_loading || Index < 0)
            return;
        SettingOption.PrintOrientation = Index;
        SaveSettingInt(7, 20, Index);
    });
    connect(Position_CMB, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (m_loading || Index < 0)
            return;
        SettingOption.PrintPosition = Index;
        SaveSettingInt(7, 21, Index);
    });
    FillCharacter_EDT->OnChange = [this] {
        FillCharacter_CMB->SetText(FillCharacter_EDT->text());
        if (m_loading)
            return;
        SettingOption.FillCharacter = FillCharacter_EDT->text();
        SaveSettingStr(7, 25, SettingOption.FillCharacter);
    };
    const struct {
        int Code;
        TSmartCheckBox_NRL *Box;
        TSmartEdit_NRL *Char;
        TSmartEdit_NRL *Count;
    } closings[] = {{31, ClosingAlphabeticDate_CHK, ClosingAlphabeticDate_EDT, ClosingAlphabeticDateNum_EDT},
                    {32, ClosingAlphabeticPrice_CHK, ClosingAlphabeticPrice_EDT, ClosingAlphabeticPriceNum_EDT},
                    {33, ClosingToName_CHK, ClosingToName_EDT, ClosingToNameNum_EDT}};
    for (const auto &c : closings) {
        const auto save = [this, c] { SaveClosing(c.Code, c.Box, c.Char, c.Count); };
        connect(c.Box, &QAbstractButton::toggled, this, save);
        c.Char->OnChange = save;
        c.Count->OnChange = save;
    }
    connect(FillCharacter_CHK, &QAbstractButton::toggled, this, [this](bool On) {
        FillCharacter_ToName_EDT->setEnabled(On);
        FillCharacter_Price_EDT->setEnabled(On);
    });
    FillCharacter_ToName_EDT->OnChange = [this] { SaveFillCounts(); };
    FillCharacter_Price_EDT->OnChange = [this] { SaveFillCounts(); };

    TSmartEdit_NRL *marks[] = {BeforePrice_EDT, AfterPrice_EDT, BeforePerferazh_EDT, AfterPerferazh_EDT};
    for (int slot = 0; slot < 4; ++slot)
        marks[slot]->OnChange = [this, slot, edit = marks[slot]] { SaveMark(slot, edit->text()); };
    Unit1_EDT->OnChange = [this] {
        SaveUnit(0, Unit1_EDT->text());
        ShowAlphabeticPrice();
    };
    Unit2_EDT->OnChange = [this] {
        SaveUnit(1, Unit2_EDT->text());
        ShowAlphabeticPrice();
    };

    DateCharSpace_EDT->OnChange = [this] { WriteTemplateSpacing(); };
    PriceCharSpace_EDT->OnChange = [this] { WriteTemplateSpacing(); };
    connect(IsVisiblePoint_CHK, &QAbstractButton::toggled, this, [this] { WriteTemplateSpacing(); });
    connect(IsVisibleDecimalSeperator_CHK, &QAbstractButton::toggled, this, [this] {
        PriceSampleChanged();
        WriteTemplateSpacing();
    });
}

void TTarkeen_FRM::SaveClosing(int Code, TSmartCheckBox_NRL *Box, TSmartEdit_NRL *Char, TSmartEdit_NRL *Count)
{
    if (m_loading)
        return;
    const bool on = Box->isChecked();
    const int count = WholeNumber(Count);
    TSettingOption &o = SettingOption;
    QString &character = Code == 31 ? o.ClosingAlphabeticDate_Char
                         : Code == 32 ? o.ClosingAlphabeticPrice_Char
                                      : o.ClosingToName_Char;
    int &number = Code == 31 ? o.ClosingAlphabeticDate_Count
                  : Code == 32 ? o.ClosingAlphabeticPrice_Count
                               : o.ClosingToName_Count;
    character = Char->text();
    number = count;
    if (on)
        o.Tarkeen.Include(Code);
    else
        o.Tarkeen.Exclude(Code);
    SaveSetting(7, Code, on, count, Char->text());
}

void TTarkeen_FRM::SaveFillCounts()
{
    if (m_loading)
        return;
    const bool on = FillCharacter_CHK->isChecked();
    SettingOption.FillToName_Char = FillCharacter_ToName_EDT->text();
    SettingOption.FillAlphabeticPrice_Char = FillCharacter_Price_EDT->text();
    for (int code : {36, 37}) {
        if (on)
            SettingOption.Tarkeen.Include(code);
        else
            SettingOption.Tarkeen.Exclude(code);
    }
    SaveSettingBoolStr(7, 36, on, SettingOption.FillToName_Char);
    SaveSettingBoolStr(7, 37, on, SettingOption.FillAlphabeticPrice_Char);
}

void TTarkeen_FRM::SaveMark(int Slot, const QString &Text)
{
    if (m_loading)
        return;
    const int tab = int(Language());
    TSettingOption &o = SettingOption;
    QString *fields[3][4] = {{&o.BeforePrice, &o.AfterPrice, &o.BeforePerferazh, &o.AfterPerferazh},
                             {&o.BeforePrice_EN, &o.AfterPrice_EN, &o.BeforePerferazh_EN, &o.AfterPerferazh_EN},
                             {&o.BeforePrice_AR, &o.AfterPrice_AR, &o.BeforePerferazh_AR, &o.AfterPerferazh_AR}};
    *fields[tab][Slot] = Text;
    SaveSettingStr(7, kMarkCodes[tab] + Slot, Text);
}

void TTarkeen_FRM::SaveUnit(int Slot, const QString &Text)
{
    const ChequeLanguage language = Language();
    if (m_loading || language == ChequeLanguage::Persian)
        return;
    TSettingOption &o = SettingOption;
    QString &field = language == ChequeLanguage::English ? (Slot == 0 ? o.Unit1_EN : o.Unit2_EN)
                                                         : (Slot == 0 ? o.Unit1_AR : o.Unit2_AR);
    field = Text;
    SaveSettingStr(7, kUnitCodes[int(language)][Slot], Text);
}

void TTarkeen_FRM::ApplyOptionStates()
{
    TOptionInputs in;
    in.Language = Language();
    in.AutoFill = AutoFill_CHK->isChecked();
    in.VisibleDate = IsVisibleDate_CHK->isChecked();
    in.VisibleAlphabeticDate = IsVisibleAlphabeticDate_CHK->isChecked();
    in.VisiblePrice = IsVisiblePrice_CHK->isChecked();
    in.VisibleAlphabeticPrice = IsVisibleAlphabeticPrice_CHK->isChecked();
    in.VisiblePerferazh = IsVisiblePerferazh->isChecked();
    in.VisibleToName = IsVisibleToName_CHK->isChecked();
    in.WithoutDate = WithoutDate_CHK->isChecked();
    const TOptionStates s = OptionStates(in);
    FillCharacter_CMB->setEnabled(s.FillCombo);
    DayName_CHK->setEnabled(s.DayName);
    IsToman_CHK->setEnabled(s.Toman);
    IsVisiblePoint_CHK->setEnabled(s.DateWithoutSeparator);
    IsNegativePrice_CHK->setEnabled(s.NegativePrice);
    IsNegativePerferazh_CHK->setEnabled(s.NegativePerferazh);
    IsPrintFor_CHK->setEnabled(s.PrintFor);
    // A scanned cheque's date stays locked.
    Date_EDT->SetEnabled(s.DateEdit && QR_LBL->isHidden());
    IsVisibleDate_CHK->setEnabled(s.DateEdit);
    IsVisibleAlphabeticDate_CHK->setEnabled(s.DateEdit);
    CalcRemainDate_BTN->setVisible(s.DueDateButton);
    ShowTomanButton();
}

void TTarkeen_FRM::ApplyWithoutDate()
{
    ApplyOptionStates();
    ShowAlphabeticDate();
}

void TTarkeen_FRM::WriteTemplateSpacing()
{
    if (m_loading || m_templateLoading)
        return;
    Guarded(objectName(), [this] {
        WriteChequeSpacing(ProgramConnection(), TemplateEdit()->text(), WholeNumber(DateCharSpace_EDT),
                           WholeNumber(PriceCharSpace_EDT), IsVisiblePoint_CHK->isChecked(),
                           IsVisibleDecimalSeperator_CHK->isChecked());
    });
}

void TTarkeen_FRM::PriceSampleChanged()
{
    PriceSample_LBL->setText(IsVisibleDecimalSeperator_CHK->isChecked() ? QStringLiteral("12000000")
                                                                        : QStringLiteral("12,000,000"));
}

// ---- Language and words

ChequeLanguage TTarkeen_FRM::Language() const
{
    switch (Type_TC->currentIndex()) {
    case 1:
        return ChequeLanguage::English;
    case 2:
        return ChequeLanguage::Arabic;
    default:
        return ChequeLanguage::Persian;
    }
}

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
    Price_EDT->SetPrecision(persian ? 0 : 2);
    Price_EDT->SetMaxLength(persian ? 19 : 15);
    for (QWidget *w : std::initializer_list<QWidget *>{AlphabeticPrice_LBL, AlphabeticDate_LBL, ToName_EDT, For_EDT,
                                                       Price_EDT, Description_EDT, Date_EDT, Templete_Code1_EDT})
        w->setLayoutDirection(direction);
    AlphabeticPrice_LBL->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    AlphabeticDate_LBL->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    Unit_PNL->setVisible(!persian);
    LoadLanguageOptions();
    Price_EDT->SetValue(0);
    ShowAlphabeticPrice();
    ShowAlphabeticDate();
    ApplyOptionStates();
}

void TTarkeen_FRM::ShowAlphabeticPrice()
{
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
    AlphabeticDate_LBL->setText(words);
}

void TTarkeen_FRM::ShowTomanButton()
{
    const bool persian = Language() == ChequeLanguage::Persian;
    Toman_BTN->setVisible(persian && AmountTakesToman(Price_EDT->text()));
    PopulateCopyMenu();
}

TCopyTexts TTarkeen_FRM::CopyTexts() const
{
    TCopyTexts t;
    t.Language = Language();
    t.TomanOption = IsToman_CHK->isChecked();
    if (m_copyFromGrid && OpenMode == tomGroup && Tarkeen_DM && Tarkeen_DM->MultiCheque_CDS->Active() &&
        !Tarkeen_DM->MultiCheque_CDS->IsEmpty()) {
        // The batch grid's menu speaks of its current row.
        const Tarkeen::Db::Field price = Tarkeen_DM->MultiCheque_CDS->FieldByName(QStringLiteral("Price"));
        const qint64 raw = price.IsNull() ? 0 : price.AsCurrency().Raw();
        t.AmountText = PlainAmount(raw);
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
    m_loading = true;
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
    OpenMode = param.OpenMode;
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
        for (TSmartButton_NRL *b : {Print_BTN, Preview_BTN, ReceiptPrint_BTN}) {
            b->setEnabled(false);
            b->hide();
        }
        for (TSmartButton_NRL *b : {New_BTN, Edit_BTN, Delete_BTN, DeleteAll_BTN})
            b->show();
        OpenBatch();
        RefreshBatchButtons();
    } else {
        Inputs_PGC->setCurrentWidget(Single_TS);
        ToName_LBL->setText(PayeeWord + QStringLiteral(" : *"));
        Toman_BTN->hide();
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
    if (Param.Amount)
        Price_EDT->SetValue(static_cast<long double>(*Param.Amount) / 10000.0L);
    else
        ShowMessageOK(QStringLiteral("مبلغ چک نامعتبر"),
                      QStringLiteral("مبلغی که همراه چک رسید عدد نیست و در فرم وارد نشد؛ مبلغ چک را وارد کنید."),
                      mkWarning, Param.BadAmount);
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
    if (Param.TemplateId) {
        Templete_Code1_EDT->setText(*Param.TemplateId);
        Templete_Code_EDTExit(Templete_Code1_EDT);
    }
}

void TTarkeen_FRM::ReadLastValues()
{
    if (!SettingOption.Tarkeen.Has(34))
        return;
    const TSmartINI ini(kLastValues);
    TSmartButtonEdit_NRL *edit = TemplateEdit();
    const QString id = ini.ReadString(kLastSection, OpenMode == tomGroup ? QStringLiteral("Templete2")
                                                                        : QStringLiteral("Templete"), QString());
    if (OpenMode == tomGroup) {
        Description2_EDT->setText(ini.ReadString(kLastSection, QStringLiteral("Description2"), QString()));
    } else {
        ToName_EDT->setText(ini.ReadString(kLastSection, QStringLiteral("ToName"), QString()));
        For_EDT->setText(ini.ReadString(kLastSection, QStringLiteral("For"), QString()));
        Description_EDT->setText(ini.ReadString(kLastSection, QStringLiteral("Description"), QString()));
    }
    if (!id.isEmpty()) {
        edit->setText(id);
        Templete_Code_EDTExit(edit);
    }
}

void TTarkeen_FRM::WriteLastValues()
{
    if (!SettingOption.Tarkeen.Has(34))
        return;
    TSmartINI ini(kLastValues);
    if (OpenMode == tomGroup) {
        ini.WriteString(kLastSection, QStringLiteral("Templete2"), Templete_Code2_EDT->text());
        ini.WriteString(kLastSection, QStringLiteral("Description2"), Description2_EDT->text());
    } else {
        ini.WriteString(kLastSection, QStringLiteral("Templete"), Templete_Code1_EDT->text());
        ini.WriteString(kLastSection, QStringLiteral("ToName"), ToName_EDT->text());
        ini.WriteString(kLastSection, QStringLiteral("For"), For_EDT->text());
        ini.WriteString(kLastSection, QStringLiteral("Description"), Description_EDT->text());
    }
}

void TTarkeen_FRM::FormClose()
{
    TBaseDock_FRM::FormClose();
    SaveFillCounts();
    delete FenwaPreview_FRM.data();
    if (Tarkeen_DM) {
        Tarkeen_DM->Tmp_QRY->Close();
        if (OpenMode == tomGroup)
            Tarkeen_DM->CloseMultiCheque();
    }
}

// ---- Templates, pickers and buttons

TSmartButtonEdit_NRL *TTarkeen_FRM::TemplateEdit() const
{
    return OpenMode == tomGroup ? Templete_Code2_EDT : Templete_Code1_EDT;
}

void TTarkeen_FRM::ShowTemplateRow(TSmartButtonEdit_NRL *Edit, TSmartLabel_NRL *Name, const ChequeTemplate &Row)
{
    m_templateLoading = true;
    Name->setText(Row.name);
    DateCharSpace_EDT->SetValue(Row.dateCharSpace);
    PriceCharSpace_EDT->SetValue(Row.priceCharSpace);
    IsVisiblePoint_CHK->setChecked(Row.dateNoSeperator);
    IsVisibleDecimalSeperator_CHK->setChecked(Row.priceNoSeperator);
    m_templateLoading = false;
    PriceSampleChanged();
    if (Edit == Templete_Code2_EDT)
        Templete_Edit2_Code->show();
}

void TTarkeen_FRM::Templete_Code_EDTExit(TSmartButtonEdit_NRL *Edit)
{
    TSmartLabel_NRL *name = Edit == Templete_Code2_EDT ? Templete_Name2_LBL : Templete_Name1_LBL;
    const QString text = Edit->text().trimmed();
    if (text.isEmpty()) {
        name->clear();
        return;
    }
    Guarded(objectName(), [&] {
        const std::optional<int> id = ChequeTemplateId(text);
        const std::optional<ChequeTemplate> row = id && Tarkeen_DM ? Tarkeen_DM->ReadTemplate(*id) : std::nullopt;
        if (row) {
            ShowTemplateRow(Edit, name, *row);
        } else {
            name->clear();
            MsgCodeNotRegistered(NoSuchTemplate, Edit);
        }
    });
}

void TTarkeen_FRM::Templete_Code_BTNClick(TSmartButtonEdit_NRL *Edit)
{
    Guarded(objectName(), [&] {
        if (!Steps.PickTemplate)
            return;
        const TSelectedItem picked = Steps.PickTemplate(Edit->SearchKey(), Edit->text());
        if (picked.Code == 0)
            return;
        Edit->setText(QString::number(picked.Code));
        (Edit == Templete_Code2_EDT ? Templete_Name2_LBL : Templete_Name1_LBL)->setText(picked.Name);
        Templete_Code_EDTExit(Edit);
        if (Edit->hasFocus())
            focusNextChild();
    });
}

void TTarkeen_FRM::Templete_Edit_CodeClick(TSmartButtonEdit_NRL *Edit)
{
    const std::optional<int> id = ChequeTemplateId(Edit->text());
    if (Edit->text().trimmed().isEmpty()) {
        MsgSpecifyValue(TemplateWord, Edit);
        return;
    }
    if (!id) {
        MsgCodeNotRegistered(NoSuchTemplate, Edit);
        return;
    }
    Guarded(objectName(), [&] {
        if (Steps.DesignTemplate && Steps.DesignTemplate(*id))
            RefreshBatchButtons();
        Templete_Code_EDTExit(Edit);
    });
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
    return Tarkeen::Db::Currency::FromRaw(TenThousandths(Price_EDT->Value()));
}

QString TTarkeen_FRM::AmountWordsToPrint() const
{
    // Persian is checked without its unit, which is always there.
    if (Language() == ChequeLanguage::Persian)
        return NumberToWords(ShownAmount().ToString());
    return ChequeAmountWords(CurrentInput());
}

bool TTarkeen_FRM::ValidateCheque()
{
    if (!Date_EDT->IsValid()) {
        Date_EDT->setFocus();
        return false;
    }
    if (!ReadTemplateOf(TemplateEdit()))
        return false;
    if (ToName_EDT->text().trimmed().isEmpty()) {
        MsgSpecifyValue(PayeeWord, ToName_EDT);
        return false;
    }
    Price_EDT->PostEditValue();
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
    const struct {
        int Code;
        bool &Asked;
        bool (*Ask)(bool &);
    } questions[] = {{1, IsShowChequeDatePrompt, AskConfirmChequeDate},
                     {3, IsShowChequeTempletePrompt, AskConfirmTemplate}};
    for (const auto &q : questions) {
        if (SettingOption.MessageOption.Has(q.Code) || q.Asked)
            continue;
        bool dontAsk = false;
        const bool yes = q.Ask(dontAsk);
        SaveSettingBool(6, q.Code, dontAsk);
        if (dontAsk)
            SettingOption.MessageOption.Include(q.Code);
        else
            SettingOption.MessageOption.Exclude(q.Code);
        if (!yes)
            return false;
        q.Asked = true;
    }
    // The Toman equivalent needs a whole number of Tomans; it prints only in the Persian tab.
    if (Language() == ChequeLanguage::Persian && IsToman_CHK->isChecked() &&
        !AmountTakesToman(Price_EDT->text())) {
        if (!AskYesNo(QStringLiteral("هشدار"),
                      QStringLiteral("امکان چاپ اين مبلغ به تومان وجود ندارد، ادامه عمليات را تاييد مي کنيد؟"),
                      QStringLiteral("رقم يکان در زمان چاپ چک به تومان حتما بايد صفر باشد")))
            return false;
        IsToman_CHK->setChecked(false);
    }
    return true;
}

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
    in.beforePrice = BeforePrice_EDT->text();
    in.afterPrice = AfterPrice_EDT->text();
    in.beforePerferazh = BeforePerferazh_EDT->text();
    in.afterPerferazh = AfterPerferazh_EDT->text();
    in.closingDate = {ClosingAlphabeticDate_CHK->isChecked(), ClosingAlphabeticDate_EDT->text(),
                      WholeNumber(ClosingAlphabeticDateNum_EDT)};
    in.closingPrice = {ClosingAlphabeticPrice_CHK->isChecked(), ClosingAlphabeticPrice_EDT->text(),
                       WholeNumber(ClosingAlphabeticPriceNum_EDT)};
    in.closingToName = {ClosingToName_CHK->isChecked(), ClosingToName_EDT->text(), WholeNumber(ClosingToNameNum_EDT)};
    in.dayName = DayName_CHK->isChecked();
    in.toman = IsToman_CHK->isChecked();
    in.printFor = IsPrintFor_CHK->isChecked();
    in.wordWrap = IsWordWrap_CHK->isChecked();
    in.autoFill = AutoFill_CHK->isChecked();
    in.fixedFill = FillCharacter_CHK->isChecked();
    in.fillPriceCount = WholeNumber(FillCharacter_Price_EDT);
    in.fillToNameCount = WholeNumber(FillCharacter_ToName_EDT);
    in.fillCharacter = FillCharacter_EDT->text();
    in.negativePrice = IsNegativePrice_CHK->isChecked();
    in.negativeDate = IsNegativeDate_CHK->isChecked();
    in.negativePerferazh = IsNegativePerferazh_CHK->isChecked();
    in.withoutDate = WithoutDate_CHK->isChecked();
    in.showDate = IsVisibleDate_CHK->isChecked();
    in.showAlphabeticDate = IsVisibleAlphabeticDate_CHK->isChecked();
    in.showPrice = IsVisiblePrice_CHK->isChecked();
    in.showAlphabeticPrice = IsVisibleAlphabeticPrice_CHK->isChecked();
    in.showToName = IsVisibleToName_CHK->isChecked();
    in.showLine = IsVisibleLine_CHK->isChecked();
    in.showPerferazh = IsVisiblePerferazh->isChecked();
    in.showDescription = IsVisibleDescription_CHK->isChecked();
    in.imagePreview = ImagePreview_CHK->isChecked();
    in.orientation = Orientation_CMB->currentIndex();
    in.position = Position_CMB->currentIndex();
    in.marginTop = WholeNumber(Top_Margin_EDT);
    in.marginBottom = WholeNumber(Buttom_Margin_EDT);
    in.marginRight = WholeNumber(Right_Margin_EDT);
    in.marginLeft = WholeNumber(Left_Margin_EDT);
    in.dotMatrix = DotMatrixPrinter_CHK->isChecked();
    in.swapPaper = SwapParer_CHK->isChecked();
    return in;
}

std::optional<ChequePage> TTarkeen_FRM::LayoutCheque(const QString &TemplateId, const QString &Date,
                                                     const QString &Payee, const QString &Purpose,
                                                     const QString &NationalCode, Tarkeen::Db::Currency Amount)
{
    const std::optional<int> id = ChequeTemplateId(TemplateId);
    std::optional<ChequeTemplate> row = id && Tarkeen_DM ? Tarkeen_DM->ReadTemplate(*id) : std::nullopt;
    if (!row) {
        MsgCodeNotRegistered(NoSuchTemplate, TemplateEdit());
        return std::nullopt;
    }
    // The spacing and separators as the form shows them (the template's own values).
    row->dateCharSpace = WholeNumber(DateCharSpace_EDT);
    row->priceCharSpace = WholeNumber(PriceCharSpace_EDT);
    row->dateNoSeperator = IsVisiblePoint_CHK->isChecked();
    row->priceNoSeperator = IsVisibleDecimalSeperator_CHK->isChecked();
    ChequeInput in = CurrentInput();
    in.date = Date;
    in.payee = Payee;
    in.purpose = Purpose;
    in.nationalCode = NationalCode;
    in.amount = Amount;
    QString error;
    std::optional<ChequePage> page = ::LayoutCheque(*row, in, PrintMeasurer(), &error);
    if (!page) {
        ShowMessageOK(Title, error, mkError);
        return std::nullopt;
    }
    if (in.autoFill && !in.fixedFill) {
        // The counted fill goes back into the two count edits.
        FillCharacter_Price_EDT->SetValue(page->fillPriceCount);
        FillCharacter_ToName_EDT->SetValue(page->fillToNameCount);
    }
    return page;
}

std::optional<ChequePage> TTarkeen_FRM::PrepareCheque()
{
    SaveFillCounts();
    if (!ValidateCheque())
        return std::nullopt;
    return LayoutCheque(TemplateEdit()->text(), Date_EDT->Text(), ToName_EDT->text(), For_EDT->text(),
                        NationalCode_EDT->text(), ShownAmount());
}

void TTarkeen_FRM::Print_BTNClick()
{
    if (OpenMode != tomNormal)
        return;
    Guarded(objectName(), [this] {
        const std::optional<ChequePage> page = PrepareCheque();
        if (!page)
            return;
        QPrinter printer(QPrinter::HighResolution);
        QString error;
        if (PrintCheque(*page, CurrentInput(), printer, Steps.AskPrinter, &error))
            AfterChequePrinted();
        else if (!error.isEmpty())
            ShowMessageOK(Title, error, mkError);
    });
}

void TTarkeen_FRM::Preview_BTNClick()
{
    if (OpenMode != tomNormal)
        return;
    Guarded(objectName(), [this] {
        const std::optional<ChequePage> page = PrepareCheque();
        if (!page)
            return;
        std::unique_ptr<Tarkeen::ReportPreview> preview = MakeChequePreview(*page, CurrentInput(), this);
        TReport_FRM::Instance()->UseForMail(*preview);
        if (Steps.AskPrinter)
            preview->askPrinter = Steps.AskPrinter;
        if (Steps.RunPreview)
            Steps.RunPreview(*preview);
        if (preview->printed())
            AfterChequePrinted();
    });
}

QStringList TTarkeen_FRM::ReceiptItems() const
{
    TReceiptHandOver h;
    h.Date = Language() == ChequeLanguage::Persian ? Date_EDT->Text() : Date_EDT->Value();
    h.WithoutDate = WithoutDate_CHK->isChecked();
    h.Amount = PlainAmount(TenThousandths(Price_EDT->Value()));
    h.BankName = ChequeInfo.BankName;
    h.BankBranch = ChequeInfo.BankBranch;
    h.BankAccount = ChequeInfo.BankAccount;
    h.Purpose = For_EDT->text();
    h.Payee = ToName_EDT->text();
    h.Serial = ChequeInfo.Serial;
    return ReceiptPrintItems(h);
}

void TTarkeen_FRM::ReceiptPrint_BTNClick()
{
    if (OpenMode != tomNormal)
        return;
    Guarded(objectName(), [this] {
        if (!ValidateCheque())
            return;
        const QStringList items = ReceiptItems();
        ChequeInfo.Date = items.at(1);
        ChequeInfo.Price = TenThousandths(Price_EDT->Value());
        ChequeInfo.ToName = ToName_EDT->text();
        ChequeInfo.Description = For_EDT->text();
        if (Steps.OpenReceiptPrint)
            Steps.OpenReceiptPrint(items);
    });
}

// ---- Batch

namespace {

const QString kBatchPrintedColumn = QStringLiteral("IsPrint");

// The batch grid's cells: the two button columns drawn as buttons, printed rows light green;
// the other cells edit with the grid's own editors.
class TBatchCellDelegate : public TSmartDBGridDelegate
{
public:
    using TSmartDBGridDelegate::TSmartDBGridDelegate;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        if (Index.column() <= 1) {
            QStyleOptionButton button;
            button.rect = Option.rect.adjusted(2, 2, -2, -2);
            button.text = Index.model()->headerData(Index.column(), Qt::Horizontal).toString();
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            button.direction = Option.direction;
            button.fontMetrics = Option.fontMetrics;
            if (Printed(Index))
                Painter->fillRect(Option.rect, kPrintedColour);
            const QWidget *view = Option.widget;
            (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, Painter, view);
            return;
        }
        TSmartDBGridDelegate::paint(Painter, Option, Index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        TSmartDBGridDelegate::initStyleOption(Option, Index);
        if (Printed(Index)) {
            Option->backgroundBrush = kPrintedColour;
            Option->features &= ~QStyleOptionViewItem::Alternate;
        }
    }

private:
    static inline const QColor kPrintedColour = QColor(227, 254, 226);
    static bool Printed(const QModelIndex &Index)
    {
        const auto *m = qobject_cast<const Tarkeen::Db::QueryModel *>(Index.model());
        if (!m || !m->GetQuery())
            return false;
        const int column = m->GetQuery()->FieldIndex(kBatchPrintedColumn);
        return column >= 0 && m->GetQuery()->Value(Index.row(), column).toInt() == 1;
    }
};

}  // namespace

void TTarkeen_FRM::BuildBatch()
{
    DeleteAll_BTN->SetTextCaption(QStringLiteral("حذف کلیه سطرها"));
    PrintList_BTN = FooterButton(*this, "PrintList_BTN", btPrintList);
    // The exit button stays last in the footer.
    if (auto *row = qobject_cast<QBoxLayout *>(Footer_PNL->layout()); row && row->indexOf(Close_BTN) >= 0) {
        row->removeWidget(PrintList_BTN);
        row->insertWidget(row->indexOf(Close_BTN), PrintList_BTN);
        setTabOrder(PrintList_BTN, Close_BTN);
    }
    PrintList_BTN->setEnabled(false);
    PrintList_BTN->hide();
    connect(PrintList_BTN, &QPushButton::clicked, this, [this] { PrintList_BTNClick(); });
    MultiCheque_GRD->setItemDelegate(new TBatchCellDelegate(MultiCheque_GRD));
    MultiCheque_GRD->SetEditableField(QStringLiteral("Price"), gekCurrency, 18);
    MultiCheque_GRD->SetEditableField(QStringLiteral("NationalCode"), gekText, 11);
    MultiCheque_GRD->SetEditableField(QStringLiteral("ToName"), gekText, 200);
    MultiCheque_GRD->SetEditableField(QStringLiteral("ChequeDate"), gekDate);
    MultiCheque_GRD->SetDisplayFormat(QStringLiteral("Price"), QStringLiteral("#,##"));
    MultiCheque_GRD->WriteCell = [this](int Row, const QString &Field, const QVariant &Value) {
        return WriteBatchCell(Row, Field, Value);
    };
    MultiCheque_GRD->CanLeaveColumn = [this](int Row, int Column) { return BatchCellMayLeave(Row, Column); };
    MultiCheque_GRD->AppendRow = [this] { return AppendBatchRow(QString(), QString(), QString(), std::nullopt); };
    connect(MultiCheque_GRD, &QAbstractItemView::clicked, this, [this](const QModelIndex &Index) {
        if (Index.column() <= 1)
            PrintBatchRow(Index.row(), Index.column() == 1);
    });
    // The copy menu of the amount in words copies the current row's amount here.
    MultiCheque_GRD->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MultiCheque_GRD, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        m_copyFromGrid = true;
        AlphabeticPrice_PUM->popup(MultiCheque_GRD->mapToGlobal(At));
    });
    connect(New_BTN, &QPushButton::clicked, this, [this] { New_BTNClick(); });
    connect(Edit_BTN, &QPushButton::clicked, this, [this] { Edit_BTNClick(); });
    connect(Delete_BTN, &QPushButton::clicked, this, [this] { Delete_BTNClick(); });
    connect(DeleteAll_BTN, &QPushButton::clicked, this, [this] { DeleteAll_BTNClick(); });
    Steps.RunBatchDialog = [](TBaseDock_FRM &Dialog) { Dialog.exec(); };
}

void TTarkeen_FRM::OpenBatch()
{
    if (!Tarkeen_DM)
        return;
    PrintList_BTN->show();
    Guarded(objectName(), [this] {
        Tarkeen_DM->OpenMultiCheque();
        if (MultiCheque_GRD->DataSet() != Tarkeen_DM->MultiCheque_CDS) {
            MultiCheque_GRD->SetDataSet(Tarkeen_DM->MultiCheque_CDS);
            // The grid shows the rows through a model of its own: it takes the captions,
            // and keeps the id and the printed mark hidden.
            QList<std::pair<QString, QString>> columns;
            for (const QString &field : Tarkeen_DM->MultiCheque_CDS->FieldNames())
                if (field.compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0 &&
                    field.compare(kBatchPrintedColumn, Qt::CaseInsensitive) != 0)
                    columns.append({field, Tarkeen_DM->MultiCheque_DS
                                               ->headerData(Tarkeen_DM->MultiCheque_CDS->FieldIndex(field), Qt::Horizontal)
                                               .toString()});
            MultiCheque_GRD->SetColumns(columns);
        }
        MultiCheque_GRD->SetFooter(QStringLiteral("Price"), fvtSum);
        MultiCheque_GRD->SetFooter(QStringLiteral("ChequeDate"), fvtCount);
    });
}

bool TTarkeen_FRM::AppendBatchRow(const QString &ChequeDate, const QString &ToName, const QString &NationalCode,
                                  std::optional<qint64> PriceRaw)
{
    if (OpenMode != tomGroup || !Tarkeen_DM)
        return false;
    bool added = false;
    Guarded(objectName(), [&] {
        Tarkeen::Db::Query &q = *Tarkeen_DM->MultiCheque_CDS;
        if (!q.Active())
            Tarkeen_DM->OpenMultiCheque();
        const qint64 id = Tarkeen_DM->AppendMultiCheque(ChequeDate, ToName, PriceRaw, NationalCode);
        q.Requery();
        q.Locate(QStringLiteral("ID"), id);
        added = true;
    });
    RefreshData();
    return added;
}

bool TTarkeen_FRM::WriteBatchCell(int Row, const QString &Field, const QVariant &Value)
{
    if (!Tarkeen_DM)
        return false;
    bool written = false;
    Guarded(objectName(), [&] {
        Tarkeen::Db::Query &q = *Tarkeen_DM->MultiCheque_CDS;
        const qint64 id = q.Value(Row, q.FieldIndex(QStringLiteral("ID"))).toLongLong();
        written = Tarkeen_DM->WriteMultiChequeField(id, Field, Value);
        if (!written)
            return;
        // A changed cheque is one not printed yet.
        q.SetCachedValue(Row, q.FieldIndex(kBatchPrintedColumn), 0);
        MultiCheque_GRD->viewport()->update();
        MultiCheque_GRD->Footer()->update();
    });
    return written;
}

bool TTarkeen_FRM::BatchCellMayLeave(int Row, int Column)
{
    if (!Tarkeen_DM)
        return true;
    const Tarkeen::Db::Query &q = *Tarkeen_DM->MultiCheque_CDS;
    const struct {
        QString Field;
        QString Text;
    } required[] = {
        {QStringLiteral("Price"), QStringLiteral("مبلغ چک مشخص نشده است")},
        {QStringLiteral("ToName"), QStringLiteral("عبارت در وجه مشخص نشده است")},
        {QStringLiteral("ChequeDate"), QStringLiteral("تاریخ سررسید مشخص نشده است")},
    };
    for (const auto &r : required) {
        if (q.FieldIndex(r.Field) != Column)
            continue;
        const QVariant v = q.Value(Row, Column);
        const bool empty = !v.isValid() || v.isNull() ||
                           (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
        if (!empty)
            return true;
        MultiCheque_GRD->setFocus(Qt::OtherFocusReason);
        MsgGridCellBalloon(QStringLiteral("اعتبارسنجی"), r.Text, MultiCheque_GRD);
        return false;
    }
    return true;
}

void TTarkeen_FRM::RefreshBatchButtons()
{
    const bool batch = OpenMode == tomGroup;
    const bool rows = batch && Tarkeen_DM && Tarkeen_DM->MultiCheque_CDS->Active() &&
                      Tarkeen_DM->MultiCheque_CDS->RecordCount() > 0;
    New_BTN->setEnabled(batch);
    for (TSmartButton_NRL *b : {Edit_BTN, Delete_BTN, DeleteAll_BTN, PrintList_BTN})
        b->setEnabled(rows && QR_LBL->isHidden());
}

void TTarkeen_FRM::PrintList_BTNClick()
{
    if (OpenMode != tomGroup || !Tarkeen_DM || !PrintList_BTN->isEnabled())
        return;
    Guarded(objectName(), [this] {
        QStringList keys;
        for (const TGridSortMark &mark : MultiCheque_GRD->SortMarks())
            keys << QStringLiteral("[%1] %2").arg(mark.FieldName, mark.Ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
        OpenReport(Tarkeen_DM->MultiCheque_CDS, QStringLiteral("TarkeenGroups_FR"), 0, PreviewOrDesignMode(),
                   QStringList{QStringLiteral("صدور چک دسته ای")}, keys.join(QStringLiteral(", ")));
    });
}

bool TTarkeen_FRM::ReadTemplateOf(TSmartButtonEdit_NRL *Edit)
{
    if (Edit->text().trimmed().isEmpty()) {
        MsgSpecifyValue(TemplateWord, Edit);
        return false;
    }
    // An id that matches no row would print from empty values.
    const std::optional<int> id = ChequeTemplateId(Edit->text());
    if (!id || !Tarkeen_DM || !Tarkeen_DM->ReadTemplate(*id)) {
        MsgCodeNotRegistered(NoSuchTemplate, Edit);
        return false;
    }
    return true;
}

bool TTarkeen_FRM::ValidateBatch()
{
    if (!ReadTemplateOf(Templete_Code2_EDT))
        return false;
    if (Tarkeen_DM->MultiCheque_CDS->RecordCount() == 0) {
        MsgGridCellBalloon(QStringLiteral("اعتبارسنجی"), QStringLiteral("هیچ چکی به ثبت نرسیده است."), MultiCheque_GRD);
        return false;
    }
    if (!PrintItemsChosen(*this))
        return false;
    return true;
}

void TTarkeen_FRM::PrintBatchRow(int Row, bool Preview)
{
    if (OpenMode != tomGroup || !Tarkeen_DM)
        return;
    Guarded(objectName(), [this, Row, Preview] {
        Tarkeen::Db::Query &q = *Tarkeen_DM->MultiCheque_CDS;
        if (Row < 0 || Row >= q.RecordCount())
            return;
        q.SetRecNo(Row);
        SaveFillCounts();
        if (!ValidateBatch())
            return;
        const qint64 id = q.FieldByName(QStringLiteral("ID")).AsLargeInt();
        const Tarkeen::Db::Currency amount = q.FieldByName(QStringLiteral("Price")).AsCurrency();
        // A row goes out only with its amount in words, as a single cheque does.
        const QString words = NumberToWords(amount.ToString()).trimmed();
        if (words.isEmpty() || words.startsWith(QLatin1String("ERROR:"))) {
            MsgGridCellBalloon(QStringLiteral("اعتبارسنجی"), QStringLiteral("مبلغ چک مشخص نشده است"), MultiCheque_GRD);
            return;
        }
        ChequeInput in = CurrentInput();
        in.date = q.FieldByName(QStringLiteral("ChequeDate")).AsString();
        in.payee = q.FieldByName(QStringLiteral("ToName")).AsString();
        in.nationalCode = q.FieldByName(QStringLiteral("NationalCode")).AsString();
        in.purpose.clear();
        in.amount = amount;
        const std::optional<ChequePage> page =
            LayoutCheque(Templete_Code2_EDT->text(), in.date, in.payee, QString(), in.nationalCode, amount);
        if (!page)
            return;
        m_printingRow = id;
        const auto done = qScopeGuard([this] { m_printingRow = 0; });
        if (Preview) {
            std::unique_ptr<Tarkeen::ReportPreview> preview = MakeChequePreview(*page, in, this);
            TReport_FRM::Instance()->UseForMail(*preview);
            if (Steps.AskPrinter)
                preview->askPrinter = Steps.AskPrinter;
            if (Steps.RunPreview)
                Steps.RunPreview(*preview);
            if (preview->printed())
                AfterChequePrinted();
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        QString error;
        if (PrintCheque(*page, in, printer, Steps.AskPrinter, &error))
            AfterChequePrinted();
        else if (!error.isEmpty())
            ShowMessageOK(Title, error, mkError);
    });
}

void TTarkeen_FRM::AfterChequePrinted()
{
    // The row whose button was pressed is marked, whichever row is current now.
    if (OpenMode != tomGroup || m_printingRow <= 0 || !Tarkeen_DM)
        return;
    Tarkeen::Db::Query &q = *Tarkeen_DM->MultiCheque_CDS;
    const QVariant current = q.RecordCount() > 0 ? q.FieldByName(QStringLiteral("ID")).Value() : QVariant();
    Tarkeen_DM->MarkMultiChequePrinted(m_printingRow);
    q.Requery();
    if (current.isValid())
        q.Locate(QStringLiteral("ID"), current);
    MultiCheque_GRD->viewport()->update();
}

void TTarkeen_FRM::RunBatchRowDialog(bool Edit)
{
    if (OpenMode != tomGroup || !Tarkeen_DM)
        return;
    if (Edit && (!Edit_BTN->isEnabled() || Tarkeen_DM->MultiCheque_CDS->RecordCount() == 0))
        return;
    Guarded(objectName(), [this, Edit] {
        auto dialog = std::make_unique<TTarkeen_MultiCheque_Get_FRM>();
        dialog->PickDescription = Steps.PickDescription;
        if (Edit)
            dialog->init(fmEdit, 1, QString());
        else
            dialog->init(QString());
        if (Steps.RunBatchDialog)
            Steps.RunBatchDialog(*dialog);
        if (dialog->IsChanged()) {
            MultiCheque_GRD->viewport()->update();
            RefreshBatchButtons();
        }
    });
}

void TTarkeen_FRM::New_BTNClick()
{
    if (New_BTN->isEnabled())
        RunBatchRowDialog(false);
}

void TTarkeen_FRM::Edit_BTNClick()
{
    RunBatchRowDialog(true);
}

void TTarkeen_FRM::Delete_BTNClick()
{
    if (OpenMode != tomGroup || !Tarkeen_DM || !Delete_BTN->isEnabled())
        return;
    Guarded(objectName(), [this] {
        Tarkeen::Db::Query &q = *Tarkeen_DM->MultiCheque_CDS;
        if (q.RecordCount() == 0 || !AskDeleteRecord())
            return;
        const int row = q.RecNo();
        Tarkeen_DM->DeleteMultiCheque(q.FieldByName(QStringLiteral("ID")).AsLargeInt());
        q.Requery();
        if (q.RecordCount() > 0)
            q.SetRecNo(std::min(row, q.RecordCount() - 1));
        RefreshBatchButtons();
    });
}

void TTarkeen_FRM::DeleteAll_BTNClick()
{
    if (OpenMode != tomGroup || !Tarkeen_DM || !DeleteAll_BTN->isEnabled())
        return;
    Guarded(objectName(), [this] {
        if (!AskYesNo(QStringLiteral("حذف همه سطرها"),
                      QStringLiteral("آيا مايل به حذف تمامي سطر ها از ليست مي باشيد؟")))
            return;
        Tarkeen_DM->DeleteAllMultiCheque();
        Tarkeen_DM->MultiCheque_CDS->Requery();
        RefreshBatchButtons();
    });
}

// ---- Scanned cheques

bool TTarkeen_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    // While a scan is collected no shortcut may act: the keys come as key presses
    // and the collector swallows them.
    if (Event->type() == QEvent::ShortcutOverride && BarcodeTypeActive && isVisible() && Watched->isWidgetType()) {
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
    if (CollectScannedKey(Key))
        return true;
    return TBaseDock_FRM::FormKeyDown(Key);
}

bool TTarkeen_FRM::CollectScannedKey(QKeyEvent *Key)
{
    const QString text = Key->text();
    if (text == QLatin1String("$")) {
        if (!BarcodeTypeActive) {
            BarcodeTypeActive = true;
            BarcodeType.clear();
            return true;
        }
        BarcodeTypeActive = false;
        if (BarcodeType.isEmpty())
            return false;  // "$$" types one "$"
        const QString scanned = BarcodeType;
        BarcodeType.clear();
        Guarded(objectName(), [&] { ReadScannedCheque(scanned); });
        return true;
    }
    if (!BarcodeTypeActive)
        return false;
    if (Key->key() == Qt::Key_Escape) {
        // A lost closing "$" would swallow every later key: Esc gives up the scan.
        BarcodeTypeActive = false;
        BarcodeType.clear();
        return true;
    }
    for (const QChar ch : NormalizeDigits(text))
        if (ch.isPrint())
            BarcodeType += ch;
    return true;
}

void TTarkeen_FRM::ReadScannedCheque(const QString &Text)
{
    // The names may need the index from the web site: the cheque is entered once
    // they have answered, and the form takes no keys meanwhile.
    try {
        ParseFenwaChequeString(Text, this, [this](const TFenwaChequeInfo &Info) {
            Guarded(objectName(), [&] { EnterScannedCheque(Info); });
        });
    } catch (const EFenwaChequeError &) {
        ShowMessageOK(FenwaTexts::InvalidInputInstruction, FenwaTexts::InvalidInputContent, mkError);
    }
}

void TTarkeen_FRM::EnterScannedCheque(const TFenwaChequeInfo &info)
{
    // A status word or an empty name must never become the locked payee.
    if (!IsFenwaNameIdentified(info.ToName)) {
        ShowMessageOK(FenwaTexts::InvalidInputInstruction,
                      QStringLiteral("گیرنده چک (در وجه) در فهرست شرکت شناسایی نشد؛ اطلاعات چک وارد نشد."), mkError,
                      info.ToName);
        return;
    }
    if (Type_TC->currentIndex() != 0)
        Type_TC->setCurrentIndex(0);
    QR_LBL->setText(FenwaTexts::ScannedNotice);
    QR_LBL->show();
    QString payee = info.ToName + QStringLiteral("**");
    if (info.ControlNo.size() >= 5)
        payee += info.ControlNo.right(6) + QStringLiteral("**");
    if (OpenMode == tomGroup) {
        if (!AddScannedBatchRow(info, payee))
            return;
    } else {
        PutScannedCheque(info, payee);
    }
    ShowFenwaPreview(info);
    // A scanned cheque prints no weekday and leaves no last values behind.
    for (int code : {34, 30}) {
        SettingOption.Tarkeen.Exclude(code);
        SaveSettingBool(7, code, false);
    }
    DayName_CHK->setChecked(false);
}

void TTarkeen_FRM::PutScannedCheque(const TFenwaChequeInfo &Info, const QString &Payee)
{
    Date_EDT->SetText(Info.Date);
    ToName_EDT->setText(Payee);
    For_EDT->setText(Info.NationalCode);
    Price_EDT->SetValue(static_cast<long double>(Info.Price.Raw()) / Tarkeen::Db::Currency::Scale);
    ShowAlphabeticDate();
    Date_EDT->SetEnabled(false);
    for (QWidget *edit : std::initializer_list<QWidget *>{ToName_EDT, For_EDT, Price_EDT})
        edit->setEnabled(false);
}

bool TTarkeen_FRM::AddScannedBatchRow(const TFenwaChequeInfo &Info, const QString &Payee)
{
    if (!Tarkeen_DM)
        return false;
    Tarkeen::Db::Query &q = *Tarkeen_DM->MultiCheque_CDS;
    if (!q.Active())
        OpenBatch();
    const int dateColumn = MultiCheque_GRD->ColumnOfField(QStringLiteral("ChequeDate"));
    if (q.Locate(QStringLiteral("ChequeDate"), Info.Date)) {
        MultiCheque_GRD->setFocus();
        if (MultiCheque_GRD->model())
            MultiCheque_GRD->setCurrentIndex(MultiCheque_GRD->model()->index(q.RecNo(), dateColumn));
        MsgGridCellBalloon(QStringLiteral("اعتبارسنجی"), FenwaTexts::DuplicateDate, MultiCheque_GRD);
        return false;
    }
    const qint64 id = Tarkeen_DM->WriteMultiCheque(0, Info.Date, Payee + Info.NationalCode, Info.Price.Raw(), QString());
    q.Requery();
    q.Locate(QStringLiteral("ID"), id);
    RefreshBatchButtons();
    MultiCheque_GRD->viewport()->update();
    return true;
}

void TTarkeen_FRM::ShowFenwaPreview(const TFenwaChequeInfo &Info)
{
    delete FenwaPreview_FRM.data();
    auto *preview = new TFenwaPreview_FRM(this);
    FenwaPreview_FRM = preview;
    preview->init(fmNone, QString());
    preview->ChequeInfo = Info;
    preview->init();
    // The cheque form keeps the keyboard, so the next scan reaches it.
    preview->setAttribute(Qt::WA_ShowWithoutActivating);
    preview->show();
}
