/*
 * Shows the endorsers of table Indorse as a searchable list with a strip of extra details, and
 * hands the current row to the report handler as lines of text. The list, search, strip and print
 * step share one query, Indorse_QRY of the data module, so a move of its current row changes what
 * they show and act on. The constructor builds the search, grid and strip first and then passes
 * them to UseListSpec, which also sets up the buttons. Edits run in TIndorse_Get_FRM, and the list
 * is read again if that dialog reports a change. Closing the form closes the query and clears its
 * filter.
 */
#include "forms/Indorse_List_UNT.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDetailFields_NRL_UNT.h"
#include "controls/SmartDetailView_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "Utility/FormKit.h"
#include "Utility/PrintTemplateMenu.h"
#include "platform/db/Query.h"

TIndorse_List_FRM *Indorse_List_FRM = nullptr;

namespace {
// Names the report both for the template menu and for the print request, so a chosen template and
// the printed sheet refer to the same report.
const QString kReportName = QStringLiteral("Indorse_FR");
}

// The braces fill TIndorseLabels by position, so the texts must stay in the order FatherName,
// IDNumber, NationalCode, BrithDay. For a legal person the same four columns hold a post box,
// registration number, economic code and registration date.
TIndorseLabels IndorseDetailTitles(bool IsLegal)
{
    if (IsLegal)
        return {QStringLiteral(": صندوق پستي "), QStringLiteral(":  شماره ثبت "), QStringLiteral(": شماره اقتصادي "), QStringLiteral(":  تاريخ ثبت ")};
    return {QStringLiteral(": نام پدر"), QStringLiteral(": شماره شناسنامه"), QStringLiteral(": شماره ملي "), QStringLiteral(": تاريخ تولد ")};
}

// The lines carry no field names, so their position is their meaning: a new line in the middle
// would shift those after it. With bank "B" and account "12" the first line is "B - 12"; with both
// empty it is still " - ", and the list keeps its nine entries.
QStringList IndorseSheetLines(const Tarkeen::Db::Query &Row)
{
    auto text = [&Row](const char *field) { return Row.FieldByName(QLatin1String(field)).AsString(); };
    return {text("BankName") + QStringLiteral(" - ") + text("Account"),
            text("Name"),
            text("NationalCode"),
            text("IDNumber"),
            text("FatherName"),
            text("BrithDay"),
            text("Tel"),
            text("Address"),
            Row.FieldByName(QStringLiteral("IsLegal")).AsBoolean() ? QStringLiteral("1") : QStringLiteral("0")};
}

TIndorse_List_FRM::TIndorse_List_FRM() : TBaseDataList_FRM(QStringLiteral("Indorse_List_FRM"))
{
    HelpKeyword = QStringLiteral("IndorsePrint");
    Title_LBL->setText(QStringLiteral("پشت نویسی چک"));
    auto *content = new QVBoxLayout(Content_PNL);
    content->setContentsMargins(4, 4, 4, 4);
    BuildSearch();
    BuildGrid();
    BuildDetailStrip();
    content->addWidget(General_Search);
    content->addWidget(Indorse_GRD, 1);
    content->addWidget(Detail_EXP);
    // Runs after the three build steps because it passes on the grid and search objects they set.
    UseListSpec();
    StoreGrid(QStringLiteral("Indorse_GRD"), Indorse_GRD);
    resize(820, 540);
}

void TIndorse_List_FRM::BuildSearch()
{
    General_Search = BuildListSearch(this, TarkeenDataModule().Indorse_QRY, SearchManager_SSM);
    General_Search->General_SmartSearch->OnChange = [this](QObject *sender) { SearchChanged(sender); };
}

void TIndorse_List_FRM::BuildGrid()
{
    TTarkeen_DM &data = TarkeenDataModule();
    Indorse_GRD = new TSmartDBGrid_NRL(Content_PNL);
    Indorse_GRD->setObjectName(QStringLiteral("Indorse_GRD"));
    Indorse_GRD->SetDataSet(data.Indorse_QRY);
    // A double click takes the same path as the edit button, including its enabled check. Guarded
    // wraps the call because Qt does not support exceptions that leave a slot.
    connect(Indorse_GRD, &QAbstractItemView::doubleClicked, this,
            [this] { Guarded(objectName(), [this] { Edit_BTNClick(); }); });
    // ds1: the data-change event of the list's rows.
    connect(data.Indorse_QRY, &Tarkeen::Db::Query::CurrentChanged, this, [this] { ds1DataChange(); });
    // A reset can put another endorser under the cursor, so the titles are worked out again here
    // as well as on a move.
    connect(data.Indorse_QRY, &Tarkeen::Db::Query::Reset, this, [this] { ds1DataChange(); });
}

