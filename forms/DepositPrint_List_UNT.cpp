/*
 * Lists cheques and prints them on deposit slips through a template the user picks. The grid shows
 * one of two data sets, the database query or the rows of a workbook held in Excel_QRY, and
 * printing takes whichever is shown. Switching tabs returns the grid to the database list and
 * changes the visible buttons; an import then puts the workbook in its place. Buttons, menu
 * entries and keys lead to the same handlers. Closing stores the number of copies, offers to empty
 * the table and closes both data sets.
 */
#include "forms/DepositPrint_List_UNT.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Library_UNT.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "Utility/FormKit.h"
#include "forms/DepositPrint_GetTemplete_UNT.h"
#include "forms/DepositPrint_Get_UNT.h"
#include "forms/DepositWorkbook.h"
#include "Utility/PrintTemplateMenu.h"
#include "forms/PrintTemplateChooser.h"
#include "platform/db/Query.h"

TDepositPrint_List_FRM *DepositPrint_List_FRM = nullptr;

namespace {

const QString kCopiesKey = QStringLiteral("DepositPrintCopiesCount");
// Chosen database rows reach the statement as bound numbers up to this many;
// beyond SQLite's limit on bound values they are picked out in memory.
constexpr int kMaxBoundIds = 500;

// Pairs of field name and column heading, in the order of the first seven columns of kListSql.
// Both data sets are shown through this list, so workbook rows need the same field names.
const QList<std::pair<QString, QString>> &GridFields()
{
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("ID"), QStringLiteral("کد")},
        {QStringLiteral("ChequeDate"), QStringLiteral("تاریخ چک")},
        {QStringLiteral("Serial"), QStringLiteral("شماره چک")},
        {QStringLiteral("BankName"), QStringLiteral("نام بانک")},
        {QStringLiteral("BankBranch"), QStringLiteral("نام شعبه")},
        {QStringLiteral("BankAccount"), QStringLiteral("شماره حساب")},
        {QStringLiteral("Price"), QStringLiteral("مبلغ")},
    };
    return fields;
}

// The list's statement: every row, the shown columns first.
const QString kListSql = QStringLiteral(
    "SELECT ID, ChequeDate, Serial, BankName, BankBranch, BankAccount, Price, ChequeID, IsSleep FROM DepositCheques");

// The button is appended to the parent's layout, which must exist by then; the order of the calls
// is the order on screen.
TSmartButton_NRL *OperationButton(QWidget *Parent, const char *Name, TButtonType Type, const QString &Caption,
                                  const QKeySequence &ShortCut)
{
    auto *button = new TSmartButton_NRL(Parent);
    button->setObjectName(QLatin1String(Name));
    button->SetButtonType(Type);
    button->SetTextCaption(Caption);
    button->SetShortCut(ShortCut);
    button->SetAutoWidth(true);
    Parent->layout()->addWidget(button);
    return button;
}

void ShowFileFault(const QString &Text, const QString &Details)
{
    ShowMessageOK(QStringLiteral("ناسازگاري فايل"), Text, mkError, Details);
}

}  // namespace

TDepositPrint_List_FRM::TDepositPrint_List_FRM() : TBaseDataList_FRM(QStringLiteral("DepositPrint_List_FRM"))
{
    HelpKeyword = QStringLiteral("DepositPrint");
    Title_LBL->setText(QStringLiteral("چاپ فیش خواباندن چک به حساب"));
    // It has no connection because its rows are handed over by OpenRows instead of being read by a
    // statement.
    Excel_QRY = new Tarkeen::Db::Query(nullptr, this);
    Excel_QRY->setObjectName(QStringLiteral("Excel_QRY"));
    // Made before the build steps, because BuildGrid and BuildOperationButtons add their widgets
    // to this layout and BuildGrid casts it to QVBoxLayout.
    auto *content = new QVBoxLayout(Content_PNL);
    content->setContentsMargins(4, 4, 4, 4);
    BuildHeader(Content_PNL);
    BuildGrid(Content_PNL);
    BuildOperationButtons(Content_PNL);
    BuildFooter();
    AskTemplateFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("FastReport Files (*.fr3)"));
    };
    AskWorkbookFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Excel Files (*.xls *.xlsx)"));
    };
    StoreGrid(QStringLiteral("DepositPrint_GRD"), DepositPrint_GRD);
    resize(880, 560);
}

