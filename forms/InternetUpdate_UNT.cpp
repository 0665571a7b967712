/*
 * Downloads one file with TDownloader, shows its progress and then starts it through a runner that
 * checks its signature. FormShow fills the labels from FileName, Version and publishedDate, so
 * these must be set before the form opens. Start_Stop_BTNClick works out LocalFileName and starts
 * the downloader, whose events then drive the report, bars, captions and button states. A finished
 * download reveals Run_BTN, and a successful run ends the program through QuitProgram. The clicks
 * and the keys F2 and F3 share the same handlers, which check for themselves whether their button
 * is enabled.
 */
#include "forms/InternetUpdate_UNT.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "Utility/Downloader_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/Library_UNT.h"
#include "Utility/LogMemo.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "Utility/FormKit.h"
#include "platform/net/SegmentProgressBar.h"

TInternetUpdate_FRM *InternetUpdate_FRM = nullptr;

namespace {

// A QLabel guesses by default whether its text is rich text. Plain format makes a file name or
// version such as "<b>1</b>" appear literally, character for character.
QLabel *PlainLabel(QWidget *Parent, const QString &Name)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TInternetUpdate_FRM::TInternetUpdate_FRM() : TWorkForm_FRM(QStringLiteral("InternetUpdate_FRM"))
{
    Title_LBL->setText(QStringLiteral("بروزرسان اینترنتی"));
    setWindowTitle(QStringLiteral("بروزرسان اینترنتی"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The layout must exist before the build steps, because they add their widgets through
    // Parent->layout().
    auto *column = new QVBoxLayout(Content_PNL);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    BuildStatus(Content_PNL);
    BuildButtons(Content_PNL);
    BuildReport(Content_PNL);
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));

    // Created after BuildStatus, which makes the Progress_MPB that the downloader is given here.
    // As a child of the form it is deleted by Qt, not by the destructor below.
    Downloader = new TDownloader(this);
    Downloader->setObjectName(QStringLiteral("Downloader"));
    Downloader->Progress = Progress_MPB;
    ConnectDownloader();
    // Held in a function so that it can be replaced. QApplication::exit only tells the event loop
    // to end, so the call returns and the caller must leave its handler itself.
    QuitProgram = [] { QApplication::exit(0); };
    resize(560, 400);
}

// The downloader is a child object, so it outlives this destructor body and is deleted later by
// the base classes. Any event added in ConnectDownloader must be cleared here as well.
TInternetUpdate_FRM::~TInternetUpdate_FRM()
{
    // The downloader's events must not reach the widgets being torn down.
    Downloader->OnBeforPreparation = nullptr;
    Downloader->OnAfterPreparation = nullptr;
    Downloader->OnStart = Downloader->OnResume = nullptr;
    Downloader->OnProgress = nullptr;
    Downloader->OnPause = Downloader->OnStop = Downloader->OnFinish = nullptr;
    Downloader->OnDownloadDone = nullptr;
    Downloader->OnDownloadFail = nullptr;
    Downloader->OnError = nullptr;
    // The bar is also a child of the form and may be deleted before the downloader, which would
    // then hold a dangling pointer.
    Downloader->Progress = nullptr;
}

void TInternetUpdate_FRM::BuildStatus(QWidget *Parent)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    FileName_LBL = PlainLabel(Parent, QStringLiteral("FileName_LBL"));
    FileInfo_LBL = PlainLabel(Parent, QStringLiteral("FileInfo_LBL"));
    DownloadStatus_LBL = PlainLabel(Parent, QStringLiteral("DownloadStatus_LBL"));
    FileSize_LBL = PlainLabel(Parent, QStringLiteral("FileSize_LBL"));
    Speed_LBL = PlainLabel(Parent, QStringLiteral("Speed_LBL"));
    // The position in this table is the grid row: caption in column 0, value in column 1.
    const std::pair<QString, QLabel *> rows[] = {{QStringLiteral("نام فایل :"), FileName_LBL},
                                                 {QStringLiteral("مشخصات :"), FileInfo_LBL},
                                                 {QStringLiteral("دریافت شده :"), DownloadStatus_LBL},
                                                 {QStringLiteral("حجم فایل :"), FileSize_LBL}};
    int row = 0;
    for (const auto &[caption, label] : rows) {
        auto *title = PlainLabel(Parent, QString());
        title->setText(caption);
        grid->addWidget(title, row, 0);
        grid->addWidget(label, row, 1);
        ++row;
    }
    // After the loop row is 4, so row - 1 is 3 and the speed stands in a third column beside the
    // file size, the last entry of the table.
    grid->addWidget(Speed_LBL, row - 1, 2);
    grid->setColumnStretch(1, 1);
    // The cast holds because the constructor gives Content_PNL a QVBoxLayout. It is needed since
    // QLayout itself has no public addLayout.
    static_cast<QVBoxLayout *>(Parent->layout())->addLayout(grid);

