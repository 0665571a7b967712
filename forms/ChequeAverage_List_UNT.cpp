/*
 * Lists the cheques of the ChequeAverage table and works out their average due date, weighted by
 * amount. The calculation reads all rows, writes each one's day count back to the table, then
 * reopens the list statement so that the amount factor and profit are computed from the new
 * counts. FChangeList ties the form together: a change of date, rate or rows raises it and hides
 * the average, only a completed calculation clears it, and printing is refused while it is set.
 * The buttons and shortcuts act on the shared ChequeAverage_QRY, which also feeds the grid and the
 * report.
 */
#include "forms/ChequeAverage_List_UNT.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <limits>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/Message_UNT.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartFaDate_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "Utility/FormKit.h"
#include "forms/ChequeAverage_Calc.h"
#include "forms/ChequeAverage_Get_UNT.h"
#include "Utility/PrintTemplateMenu.h"
#include "platform/db/Query.h"

TChequeAverage_List_FRM *ChequeAverage_List_FRM = nullptr;

namespace {

// The part after the semicolon is for negative amounts, shown in parentheses; a negative DayNum
// makes both the factor and the profit negative.
const QString kWholeAmount = QStringLiteral("#,##;(#,##)");
const QString kValidationTitle = QStringLiteral("اعتبارسنجي");

}  // namespace

void SetChequeAverageStatement(Tarkeen::Db::Query *Query, qint64 RateHundredths)
{
    // ID breaks ties, so cheques due on the same day keep a fixed order.
    Query->SetSQL(QStringLiteral("SELECT ID, ChequeID, ChequeDate, Comment, Price, DayNum FROM ChequeAverage "
                                 "ORDER BY ChequeDate, ID"));
    // The order of these names must match the order of the values the function below returns.
    const QStringList computed{QStringLiteral("PriceFactor"), QStringLiteral("Profit")};
    Query->SetAmountFields(computed);
    // The rate is captured by value, so the profits keep the rate of the moment the statement was
    // set; a new rate reaches them only through another call. For example, 1,000,000 Rial, 45 days
    // and a rate of 250 (2.5 percent) give 1,000,000 × 45 × 2.5 / 100 / 30 = 37,500 Rial.
    Query->SetComputedFields(computed, [RateHundredths](const Tarkeen::Db::Record &Row) {
        // Missing values count as 0.
        const qint64 price = Row.FieldByName(QStringLiteral("Price")).AsCurrency().Raw();
        const qint64 days = Row.FieldByName(QStringLiteral("DayNum")).AsLargeInt();
        // The products are 128 bits wide, so StoredAmount chooses for each value whether it is
        // kept as a 64-bit count or a WideAmount.
        return QVariantList{ChequeAverage::StoredAmount(ChequeAverage::PriceFactor(price, days)),
                            ChequeAverage::StoredAmount(ChequeAverage::Profit(price, days, RateHundredths))};
    });
}

// The layout has to exist before BuildParameters runs, because that method adds its strip to it.
// The strip therefore lands on top, with the grid, which takes the spare height, and its buttons
// below.
TChequeAverage_List_FRM::TChequeAverage_List_FRM() : TBaseDataList_FRM(QStringLiteral("ChequeAverage_List_FRM"))
{
    HelpKeyword = QStringLiteral("ChequeAverage");
    Title_LBL->setText(ChequeAverageTitle);
    auto *content = new QVBoxLayout(Content_PNL);
    content->setContentsMargins(4, 4, 4, 4);
    BuildParameters();
    BuildGrid();
    BuildGridButtons();
    content->addWidget(ChequeAverage_GRD, 1);
    content->addWidget(GridButtons_PNL);
    BuildFooterButtons();
    resize(860, 560);
}