TDepositPrint_List_FRM::~TDepositPrint_List_FRM() = default;

void TDepositPrint_List_FRM::BuildHeader(QWidget *Parent)
{
    const TPrintTemplateRow row = BuildPrintTemplateRow(Parent, QStringLiteral("نام بانک :"), QStringLiteral("Bank_CMB"));
    Bank_CMB = row.Chooser;
    New_BTN = row.New_BTN;
    Delete_BTN = row.Delete_BTN;
    WebSite_LBL = row.WebSite_LBL;
    // The activated signal follows a choice by the user, not an index set from code.
    connect(Bank_CMB, &QComboBox::activated, this, [this] { Guarded(objectName(), [this] { Bank_CMBChange(); }); });
    ConnectClicks<TDepositPrint_List_FRM>(this, {{New_BTN, &TDepositPrint_List_FRM::New_BTNClick},
                                                 {Delete_BTN, &TDepositPrint_List_FRM::Delete_BTNClick}});
}

void TDepositPrint_List_FRM::BuildGrid(QWidget *Parent)
{
    OperationType_CXTC = new QTabBar(Parent);
    OperationType_CXTC->setObjectName(QStringLiteral("OperationType_CXTC"));
    OperationType_CXTC->addTab(QStringLiteral("ثبت چک"));
    OperationType_CXTC->addTab(QStringLiteral("خواندن از فایل اکسل"));
    OperationType_CXTC->setExpanding(false);
    // Connected after both tabs are added: a tab bar also emits currentChanged when its first tab
    // appears, and at that point the grid and the buttons do not exist yet.
    connect(OperationType_CXTC, &QTabBar::currentChanged, this,
            [this] { Guarded(objectName(), [this] { OperationType_CXTCChange(); }); });
    DepositPrint_GRD = new TSmartDBGrid_NRL(Parent);
    DepositPrint_GRD->setObjectName(QStringLiteral("DepositPrint_GRD"));
    DepositPrint_GRD->setSelectionBehavior(QAbstractItemView::SelectRows);
    DepositPrint_GRD->SetMultiSelect(true);
    DepositPrint_GRD->SetEmptyListText(TSmartDBGrid_NRL::NoDataText());
    UseGridMenu(*this, DepositPrint_GRD);
    Parent->layout()->addWidget(OperationType_CXTC);
    // The stretch of 1 gives the grid the spare height. addWidget takes a stretch on a box layout
    // but not on the plain QLayout, hence the cast.
    static_cast<QVBoxLayout *>(Parent->layout())->addWidget(DepositPrint_GRD, 1);
}

