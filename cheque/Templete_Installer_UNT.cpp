/*
 * Shows a catalogue of cheque templates grouped by kind, downloads the checked packages and
 * installs them, in two steps on one form. The rows come from the server or from a saved file into
 * Templete_DS; ShowTemplateList filters them into the grid and keeps the shown records in m_shown,
 * and StartDownload copies the checked ones to m_downloading, which the downloader's events index.
 * Rebuilding the grid also clears the log and brings back the buttons of step 1, so messages and
 * step 2 buttons must be set after it. The flags m_filling, m_fetching and m_checking hold off
 * signals and commands while a rebuild, a fetch or a connection check is under way.
 */
#include "cheque/Templete_Installer_UNT.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Utility/Downloader_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/Library_UNT.h"
#include "Utility/LogMemo.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "Utility/WebService_Thread_UNT.h"
#include "platform/jobs/Job.h"
#include "Utility/FormKit.h"
#include "cheque/TemplateCatalogue_Texts.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

TTemplete_Installer_FRM *Templete_Installer_FRM = nullptr;

namespace {

// A package is a template database or a report template with a scanned
// picture; far more than this is not a package.
constexpr qint64 kMaxPackageBytes = qint64(32) * 1024 * 1024;
// Side of a step mark in pixels. SetShapeColor uses half of it, 8, as the corner radius, which
// turns the square into a circle.
constexpr int kStepMarkSize = 16;
// Distance from the middle of the step bar to the centre of either mark, so the guide line between
// them is 400 pixels long.
constexpr int kStepOffset = 200;
// Item data role that holds a row's index in m_shown. It is stored on colNode and read by
// ShownRow.
constexpr int kRowIndexRole = Qt::UserRole + 1;

const QColor kCurrentStepColor(66, 168, 73);
// Both readable on the form's dark content colour; the current step the brighter.
const QColor kCurrentLabelColor(255, 255, 255);
const QColor kOtherStepColor(255, 255, 255);
const QColor kOtherLabelColor(176, 176, 176);
const QColor kNodeColor(128, 128, 128);
const QColor kMissingColor(Qt::red);
const QColor kPresentColor(0, 128, 0);

const QString kCaption = QStringLiteral("نصب کننده قالب اینترنتی");
const QString kNoInternet = QStringLiteral("عدم دسترسي به اينترنت");
const QString kNoInternetText = QStringLiteral("کاربر گرامي به منظور دريافت اطلاعات بايد به اينترنت متصل باشيد.");

void SetShapeColor(QLabel *Shape, const QColor &Color)
{
    Shape->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid rgb(128, 128, 128); border-radius: %2px;")
                             .arg(Color.name())
                             .arg(kStepMarkSize / 2));
}

void SetLabelColor(QLabel *Label, const QColor &Color)
{
    // Changes the palette's text colour alone, so the bold font set on the label stays as it is.
    QPalette p = Label->palette();
    p.setColor(QPalette::WindowText, Color);
    Label->setPalette(p);
}

TSmartButton_NRL *StripButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TSmartButton_NRL(Parent);
    b->setObjectName(QLatin1String(Name));
    b->SetButtonType(btCustom);
    b->SetTextCaption(Caption);
    b->SetAutoWidth(true);
    // In a dialog, an auto-default button can be pressed by Enter typed in another field, such as
    // the search text; turning this off prevents that.
    b->setAutoDefault(false);
    b->setFixedHeight(30);
    return b;
}

}  // namespace

QString OfflineCatalogueFileName()
{
    // The name is joined without a separator, so the data path has to end with one for the file to
    // lie inside that folder.
    return GetDataPath() + QStringLiteral("Offline.dat");
}

TTemplete_Installer_FRM::TTemplete_Installer_FRM() : TWorkForm_FRM(QStringLiteral("Templete_Installer_FRM"))
{
    HelpKeyword = QStringLiteral("TempleteInstaller");
    Title_LBL->setText(kCaption);
    setMinimumSize(800, 550);
    // The Build methods below add their parts through Content_PNL's layout, so it comes first, and
    // their order is the order on screen from top to bottom.
    auto *column = new QVBoxLayout(Content_PNL);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(4);
    BuildStepBar(Content_PNL);
    BuildSearch(Content_PNL);
    BuildGrid(Content_PNL);
    BuildStepStrip(Content_PNL);
    BuildLog(Content_PNL);
    BuildFooter();
    BuildPopup();

    // UpdateGates reads Downloader->IsWorking without a null check, so nothing that runs before
    // this line may call it. The form is the parent and deletes the downloader.
    Downloader = new TDownloader(this);
    Downloader->setObjectName(QStringLiteral("Downloader"));
    Downloader->MaxFileSize = kMaxPackageBytes;
    ConnectDownloader();
    // The clock and the connection test are replaceable functions, so both can be exchanged
    // without touching the code that uses them.
    Now = [] { return QDateTime::currentDateTime(); };
    InternetConnected = [] { return IsInternetConnected(); };
    // The downloader's account request goes to the same service as the catalogue.
    Downloader->PrepareWorker = [this](TWebService_Checker &Worker) {
        // Looked up when a request is prepared, not now, so a PrepareWorker assigned after
        // construction still takes effect.
        if (PrepareWorker)
            PrepareWorker(Worker);
    };
    resize(900, 620);
}

TTemplete_Installer_FRM::~TTemplete_Installer_FRM()
{
    // The downloader's events must not reach the widgets being torn down.
    TDownloader &d = *Downloader;
    d.OnBeforPreparation = d.OnAfterPreparation = d.OnStop = d.OnFinish = nullptr;
    d.OnStart = nullptr;
    d.OnProgress = nullptr;
    d.OnDownloadDone = nullptr;
    d.OnDownloadFail = nullptr;
    d.OnError = nullptr;
    // Stopping comes after the callbacks are emptied, so whatever Stop reports finds no handler.
    // The downloader itself is deleted later, as a child of the form.
    if (d.IsWorking)
        d.Stop();
}

