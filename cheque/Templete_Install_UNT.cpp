/*
 * Lets the user pick a cheque template package, shows its count, version and description, and
 * installs it. Choosing a file in TempletePath_EDTButtonClick puts the path in the edit and the
 * header values in the labels. Install_BTNClick later reads both back from those widgets, so they
 * are state as well as display: the version check works on the text of Version_LBL. User actions
 * reach the handlers through Guarded, either from buttons or from the event filter, which makes a
 * plain label and a read-only edit answer the mouse.
 */
#include "cheque/Templete_Install_UNT.h"

#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "Utility/ExceptionBoundary.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/MakerSite.h"
#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/Installer_UNT.h"
#include "cheque/Templete_Texts.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

TTemplete_Install_FRM *Templete_Install_FRM = nullptr;

// Takes the parts in pairs, so "Packages|*.a;*.b" becomes "Packages (*.a *.b)": Qt separates
// patterns with spaces where the source text uses semicolons. A last title without a pattern has
// no partner and is left out.
QString TemplatePackageFilter()
{
    // "Title|patterns|..." as Qt writes it: "Title (patterns);;...".
    const QStringList parts = TempleteTexts::FileFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts.at(i) + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '))
                       + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

TTemplete_Install_FRM::TTemplete_Install_FRM() : TWorkForm_FRM(QStringLiteral("Templete_Install_FRM"))
{
    HelpKeyword = QStringLiteral("TempleteInstall");
    Title_LBL->setText(TempleteTexts::InstallTitle);
    // The layout must exist before the Build methods run, because they add their rows through
    // Content->layout(), and two of them cast it to QVBoxLayout.
    auto *layout = new QVBoxLayout(Content_PNL);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    BuildPathRow(Content_PNL);
    BuildInfoGroup(Content_PNL);
    BuildWebRow(Content_PNL);
    layout->addStretch(1);
    BuildFooterButtons();
    openDialog = [this] {
        return QFileDialog::getOpenFileName(this, TempleteTexts::FileDialogTitle, QString(), TemplatePackageFilter());
    };
    resize(520, 330);
}

void TTemplete_Install_FRM::BuildPathRow(QWidget *Content)
{
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(TempleteTexts::PathCaption, Content);
    caption->setObjectName(QStringLiteral("TempletePath_LBL"));
    auto *required = new QLabel(QStringLiteral("*"), Content);
    required->setObjectName(QStringLiteral("TempletePathRequired_LBL"));
    required->setStyleSheet(QStringLiteral("color: rgb(255, 156, 156)"));  // a red that reads on the dark form
    TempletePath_EDT = new TSmartButtonEdit_NRL(Content);
    TempletePath_EDT->setObjectName(QStringLiteral("TempletePath_EDT"));
    TempletePath_EDT->SetEditType(betString);
    // The path comes from the file dialog, not from typing. The edit's own button opens it, and so
    // does a double click, which the event filter below catches.
    TempletePath_EDT->setReadOnly(true);
    TempletePath_EDT->setLayoutDirection(Qt::LeftToRight);
    TempletePath_EDT->OnButtonClick = [this](QObject *) {
        Guarded(objectName(), [this] { TempletePath_EDTButtonClick(); });
    };
    TempletePath_EDT->installEventFilter(this);
    row->addWidget(required);
    row->addWidget(caption);
    row->addWidget(TempletePath_EDT, 1);
    static_cast<QVBoxLayout *>(Content->layout())->addLayout(row);
}

void TTemplete_Install_FRM::BuildInfoGroup(QWidget *Content)
{
    Info_GRP = new QGroupBox(TempleteTexts::InfoGroupCaption, Content);
    Info_GRP->setObjectName(QStringLiteral("Info_GRP"));
    auto *form = new QFormLayout(Info_GRP);
    // Creates one value label of the group; the object name is the member's name, so the label can
    // be found by it.
    auto value = [this](const char *Name) {
        auto *label = new QLabel(Info_GRP);
        label->setObjectName(QLatin1String(Name));
        label->setTextFormat(Qt::PlainText);  // package texts are data
        label->setWordWrap(true);
        // Beside its caption, whatever the direction of the text it shows.
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    Count_LBL = value("Count_LBL");
    Version_LBL = value("Version_LBL");
    Description_LBL = value("Description_LBL");
    form->addRow(TempleteTexts::CountCaption, Count_LBL);
    form->addRow(TempleteTexts::VersionCaption, Version_LBL);
    form->addRow(TempleteTexts::DescriptionCaption, Description_LBL);
    Content->layout()->addWidget(Info_GRP);
    // Needs the three labels created above, since it writes to them without a null check.
    ClearInfo();
}

void TTemplete_Install_FRM::BuildWebRow(QWidget *Content)
{
    auto *row = new QHBoxLayout;
    WebSite_LBL = new QLabel(TempleteTexts::WebSiteCaption, Content);
    WebSite_LBL->setObjectName(QStringLiteral("WebSite_LBL"));
    WebSite_LBL->setCursor(Qt::PointingHandCursor);
    WebSite_LBL->setForegroundRole(QPalette::Link);
    // QLabel has no clicked signal, so the click and the hover underline are handled in
    // eventFilter.
    WebSite_LBL->installEventFilter(this);
    Help_ASB = new QToolButton(Content);
    Help_ASB->setObjectName(QStringLiteral("Help_ASB"));
    Help_ASB->setText(QStringLiteral("?"));
    Help_ASB->setToolTip(TempleteTexts::HelpCaption);
    Help_ASB->setAutoRaise(true);
    Help_ASB->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));
    connect(Help_ASB, &QToolButton::clicked, this, [this] { Guarded(objectName(), [this] { Help_ASBClick(); }); });
    row->addWidget(WebSite_LBL);
    row->addStretch(1);
    row->addWidget(Help_ASB);
    static_cast<QVBoxLayout *>(Content->layout())->addLayout(row);
}