void TDepositPrint_List_FRM::BuildOperationButtons(QWidget *Parent)
{
    Operations_PNL = new TSmartPanel_NRL(Parent);
    Operations_PNL->setObjectName(QStringLiteral("Operations_PNL"));
    auto *layout = new QHBoxLayout(Operations_PNL);
    layout->setContentsMargins(0, 2, 0, 2);
    NewRecord_BTN = OperationButton(Operations_PNL, "NewRecord_BTN", btNew, QStringLiteral("چک جدید"), Qt::Key_F4);
    DeleteRecord_BTN = OperationButton(Operations_PNL, "DeleteRecord_BTN", btDelete, QStringLiteral("حذف سطر"), Qt::Key_F6);
    DeleteAll_BTN = OperationButton(Operations_PNL, "DeleteAll_BTN", btDelete, QStringLiteral("حذف کلیه سطرها"),
                                    QKeySequence(Qt::CTRL | Qt::Key_F6));
    // Not a row button: importing needs no current row.
    ExcelImport_BTN = OperationButton(Operations_PNL, "ExcelImport_BTN", btNone, QStringLiteral("خواندن از فایل اکسل"),
                                      QKeySequence(Qt::CTRL | Qt::Key_F4));
    layout->addStretch(1);
    Parent->layout()->addWidget(Operations_PNL);
    ConnectClicks<TDepositPrint_List_FRM>(this, {{NewRecord_BTN, &TDepositPrint_List_FRM::NewRecord_BTNClick},
                                                 {DeleteRecord_BTN, &TDepositPrint_List_FRM::DeleteRecord_BTNClick},
                                                 {DeleteAll_BTN, &TDepositPrint_List_FRM::DeleteAll_BTNClick},
                                                 {ExcelImport_BTN, &TDepositPrint_List_FRM::ExcelImport_BTNClick}});
}

void TDepositPrint_List_FRM::BuildFooter()
{
    Perview_BTN = AddFooterButton(this, btPrint, QStringLiteral("Perview_BTN"));
    // The first callback reads the combo box when it is called, so it follows the current choice;
    // with no template chosen it answers an empty name.
    const TPrintTemplateMenu menu = AddPrintTemplateMenu(
        this, Perview_BTN,
        [this] { return ChosenTemplate() ? PrintTemplateFileName(kDepositSlipPrefix, ChosenTemplate()) : QString(); },
        [this] { Design_PMIClick(); }, false);
    Perview_PUM = menu.Menu;
    Design_PMI = menu.Design_MNU;
    SelectedPrint_PMI = new QAction(QStringLiteral("چاپ موارد انتخابی"), Perview_PUM);
    SelectedPrint_PMI->setObjectName(QStringLiteral("SelectedPrint_PMI"));
    // Shown only: the form's key step runs Shift+F8, also while the menu is closed.
    SelectedPrint_PMI->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    SelectedPrint_PMI->setShortcutContext(Qt::WidgetShortcut);
    // Placed just before the design entry.
    Perview_PUM->insertAction(Design_PMI, SelectedPrint_PMI);
    connect(SelectedPrint_PMI, &QAction::triggered, this,
            [this] { Guarded(objectName(), [this] { SelectedPrint_PMIClick(); }); });

    auto *copies = new QWidget(Footer_PNL);
    copies->setObjectName(QStringLiteral("Copies_PNL"));
    auto *row = new QHBoxLayout(copies);
    row->setContentsMargins(8, 0, 8, 0);
    auto *caption = new TSmartLabel_NRL(copies);
    caption->setText(QStringLiteral("تعداد چاپ :"));
    CopiesCount_EDT = new TSmartEdit_NRL(copies);
    CopiesCount_EDT->setObjectName(QStringLiteral("CopiesCount_EDT"));
    CopiesCount_EDT->SetEditType(etNumeric);
    // This is a copy, so the new limits take effect through SetSpinButtons. The range 1 to 10 is
    // repeated in the clamps of FormShow and FormClose, and the three must change together.
    TSpinButtons spin = CopiesCount_EDT->SpinButtons();
    spin.MinValue = 1;
    spin.MaxValue = 10;
    spin.ValidateRange = true;
    CopiesCount_EDT->SetSpinButtons(spin);
    CopiesCount_EDT->SetSpinVisible(true);
    CopiesCount_EDT->setFixedWidth(70);
    CopiesCount_EDT->setText(QStringLiteral("1"));
    caption->setBuddy(CopiesCount_EDT);
    row->addWidget(caption);
    row->addWidget(CopiesCount_EDT);
    Footer_PNL->layout()->addWidget(copies);

    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    ConnectClicks<TDepositPrint_List_FRM>(this, {{Perview_BTN, &TDepositPrint_List_FRM::Perview_BTNClick}});
}