    ItemDownload_PB = new QProgressBar(Parent);
    ItemDownload_PB->setObjectName(QStringLiteral("ItemDownload_PB"));
    // The bar counts in whole percent. OnProgress switches it to the range 0 to 0 when the
    // percentage is unknown.
    ItemDownload_PB->setRange(0, 100);
    ItemDownload_PB->setValue(0);
    ItemDownload_PB->setTextVisible(false);
    ItemDownload_PB->setFixedHeight(18);
    Parent->layout()->addWidget(ItemDownload_PB);

    // The segment bar has a container of its own so that FormShow can hide it with its space until
    // a percentage is known.
    SegmentProgress_PNL = new QWidget(Parent);
    SegmentProgress_PNL->setObjectName(QStringLiteral("SegmentProgress_PNL"));
    auto *segments = new QVBoxLayout(SegmentProgress_PNL);
    segments->setContentsMargins(0, 0, 0, 0);
    Progress_MPB = new TSegmentProgressBar(SegmentProgress_PNL);
    Progress_MPB->setObjectName(QStringLiteral("Progress_MPB"));
    Progress_MPB->setFixedHeight(10);
    segments->addWidget(Progress_MPB);
    Parent->layout()->addWidget(SegmentProgress_PNL);
}

void TInternetUpdate_FRM::BuildButtons(QWidget *Parent)
{
    auto *row = new QHBoxLayout;
    const auto button = [this, Parent](const QString &Name, const QString &Caption, const QKeySequence &Key) {
        auto *b = new TSmartButton_NRL(Parent);
        b->setObjectName(Name);
        b->SetButtonType(btCustom);
        b->SetTextCaption(Caption);
        b->SetShortCut(Key);
        b->SetAutoWidth(true);
        b->setFixedHeight(30);
        return b;
    };
    Start_Stop_BTN = button(QStringLiteral("Start_Stop_BTN"), QStringLiteral("شروع"), QKeySequence(Qt::Key_F2));
    Pause_Resume_BTN = button(QStringLiteral("Pause_Resume_BTN"), QStringLiteral("توقف"), QKeySequence(Qt::Key_F3));
    Run_BTN = button(QStringLiteral("Run_BTN"), QStringLiteral("اجرای فایل دریافتی"), QKeySequence());
    row->addWidget(Start_Stop_BTN);
    row->addWidget(Pause_Resume_BTN);
    row->addStretch(1);
    row->addWidget(Run_BTN);
    static_cast<QVBoxLayout *>(Parent->layout())->addLayout(row);
    // Turns a member function into a slot that runs inside Guarded. Both lambdas capture Step by
    // value because the connections live on after BuildButtons has returned.
    const auto guarded = [this](void (TInternetUpdate_FRM::*Step)()) {
        return [this, Step] { Guarded(objectName(), [this, Step] { (this->*Step)(); }); };
    };
    connect(Start_Stop_BTN, &QPushButton::clicked, this, guarded(&TInternetUpdate_FRM::Start_Stop_BTNClick));
    connect(Pause_Resume_BTN, &QPushButton::clicked, this, guarded(&TInternetUpdate_FRM::Pause_Resume_BTNClick));
    connect(Run_BTN, &QPushButton::clicked, this, guarded(&TInternetUpdate_FRM::Run_BTNClick));
}