// ---- Building

void TTemplete_Installer_FRM::BuildStepBar(QWidget *Parent)
{
    StepBar_PNL = new QWidget(Parent);
    StepBar_PNL->setObjectName(QStringLiteral("StepBar_PNL"));
    StepBar_PNL->setFixedHeight(52);
    LineGuide_SHP = new QFrame(StepBar_PNL);
    LineGuide_SHP->setObjectName(QStringLiteral("LineGuide_SHP"));
    LineGuide_SHP->setStyleSheet(QStringLiteral("background-color: rgb(128, 128, 128);"));
    // Creates a circle and its caption and hands both back through the pointer references. They
    // get no layout; PlaceStepMarks positions them by hand.
    const auto mark = [this](const char *ShapeName, const char *LabelName, const QString &Caption, QLabel *&Shape,
                             QLabel *&Label) {
        Shape = new QLabel(StepBar_PNL);
        Shape->setObjectName(QLatin1String(ShapeName));
        Shape->setFixedSize(kStepMarkSize, kStepMarkSize);
        Label = new QLabel(Caption, StepBar_PNL);
        Label->setObjectName(QLatin1String(LabelName));
        Label->setTextFormat(Qt::PlainText);
        Label->setCursor(Qt::PointingHandCursor);
        QFont f = Label->font();
        f.setBold(true);
        Label->setFont(f);
        Label->adjustSize();
        // The captions act as step buttons, and their clicks arrive in eventFilter.
        Label->installEventFilter(this);
    };
    mark("Step1_SHP", "Step1_LBL", QStringLiteral("1) دانلود قالب ها"), Step1_SHP, Step1_LBL);
    mark("Step2_SHP", "Step2_LBL", QStringLiteral("2) نصب قالب ها"), Step2_SHP, Step2_LBL);
    // The bar is watched for its resize events, which place the marks. It has no usable width
    // until it is laid out.
    StepBar_PNL->installEventFilter(this);
    Parent->layout()->addWidget(StepBar_PNL);
    SetStep(1);
}

// Centres the two marks about the middle of the bar. With a width of 800 the middle is 400, the
// line runs from 200 to 600, step 1 is centred at 600 and step 2 at 200. The marks take y 10 to 25
// and the captions start at 30.
void TTemplete_Installer_FRM::PlaceStepMarks()
{
    const int middle = StepBar_PNL->width() / 2;
    const int y = 10;
    LineGuide_SHP->setGeometry(middle - kStepOffset, y + kStepMarkSize / 2 - 1, 2 * kStepOffset, 2);
    // Right to left: step 1 stands at the right.
    const std::pair<QLabel *, QLabel *> marks[] = {{Step1_SHP, Step1_LBL}, {Step2_SHP, Step2_LBL}};
    int centre = middle + kStepOffset;
    for (const auto &[shape, label] : marks) {
        shape->move(centre - kStepMarkSize / 2, y);
        label->adjustSize();
        label->move(centre - label->width() / 2, y + kStepMarkSize + 4);
        // Both marks must cover the ends of the guide line, which passes behind them.
        shape->raise();
        // Sets the centre for the second mark; a third entry in the list would land on the same
        // spot.
        centre = middle - kStepOffset;
    }
}

void TTemplete_Installer_FRM::BuildSearch(QWidget *Parent)
{
    Search_EXP = new TSmartExpander_NRL(Parent);
    Search_EXP->setObjectName(QStringLiteral("Search_EXP"));
    Search_EXP->SetExpandedText(QStringLiteral("جستجو"));
    Search_EXP->SetCollapsedText(QStringLiteral("جستجو"));
    auto *row = new QHBoxLayout(Search_EXP);
    auto *caption = new QLabel(QStringLiteral(" F10 جستجو بر اساس :"), Search_EXP);
    caption->setTextFormat(Qt::PlainText);
    General_Search_CMB = new TSmartComboBox_NRL(Search_EXP);
    General_Search_CMB->setObjectName(QStringLiteral("General_Search_CMB"));
    General_Search_CMB->setMinimumWidth(140);
    General_Search_EDT = new TSmartEdit_NRL(Search_EXP);
    General_Search_EDT->setObjectName(QStringLiteral("General_Search_EDT"));
    row->addWidget(caption);
    row->addWidget(General_Search_CMB);
    row->addWidget(General_Search_EDT, 1);
    Search_EXP->setFixedHeight(Search_EXP->HeaderHeight() + 44);
    Parent->layout()->addWidget(Search_EXP);

    connect(General_Search_EDT, &QLineEdit::textChanged, this, [this] { SearchChanged(); });
    connect(General_Search_CMB, &QComboBox::currentIndexChanged, this, [this] {
        // FormShow refills the box under m_filling, and the index changes this causes must not
        // start a search.
        if (m_filling)
            return;
        // A new field starts from an empty text, which shows every row.
        if (General_Search_EDT->text().isEmpty())
            SearchChanged();
        else
            General_Search_EDT->clear();
    });
}