void TChequeAverage_List_FRM::BuildParameters()
{
    auto *strip = new QHBoxLayout();
    strip->setSpacing(6);
    // The cast relies on the constructor having given Content_PNL a QVBoxLayout.
    static_cast<QVBoxLayout *>(Content_PNL->layout())->addLayout(strip);
    auto label = [this](const QString &Text) {
        auto *l = new TSmartLabel_NRL(Content_PNL);
        l->setText(Text);
        return l;
    };
    Date_EDT = new TSmartDateEdit_NRL(Content_PNL);
    Date_EDT->setObjectName(QStringLiteral("Date_EDT"));
    Date_EDT->SetCalendarButton(true);
    Date_EDT->SetText(GetTodayPersianDate(QStringLiteral("/")));
    Profit_EDT = new TSmartEdit_NRL(Content_PNL);
    Profit_EDT->setObjectName(QStringLiteral("Profit_EDT"));
    Profit_EDT->SetEditType(etNumeric);
    Profit_EDT->SetValueType(vtFloat);
    Profit_EDT->SetPrecision(2);
    Profit_EDT->SetMaxLength(15);
    Calc_BTN = new TSmartButton_NRL(Content_PNL);
    Calc_BTN->setObjectName(QStringLiteral("Calc_BTN"));
    Calc_BTN->SetButtonType(btCustom);
    Calc_BTN->SetTextCaption(QStringLiteral("محاسبه"));
    Calc_BTN->SetShortCut(Qt::Key_F2);
    Calc_BTN->SetAutoWidth(true);
    Average_LBL = new TSmartLabel_NRL(Content_PNL);
    Average_LBL->setObjectName(QStringLiteral("Average_LBL"));
    Average_LBL->setTextFormat(Qt::PlainText);
    Average_LBL->hide();
    strip->addWidget(label(QStringLiteral("تاریخ مبدا :")));
    strip->addWidget(Date_EDT);
    strip->addSpacing(12);
    strip->addWidget(label(QStringLiteral("درصد سود :")));
    strip->addWidget(Profit_EDT);
    strip->addWidget(Calc_BTN);
    strip->addSpacing(12);
    strip->addWidget(Average_LBL, 1);

    // Connected only after all the widgets exist: MarkOutOfDate hides Average_LBL, and setting
    // today's date above would otherwise have called it before the label was created.
    connect(Date_EDT, &QLineEdit::textChanged, this, [this] { MarkOutOfDate(); });
    Profit_EDT->OnChange = [this] { MarkOutOfDate(); };
    connect(Calc_BTN, &QAbstractButton::clicked, this, [this] { Guarded(objectName(), [this] { Calc_BTNClick(); }); });
    AddShortcut(Qt::Key_F2, Calc_BTN);
}

void TChequeAverage_List_FRM::BuildGrid()
{
    ChequeAverage_GRD = new TSmartDBGrid_NRL(Content_PNL);
    ChequeAverage_GRD->setObjectName(QStringLiteral("ChequeAverage_GRD"));
    ChequeAverage_GRD->setSelectionBehavior(QAbstractItemView::SelectRows);
    ChequeAverage_GRD->setSelectionMode(QAbstractItemView::SingleSelection);
    ChequeAverage_GRD->SetDataSet(TarkeenDataModule().ChequeAverage_QRY);
    // PriceFactor and Profit are not columns of the table; they come from the computed fields that
    // SetChequeAverageStatement registers under the same names.
    ShowGridFields(ChequeAverage_GRD, {{QStringLiteral("ChequeDate"), QStringLiteral("تاریخ سررسید")},
                                       {QStringLiteral("Comment"), QStringLiteral("توضیحات")},
                                       {QStringLiteral("Price"), QStringLiteral("مبلغ")},
                                       {QStringLiteral("DayNum"), QStringLiteral("تعداد روز")},
                                       {QStringLiteral("PriceFactor"), QStringLiteral("ضریب مبلغ")},
                                       {QStringLiteral("Profit"), QStringLiteral("سود")}});
    for (const char *field : {"Price", "PriceFactor", "Profit"})
        ChequeAverage_GRD->SetDisplayFormat(QLatin1String(field), kWholeAmount);
    for (const char *field : {"Price", "DayNum", "PriceFactor", "Profit"})
        ChequeAverage_GRD->SetFooter(QLatin1String(field), fvtSum);
    TGridPrintOption print = ChequeAverage_GRD->PrintOptions();
    print.ReportTitle = ChequeAverageTitle;
    ChequeAverage_GRD->SetPrintOptions(print);
    UseGridMenu(*this, ChequeAverage_GRD);
}