// Answers the id of the chosen template; callers treat 0 as no choice.
int TDepositPrint_List_FRM::ChosenTemplate() const
{
    return ChosenPrintTemplate(Bank_CMB);
}

Tarkeen::Db::Query *TDepositPrint_List_FRM::ShownDataSet() const
{
    return DepositPrint_GRD->DataSet();
}

void TDepositPrint_List_FRM::ShowDataSet(Tarkeen::Db::Query *DataSet)
{
    // The columns are laid out again only when the grid moves to another data set, while the sum
    // under Price is set on each call.
    if (DepositPrint_GRD->DataSet() != DataSet) {
        DepositPrint_GRD->SetDataSet(DataSet);
        ShowGridFields(DepositPrint_GRD, GridFields());
    }
    DepositPrint_GRD->SetFooter(QStringLiteral("Price"), fvtSum);
}

void TDepositPrint_List_FRM::DropWorkbook()
{
    // The grid is moved to the database list before Excel_QRY closes, so that it isn't left
    // showing a closed query. If the database list is already shown, closing is all that happens.
    if (DepositPrint_GRD->DataSet() == Excel_QRY)
        ShowDataSet(TarkeenDataModule().DepositCheque_QRY);
    Excel_QRY->Close();
}

// Opening and refreshing

void TDepositPrint_List_FRM::OpenData()
{
    Tarkeen::Db::Query *q = TarkeenDataModule().DepositCheque_QRY;
    // This sets the statement without opening the query; RefreshData or the tab change does that.
    q->SetSQL(kListSql);
    // The query belongs to the data module, not to this form, so any amount fields or filter set
    // on it earlier are cleared.
    q->SetAmountFields({});
    q->SetFilter({});
    OperationType_CXTC->setTabText(0, QStringLiteral("ثبت چک"));
    ShowDataSet(q);
}

void TDepositPrint_List_FRM::RefreshData()
{
    // On the workbook tab there is nothing to read again; the buttons are just set from the state
    // of Excel_QRY.
    if (OperationType_CXTC->currentIndex() == 1) {
        SetEnableButton(Footer_PNL, Excel_QRY);
        SetEnableButton(Operations_PNL, Excel_QRY);
        return;
    }
    Tarkeen::Db::Query *q = TarkeenDataModule().DepositCheque_QRY;
    // A closed query has no rows to refresh, so it is opened instead.
    if (q->Active())
        RefreshQuery(q);
    else
        q->Open();
    SetEnableButton(Footer_PNL, q);
    SetEnableButton(Operations_PNL, q);
}

void TDepositPrint_List_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();  // the grid menu lists the operation buttons, not the footer
    SetPopMenu(Operations_PNL);
    LoadTemplates();
    Guarded(objectName(), [this] {
        {
            // currentChanged is silent when tab 0 is already current, and would run the handler
            // once more when it is not. Blocking the signal and calling the handler below gives
            // exactly one run in both cases.
            const QSignalBlocker block(OperationType_CXTC);
            OperationType_CXTC->setCurrentIndex(0);
        }
        OperationType_CXTCChange();
    });
    const TSmartINI configuration(QStringLiteral("Configuration.ini"));
    // The stored number is brought into range: a missing key gives 1, 0 becomes 1 and 25 becomes
    // 10.
    CopiesCount_EDT->setText(
        QString::number(std::clamp(configuration.ReadInteger(QStringLiteral("General"), kCopiesKey, 1), 1, 10)));
}

void TDepositPrint_List_FRM::LoadTemplates()
{
    m_loadingTemplates = true;
    // The scope guard lowers the flag even when loading throws; otherwise Bank_CMBChange would go
    // on ignoring the user's choices.
    const auto done = qScopeGuard([this] { m_loadingTemplates = false; });
    LoadPrintTemplates(Bank_CMB, TarkeenDataModule().Tmp1_QRY, kDepositSlipPartCode);
}