void TTemplete_Installer_FRM::BuildGrid(QWidget *Parent)
{
    Templete_GRD = new QTreeWidget(Parent);
    Templete_GRD->setObjectName(QStringLiteral("Templete_GRD"));
    Templete_GRD->setColumnCount(ColumnCount);
    Templete_GRD->setHeaderLabels({QString(), QStringLiteral("نام قالب"), QStringLiteral("نگارش قالب"),
                                   QStringLiteral("تاريخ بروزرساني"), QStringLiteral("حجم فايل"),
                                   QStringLiteral("وضعيت"), QStringLiteral("ID"), QStringLiteral("URL"),
                                   QStringLiteral("GroupID"), QStringLiteral("GroupName")});
    Templete_GRD->setSelectionBehavior(QAbstractItemView::SelectRows);
    Templete_GRD->setSelectionMode(QAbstractItemView::SingleSelection);
    Templete_GRD->setAllColumnsShowFocus(true);
    Templete_GRD->setUniformRowHeights(true);
    Templete_GRD->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView *header = Templete_GRD->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // Indexed by column number like the header labels above; both hold ten entries and must be
    // changed together with the column constants.
    const int widths[] = {40, 350, 70, 90, 90, 120, 50, 160, 0, 0};
    for (int c = 0; c < ColumnCount; ++c)
        Templete_GRD->setColumnWidth(c, widths[c]);
    // The name column takes the spare width, so its entry of 350 does not last. This is why
    // stretching the last section is turned off above.
    header->setSectionResizeMode(colName, QHeaderView::Stretch);
    for (int c : {colNode, colVersion, colLastUpdate, colCapacity, colStatus})
        Templete_GRD->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    // The group id is hidden; the group name is the node row's text.
    Templete_GRD->setColumnHidden(colGroupID, true);
    Templete_GRD->setColumnHidden(colGroupName, true);
    Parent->layout()->addWidget(Templete_GRD);
    static_cast<QVBoxLayout *>(Parent->layout())->setStretchFactor(Templete_GRD, 1);

    connect(Templete_GRD, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int Column) {
        // Setting a status text also emits itemChanged. Only a change in the name column, where
        // the check box is, can alter the number of checked rows.
        if (!m_filling && Column == colName)
            UpdateGates();
    });
    connect(Templete_GRD, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { pm1->popup(Templete_GRD->viewport()->mapToGlobal(At)); });
}

// Builds the selection menu. A command's place in this list is the number passed to SelectRows,
// whose own action list must keep the same order.
void TTemplete_Installer_FRM::BuildPopup()
{
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    const std::pair<QAction **, QString> commands[] = {
        {&SelectAll_MNU, QStringLiteral("همه موارد")},
        {&SelectNone_MNU, QStringLiteral("هیچکدام")},
        {&SelectCheque_MNU, QStringLiteral("قالب چک ها")},
        {&SelectDepositSlip_MNU, QStringLiteral("قالب فیش خواباندن به حساب")},
        {&SelectCashSlip_MNU, QStringLiteral("قالب فیش واریز نقدی")}};
    int command = 0;
    // The first member is the address of an action member, so the new action is stored in the form
    // as well as connected. The command number is captured by value, since it changes with the
    // next pass.
    for (const auto &[action, caption] : commands) {
        *action = pm1->addAction(caption);
        (*action)->setCheckable(true);
        connect(*action, &QAction::triggered, this,
                [this, command] { Guarded(objectName(), [this, command] { SelectRows(command); }); });
        ++command;
    }
    SelectNone_MNU->setChecked(true);
}

// Puts the progress display and the buttons of both steps in one strip. ResetTemplateGrid shows
// the pair for step 1; Contiune_BTNClick and SearchChanged swap in the pair for step 2.
void TTemplete_Installer_FRM::BuildStepStrip(QWidget *Parent)
{
    Step1_PNL = new TSmartPanel_NRL(Parent);
    Step1_PNL->setObjectName(QStringLiteral("Step1_PNL"));
    auto *row = new QHBoxLayout(Step1_PNL);
    row->setContentsMargins(6, 4, 6, 4);
    DownloadStatus_LBL = new QLabel(Step1_PNL);
    DownloadStatus_LBL->setObjectName(QStringLiteral("DownloadStatus_LBL"));
    DownloadStatus_LBL->setTextFormat(Qt::PlainText);
    ItemDownload_PB = new QProgressBar(Step1_PNL);
    ItemDownload_PB->setObjectName(QStringLiteral("ItemDownload_PB"));
    ItemDownload_PB->setRange(0, 100);
    ItemDownload_PB->setTextVisible(false);
    ItemDownload_PB->setFixedHeight(16);
    ItemDownload_PB->hide();
    Download_BTN = StripButton(Step1_PNL, "Download_BTN", QStringLiteral("دانلود قالب های انتخابی"));
    Contiune_BTN = StripButton(Step1_PNL, "Contiune_BTN", QStringLiteral("ادامه و نصب"));
    Install_BTN = StripButton(Step1_PNL, "Install_BTN", QStringLiteral("نصب قالب های انتخابی"));
    Back_BTN = StripButton(Step1_PNL, "Back_BTN", QStringLiteral("بازگشت"));
    row->addWidget(DownloadStatus_LBL);
    row->addWidget(ItemDownload_PB, 1);
    row->addStretch(0);
    for (TSmartButton_NRL *b : {Back_BTN, Install_BTN, Download_BTN, Contiune_BTN})
        row->addWidget(b);
    Step1_PNL->setFixedHeight(44);
    Parent->layout()->addWidget(Step1_PNL);

    const std::pair<TSmartButton_NRL *, void (TTemplete_Installer_FRM::*)()> handlers[] = {
        {Download_BTN, &TTemplete_Installer_FRM::Download_BTNClick},
        {Contiune_BTN, &TTemplete_Installer_FRM::Contiune_BTNClick},
        {Install_BTN, &TTemplete_Installer_FRM::Install_BTNClick},
        {Back_BTN, &TTemplete_Installer_FRM::Back_BTNClick}};
    for (const auto &[button, handler] : handlers)
        connect(button, &QPushButton::clicked, this,
                [this, handler = handler] { Guarded(objectName(), [this, handler] { (this->*handler)(); }); });
}

void TTemplete_Installer_FRM::BuildLog(QWidget *Parent)
{
    ViewReport_DPNL = new TSmartExpander_NRL(Parent);
    ViewReport_DPNL->setObjectName(QStringLiteral("ViewReport_DPNL"));
    ViewReport_DPNL->SetExpandedText(QStringLiteral("گزارش وضعیت "));
    ViewReport_DPNL->SetCollapsedText(QStringLiteral("گزارش وضعیت "));
    Logs_MEM = AddLogMemo(ViewReport_DPNL, QStringLiteral("Logs_MEM"));
    ViewReport_DPNL->setFixedHeight(ViewReport_DPNL->HeaderHeight() + 130);
    Parent->layout()->addWidget(ViewReport_DPNL);
}