void TChequeAverage_List_FRM::BuildGridButtons()
{
    GridButtons_PNL = new TSmartPanel_NRL(Content_PNL);
    GridButtons_PNL->setObjectName(QStringLiteral("GridButtons_PNL"));
    GridButtons_PNL->setFixedHeight(41);
    auto *row = new QHBoxLayout(GridButtons_PNL);
    row->setContentsMargins(3, 0, 3, 0);
    row->setSpacing(3);
    row->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Each button's keys are registered twice: SetShortCut on the button itself and AddShortcut
    // for the window action that clicks it.
    auto button = [this, row](TButtonType Type, const char *Name, const QString &Caption, const QKeySequence &Keys) {
        auto *b = new TSmartButton_NRL(GridButtons_PNL);
        b->setObjectName(QLatin1String(Name));
        b->SetButtonType(Type);
        b->SetTextCaption(Caption);
        b->SetShortCut(Keys);
        b->SetAutoWidth(true);
        row->addWidget(b);
        AddShortcut(Keys, b);
        return b;
    };
    New_BTN = button(btNew, "New_BTN", QStringLiteral("ثبت چک"), Qt::Key_F4);
    DeleteRecord_BTN = button(btDelete, "DeleteRecord_BTN", QStringLiteral("حذف سطر"), Qt::Key_F6);
    DeleteAll_BTN = button(btDelete, "DeleteAll_BTN", QStringLiteral("حذف کلیه سطرها"), QKeySequence(Qt::CTRL | Qt::Key_F6));
    ConnectClicks<TChequeAverage_List_FRM>(this, {{New_BTN, &TChequeAverage_List_FRM::New_BTNClick},
                                                  {DeleteRecord_BTN, &TChequeAverage_List_FRM::DeleteRecord_BTNClick},
                                                  {DeleteAll_BTN, &TChequeAverage_List_FRM::DeleteAll_BTNClick}});
}