void TDepositPrint_List_FRM::Bank_CMBChange()
{
    // The first entry can't be deleted, so the button is hidden while it is chosen. Changes made
    // during loading are ignored.
    if (!m_loadingTemplates)
        Delete_BTN->setVisible(Bank_CMB->ItemIndex() != 0);
}

void TDepositPrint_List_FRM::OperationType_CXTCChange()
{
    // Tab 0 works on the database and tab 1 on a workbook; the three record buttons and the import
    // button are shown in turn.
    const bool database = OperationType_CXTC->currentIndex() == 0;
    NewRecord_BTN->setVisible(database);
    DeleteRecord_BTN->setVisible(database);
    DeleteAll_BTN->setVisible(database);
    ExcelImport_BTN->setVisible(!database);
    SetPopMenu(Operations_PNL);
    Tarkeen::Db::Query *q = TarkeenDataModule().DepositCheque_QRY;
    // Closing and reopening reads the rows afresh on either tab, so the workbook tab shows the
    // database cheques until an import succeeds.
    q->Close();
    q->Open();
    ShowDataSet(q);
    // The grid has already left the workbook by now, so this just closes Excel_QRY. RefreshData
    // comes last, because it sets the buttons from the final state.
    DropWorkbook();
    RefreshData();
}

// Templates

void TDepositPrint_List_FRM::New_BTNClick()
{
    // A file that is no template is refused before a name is asked for.
    if (!RunPrintTemplateDialog(DepositPrint_GetTemplete_FRM, AskTemplateFile ? AskTemplateFile() : QString()))
        return;
    LoadTemplates();
    // The list has been loaded again just before, so the count includes the new template.
    Bank_CMB->SetItemIndex(Bank_CMB->count() - 1);
}

void TDepositPrint_List_FRM::Delete_BTNClick()
{
    // The id is taken before the list is loaded again, since loading replaces the entries it is
    // read from.
    const int id = ChosenTemplate();
    if (id == 0) {
        MsgSpecifyValue(QStringLiteral("نام بانک"), Bank_CMB);
        return;
    }
    if (!AskDeletePrintTemplate())
        return;
    DeletePrintTemplate(id, kDepositSlipPrefix);
    LoadTemplates();
}

// Cheques of the database list

void TDepositPrint_List_FRM::NewRecord_BTNClick()
{
    ExecuteForm(
        DepositPrint_Get_FRM, [](TDepositPrint_Get_FRM &dialog) { dialog.init(QString()); },
        [this](TDepositPrint_Get_FRM &dialog, int) {
            if (!dialog.IsChanged())
                return;
            // The refresh must come before Last, which can only move to a row the query has read.
            // A dialog closed without saving leaves the list as it was.
            RefreshData();
            TarkeenDataModule().DepositCheque_QRY->Last();
        });
}

void TDepositPrint_List_FRM::DeleteRecord_BTNClick()
{
    Tarkeen::Db::Query *q = TarkeenDataModule().DepositCheque_QRY;
    // The question is the last test, so the user is not asked when the button is hidden or
    // disabled or the list is empty. The delete concerns the current row, not the marked ones.
    if (!DeleteRecord_BTN->isVisibleTo(this) || !DeleteRecord_BTN->isEnabled() || q->IsEmpty() || !AskDeleteRecord())
        return;
    ExecSQL(QStringLiteral("DELETE FROM DepositCheques WHERE ID = ?"), {q->FieldByName(QStringLiteral("ID")).AsLargeInt()});
    RefreshData();
}

void TDepositPrint_List_FRM::DeleteAll_BTNClick()
{
    if (!DeleteAll_BTN->isVisibleTo(this) || !DeleteAll_BTN->isEnabled())
        return;
    if (!AskYesNo(QStringLiteral("حذف همه چکها"), QStringLiteral("آيا مايل به حذف تمامي چک ها از ليست مي باشيد؟")))
        return;
    // There is no WHERE, so the whole table is emptied, whatever is marked in the grid.
    ExecSQL(QStringLiteral("DELETE FROM DepositCheques"));
    RefreshData();
}