void TTemplete_Installer_FRM::BuildFooter()
{
    Update_BTN = AddFooterButton(this, btCustom, QStringLiteral("Update_BTN"));
    Update_BTN->SetTextCaption(QStringLiteral("بروزرسانی لیست از اینترنت"));
    Update_BTN->SetAutoWidth(true);
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    connect(Update_BTN, &QPushButton::clicked, this,
            [this] { Guarded(objectName(), [this] { Update_BTNClick(); }); });
}

// Connects the downloader's events to the log, the progress bar and the grid. Row is an index into
// m_downloading, not a grid row, so names and URLs still resolve after a search has rebuilt the
// grid.
void TTemplete_Installer_FRM::ConnectDownloader()
{
    TDownloader &d = *Downloader;
    d.OnBeforPreparation = [this](QObject *) { AddLog(QStringLiteral("در حال آماده سازي اتصال به سرور ...")); };
    d.OnAfterPreparation = [this](QObject *) { AddLog(QStringLiteral("شروع دريافت فايل (ها) ...")); };
    d.OnStart = [this](QObject *, int Row) {
        AddLog(QStringLiteral("در حال دريافت فايل [%1] .").arg(DownloadName(Row)));
    };
    d.OnProgress = [this](QObject *, qint64 Received, qint64, double Percent, double) {
        // A percentage of zero or less gives nothing to draw, so the bar turns to a busy display,
        // which Qt shows for the range 0 to 0. The handlers below restore 0 to 100.
        if (Percent > 0) {
            DownloadStatus_LBL->setText(QStringLiteral(" %1 دریافت شده ").arg(FormatFileSize(Received))
                                        + QStringLiteral(" ( %1% ) ").arg(int(Percent)));
            ItemDownload_PB->setRange(0, 100);
            ItemDownload_PB->setValue(int(Percent));
        } else {
            ItemDownload_PB->setRange(0, 0);  // marquee
        }
    };
    d.OnDownloadDone = [this](QObject *, int Row) {
        // The grid row is found by URL. If a search has hidden it, RowOfUrl gives null and
        // SetRowStatus does nothing; the next rebuild reads the status from disk.
        SetRowStatus(RowOfUrl(m_downloading.value(Row).URL), true);
        ItemDownload_PB->setRange(0, 100);
        ItemDownload_PB->setValue(0);
        AddLog(QStringLiteral("دانلود [%1] با موفقيت به اتمام رسيد.").arg(DownloadName(Row)));
    };
    d.OnDownloadFail = [this](QObject *, int Row, const QString &Reason) {
        // A failed download keeps a copy fetched before, which stays usable.
        const QString local = GetLocalFileName(m_downloading.value(Row).URL);
        SetRowStatus(RowOfUrl(m_downloading.value(Row).URL), !local.isEmpty() && QFileInfo(local).isFile());
        ItemDownload_PB->setRange(0, 100);
        ItemDownload_PB->setValue(0);
        AddLog(QStringLiteral("دانلود [%1] با مشکل مواجه شد. [دلیل : %2]").arg(DownloadName(Row), Reason));
    };
    // Ends the busy display if the stop came before any percentage was known.
    d.OnStop = [this](QObject *) { ItemDownload_PB->setRange(0, 100); };
    d.OnFinish = [this](QObject *) {
        AddLog(QStringLiteral("دانلود قالب (ها) با اتمام رسيد."));
        DownloadEnded();
    };
    d.OnError = [this](QObject *, const QString &Error) {
        AddLog(QStringLiteral("بروز خطا ، جزئیات  بیشتر : %1").arg(Error));
        AddLog(QStringLiteral("عملیات ناموفق به اتمام رسید."));
        // An error ends the run like OnFinish does, so both hide the progress display and set the
        // buttons again.
        DownloadEnded();
    };
}

// ---- Showing

void TTemplete_Installer_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    SetShorCut(Footer_PNL);
    SetStep(1);
    ViewReport_DPNL->SetExpanded(false);
    // clear() and addItems() change the current index; without the flag the list would be rebuilt
    // in the middle of the refill.
    m_filling = true;
    General_Search_CMB->clear();
    General_Search_CMB->addItems({QStringLiteral("نام قالب"), QStringLiteral("تاريخ بروزرساني")});
    General_Search_CMB->SetItemIndex(0);
    m_filling = false;
    ResetTemplateGrid();
    Templete_GRD->setFocus();
    // Emptied so that a fetch which fails or is cancelled cannot leave rows of an earlier showing;
    // ShowCatalogue then loads the saved file instead.
    Templete_DS.clear();
    // Shown first, so the wait for the server has a form behind it.
    QTimer::singleShot(0, this, [this] { Guarded(objectName(), [this] { ShowCatalogue(); }); });
}

// Fills the list when the form opens. A catalogue that is still fresh is read from the file
// without asking the server; a stale one is fetched, and every result except frFetched falls back
// to the file.
void TTemplete_Installer_FRM::ShowCatalogue()
{
    const auto show = [this](bool Fetched) {
        if (Fetched) {
            // The result is kept and logged after ShowTemplateList, because that call clears the
            // log and would wipe the message. The notes are flushed afterwards for the same
            // reason.
            const bool saved = SaveOfflineCatalogue();
            ShowTemplateList(true);
            if (!saved)
                AddLog(QStringLiteral("فایل [%1] ذخیره نشد.").arg(OfflineCatalogueFileName()));
        } else {
            LoadOfflineCatalogue();
            ShowTemplateList(true);
        }
        FlushNotes();
        if (Search_EXP->Expanded())
            General_Search_EDT->setFocus();
    };
    if (!CatalogueIsStale(SettingOption.LastTemplateUpdate, Now())) {
        show(false);
        return;
    }
    FetchTemplateList([show](TFetchResult Result) { show(Result == frFetched); });
}