void TChequeAverage_List_FRM::BuildFooterButtons()
{
    Perview_BTN = AddFooterButton(this, btPrint, QStringLiteral("Perview_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    ConnectClicks<TChequeAverage_List_FRM>(this, {{Perview_BTN, &TChequeAverage_List_FRM::Perview_BTNClick}});
    // Ctrl+F8 (F8 with Ctrl held) opens the designer, as a click with Ctrl held does.
    PrintTemplate = AddPrintTemplateMenu(
        this, Perview_BTN, [] { return ChequeAverageReportName; },
        [this] {
            // The menu entry does not go through the button's click, so the enabled state is
            // checked here. PrintReport then makes the same checks for designing as for
            // previewing.
            if (Perview_BTN->isEnabled())
                PrintReport(ormDesign);
        });
}

void TChequeAverage_List_FRM::AddShortcut(const QKeySequence &Keys, TSmartButton_NRL *Button)
{
    // The footer's shortcuts go through the base form; these buttons sit elsewhere.
    auto *action = new QAction(this);
    action->setShortcut(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    // Clicking the button, instead of calling its handler, keeps one path for mouse and keyboard.
    // The button is the connection's context object, so the connection ends when the button is
    // destroyed.
    connect(action, &QAction::triggered, Button, [Button] {
        if (Button->isEnabled() && Button->isVisible())
            Button->click();
    });
}

// Empty when the text is no number or has more than two decimals. "2.5" gives 250.
// SetListStatement takes an empty rate as 0, while CheckInputs refuses both an empty rate and 0.
std::optional<qint64> TChequeAverage_List_FRM::Rate() const
{
    return ChequeAverage::RateHundredths(Profit_EDT->text());
}

// Changes only the state and the label: the stored day counts and the profits in the grid stay as
// they were until the next calculation.
void TChequeAverage_List_FRM::MarkOutOfDate()
{
    FChangeList = true;
    Average_LBL->hide();
}

// Ends by marking the result out of date, so a caller that has a fresh result must clear
// FChangeList after this call, as Calc_BTNClick does.
void TChequeAverage_List_FRM::SetListStatement()
{
    SetChequeAverageStatement(TarkeenDataModule().ChequeAverage_QRY, Rate().value_or(0));
    MarkOutOfDate();
}

// Only sets the statement; the query is opened by RefreshData.
void TChequeAverage_List_FRM::OpenData()
{
    SetListStatement();
}

// Handles both states of the query, refreshing an open one and opening a closed one. The buttons
// are updated last, so that they follow the rows just read; the click handlers rely on that
// enabled state.
void TChequeAverage_List_FRM::RefreshData()
{
    Tarkeen::Db::Query *q = TarkeenDataModule().ChequeAverage_QRY;
    if (q->Active())
        RefreshQuery(q);
    else
        q->Open();
    SetEnableButton(Footer_PNL, q);
    SetEnableButton(GridButtons_PNL, q);
}

bool TChequeAverage_List_FRM::CheckInputs()
{
    if (!Date_EDT->IsValid())
        return false;
    Tarkeen::Db::Query *q = TarkeenDataModule().ChequeAverage_QRY;
    // A query that is not open counts as an empty list.
    if (!q->Active() || q->IsEmpty()) {
        MsgControlBalloon(kValidationTitle, QStringLiteral("ليست چک هاي انتخابي خالي مي باشد"), ChequeAverage_GRD, true);
        return false;
    }
    const std::optional<qint64> rate = Rate();
    if (!rate || *rate == 0) {
        MsgSpecifyValue(QStringLiteral("ميزان سود"), Profit_EDT);
        return false;
    }
    return true;
}

// Runs in a fixed order: check, read and convert all rows, write the day counts, reset the
// statement, then work out the average. The conversion comes first so that one bad date leaves all
// the stored counts untouched.
void TChequeAverage_List_FRM::Calc_BTNClick()
{
    if (!CheckInputs())
        return;
    const QString reference = Date_EDT->Text();

    // Every row of the table, whatever the grid shows. A date that cannot be converted
    // stops the calculation before anything is written.
    Tarkeen::Db::Query *rows = TarkeenDataModule().Tmp2_QRY;
    rows->SetSQL(QStringLiteral("SELECT ID, ChequeDate, Price FROM ChequeAverage ORDER BY ID"));
    rows->Open();
    // Row IDs with their day counts, held back until every date has been converted; amounts
    // collects the same rows for the average.
    QList<std::pair<qint64, int>> dayNumbers;
    QList<ChequeAverage::Row> amounts;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString date = rows->FieldByName(QStringLiteral("ChequeDate")).AsString();
        const Tarkeen::Db::Currency price = rows->FieldByName(QStringLiteral("Price")).AsCurrency();
        int days = 0;
        // A day the calendar lacks raises a conversion error; a text that is no
        // "yyyy/mm/dd" at all ("", "abc") raises a format error: both name the row.
        bool converted = true;
        try {
            days = PersianDaysBetween(date, reference);
        } catch (const EConvertError &) {
            converted = false;
        } catch (const std::invalid_argument &) {
            converted = false;
        }
        if (!converted) {
            rows->Close();
            ShowMessageOK(QStringLiteral("محاسبه راس گیری"),
                          QStringLiteral("تاریخ سررسید چک به مبلغ %1 قابل تبدیل نیست: \"%2\"").arg(price.ToDisplayString(), date),
                          mkError);
            return;
        }
        dayNumbers.append({rows->FieldByName(QStringLiteral("ID")).AsLargeInt(), days});
        amounts.append({price.Raw(), days});
    }
    rows->Close();
    {
        // One transaction covers all the updates, so the table does not end up with counts from
        // two different reference dates.
        Tarkeen::Db::Transaction write(ProgramConnection());
        for (const auto &[id, days] : std::as_const(dayNumbers))
            ExecSQL(QStringLiteral("UPDATE ChequeAverage SET DayNum = ? WHERE ID = ?"), {days, id});
        write.Commit();
    }

    // Needed even if only the rate changed, since the computed profit holds the rate given when
    // the statement was set. It also raises FChangeList, so it must come before the line that
    // clears it.
    SetListStatement();
    // Works on the rows read above, not on the grid. Amounts of 100 due in 10 days and 300 due in
    // 30 days give (1,000 + 9,000) / 400 = 25 days.
    const ChequeAverage::Wide average = ChequeAverage::AverageDays(amounts);
    QString averageDate;
    try {
        // Checked before the cast to int below, which would otherwise cut off a larger value; the
        // throw leads to the same message as a date that cannot be converted.
        if (average < std::numeric_limits<int>::min() || average > std::numeric_limits<int>::max())
            throw EConvertError("the average lies outside the calendar");
        averageDate = AddPersianDays(reference, int(average));
    } catch (const EConvertError &) {
        // The day counts are already committed here, so the grid is refreshed to show them.
        // FChangeList is still set and the label hidden, so printing stays refused.
        RefreshData();
        ShowMessageOK(QStringLiteral("محاسبه راس گیری"),
                      QStringLiteral("تاریخ میانگین سررسید از محدوده تقویم بیرون است."), mkError);
        return;
    }
    Average_LBL->setText(ChequeAverage::AverageLabel(qint64(average), averageDate));
    // The only place the flag is cleared; an early return above leaves it set.
    FChangeList = false;
    Average_LBL->show();
    RefreshData();
}

void TChequeAverage_List_FRM::New_BTNClick()
{
    ExecuteForm(
        ChequeAverage_Get_FRM, [](TChequeAverage_Get_FRM &dialog) { dialog.init(QString()); },
        [this](TChequeAverage_Get_FRM &dialog, int) {
            // A dialog closed without a change leaves the last average valid and printable.
            if (!dialog.IsChanged())
                return;
            MarkOutOfDate();
            RefreshData();
        });
}

void TChequeAverage_List_FRM::DeleteRecord_BTNClick()
{
    // The enabled state is tested before the question, so nothing is asked when the button is off.
    if (!DeleteRecord_BTN->isEnabled() || !AskDeleteRecord())
        return;
    Tarkeen::Db::Query *q = TarkeenDataModule().ChequeAverage_QRY;
    // The row deleted is the query's current record, and its ID must be read before RefreshData
    // reloads the list.
    ExecSQL(QStringLiteral("DELETE FROM ChequeAverage WHERE ID = ?"), {CodeParameter(q->FieldByName(QStringLiteral("ID")).Value())});
    MarkOutOfDate();
    RefreshData();
}

void TChequeAverage_List_FRM::DeleteAll_BTNClick()
{
    if (!DeleteAll_BTN->isEnabled() ||
        !AskYesNo(QStringLiteral("حذف همه چکها"), QStringLiteral("آيا مايل به حذف تمامي چک ها از ليست مي باشيد؟")))
        return;
    ExecSQL(QStringLiteral("DELETE FROM ChequeAverage"));
    MarkOutOfDate();
    RefreshData();
}

// The lines go to the report in this order: title, reference date, rate, average. PrintReport asks
// for them only after its checks, when the label belongs to the current figures.
QStringList TChequeAverage_List_FRM::GetPrintListDescription()
{
    return {QStringLiteral("راس گيري چک"), Date_EDT->Text(), Profit_EDT->text(), Average_LBL->text()};
}

void TChequeAverage_List_FRM::PrintReport(TOpenReportMode Mode)
{
    if (!CheckInputs())
        return;
    // Comes after CheckInputs, so a missing date, list or rate is reported first; the balloon
    // points at the calculate button because a new calculation is what clears the flag.
    if (FChangeList) {
        MsgControlBalloon(kValidationTitle, QStringLiteral("اطلاعات تغيير کرده، محاسبه راس گيري را مجدد انجام دهيد"), Calc_BTN,
                          true);
        return;
    }
    // With no handler installed there is nothing to open the report with, and the call ends
    // without a message.
    if (!OpenReportHandler)
        return;
    TDockReportRequest request;
    request.Button = Perview_BTN;
    request.DataSource = TarkeenDataModule().ChequeAverage_QRY;
    request.FileName = ChequeAverageReportName;
    request.SoftwarePart = 0;
    request.Mode = Mode;
    request.Description = GetPrintListDescription();
    // Passes on the grid's sort, which may differ from the statement's order by due date.
    request.Sort = GetGridSort(ChequeAverage_GRD);
    OpenReportHandler(request);
}

void TChequeAverage_List_FRM::Perview_BTNClick()
{
    if (Perview_BTN->isEnabled())
        PrintReport(PreviewOrDesignMode());
}

void TChequeAverage_List_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();  // the grid menu lists the operation buttons, not the footer
    SetPopMenu(GridButtons_PNL);
    Date_EDT->setFocus();
}

void TChequeAverage_List_FRM::FormClose()
{
    // Without the data module there is no query to close, and the rows are left alone.
    if (!Tarkeen_DM)
        return;
    Guarded(objectName(), [] {
        // Counted in the table itself, so the question comes only when there are rows to delete;
        // answering no keeps them.
        const QVariant count = ProgramConnection().Scalar(QStringLiteral("SELECT COUNT(*) FROM ChequeAverage"));
        if (count.toLongLong() > 0 &&
            AskYesNo(QStringLiteral("سوال"), QStringLiteral("مایل به حذف اطلاعات چک های ثبت شده هستید؟")))
            ExecSQL(QStringLiteral("DELETE FROM ChequeAverage"));
    });
    Tarkeen_DM->ChequeAverage_QRY->Close();
}
