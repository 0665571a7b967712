/*
 * Builds a read-only dialog with a logo beside a column of text lines, and fills in its variable
 * parts when it is shown. The constructor creates the widgets, sets the fixed texts and connects
 * the two web labels. FormShow then reads the version, logo, telephone numbers and site address.
 * It writes into labels the constructor made, so it relies on every one of them existing.
 */
#include "forms/About_UNT.h"

#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "Utility/Application_Info_UNT.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/MakerSite.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "Utility/FormKit.h"
#include "forms/MainWindowParts.h"

TAbout_FRM *About_FRM = nullptr;

namespace {

QLabel *PlainLine(QWidget *Parent, const QString &Name)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(Name);
    // Plain text mode makes the label show markup characters as typed; the default mode would
    // detect and render rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void SetUnderline(QLabel *Label, bool On)
{
    // The label's own font is copied and set back, so turning the underline on or off keeps its
    // family and size.
    QFont f = Label->font();
    f.setUnderline(On);
    Label->setFont(f);
}

}  // namespace

TAbout_FRM::TAbout_FRM() : TWorkForm_FRM(QStringLiteral("About_FRM"))
{
    Title_LBL->setText(QStringLiteral("درباره ما"));
    setWindowTitle(QStringLiteral("درباره ما"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *row = new QHBoxLayout(Content_PNL);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(18);
    Logo_IMG = new QLabel(Content_PNL);
    Logo_IMG->setObjectName(QStringLiteral("Logo_IMG"));
    Logo_IMG->setAlignment(Qt::AlignCenter);
    Logo_IMG->setFixedSize(150, 150);
    row->addWidget(Logo_IMG, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(8);
    auto *name = PlainLine(Content_PNL, QStringLiteral("Product_LBL"));
    name->setText(GetAppTitle());
    QFont big = name->font();
    big.setPixelSize(18);
    name->setFont(big);
    lines->addWidget(name);
    Version_LBL = PlainLine(Content_PNL, QStringLiteral("Version_LBL"));
    lines->addWidget(Version_LBL);
    auto *maker = PlainLine(Content_PNL, QStringLiteral("Maker_LBL"));
    maker->setText(QStringLiteral("طراحی و تولید : گروه نرم افزاری نیرل"));
    lines->addWidget(maker);
    Tel_LBL = PlainLine(Content_PNL, QStringLiteral("Tel_LBL"));
    lines->addWidget(Tel_LBL);

    auto *web = new QHBoxLayout;
    web->setSpacing(6);
    WebSite_LBL = new TClickLabel(Content_PNL);
    WebSite_LBL->setObjectName(QStringLiteral("WebSite_LBL"));
    WebSite_LBL->setText(QStringLiteral("وب سایت :"));
    Site_LBL = new TClickLabel(Content_PNL);
    Site_LBL->setObjectName(QStringLiteral("Site_LBL"));
    Site_LBL->setLayoutDirection(Qt::LeftToRight);
    // Both labels get the same handlers, so the caption and the address behave as one link.
    for (TClickLabel *label : {WebSite_LBL, Site_LBL}) {
        label->setTextFormat(Qt::PlainText);
        label->setCursor(Qt::PointingHandCursor);
        label->OnClick = [] { OpenMakerSite(); };
        // The pointer is captured by value because the loop variable is gone by the time the mouse
        // enters the label.
        label->OnHover = [label](bool Inside) { SetUnderline(label, Inside); };
        label->setForegroundRole(QPalette::Link);
    }
    web->addWidget(WebSite_LBL);
    web->addWidget(Site_LBL);
    web->addStretch(1);
    lines->addLayout(web);
    Rights_LBL = PlainLine(Content_PNL, QStringLiteral("Rights_LBL"));
    Rights_LBL->setText(QStringLiteral("تمامی حقوق این نرم افزار برای گروه نرم افزاری نیرل محفوظ است."));
    Rights_LBL->setWordWrap(true);
    lines->addWidget(Rights_LBL);
    // The stretch takes the spare height, which keeps the lines together at the top beside the
    // logo.
    lines->addStretch(1);
    row->addLayout(lines, 1);

    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    resize(560, 300);
}

void TAbout_FRM::FormShow()
{
    // The base class step runs first; the texts below are then set on a form it has already
    // prepared.
    TBaseDock_FRM::FormShow();
    Version_LBL->setText(QStringLiteral(" ویرایش : ") + GetAppVersion(true));
    Logo_IMG->setPixmap(QPixmap(QStringLiteral(":/About_Logo_Tarkeen")));
    // The numbers read left to right inside the right-to-left line.
    Tel_LBL->setText(QStringLiteral("تلفن پشتیبانی و فروش : ") + QChar(0x202A) + ReadSupportTel(QStringLiteral(" - "))
                     + QChar(0x202C));
    const QString site = ConfiguredSite();
    // QUrl finds a host only when the text has a scheme, so the address goes through UrlWithScheme
    // first. The label then shows the host alone, without scheme, path or query. With no site
    // configured it stays empty.
    Site_LBL->setText(site.isEmpty() ? QString() : QUrl(UrlWithScheme(site)).host());
    // The caption is written on both branches, so it disappears with the address and returns when
    // a site is configured.
    WebSite_LBL->setText(site.isEmpty() ? QString() : QStringLiteral("وب سایت :"));
}