void TInternetUpdate_FRM::BuildReport(QWidget *Parent)
{
    Report_EXP = new TSmartExpander_NRL(Parent);
    Report_EXP->setObjectName(QStringLiteral("Report_EXP"));
    Report_EXP->SetExpandedText(QStringLiteral("عدم مشاهده جزئیات عملیات"));
    Report_EXP->SetCollapsedText(QStringLiteral("مشاهده جزئیات عملیات"));
    Report_MEM = AddLogMemo(Report_EXP, QStringLiteral("Report_MEM"));
    Parent->layout()->addWidget(Report_EXP);
}

void TInternetUpdate_FRM::SetCaption(TSmartButton_NRL *Button, const QString &Caption)
{
    Button->SetTextCaption(Caption);
}

// Qt shows a busy animation when minimum and maximum are both 0. A maximum of 0 therefore marks
// that state, and in the normal state the bar is left untouched.
void TInternetUpdate_FRM::SetBarNormal()
{
    if (ItemDownload_PB->maximum() == 0)
        ItemDownload_PB->setRange(0, 100);
}

// These callbacks are where the form follows the downloader's state: Start_Stop_BTN reads as
// cancel from OnStart until a stop, an error or a completed download, and Pause_Resume_BTN is
// enabled by OnStart. FileName and LocalFileName are read when an event fires, not when it is
// connected.
void TInternetUpdate_FRM::ConnectDownloader()
{
    TDownloader &d = *Downloader;
    d.OnBeforPreparation = [this](QObject *) { AddReport(QStringLiteral("در حال آماده سازي اتصال به سرور ...")); };
    d.OnAfterPreparation = [this](QObject *) { AddReport(QStringLiteral("شروع دريافت فايل ...")); };
    d.OnStart = [this](QObject *, int) {
        AddReport(QStringLiteral("در حال دريافت فايل [%1] .").arg(FileName));
        SetCaption(Start_Stop_BTN, QStringLiteral("انصراف"));
        Pause_Resume_BTN->setEnabled(true);
    };
    // The percentage is cut to a whole number for both text and bar: 42.7 shows as 42, and 0.4
    // counts as known but shows as 0. At 0 or below, the bar turns busy and the text becomes dots.
    // The total size is handled apart and shows dots unless ContentLength is positive.
    d.OnProgress = [this](QObject *, qint64 Received, qint64 ContentLength, double Percent, double) {
        if (Percent > 0) {
            DownloadStatus_LBL->setText(QStringLiteral(" %1 دریافت شده ").arg(FormatFileSize(Received))
                                        + QStringLiteral(" ( %1% ) ").arg(int(Percent)));
            // An earlier report without a percentage may have left the bar busy, so the normal
            // range comes back before the value is set.
            SetBarNormal();
            ItemDownload_PB->setValue(int(Percent));
            SegmentProgress_PNL->show();
        } else {
            ItemDownload_PB->setRange(0, 0);
            DownloadStatus_LBL->setText(QStringLiteral("......"));
        }
        FileSize_LBL->setText(ContentLength > 0 ? FormatFileSize(ContentLength) : QStringLiteral("......"));
    };
    // Only the second button changes its caption here; the first still reads as cancel. The busy
    // animation is ended so that the bar does not seem to work during the pause.
    d.OnPause = [this](QObject *) {
        AddReport(QStringLiteral("توقف دریافت فایل [%1]").arg(FileName));
        SetCaption(Pause_Resume_BTN, QStringLiteral("شروع مجدد"));
        SetBarNormal();
    };
    d.OnResume = [this](QObject *, int) {
        AddReport(QStringLiteral("دریافت مجدد فایل [%1]").arg(FileName));
        SetCaption(Pause_Resume_BTN, QStringLiteral("توقف"));
    };
    d.OnStop = [this](QObject *) {
        AddReport(QStringLiteral("انصراف از دریافت فایل [%1]").arg(FileName));
        SetCaption(Start_Stop_BTN, QStringLiteral("شروع"));
        Pause_Resume_BTN->setEnabled(false);
        SetBarNormal();
    };
    // Start is disabled here so that the finished file is not fetched again. Run_BTNClick enables
    // it once more when the file is missing or its signature is refused.
    d.OnDownloadDone = [this](QObject *, int) {
        AddReport(QStringLiteral("دانلود [%1] با موفقيت به اتمام رسيد.").arg(FileName));
        AddReport(QStringLiteral("فایل در مسیر [%1] ذخیره گردید.").arg(LocalFileName));
        Run_BTN->show();
        Start_Stop_BTN->setEnabled(false);
        SetCaption(Start_Stop_BTN, QStringLiteral("شروع"));
    };
    d.OnDownloadFail = [this](QObject *, int, const QString &Reason) {
        // Both values go into one arg call, so a "%2" inside the file name is not taken for the
        // placeholder of the reason. This event only reports and leaves the buttons as they are.
        AddReport(QStringLiteral("دانلود [%1] با مشکل مواجه شد. [دلیل : %2]").arg(FileName, Reason));
    };
    d.OnError = [this](QObject *, const QString &Error) {
        AddReport(QStringLiteral("بروز خطا ، جزئیات  بیشتر : %1").arg(Error));
        AddReport(QStringLiteral("عملیات ناموفق به اتمام رسید."));
        SetCaption(Start_Stop_BTN, QStringLiteral("شروع"));
        Pause_Resume_BTN->setEnabled(false);
        SetBarNormal();
    };
    d.OnFinish = [this](QObject *) {
        AddReport(QStringLiteral("عملیات به پایان رسید."));
        DownloadStatus_LBL->clear();
        Pause_Resume_BTN->setEnabled(false);
    };
}