void TTemplete_Install_FRM::BuildFooterButtons()
{
    Install_BTN = AddFooterButton(this, btNone, QStringLiteral("Install_BTN"));
    Install_BTN->SetTextCaption(QStringLiteral("نصب قالب"));
    Install_BTN->SetShortCut(QKeySequence(Qt::Key_F2));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    connect(Install_BTN, &QPushButton::clicked, this, [this] { Guarded(objectName(), [this] { Install_BTNClick(); }); });
}

void TTemplete_Install_FRM::ClearInfo()
{
    Count_LBL->setText(TempleteTexts::NoValue);
    Version_LBL->setText(TempleteTexts::NoValue);
    Description_LBL->setText(TempleteTexts::NoValue);
}

void TTemplete_Install_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    // Drops header values left from an earlier showing; the path in the edit is not touched.
    ClearInfo();
}

bool TTemplete_Install_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == WebSite_LBL) {
        switch (Event->type()) {
        case QEvent::Enter:
        case QEvent::Leave: {
            QFont font = WebSite_LBL->font();
            // One branch serves both events: the underline is on for Enter and off for Leave. The
            // event then goes on to the base class.
            font.setUnderline(Event->type() == QEvent::Enter);
            WebSite_LBL->setFont(font);
            break;
        }
        case QEvent::MouseButtonRelease:
            Guarded(objectName(), [this] { WebSite_LBLClick(); });
            // The release is consumed here, so the base filter does not see it. The button is not
            // checked: a right click opens the site too.
            return true;
        default:
            break;
        }
    } else if (Watched == TempletePath_EDT && Event->type() == QEvent::MouseButtonDblClick) {
        Guarded(objectName(), [this] { TempletePath_EDTButtonClick(); });
        return true;
    }
    return TBaseDock_FRM::eventFilter(Watched, Event);
}

void TTemplete_Install_FRM::TempletePath_EDTButtonClick()
{
    // Cleared before the dialog opens, so the values of one package never stand beside the path of
    // another, even when reading the new header throws.
    ClearInfo();
    // An unset openDialog counts as a cancelled dialog: both give an empty path, and the edit
    // keeps its text.
    const QString path = openDialog ? openDialog() : QString();
    if (path.isEmpty())
        return;
    TempletePath_EDT->setText(path);
    TTempateInfo info;
    ReadTemplatePackageInfo(path, info);
    Count_LBL->setText(info.Count);
    Version_LBL->setText(info.Version);
    Description_LBL->setText(info.Description);
}

// Checks the path first and the version second, and installs only when both pass. The version is
// the one read when the file was chosen; the package header is not read again here.
void TTemplete_Install_FRM::Install_BTNClick()
{
    const QString path = TempletePath_EDT->text().trimmed();
    if (path.isEmpty()) {
        MsgSpecifyValue(TempleteTexts::PackageFileName, TempletePath_EDT);
        return;
    }
    // Versions compare as plain texts: "10" passes, "1" and " ــــ " do not.
    if (Version_LBL->text().compare(QStringLiteral("1.0"), Qt::CaseSensitive) < 0) {
        // "0.9" ends here because '0' sorts before '1', while "1.0" itself compares equal and goes
        // on to the installation.
        ShowMessageOK(TempleteTexts::VersionMismatchInstruction, TempleteTexts::VersionMismatchContent, mkWarning);
        return;
    }
    InstallChequeTemplatePackage(path);
}

void TTemplete_Install_FRM::WebSite_LBLClick()
{
    OpenMakerSite(TempleteTexts::DownloadPage);
}

void TTemplete_Install_FRM::Help_ASBClick()
{
    const QString site = ConfiguredSite();
    // The configured site is appended after a space; without one the balloon shows the help text
    // alone.
    ShowControlBalloon(Help_ASB, mkInformation, TempleteTexts::HelpCaption,
                       site.isEmpty() ? TempleteTexts::HelpBalloonText : TempleteTexts::HelpBalloonText + QLatin1Char(' ') + site);
}