// Tries the saved file first, creating it from the built-in resource when it does not exist, and
// then the resource itself. When neither can be read the catalogue is empty. Problems go to
// m_notes, since the log is cleared before the list is shown.
void TTemplete_Installer_FRM::LoadOfflineCatalogue()
{
    const QString file = OfflineCatalogueFileName();
    if (!QFileInfo::exists(file) && !SaveResourceToFile(file, QStringLiteral("OfflineTemplate")))
        m_notes << QStringLiteral("فایل [%1] ایجاد نشد.").arg(file);
    QFile in(file);
    QString reason;
    QStringList skipped;
    QList<TCatalogueRow> rows;
    const bool read = in.open(QIODevice::ReadOnly) && CatalogueFromPacket(in.readAll(), rows, reason, &skipped);
    if (!read) {
        // A file that did not open leaves the parser's reason empty, so the reason comes from the
        // file error instead.
        if (reason.isEmpty())
            reason = in.errorString();
        m_notes << QStringLiteral("فایل [%1] خوانده نشد و فهرست همراه برنامه نمایش داده می شود. [دلیل : %2]")
                       .arg(file, reason);
        QFile carried(QStringLiteral(":/OfflineTemplate"));
        // Rows skipped in the unreadable file do not concern the built-in list, so their reasons
        // are dropped before it is parsed.
        skipped.clear();
        if (!carried.open(QIODevice::ReadOnly) || !CatalogueFromPacket(carried.readAll(), rows, reason, &skipped))
            rows.clear();
    }
    for (const QString &s : std::as_const(skipped))
        m_notes << QStringLiteral("ردیفی از فهرست قالب ها کنار گذاشته شد. [دلیل : %1]").arg(s);
    Templete_DS = rows;
}

// QSaveFile writes to a temporary file and replaces the old one in commit(), so a failed save
// leaves the earlier catalogue whole. A failed write also makes commit() return false, which is
// why the result of write() is not checked.
bool TTemplete_Installer_FRM::SaveOfflineCatalogue()
{
    QSaveFile out(OfflineCatalogueFileName());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(CatalogueToPacket(Templete_DS));
    return out.commit();
}

void TTemplete_Installer_FRM::FlushNotes()
{
    // Takes the notes and empties the member in one step, so a note is logged once even if several
    // paths flush.
    const QStringList notes = std::exchange(m_notes, {});
    for (const QString &n : notes)
        AddLog(n);
}

// Starts one request to the server and hands its outcome to Done. While another request is running
// it returns at once and Done is not called, so a caller must not rely on an answer in that case.
void TTemplete_Installer_FRM::FetchTemplateList(std::function<void(TFetchResult)> Done)
{
    if (m_fetching)
        return;
    auto *worker = new TWebService_Checker(this);
    worker->MethodType = mtGetTemplete;
    // The connection check and the call run behind the wait window; closing it
    // cancels them and leaves the catalogue, its file and the settings as they were.
    worker->WaitMessage = QStringLiteral("در حال دريافت اطلاعات از سرور");
    worker->WaitForm = this;
    // The check keeps its own copy of the function and so does not read the form's member while
    // the request runs.
    const auto connected = InternetConnected;
    worker->CheckConnection = [connected] { return connected ? connected() : IsInternetConnected(); };
    // Called after the settings above, so it can still replace any of them before the start.
    if (PrepareWorker)
        PrepareWorker(*worker);
    m_fetching = true;
    connect(worker, &TWebService_Checker::Terminated, this, [this, worker, Done] {
        // The worker is still emitting this signal, so it cannot be deleted directly; FetchEnded
        // also reads its results below.
        worker->deleteLater();
        // Cleared before Done runs, so that Done, or a message it shows, does not find the form
        // still marked as fetching.
        m_fetching = false;
        const TFetchResult result = FetchEnded(*worker);
        if (Done)
            Guarded(objectName(), [&] { Done(result); });
    });
    // Nothing was started, so no Terminated signal is awaited here: the worker is deleted at once
    // and the caller is told of a cancelled fetch.
    if (!worker->Start()) {
        delete worker;
        m_fetching = false;
        if (Done)
            Done(frCancelled);
    }
}

