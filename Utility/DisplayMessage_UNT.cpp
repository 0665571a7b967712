/*
 * Builds a window with a page browser, a load bar and a close button, and fills it from the form's
 * parameter once it is on screen. FormShow queues OpenMessage, which sets the title, remembers the
 * message ID and starts the navigation. The browser wrapper reports back through two callbacks:
 * progress drives the bar, and completion hides the bar, stores the ID and turns on link handling.
 * LinkClicked relies on that completion, so clicks made before it are dropped.
 */
#include "Utility/DisplayMessage_UNT.h"

#include <utility>

#include "Utility/Setting_UNT.h"
#include "Utility/WebBrowserWrapper_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TDisplayMessage_FRM *DisplayMessage_FRM = nullptr;

TDisplayMessage_FRM::TDisplayMessage_FRM(QWidget *Parent)
    : TWorkForm_FRM(QStringLiteral("DisplayMessage_FRM"), Parent)
{
    auto *border = new QFrame(Content_PNL);
    border->setFrameShape(QFrame::StyledPanel);
    wbMain = new TMessageBrowser(border);
    wbMain->setObjectName(QStringLiteral("wbMain"));
    auto *borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(1, 1, 1, 1);
    borderLayout->addWidget(wbMain);

    StatusBar_CXGP = new QWidget(Content_PNL);
    StatusBar_CXGP->setObjectName(QStringLiteral("StatusBar_CXGP"));
    LoadPage_CXPB = new QProgressBar(StatusBar_CXGP);
    auto *statusLayout = new QHBoxLayout(StatusBar_CXGP);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(LoadPage_CXPB);
    StatusBar_CXGP->setVisible(false);

    auto *content = new QVBoxLayout(Content_PNL);
    content->setContentsMargins(3, 3, 3, 3);
    content->addWidget(border, 1);
    content->addWidget(StatusBar_CXGP);

    // "خروج Esc", modal result Cancel; the base dispatches its shortcut.
    Close_BTN = new TSmartButton_NRL(Footer_PNL);
    Close_BTN->setObjectName(QStringLiteral("Close_BTN"));
    Close_BTN->SetButtonType(btClose);
    Close_BTN->setAutoDefault(false);
    Footer_PNL->layout()->addWidget(Close_BTN);
    resize(640, 480);

    fWBW = new TWebBrowserWrapper(wbMain);
    fWBW->OnProgress = [this](qint64 received, qint64 total) {
        StatusBar_CXGP->setVisible(received > 0);
        // A total of 0 makes the bar's range 0 to 0, which Qt draws as a busy indicator. Sizes are
        // capped before the narrowing to int: 3,000,000,000 bytes become 2,147,483,647 instead of
        // a negative number.
        LoadPage_CXPB->setMaximum(total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 0);
        LoadPage_CXPB->setValue(int(qMin<qint64>(received, INT_MAX)));
    };
    fWBW->OnDocumentComplete = [this] {
        StatusBar_CXGP->setVisible(false);
        // Opens the gate in LinkClicked. The exchange below empties fShownID, so a second
        // completion writes no setting, and neither does the built-in text for an empty parameter.
        loadComplete = true;
        // The message counts as shown once its page has been opened.
        if (const std::optional<QString> id = std::exchange(fShownID, std::nullopt))
            SaveSettingStr(8, 4, *id);
    };
    connect(wbMain, &QTextBrowser::anchorClicked, this, &TDisplayMessage_FRM::LinkClicked);
}

TDisplayMessage_FRM::~TDisplayMessage_FRM() = default;

void TDisplayMessage_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    // Loading waits for the page: let the window appear first.
    if (!fOpened) {
        // Set before the load is queued, so showing the window again does not load the page a
        // second time.
        fOpened = true;
        QTimer::singleShot(0, this, &TDisplayMessage_FRM::OpenMessage);
    }
}

bool TDisplayMessage_FRM::FormKeyDown(QKeyEvent *Key)
{
    // In the page, Enter follows the current link and the arrows scroll.
    if (wbMain->hasFocus())
        return TBaseForm_FRM::FormKeyDown(Key);
    return TBaseDock_FRM::FormKeyDown(Key);
}

void TDisplayMessage_FRM::OpenMessage()
{
    const TCustomParam &param = CustomParameter();
    if (!param.HasElement(0)) {
        Title_LBL->setText(QStringLiteral("نمايش پيام"));
        fWBW->LoadFromString(
            QStringLiteral("<p style=\"direction:rtl;font-family:Tahoma;font-size:12;font-weight:700\">%1</p>")
                .arg(QStringLiteral("کاربر گرامي پيامي براي نمايش وجود ندارد")));
        return;
    }
    // A message without an address has fewer items: the missing ones read as empty.
    const auto item = [&param](int index) {
        return param.HasElement(index) ? param.GetData(index).AsString() : QString();
    };
    Title_LBL->setText(item(1));
    // Set ahead of the navigation, because the completion callback takes the ID from here.
    fShownID = item(0);
    fWBW->NavigateToURL(item(2), PageTimeoutMs);
}

void TDisplayMessage_FRM::LinkClicked(const QUrl &url)
{
    if (!loadComplete)
        return;
    // A relative link is read against the page's address: more.html on a page under /news becomes
    // /news/more.html on the same host. The host test below then turns away addresses that name no
    // server.
    const QUrl target = fWBW->CurrentURL().resolved(url);
    const QString scheme = target.scheme().toLower();
    if (target.isValid() && !target.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(target);
}