// Workbooks

void TDepositPrint_List_FRM::ExcelImport_BTNClick()
{
    if (OperationType_CXTC->currentIndex() != 1)
        return;
    const QString path = AskWorkbookFile ? AskWorkbookFile() : QString();
    if (path.isEmpty())
        return;
    // The previous workbook goes before the new one is read, so a failed import ends with the
    // database list in the grid and not with old rows.
    DropWorkbook();
    const TDepositWorkbook book = ReadDepositWorkbook(path);
    const QString badColumns = QStringLiteral("قالب فايل انتخابي معتبر نيست، از صحت قالب فايل ورودي اطمينان حاصل نماييد");
    const QString badTypes = QStringLiteral("نام و نوع ستون هاي فايل انتخابي با فرمت تعيين شده سازگار نيست");
    // The switch only picks the message; what the grid shows is decided after it. Workbook details
    // such as a column name or a value travel in Detail.
    switch (book.Fault) {
    case TDepositWorkbookFault::None:
        break;
    case TDepositWorkbookFault::Unreadable:
        ShowMessageOK(QStringLiteral("پيغام"), QStringLiteral("امکان خواندن اطلاعات از فايل انتخابي وجود ندارد"), mkError,
                      book.Detail);
        break;
    case TDepositWorkbookFault::ColumnMissing:
        ShowFileFault(badColumns, QStringLiteral("ستون هاي فايل انتخابي صحيح تعريف نشده است") + QStringLiteral("\n\r") + book.Detail);
        break;
    case TDepositWorkbookFault::ColumnCount:
        ShowFileFault(badColumns, QStringLiteral("تعداد ستون هاي فايل انتخابي صحيح نيست"));
        break;
    case TDepositWorkbookFault::IdNotNumeric:
        ShowFileFault(badTypes, QStringLiteral("فرمت ستون ID می بایست از نوع Number باشد. [") + book.Detail + QStringLiteral("]"));
        break;
    case TDepositWorkbookFault::PriceNotNumeric:
        ShowFileFault(badTypes, QStringLiteral("فرمت ستون Price می بایست از نوع Number باشد. [") + book.Detail + QStringLiteral("]"));
        break;
    }
    if (book.Fault == TDepositWorkbookFault::None) {
        // Names, types and the values of each row are matched by position, so the three must keep
        // the same column order.
        Excel_QRY->OpenRows(DepositWorkbookFields(), DepositWorkbookTypes(), book.Rows);
        ShowDataSet(Excel_QRY);
    } else {
        ShowDataSet(TarkeenDataModule().DepositCheque_QRY);
    }
    // The workbook tab is current here, so this sets the buttons from Excel_QRY without touching
    // the database.
    RefreshData();
    // Notes are separate from the fault: a workbook can be accepted and still have rows that were
    // not shown in full, so they are reported after the grid is filled.
    if (!book.Notes.isEmpty())
        ShowMessageOK(QStringLiteral("پيغام"), QStringLiteral("برخی از سطرهای فایل انتخابی کامل نمایش داده نشد."), mkWarning,
                      DepositWorkbookNoteLines(book.Notes).join(QLatin1Char('\n')));
}

// Printing

QStringList TDepositPrint_List_FRM::GetPrintListDescription()
{
    // Two texts for the report, the template's name and the copy count; three copies give
    // "CopiesCount=3".
    return {Bank_CMB->currentText(), QStringLiteral("CopiesCount=") + CopiesCount_EDT->text()};
}