// Turns the finished worker into a result. Cancelled and offline come first and change nothing;
// then the answer is verified, and only lines that passed are parsed. Templete_DS and the update
// time are replaced at the very end, so a failure keeps the old ones and the catalogue stays due
// for another fetch.
TTemplete_Installer_FRM::TFetchResult TTemplete_Installer_FRM::FetchEnded(const TWebService_Checker &Worker)
{
    if (Worker.Cancelled)
        return frCancelled;
    if (Worker.Offline)
        return frOffline;
    QString error = Worker.Result_ErrorMsg;
    QList<TCatalogueRow> rows;
    if (error.isEmpty()) {
        QStringList lines;
        QString reason;
        // A missing answer is verified as an empty list. On failure the reason is both noted for
        // the log and shown, and no line is parsed.
        if (!VerifyCatalogueLines(Worker.Result_Templete.value_or(QStringList()), lines, reason)) {
            m_notes << QStringLiteral("%1 [دلیل : %2]").arg(CatalogueTexts::UnsignedCatalogue, reason);
            ShowMessageOK(QStringLiteral("خطا"), CatalogueTexts::UnsignedCatalogue, mkWarning, reason);
            return frFailed;
        }
        for (const QString &line : lines) {
            TCatalogueRow row;
            QString reason;
            // Rows are numbered by the count accepted so far, so a skipped line leaves no gap: of
            // three lines with a bad second one, the others get 1 and 2.
            if (ParseServerTemplateLine(line, int(rows.size()) + 1, row, reason))
                rows << row;
            else
                m_notes << QStringLiteral("سطری از پاسخ سرور کنار گذاشته شد. [دلیل : %1]").arg(reason);
        }
        // Single bad lines are tolerated, but an answer without one usable row is an error;
        // otherwise it would replace the catalogue with an empty list.
        if (rows.isEmpty())
            error = QStringLiteral("The answer held no usable template row (%1 lines)").arg(lines.size());
    }
    if (!error.isEmpty()) {
        ShowMessageOK(QStringLiteral("خطا"), QStringLiteral("خطا در برقراری ارتباط با سرویس دهنده رخ داده است."),
                      mkWarning, error);
        return frFailed;
    }
    Templete_DS = rows;
    const QDateTime now = Now();
    SettingOption.LastTemplateUpdate = now;
    SaveSettingStr(8, 3, now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    return frFetched;
}

// Empties the grid and the log and returns the buttons to those of step 1. Callers in step 2 have
// to swap the buttons again afterwards.
void TTemplete_Installer_FRM::ResetTemplateGrid()
{
    Contiune_BTN->setVisible(true);
    Download_BTN->setVisible(true);
    Back_BTN->setVisible(false);
    Install_BTN->setVisible(false);
    m_filling = true;
    Templete_GRD->clear();
    m_filling = false;
    Logs_MEM->clear();
    UpdateGates();
}

// Rebuilds the grid from Templete_DS through the current search. With AllRows false, rows without
// a downloaded file are left out, which is the list for step 2. Check marks do not survive the
// rebuild: new rows start unchecked.
void TTemplete_Installer_FRM::ShowTemplateList(bool AllRows)
{
    ResetTemplateGrid();
    const QList<TCatalogueRow> rows =
        FilterCatalogue(Templete_DS, General_Search_CMB->currentIndex() == 1 ? 1 : 0, General_Search_EDT->text());
    m_shown.clear();
    // One node row per group, in the order of the groups' ids.
    QList<QTreeWidgetItem *> nodes;
    QList<int> nodeGroups;
    m_filling = true;
    for (int i = 0; i < rows.size(); ++i) {
        const TCatalogueRow &r = rows.at(i);
        const QString local = GetLocalFileName(r.URL);
        const bool present = !local.isEmpty() && QFileInfo(local).isFile();
        // Decided before the group is looked up, so a group whose rows are all left out gets no
        // node.
        if (!AllRows && !present)
            continue;
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItem *n : std::as_const(nodes))
            if (n->text(colGroupName) == r.GroupName)
                node = n;
        if (!node) {
            node = new QTreeWidgetItem;
            node->setText(colNode, r.GroupName);
            node->setText(colGroupName, r.GroupName);
            node->setFlags(Qt::ItemIsEnabled);
            for (int c = 0; c < ColumnCount; ++c) {
                node->setBackground(c, kNodeColor);
                node->setForeground(c, Qt::white);
            }
            int at = 0;
            // Finds the place that keeps the groups in ascending order: with groups 1 and 3
            // present, group 2 stops at index 1 and goes between them. An equal id goes behind
            // those already there.
            while (at < nodeGroups.size() && nodeGroups.at(at) <= r.GroupID)
                ++at;
            nodes.insert(at, node);
            nodeGroups.insert(at, r.GroupID);
        }
        auto *item = new QTreeWidgetItem(node);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(colName, Qt::Unchecked);
        item->setText(colName, r.Name.trimmed());
        item->setText(colVersion, r.Version.trimmed());
        item->setText(colLastUpdate, r.LastUpdate.trimmed());
        item->setText(colCapacity, CatalogueSizeText(r));
        item->setText(colID, QString::number(r.ID));
        item->setText(colURL, r.URL);
        item->setText(colGroupID, QString::number(r.GroupID));
        item->setText(colGroupName, r.GroupName);
        // The index is taken before the row is appended, so it points at the record added on the
        // next line. The two must stay together.
        item->setData(colNode, kRowIndexRole, int(m_shown.size()));
        m_shown << r;
        for (int c : {colVersion, colLastUpdate, colCapacity, colStatus})
            item->setTextAlignment(c, Qt::AlignCenter);
        SetRowStatus(item, present);
    }
    Templete_GRD->addTopLevelItems(nodes);
    // Spanning and expanding are states of the tree, so they are set after the nodes have been
    // added to it.
    for (QTreeWidgetItem *node : std::as_const(nodes))
        node->setFirstColumnSpanned(true);
    Templete_GRD->expandAll();
    m_filling = false;
    UpdateGates();
}

void TTemplete_Installer_FRM::SetRowStatus(QTreeWidgetItem *Item, bool Present)
{
    if (!Item)
        return;
    Item->setText(colStatus, Present ? CatalogueTexts::FilePresent : CatalogueTexts::FileMissing);
    Item->setForeground(colStatus, Present ? kPresentColor : kMissingColor);
}

// Collects the children of the group nodes. The nodes themselves are not packages and have no
// check box, so counting, selecting and downloading go through this list.
QList<QTreeWidgetItem *> TTemplete_Installer_FRM::PackageRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (int g = 0; g < Templete_GRD->topLevelItemCount(); ++g) {
        QTreeWidgetItem *node = Templete_GRD->topLevelItem(g);
        for (int i = 0; i < node->childCount(); ++i)
            rows << node->child(i);
    }
    return rows;
}

int TTemplete_Installer_FRM::FCheckCount() const
{
    int count = 0;
    // The comparison gives 0 or 1, which is added to the count.
    for (QTreeWidgetItem *item : PackageRows())
        count += item->checkState(colName) == Qt::Checked;
    return count;
}

QTreeWidgetItem *TTemplete_Installer_FRM::RowOfUrl(const QString &URL) const
{
    for (QTreeWidgetItem *item : PackageRows())
        if (item->text(colURL) == URL)
            return item;
    return nullptr;
}