void TIndorse_List_FRM::BuildDetailStrip()
{
    Detail_EXP = new TSmartExpander_NRL(Content_PNL);
    Detail_EXP->setObjectName(QStringLiteral("Detail_EXP"));
    Detail_EXP->SetCollapsedText(QStringLiteral("اطلاعات بیشتر"));
    Detail_EXP->SetExpandedText(QStringLiteral("اطلاعات کمتر"));
    Detail_EXP->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Indorse_SDF = new TSmartDetailFields_NRL(this);
    Indorse_SDF->setObjectName(QStringLiteral("Indorse_SDF"));
    Indorse_SDF->SetDataSource(TarkeenDataModule().Indorse_QRY);
    // The order of this table matters: the views below pick their field by its zero-based position
    // in it. The titles for a natural person are the starting values, and ds1DataChange replaces
    // four of them.
    const std::pair<const char *, QString> fields[] = {
        {"BankName", QStringLiteral("نام بانک و شعبه")},
        {"Account", QStringLiteral("شماره حساب")},
        {"Name", QStringLiteral("نام صاحب حساب")},
        {"IDNumber", QStringLiteral("شماره شناسنامه")},
        {"NationalCode", QStringLiteral("شماره ملی")},
        {"FatherName", QStringLiteral("نام پدر")},
        {"BrithDay", QStringLiteral("تاریخ تولد")},
        {"Tel", QStringLiteral("تلفن")},
        {"Address", QStringLiteral("آدرس")},
    };
    for (const auto &[field, title] : fields) {
        TFiledCollectionItem &item = Indorse_SDF->FieldsCollection().Add();
        item.FiledName = QLatin1String(field);
        item.Title = title;
    }
    auto *row = new QHBoxLayout(Detail_EXP);
    // Each number is an index into the fields above: 4 is NationalCode, 3 is IDNumber, 7 is Tel
    // and 5 is FatherName. Inserting a field before one of these means raising its number here.
    const std::pair<const char *, int> views[] = {
        {"NationalCode_SDV", 4}, {"IDNumber_SDV", 3}, {"Tel_SDV", 7}, {"FatherName_SDV", 5}};
    for (const auto &[name, index] : views) {
        auto *view = new TSmartDetailView_NRL(Detail_EXP);
        view->setObjectName(QLatin1String(name));
        view->setMinimumHeight(32);
        view->SetFields(Indorse_SDF);
        view->SetItemIndex(index);
        row->addWidget(view, 1);
        DetailViews << view;
    }
}

void TIndorse_List_FRM::UseListSpec()
{
    // The spec gives the query, its SELECT, the grid columns, the searchable fields and the footer
    // buttons. Search captions name both meanings of a shared column, such as ID number /
    // registration number, since one search covers both kinds of person. The buttons are passed by
    // the address of their members, and Close has no handler of its own.
    UseSpec({[] { return TarkeenDataModule().Indorse_QRY; },
             QStringLiteral("Select * From Indorse"),
             {{QStringLiteral("ID"), QStringLiteral("کد")},
              {QStringLiteral("BankName"), QStringLiteral("نام بانک و شعبه")},
              {QStringLiteral("Account"), QStringLiteral("شماره حساب")},
              {QStringLiteral("Name"), QStringLiteral("نام صاحب حساب")}},
             {{QStringLiteral("کد"), QStringLiteral("ID"), idtDigit},
              {QStringLiteral("نام بانک و شعبه"), QStringLiteral("BankName"), idtString},
              {QStringLiteral("شماره حساب"), QStringLiteral("Account"), idtString},
              {QStringLiteral("نام صاحب حساب"), QStringLiteral("Name"), idtString},
              {QStringLiteral("شماره شناسنامه / شماره ثبت"), QStringLiteral("IDNumber"), idtString},
              {QStringLiteral("شماره ملی / شماره اقتصادی"), QStringLiteral("NationalCode"), idtString},
              {QStringLiteral("نام پدر / صندوق پستی"), QStringLiteral("FatherName"), idtString},
              {QStringLiteral("تاریخ تولد / تاریخ ثبت"), QStringLiteral("BrithDay"), idtString},
              {QStringLiteral("تلفن"), QStringLiteral("Tel"), idtString},
              {QStringLiteral("آدرس"), QStringLiteral("Address"), idtString}},
             {{&New_BTN, "New_BTN", btNew, {}, [this] { New_BTNClick(); }},
              {&Edit_BTN, "Edit_BTN", btEdit, {}, [this] { Edit_BTNClick(); }},
              {&Delete_BTN, "Delete_BTN", btDelete, QKeySequence(Qt::Key_F6), [this] { Delete_BTNClick(); }},
              {&Print_BTN, "Print_BTN", btPrint, {}, [this] { Print_BTNClick(); }},
              {&Close_BTN, "Close_BTN", btClose, {}, {}}}},
            Indorse_GRD, General_Search, SearchManager_SSM);

    // Needs Print_BTN, which the button table above supplies, so it has to follow UseSpec. The
    // design entry prints through the same PrintSheet as the button, with another mode.
    const TPrintTemplateMenu menu = AddPrintTemplateMenu(
        this, Print_BTN, [] { return kReportName; }, [this] { PrintSheet(ormDesign); });
    Print_PUM = menu.Menu;
    DesignReport_MNU = menu.Design_MNU;
    DefaultTemplate_MNU = menu.DefaultTemplate_MNU;
}