bool TDepositPrint_List_FRM::PrepareTemplate(QString &FileName, bool WithTemplateId)
{
    // FileName is filled by the extraction, so callers use it only after a true answer. Without a
    // template the user is sent to the combo box and nothing is extracted.
    const int id = ChosenTemplate();
    if (id == 0) {
        MsgSpecifyValue(QStringLiteral("نام بانک"), Bank_CMB);
        return false;
    }
    return ExtractSlipTemplate(id, FileName, WithTemplateId);
}

void TDepositPrint_List_FRM::PrintShown(TOpenReportMode Mode)
{
    QString fileName;
    if (!PrepareTemplate(fileName, true))
        return;
    // Preview and design share this path and differ in the mode alone. The whole shown data set
    // goes to the report, whichever tab it came from.
    OpenReport(ShownDataSet(), fileName, 0, Mode, GetPrintListDescription(), QString());
}

void TDepositPrint_List_FRM::Perview_BTNClick()
{
    if (Perview_BTN->isEnabled())
        PrintShown(ormPerview);
}

void TDepositPrint_List_FRM::Design_PMIClick()
{
    PrintShown(ormDesign);
}

void TDepositPrint_List_FRM::SelectedPrint_PMIClick()
{
    QString fileName;
    if (!PrepareTemplate(fileName, false))
        return;
    Tarkeen::Db::Query *shown = ShownDataSet();
    // The chosen rows by their place in the shown list, or else the current row.
    QList<int> rows;
    if (shown && shown->Active()) {
        // Rows are collected in list order, not in the order they were marked. Marks on rows 1 and
        // 4 give {1, 4}; with no marks and the cursor on row 2 the result is {2}.
        for (int r = 0; r < shown->RecordCount(); ++r)
            if (DepositPrint_GRD->RowMarked(r))
                rows << r;
        if (rows.isEmpty() && !shown->IsEmpty())
            rows << shown->RecNo();
    }
    if (rows.isEmpty()) {
        ShowMessageOK(QStringLiteral("اعتبارسنجي"), QStringLiteral("سطر يا سطر هاي مورد نظر را انتخاب نماييد"), mkWarning);
        return;
    }
    // Starts without a connection: workbook rows need none, and the database branch sets one
    // before it opens.
    Tarkeen::Db::Query chosen(nullptr);
    if (shown == Excel_QRY) {
        // Workbook ids need not be unique: the rows themselves are taken.
        QList<QVariantList> values;
        for (int r : std::as_const(rows)) {
            // Reading a row means moving the shown query to it, so the last chosen row is current
            // afterwards.
            shown->SetRecNo(r);
            QVariantList row;
            for (int c = 0; c < shown->FieldCount(); ++c)
                row << shown->FieldByIndex(c).Value();
            values << row;
        }
        // The types are copied along with the names, so the report meets the same columns as in
        // the full workbook.
        QStringList types;
        for (int c = 0; c < shown->FieldCount(); ++c)
            types << shown->FieldType(c);
        chosen.OpenRows(shown->FieldNames(), types, values);
    } else {
        // The list supplies the bound values and the set gives quick lookups for the filter; one
        // of the two is used below.
        QVariantList ids;
        QSet<qint64> idSet;
        for (int r : std::as_const(rows)) {
            shown->SetRecNo(r);
            const qint64 id = shown->FieldByName(QStringLiteral("ID")).AsLargeInt();
            ids << id;
            idSet.insert(id);
        }
        chosen.SetConnection(shown->GetConnection());
        // Three ids give "WHERE ID IN (?,?,?)" with three bound values. At 500 ids the values are
        // still bound; from 501 on the whole table is read and the filter keeps the rows whose ID
        // is in the set.
        if (ids.size() <= kMaxBoundIds) {
            QStringList marks(ids.size(), QStringLiteral("?"));
            chosen.SetSQL(kListSql + QStringLiteral(" WHERE ID IN (%1)").arg(marks.join(QLatin1Char(','))));
            chosen.SetParams(ids);
        } else {
            chosen.SetSQL(kListSql);
            // The lambda holds its own copy of the set, so the filter does not depend on the local
            // variable, which ends with this block.
            chosen.SetFilter([idSet](const Tarkeen::Db::Record &Row) {
                return idSet.contains(Row.FieldByName(QStringLiteral("ID")).AsLargeInt());
            });
        }
        chosen.Open();
    }
    // The query is a local object and is gone once this method returns, so the report can use it
    // only during this call.
    OpenReport(&chosen, fileName, 0, ormPerview, GetPrintListDescription(), QString());
}