// Puts the display back to its starting state at each showing, with pause disabled and Run hidden
// until the downloader's events change them.
void TInternetUpdate_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    FileInfo_LBL->setText(QStringLiteral("نگارش : %1 - تاریخ ارائه : %2").arg(Version, publishedDate));
    // Shows just the last part of the name: "a/b.exe" appears as "b.exe". The download itself uses
    // the full FileName.
    FileName_LBL->setText(QFileInfo(FileName).fileName());
    DownloadStatus_LBL->setText(QStringLiteral(" - "));
    FileSize_LBL->setText(QStringLiteral(" - "));
    Speed_LBL->clear();
    SegmentProgress_PNL->hide();
    Report_MEM->clear();
    Pause_Resume_BTN->setEnabled(false);
    Run_BTN->hide();
}

void TInternetUpdate_FRM::AddReport(const QString &Line)
{
    AppendLogLine(Report_MEM, Line);
}

// F2 calls this directly, past the disabled state of the button, so the state is checked here.
// What a press does depends on the downloader's mode: start when stopped, ask and cancel when
// running, and nothing while paused.
void TInternetUpdate_FRM::Start_Stop_BTNClick()
{
    if (!Start_Stop_BTN->isEnabled())
        return;
    switch (Downloader->Mode) {
    case mStop: {
        // No separator is added, so GetDataPath has to end in one.
        const QString folder = GetDataPath() + QStringLiteral("Update");
        // An empty result means that the server's name was not accepted as a file in this folder.
        // The download is then refused with a report line, before the folder is created.
        const QString local = LocalFileInFolder(folder, FileName);
        if (local.isEmpty()) {
            AddReport(QStringLiteral("نام فایل دریافتی از سرور معتبر نیست [%1]؛ فایلی دریافت نشد.").arg(FileName));
            return;
        }
        // mkpath also succeeds when the folder already exists, so a repeated download passes.
        if (!QDir().mkpath(folder)) {
            AddReport(QStringLiteral("پوشه [%1] ایجاد نشد؛ فایلی دریافت نشد.").arg(folder));
            return;
        }
        // Stored only after both checks, so a refused start leaves the earlier path in place. The
        // local and server lists are filled with one entry each, and both must be set before
        // Start.
        LocalFileName = local;
        Downloader->LocalFiles = {LocalFileName};
        Downloader->ServerFiles = {TServerFile{FileName, 0}};
        Downloader->Start();
        break;
    }
    case mStart:
        if (AskYesNo(QStringLiteral("تاییدیه"), QStringLiteral("آیا از ادامه دریافت فایل انصراف می دهید؟")))
            Downloader->Stop();
        break;
    case mPuase:
        break;
    }
}