// Returns the full record behind a grid row, whose texts are trimmed or formatted for display. The
// item must not be null; an index outside m_shown gives an empty record.
TCatalogueRow TTemplete_Installer_FRM::ShownRow(const QTreeWidgetItem *Item) const
{
    return m_shown.value(Item->data(colNode, kRowIndexRole).toInt());
}

QString TTemplete_Installer_FRM::DownloadName(int Row) const
{
    return m_downloading.value(Row).Name.trimmed();
}

void TTemplete_Installer_FRM::AddLog(const QString &Text)
{
    AppendLogLine(Logs_MEM, Text);
}

// ---- Steps

void TTemplete_Installer_FRM::SetStep(int Step)
{
    m_step = Step;
    SetShapeColor(Step1_SHP, Step == 1 ? kCurrentStepColor : kOtherStepColor);
    SetLabelColor(Step1_LBL, Step == 1 ? kCurrentLabelColor : kOtherLabelColor);
    SetShapeColor(Step2_SHP, Step == 2 ? kCurrentStepColor : kOtherStepColor);
    SetLabelColor(Step2_LBL, Step == 2 ? kCurrentLabelColor : kOtherLabelColor);
}

// Sets the buttons from the number of checked rows and the state of the downloader. Downloading
// needs a checked row and no running transfer, going on needs only the latter, and installing
// needs only a checked row.
void TTemplete_Installer_FRM::UpdateGates()
{
    const bool checked = FCheckCount() > 0;
    Download_BTN->setEnabled(checked && !Downloader->IsWorking);
    Contiune_BTN->setEnabled(!Downloader->IsWorking);
    Install_BTN->setEnabled(checked);
}

void TTemplete_Installer_FRM::DownloadEnded()
{
    ItemDownload_PB->hide();
    ItemDownload_PB->setRange(0, 100);
    DownloadStatus_LBL->clear();
    UpdateGates();
}

// Moves to step 2. The label of step 2 also calls this, and it can be clicked while the button is
// disabled, so a running download is checked here again.
void TTemplete_Installer_FRM::Contiune_BTNClick()
{
    if (Downloader->IsWorking) {
        ShowMessageOK(QStringLiteral("در حال دريافت فايل"), QString(), mkInformation);
        return;
    }
    SetStep(2);
    ViewReport_DPNL->SetExpanded(false);
    ShowTemplateList(false);
    // Must follow ShowTemplateList, which has just shown the buttons of step 1.
    Back_BTN->setVisible(true);
    Install_BTN->setVisible(true);
    Contiune_BTN->setVisible(false);
    Download_BTN->setVisible(false);
}

// No button is switched here, because rebuilding the list already restores those of step 1.
void TTemplete_Installer_FRM::Back_BTNClick()
{
    SetStep(1);
    ViewReport_DPNL->SetExpanded(true);
    ShowTemplateList(true);
}

void TTemplete_Installer_FRM::SearchChanged()
{
    if (m_filling)
        return;
    Guarded(objectName(), [this] {
        // Repeats the list of the current step: in step 2 only downloaded packages, with its
        // buttons set again after the rebuild.
        if (m_step == 2) {
            ShowTemplateList(false);
            Back_BTN->setVisible(true);
            Install_BTN->setVisible(true);
            Contiune_BTN->setVisible(false);
            Download_BTN->setVisible(false);
        } else {
            ShowTemplateList(true);
        }
    });
}

