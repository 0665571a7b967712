#include "Utility/DisplayMessage_UNT.h"

#include "Utility/Setting_UNT.h"
#include "Utility/WebBrowserWrapper_UNT.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TDisplayMessage_FRM::TDisplayMessage_FRM(const QString &Param, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QString());
    if (!Param.isEmpty())
        fParams = Param.split(QLatin1Char(';'));

    Title_LBL = new QLabel(this);
    Title_LBL->setTextFormat(Qt::PlainText);
    QFont titleFont = Title_LBL->font();
    titleFont.setBold(true);
    Title_LBL->setFont(titleFont);

    auto *border = new QFrame(this);
    border->setFrameShape(QFrame::StyledPanel);
    wbMain = new TMessageBrowser(border);
    auto *borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(1, 1, 1, 1);
    borderLayout->addWidget(wbMain);

    StatusBar_CXGP = new QWidget(this);
    LoadPage_CXPB = new QProgressBar(StatusBar_CXGP);
    auto *statusLayout = new QHBoxLayout(StatusBar_CXGP);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(LoadPage_CXPB);
    StatusBar_CXGP->setVisible(false);

    Close_BTN = new QPushButton(QStringLiteral("خروج Esc"), this);
    Close_BTN->setAutoDefault(false);
    connect(Close_BTN, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Close_BTN);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Title_LBL);
    layout->addWidget(border, 1);
    layout->addWidget(StatusBar_CXGP);
    layout->addLayout(buttons);
    resize(640, 480);

    fWBW = new TWebBrowserWrapper(wbMain);
    fWBW->OnProgress = [this](qint64 received, qint64 total) {
        StatusBar_CXGP->setVisible(received > 0);
        LoadPage_CXPB->setMaximum(total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 0);
        LoadPage_CXPB->setValue(int(qMin<qint64>(received, INT_MAX)));
    };
    fWBW->OnDocumentComplete = [this] {
        StatusBar_CXGP->setVisible(false);
        loadComplete = true;
    };
    connect(wbMain, &QTextBrowser::anchorClicked, this, &TDisplayMessage_FRM::LinkClicked);
}

TDisplayMessage_FRM::~TDisplayMessage_FRM() = default;

void TDisplayMessage_FRM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!fOpened) {
        fOpened = true;
        QTimer::singleShot(0, this, &TDisplayMessage_FRM::OpenMessage);
    }
}

void TDisplayMessage_FRM::OpenMessage()
{
    if (fParams.isEmpty()) {
        Title_LBL->setText(QStringLiteral("نمايش پيام"));
        fWBW->LoadFromString(
            QStringLiteral("<p style=\"direction:rtl;font-family:Tahoma;font-size:12;font-weight:700\">%1</p>")
                .arg(QStringLiteral("کاربر گرامي پيامي براي نمايش وجود ندارد")));
        return;
    }
    Title_LBL->setText(fParams.value(1));
    fWBW->NavigateToURL(fParams.value(2), PageTimeoutMs);
    SaveSettingStr(8, 4, fParams.value(0));
}

void TDisplayMessage_FRM::LinkClicked(const QUrl &url)
{
    if (!loadComplete)
        return;
    const QUrl target = fWBW->CurrentURL().resolved(url);
    const QString scheme = target.scheme().toLower();
    if (target.isValid() && !target.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(target);
}