// The web label

void TDepositPrint_List_FRM::WebSite_LBLClick()
{
    OpenTemplateWebSite();
}

// Keys and closing

bool TDepositPrint_List_FRM::RunIfUsable(TSmartButton_NRL *Button, void (TDepositPrint_List_FRM::*Handler)())
{
    // isVisibleTo asks whether the button itself is hidden within the form, which is how the tabs
    // turn their buttons off.
    if (Button->isVisibleTo(this) && Button->isEnabled())
        Guarded(objectName(), [this, Handler] { (this->*Handler)(); });
    // The key counts as handled even when the button could not run, so F4 on the workbook tab does
    // nothing and isn't passed on to the base form.
    return true;
}

bool TDepositPrint_List_FRM::FormKeyDown(QKeyEvent *Key)
{
    // The keypad flag is removed because the modifiers are compared for equality below.
    // Ctrl+Shift+F4 matches none of the cases and goes to the base.
    const Qt::KeyboardModifiers modifiers = Key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && Key->key() == Qt::Key_F4)
        return RunIfUsable(NewRecord_BTN, &TDepositPrint_List_FRM::NewRecord_BTNClick);
    if (modifiers == Qt::NoModifier && Key->key() == Qt::Key_F6)
        return RunIfUsable(DeleteRecord_BTN, &TDepositPrint_List_FRM::DeleteRecord_BTNClick);
    if (modifiers == Qt::ControlModifier && Key->key() == Qt::Key_F4)
        return RunIfUsable(ExcelImport_BTN, &TDepositPrint_List_FRM::ExcelImport_BTNClick);
    if (modifiers == Qt::ControlModifier && Key->key() == Qt::Key_F6)
        return RunIfUsable(DeleteAll_BTN, &TDepositPrint_List_FRM::DeleteAll_BTNClick);
    // This command has a menu entry but no button whose state could be tested, so it runs directly
    // and checks the template and the rows itself.
    if (modifiers == Qt::ShiftModifier && Key->key() == Qt::Key_F8) {
        Guarded(objectName(), [this] { SelectedPrint_PMIClick(); });
        return true;
    }
    return TBaseDataList_FRM::FormKeyDown(Key);
}

void TDepositPrint_List_FRM::FormClose()
{
    TSmartINI configuration(QStringLiteral("Configuration.ini"));
    // The same limits as on loading, so the file holds a number from 1 to 10 whatever the box
    // contains.
    configuration.WriteInteger(QStringLiteral("General"), kCopiesKey,
                               std::clamp(int(CopiesCount_EDT->Value()), 1, 10));
    // The count above is stored in any case; the steps below need the data module and are skipped
    // without it.
    if (Tarkeen_DM) {
        const qint64 rows = Tarkeen::Db::Field(QString(), ProgramConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM DepositCheques"))).AsLargeInt();
        // The row count is tested first, so an empty table closes without a question.
        if (rows > 0 && AskYesNo(QStringLiteral("سوال"), QStringLiteral("مایل به حذف اطلاعات چک های ثبت شده هستید؟")))
            ExecSQL(QStringLiteral("DELETE FROM DepositCheques"));
        // If the workbook is shown, this moves the grid back to the database query, so it has to
        // come before that query is closed.
        DropWorkbook();
        Tarkeen_DM->DepositCheque_QRY->Close();
    }
}