// Pauses a running download and resumes a paused one. When the downloader is stopped neither
// branch applies.
void TInternetUpdate_FRM::Pause_Resume_BTNClick()
{
    if (!Pause_Resume_BTN->isEnabled())
        return;
    if (Downloader->Mode == mStart)
        Downloader->Pause();
    else if (Downloader->Mode == mPuase)
        Downloader->Resume();
}

// Checks that the file is there, asks the user, and then lets the runner check and start it. A
// missing file or a refused signature hides this button and opens the way to a new download; other
// failures leave it visible for another try.
void TInternetUpdate_FRM::Run_BTNClick()
{
    // The file can vanish between the download and the click, so its presence is tested again
    // here.
    if (LocalFileName.isEmpty() || !QFileInfo(LocalFileName).isFile()) {
        ShowMessageOK(QStringLiteral("اجرای بروزرسان"),
                      QStringLiteral("فایل دریافتی پیدا نشد؛ لطفا فایل بروزرسانی را دوباره دریافت کنید."), mkWarning,
                      LocalFileName);
        Start_Stop_BTN->setEnabled(true);
        Run_BTN->hide();
        return;
    }
    if (!AskYesNo(QStringLiteral("اجرای بروزرسان"),
                  QStringLiteral("به منظور اجرای فایل دریافتی، برنامه بسته خواهد شد، ادامه عملیات را تایید می کنید؟")))
        return;
    const auto result = Runner.Run(LocalFileName);
    // The program ends only once the runner reports a start; after a failure it stays open and
    // shows the reason.
    if (result == Tarkeen::Sign::TSignedProgramRunner::rsStarted) {
        QuitProgram();
        return;
    }
    // Written before the results are told apart, so a bad signature and any other failure both
    // reach the log with the runner's error text.
    WriteLog(objectName() + QStringLiteral(" -- ") + LocalFileName + QStringLiteral(": ") + Runner.Error());
    if (result == Tarkeen::Sign::TSignedProgramRunner::rsBadSignature) {
        // With the state file gone, a new download of the same path finds no saved progress to
        // continue from.
        QFile::remove(TDownloader::StateFileName(LocalFileName));
        Run_BTN->hide();
        Start_Stop_BTN->setEnabled(true);
        ShowMessageOK(QStringLiteral("اجرای بروزرسان"),
                      QStringLiteral("فایل دریافتی در بررسی امضای دیجیتال تایید نشد و اجرا نمی شود؛ فایل حذف گردید."),
                      mkError, Runner.Error());
        return;
    }
    ShowMessageOK(QStringLiteral("اجرای بروزرسان"), QStringLiteral("اجرای فایل دریافتی ممکن نشد."), mkError,
                  Runner.Error());
}

// Takes F2 and F3 only without modifiers, so Ctrl+F2 goes on to the base class. True means
// handled, and it is returned even if the handler did nothing because its button was disabled.
bool TInternetUpdate_FRM::FormKeyDown(QKeyEvent *Key)
{
    if (Key->modifiers() == Qt::NoModifier) {
        if (Key->key() == Qt::Key_F2) {
            Guarded(objectName(), [this] { Start_Stop_BTNClick(); });
            return true;
        }
        if (Key->key() == Qt::Key_F3) {
            Guarded(objectName(), [this] { Pause_Resume_BTNClick(); });
            return true;
        }
    }
    return TBaseDock_FRM::FormKeyDown(Key);
}

// False keeps the form open, so declining the question lets the download go on. If the user
// agrees, the download is stopped before the base class decides about closing.
bool TInternetUpdate_FRM::FormCloseQuery(int &ModalResult)
{
    if (Downloader->IsWorking) {
        if (!AskYesNo(QStringLiteral("ادامه عمليات"),
                      QStringLiteral("شما در حال دريافت اطلاعات هستيد، ايا از ادامه عمليات انصراف مي دهيد؟")))
            return false;
        Downloader->Stop();
    }
    return TBaseDock_FRM::FormCloseQuery(ModalResult);
}