void TTemplete_Installer_FRM::SelectRows(int Command)
{
    QAction *const actions[] = {SelectAll_MNU, SelectNone_MNU, SelectCheque_MNU, SelectDepositSlip_MNU,
                                SelectCashSlip_MNU};
    Templete_GRD->expandAll();
    // The action's mark was toggled by its trigger; it acts only when just set.
    if (Command < 0 || Command >= int(std::size(actions)) || !actions[Command]->isChecked())
        return;
    // Keeps each changed check mark from calling UpdateGates, which counts all rows; one call at
    // the end is enough.
    m_filling = true;
    for (QTreeWidgetItem *item : PackageRows()) {
        bool on = false;
        if (Command == 0)
            on = true;
        else if (Command >= 2)
            on = item->text(colGroupID).toInt() == Command - 1;
        item->setCheckState(colName, on ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    UpdateGates();
}

// First half of a download: checks the connection in a job and leaves the transfer to
// StartDownload. It does nothing without a checked row or while a download, fetch or check is
// running.
void TTemplete_Installer_FRM::Download_BTNClick()
{
    if (FCheckCount() == 0 || Downloader->IsWorking || m_fetching || m_checking)
        return;
    // The connection is checked off this thread; the commands that would
    // conflict wait for its answer.
    m_checking = true;
    Download_BTN->setEnabled(false);
    Contiune_BTN->setEnabled(false);
    Update_BTN->setEnabled(false);
    // Written by the job and read when it ends. Both functions share ownership, so the value lives
    // as long as either needs it.
    auto online = std::make_shared<bool>(false);
    const auto connected = InternetConnected;
    Tarkeen::Jobs::StartJob(
        this, [online, connected](Tarkeen::Jobs::TJobControl &) { *online = connected ? connected() : IsInternetConnected(); },
        [this, online](const Tarkeen::Jobs::TJobOutcome &Outcome) {
            // The flag and the buttons are restored before the answer is looked at, so this
            // happens for a cancelled or failed job too.
            m_checking = false;
            Update_BTN->setEnabled(true);
            UpdateGates();
            Guarded(objectName(), [&] {
                if (!*online || !Outcome.Ok()) {
                    // A cancelled check ends silently; a failed job is reported like a missing
                    // connection.
                    if (!Outcome.Cancelled)
                        ShowMessageOK(kNoInternet, kNoInternetText, mkWarning);
                    return;
                }
                StartDownload();
            });
        });
}

void TTemplete_Installer_FRM::StartDownload()
{
    // Checked again because check marks can change while the connection is being tested.
    if (FCheckCount() == 0 || Downloader->IsWorking || m_fetching)
        return;
    Download_BTN->setEnabled(false);
    Contiune_BTN->setEnabled(false);
    ViewReport_DPNL->SetExpanded(true);
    ItemDownload_PB->show();
    Templete_GRD->expandAll();

    const int checked = FCheckCount();
    QStringList locals;
    QList<TServerFile> remotes;
    // From here on m_downloading belongs to the new run. It is a copy of the records, independent
    // of later grid rebuilds.
    m_downloading.clear();
    for (QTreeWidgetItem *item : PackageRows()) {
        if (item->checkState(colName) != Qt::Checked)
            continue;
        const TCatalogueRow row = ShownRow(item);
        const QString local = GetLocalFileName(row.URL);
        // A row without a local file name cannot be stored, so it is skipped before anything is
        // added to the lists.
        if (local.isEmpty())
            continue;
        // The URL is a checked folder and file name; FTP paths take "/".
        remotes << TServerFile{QString(row.URL).replace(QLatin1Char('\\'), QLatin1Char('/')), int(m_downloading.size())};
        // The local names, the server files and m_downloading grow together. If the second of
        // three checked rows is skipped, the others get the indices 0 and 1 in all three, and the
        // events report by that index.
        locals << local;
        m_downloading << row;
        // True at the last checked row if none was skipped; the grid then scrolls there.
        if (m_downloading.size() == checked)
            Templete_GRD->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
    if (remotes.isEmpty()) {
        // Restores the progress display and the buttons, which were changed above before it was
        // known that nothing could be fetched.
        DownloadEnded();
        return;
    }
    Downloader->LocalFiles = locals;
    Downloader->ServerFiles = remotes;
    Downloader->AIndex = 0;
    Downloader->Start();
    // Called after Start, so that the buttons follow the downloader's new state.
    UpdateGates();
}

// Installs the checked packages and logs the lines the installer reports. The button is disabled
// at the start, so a second call made meanwhile returns at once.
void TTemplete_Installer_FRM::Install_BTNClick()
{
    if (FCheckCount() == 0 || !Install_BTN->isEnabled())
        return;
    Install_BTN->setEnabled(false);
    struct Enable
    {
        TTemplete_Installer_FRM *form;
        // Runs on every way out, including an exception, so the button does not stay disabled
        // after a failed installation.
        ~Enable() { form->UpdateGates(); }
    } enable{this};
    ViewReport_DPNL->SetExpanded(true);
    QList<TCatalogueRow> rows;
    for (QTreeWidgetItem *item : PackageRows()) {
        if (item->checkState(colName) != Qt::Checked)
            continue;
        rows << ShownRow(item);
    }
    InstallCataloguePackages(rows, [this](const QString &Line) { AddLog(Line); });
    const QString done = QStringLiteral("نصب قالب (ها) به اتمام رسيد.");
    AddLog(done);
    ShowFlashBox(done);
    Templete_GRD->viewport()->update();
}

// Fetches the catalogue on request, whatever its age. Without a new one the grid and the step stay
// as they are; with one the form returns to step 1 and shows it.
void TTemplete_Installer_FRM::Update_BTNClick()
{
    if (m_fetching || m_checking)
        return;
    FetchTemplateList([this](TFetchResult Result) {
        // Only the offline case needs a message here: FetchEnded has already shown one for a
        // failure, and a cancelled fetch was the user's choice.
        if (Result == frOffline)
            ShowMessageOK(kNoInternet, kNoInternetText, mkWarning);
        if (Result != frFetched) {
            FlushNotes();
            return;
        }
        SetStep(1);
        ShowTemplateList(true);
        // Saved after the list is shown, so a failure message is written to the log that the
        // rebuild has just cleared.
        if (!SaveOfflineCatalogue())
            AddLog(QStringLiteral("فایل [%1] ذخیره نشد.").arg(OfflineCatalogueFileName()));
        FlushNotes();
    });
}

// ---- Keys, clicks and closing

bool TTemplete_Installer_FRM::FormKeyDown(QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::NoModifier) {
        // F10 is consumed even when the search panel is collapsed; the focus then stays where it
        // is.
        if (Search_EXP->Expanded())
            General_Search_EDT->setFocus();
        return true;
    }
    return TBaseDock_FRM::FormKeyDown(Key);
}

bool TTemplete_Installer_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    // The resize is not consumed: the marks are placed and the event goes on to the base class.
    if (Watched == StepBar_PNL && Event->type() == QEvent::Resize)
        PlaceStepMarks();
    if (Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
        // The visible buttons tell which step is current, so a click on the label of the current
        // step does nothing.
        if (Watched == Step2_LBL && Contiune_BTN->isVisible()) {
            Guarded(objectName(), [this] { Contiune_BTNClick(); });
            return true;
        }
        if (Watched == Step1_LBL && Back_BTN->isVisible()) {
            Guarded(objectName(), [this] { Back_BTNClick(); });
            return true;
        }
    }
    return TBaseDock_FRM::eventFilter(Watched, Event);
}

bool TTemplete_Installer_FRM::FormCloseQuery(int &ModalResult)
{
    // The pending fetch or check ends in callbacks that use this form, so closing is refused
    // without a question until they have run.
    if (m_fetching || m_checking)
        return false;
    if (Downloader->IsWorking) {
        // Yes means giving up the download. It is then stopped before the base class decides on
        // closing; any other answer keeps both the form and the transfer.
        if (!AskYesNo(QStringLiteral("ادامه عمليات"),
                      QStringLiteral("شما در حال دريافت اطلاعات هستيد، ايا از ادامه عمليات انصراف مي دهيد؟")))
            return false;
        Downloader->Stop();
    }
    return TBaseDock_FRM::FormCloseQuery(ModalResult);
}