// The order counts: the search first takes in the change, then the filter is applied, and the
// buttons are set last so that they reflect the rows left by the filter.
void TIndorse_List_FRM::SearchChanged(QObject *Sender)
{
    General_Search->General_SmartSearchChange(Sender);
    SearchManager_SSM->ExecuteDataSetFilter();
    SetEnableButton(Footer_PNL, TarkeenDataModule().Indorse_QRY);
}

// Picks the titles by IsLegal of the current row and writes them into the shared field collection.
// Moves are ignored while the form is hidden, which is why FormShow calls this again. With no open
// row the previous titles stay.
void TIndorse_List_FRM::ds1DataChange()
{
    Tarkeen::Db::Query *q = Tarkeen_DM ? Tarkeen_DM->Indorse_QRY : nullptr;
    if (!isVisible() || !q || !q->Active() || q->IsEmpty())
        return;
    const TIndorseLabels titles = IndorseDetailTitles(q->FieldByName(QStringLiteral("IsLegal")).AsBoolean());
    const std::pair<const char *, QString> changed[] = {{"FatherName", titles.FatherName},
                                                        {"IDNumber", titles.IDNumber},
                                                        {"NationalCode", titles.NationalCode},
                                                        {"BrithDay", titles.BrithDay}};
    TFiledCollection &items = Indorse_SDF->FieldsCollection();
    for (int i = 0; i < items.Count(); ++i)
        for (const auto &[field, title] : changed)
            if (items.Items(i).FiledName == QLatin1String(field)) {
                // The item is copied, changed and stored back through SetItems. For a legal
                // person, the item at index 3, IDNumber, gets the registration number title while
                // its field name stays the same.
                TFiledCollectionItem item = items.Items(i);
                item.Title = title;
                items.SetItems(i, item);
            }
    // The views are refreshed once, after all the titles are in place.
    for (TSmartDetailView_NRL *view : std::as_const(DetailViews))
        view->Refresh();
}

QStringList TIndorse_List_FRM::GetPrintListDescription()
{
    return IndorseSheetLines(*TarkeenDataModule().Indorse_QRY);
}

// Shared by preview and design. A disabled print button or an unset OpenReportHandler ends it
// quietly, before the current row is read.
void TIndorse_List_FRM::PrintSheet(TOpenReportMode Mode)
{
    if (!Print_BTN->isEnabled() || !OpenReportHandler)
        return;
    TDockReportRequest request;
    request.Button = Print_BTN;
    request.FileName = kReportName;
    request.SoftwarePart = 0;
    request.Mode = Mode;
    request.Description = GetPrintListDescription();
    OpenReportHandler(request);
}

void TIndorse_List_FRM::Print_BTNClick()
{
    PrintSheet(ormPerview);
}

void TIndorse_List_FRM::FormShow()
{
    TBaseDataList_FRM::FormShow();
    ds1DataChange();
}

// The query belongs to the data module and not to this form, so a filter left on it would still
// apply at the next opening. The module may already be gone, hence the check.
void TIndorse_List_FRM::FormClose()
{
    if (!Tarkeen_DM)
        return;
    Tarkeen_DM->Indorse_QRY->Close();
    Tarkeen_DM->Indorse_QRY->SetFilter({});
}

// Reads the ID before the dialog opens, so the dialog edits the row that was current at the click.
// The setup callback captures locals by reference and therefore has to run before this method
// returns. A new record has no ID and uses the shorter init.
void TIndorse_List_FRM::RunEditDialog(bool NewRecord)
{
    const QVariant code =
        NewRecord ? QVariant() : TarkeenDataModule().Indorse_QRY->FieldByName(QStringLiteral("ID")).Value();
    ExecuteForm(
        Indorse_Get_FRM,
        [&](TIndorse_Get_FRM &dialog) {
            if (NewRecord)
                dialog.init(QString());
            else
                dialog.init(fmEdit, code, QString());
        },
        [this](TIndorse_Get_FRM &dialog, int) {
            if (dialog.IsChanged())
                RefreshData();
        });
}

void TIndorse_List_FRM::New_BTNClick()
{
    RunEditDialog(true);
}

// The check is needed because a double click on the grid also lands here, whatever the state of
// the button.
void TIndorse_List_FRM::Edit_BTNClick()
{
    if (Edit_BTN->isEnabled())
        RunEditDialog(false);
}

// The question is asked only if the button is enabled. The ID is bound as a parameter and taken
// from the current row, so the delete must come before RefreshData, which may move that row.
void TIndorse_List_FRM::Delete_BTNClick()
{
    if (!Delete_BTN->isEnabled() || !AskDeleteRecord())
        return;
    Tarkeen::Db::Query *q = TarkeenDataModule().Indorse_QRY;
    ExecSQL(QStringLiteral("DELETE FROM Indorse WHERE ID = ?"), {CodeParameter(q->FieldByName(QStringLiteral("ID")).Value())});
    RefreshData();
}
