/*
 * Builds and runs the main window: a header, three sliding menus, a footer and a bottom bar,
 * placed by hand from the window's size. The constructor creates the widgets, then fills the
 * menus, loads a theme and the command table, and lays the parts out; the first FormShow adds the
 * texts and queues the web queries. Menu clicks and most shortcut keys end in RunCommand, which
 * looks an id up in FCommands. ShowMenu, LayoutMenuPanels and FinishSlide share the slide state,
 * and a new menu is refused while a slide runs. Web answers return through StartWorker, and the
 * support tool's download through the wait window.
 */
#include "forms/Main_Tarkeen_UNT.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>

#include "forms/InternetUpdate_UNT.h"
#include "forms/ChequeCommandLine.h"
#include "cheque/Tarkeen_UNT.h"
#include "forms/MainWindowParts.h"
#include "forms/UpdateAnswer.h"
#include "platform/color/Color.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Help_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/MakerSite.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "Utility/WaitWindow_UNT.h"
#include "Utility/WebService_Thread_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/Update_UNT.h"

// Set by the constructor and cleared by the destructor, so it is null before the window exists and
// after it is gone. Code that reads it has to allow for that.
TMain_Tarkeen_FRM *Main_Tarkeen_FRM = nullptr;

namespace {

// The support numbers stand apart in the header, never run together.
const QString SupportTelSeparator = QStringLiteral(" - ");

// Pixel sizes shared by the layout methods. Header, line, footer and bar take 80 + 2 + 110 + 30 =
// 222 pixels of the height and the menu area gets the rest. The menu band lies inside the footer,
// so 110 - 46 = 64 pixels remain there for the logo row.
constexpr int kHeaderHeight = 80;
constexpr int kHeaderLineHeight = 2;
constexpr int kFooterHeight = 110;
constexpr int kMenuBandHeight = 46;
constexpr int kBarHeight = 30;
constexpr int kArrowWidth = 34;
constexpr int kPowerWidth = 44;
constexpr int kThemeChoiceWidth = 60;
constexpr int kLogoBox = 58;

// An empty name gives a null pixmap, which a TShapeButton draws as nothing.
QPixmap ThemePicture(const QString &Name)
{
    // Every theme picture is a PNG; named so, its kind is not guessed from its content.
    return Name.isEmpty() ? QPixmap() : QPixmap(QStringLiteral(":/png/") + Name, "PNG");
}

// Sets two roles because labels draw with WindowText and item views with Text. With no colour
// group given, setColor covers the active, inactive and disabled states together.
void SetTextColor(QWidget *Widget, const QColor &Color)
{
    QPalette p = Widget->palette();
    p.setColor(QPalette::WindowText, Color);
    p.setColor(QPalette::Text, Color);
    Widget->setPalette(p);
}

// Plain text matters here: the company name comes from the database and the support number can
// come from the web service, and neither may be read as markup.
QLabel *PlainLabel(QWidget *Parent, const QString &Name, Qt::Alignment Align)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Align | Qt::AlignVCenter);
    return label;
}

// True only when the system's own network state says offline; answers at once.
bool SystemReportsOffline()
{
    // The order counts: instance() is null until a backend is loaded, and the feature can be asked
    // for only after that. If a step fails the state is unknown, which is reported as not offline.
    if (!QNetworkInformation::loadDefaultBackend() || !QNetworkInformation::instance()
        || !QNetworkInformation::instance()->supports(QNetworkInformation::Feature::Reachability))
        return false;
    const auto reachability = QNetworkInformation::instance()->reachability();
    return reachability == QNetworkInformation::Reachability::Disconnected;
}

// The file-name part of a download link.
QString LinkFileName(const QString &Link)
{
    // Takes what follows the last slash of either kind. For "a/b/setup.exe" the slash is at 3 and
    // the result is "setup.exe". Without a slash lastIndexOf gives -1, so mid(0) returns the whole
    // text; a link ending in a slash gives an empty name.
    const QString trimmed = Link.trimmed();
    const qsizetype slash = std::max(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    return trimmed.mid(slash + 1);
}

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class T>
T *Named(T *Widget, const QString &Name)
{
    Widget->setObjectName(Name);
    return Widget;
}

}  // namespace

QStringList FileDialogNameFilters(const QString &Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts.at(i) + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '))
                       + QLatin1Char(')');
    return filters;
}

// Used behind the theme and the exit button whatever the theme is; ApplyTheme sets it again from
// here and not from the theme's data.
QColor TMain_Tarkeen_FRM::ButtonPanelColor()
{
    return ToQColor(0x379831);
}

// ---------------------------------------------------------------- construction

TMain_Tarkeen_FRM::TMain_Tarkeen_FRM(QWidget *Parent) : TBaseForm_FRM(QStringLiteral("Main_Tarkeen_FRM"), Parent)
{
    Main_Tarkeen_FRM = this;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // Tells Qt not to clear the window before painting. This relies on LayoutParts covering the
    // inside from top to bottom with the header, line, menu, footer and bar panels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window is at least 850 x 600 with its frame: the inside at least 834 x 562.
    setMinimumSize(834, 562);
    resize(854, 562);
    HelpKeyword = QStringLiteral("Index");

    // The animation only counts from 0 to 100. Each value is kept in FSlidePercent and the panels
    // are laid out anew from it; the finished signal, which Qt sends when the end is reached,
    // settles the new menu.
    FSlide = new QVariantAnimation(this);
    FSlide->setStartValue(0.0);
    FSlide->setEndValue(100.0);
    connect(FSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        FSlidePercent = v.toDouble();
        LayoutMenuPanels();
    });
    connect(FSlide, &QVariantAnimation::finished, this, [this] { FinishSlide(); });
    FThemeTimer = new QTimer(this);
    connect(FThemeTimer, &QTimer::timeout, this, [this] { MoveThemePanel(); });

    // The order from here on has to stay: FillMenus adds items to the lists built in
    // BuildMenuArea, UpdateItemStates compares those items with FCommands, and LayoutParts touches
    // the widgets of every Build method as well as the theme timer.
    BuildHeader();
    BuildMenuArea();
    BuildFooter();
    BuildBar();
    FillMenus();

    // Until a theme is applied the window shows the light one.
    LoadTheme(1, FTheme);
    FCommands = DefaultCommands();
    UpdateItemStates();

    CreateAutoCompletion();
    SwitchKeyboardLayout(1);
    LayoutParts();

    // Two kinds of check behind one hook. With MayProbe set it runs the real test, meant for work
    // behind the wait window; without it only the system's own state is read, so the caller on the
    // window's side is not held up.
    InternetConnected = [](bool MayProbe) { return MayProbe ? IsInternetConnected() : !SystemReportsOffline(); };
    // The fields are filled before init, so that init finds them set. Offer is captured by
    // reference, so the setup must run before this call returns.
    OpenUpdateForm = [](const UpdateStructureNew &Offer) {
        ExecuteForm(InternetUpdate_FRM, [&Offer](TInternetUpdate_FRM &f) {
            f.FileName = LinkFileName(Offer.DownloadLink());
            f.Version = Offer.Version();
            f.publishedDate = Offer.PublishedDate();
            f.init(fmNone, QString());
        });
    };
    // The folder name is joined on directly, so GetProgramFolder has to end in a separator.
    ToolsFolder = GetProgramFolder() + QStringLiteral("Tools/");
}

TMain_Tarkeen_FRM::~TMain_Tarkeen_FRM()
{
    // Running calls are cancelled; their answers no longer reach the window.
    for (TWebService_Checker *worker : std::as_const(FWorkers)) {
        // Has to come before the delete. A Terminated signal sent while the worker goes down would
        // otherwise run the handler from StartWorker, which removes entries from FWorkers while
        // this loop walks over it.
        worker->disconnect(this);
        delete worker;
    }
    FWorkers.clear();
    FSlide->stop();
    FThemeTimer->stop();
    // Another window created later may have taken the global over; its pointer must not be wiped
    // by this one.
    if (Main_Tarkeen_FRM == this)
        Main_Tarkeen_FRM = nullptr;
}

void TMain_Tarkeen_FRM::BuildHeader()
{
    Header_PNL = Named(new TColorPanel(this), QStringLiteral("Header_PNL"));
    img1 = Named(new TClickLabel(Header_PNL), QStringLiteral("img1"));
    img1->setAlignment(Qt::AlignCenter);
    Version_LBL = PlainLabel(Header_PNL, QStringLiteral("Version_LBL"), Qt::AlignRight);
    Tel3_LBL = PlainLabel(Header_PNL, QStringLiteral("Tel3_LBL"), Qt::AlignRight);
    Tel3_LBL->setText(QStringLiteral("پشتیبانی و فروش"));
    Tel_SHP = Named(new TShape(Header_PNL), QStringLiteral("Tel_SHP"));
    Tel_SHP->Radius = 1;
    Tel1_LBL = PlainLabel(Header_PNL, QStringLiteral("Tel1_LBL"), Qt::AlignLeft);
    // Keeps the groups of the phone numbers and their separators in left-to-right order, whatever
    // direction the surrounding window uses.
    Tel1_LBL->setLayoutDirection(Qt::LeftToRight);
    Site_LBL = Named(new TClickLabel(Header_PNL), QStringLiteral("Site_LBL"));
    WebSite_LBL = Named(new TClickLabel(Header_PNL), QStringLiteral("WebSite_LBL"));
    WebSite_LBL->setText(QStringLiteral("وب سایت :"));
    WebSite_LBL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only a site the settings name is shown; without one the line stays empty.
    const QString site = ConfiguredSite();
    // The label shows the host alone. The scheme is added first because QUrl reads a text without
    // one as a path, and host() would then be empty.
    Site_LBL->setText(site.isEmpty() ? QString() : QUrl(UrlWithScheme(site)).host());
    WebSite_LBL->setText(site.isEmpty() ? QString() : QStringLiteral("وب سایت :"));
    Site_LBL->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Both labels run the same command, but each underlines only itself, since the hover handler
    // captures its own label.
    for (TClickLabel *label : {Site_LBL, WebSite_LBL}) {
        label->setCursor(Qt::PointingHandCursor);
        label->OnClick = [this] { RunCommand(506); };
        label->OnHover = [this, label](bool on) { SetUrlHover(label, on); };
    }
    // Font sizes are given in pixels, as LayoutParts gives these labels fixed heights in pixels.
    QFont small = font();
    small.setPixelSize(12);
    for (QLabel *label : {static_cast<QLabel *>(Version_LBL), Tel3_LBL, static_cast<QLabel *>(Site_LBL),
                          static_cast<QLabel *>(WebSite_LBL)})
        label->setFont(small);
    QFont tel = font();
    tel.setPixelSize(15);
    Tel1_LBL->setFont(tel);
    Header_BottomLine_PNL = Named(new TColorPanel(this), QStringLiteral("Header_BottomLine_PNL"));
}

// Each side of the menu area has two coloured shapes with an arrow label over them. The grid
// between them holds one panel per menu, and each panel holds one list.
void TMain_Tarkeen_FRM::BuildMenuArea()
{
    Menu_PNL = Named(new TColorPanel(this), QStringLiteral("Menu_PNL"));
    Navi_Left_1_SHP = Named(new TShape(Menu_PNL), QStringLiteral("Navi_Left_1_SHP"));
    Navi_Left_2_SHP = Named(new TShape(Menu_PNL), QStringLiteral("Navi_Left_2_SHP"));
    Navi_Right_1_SHP = Named(new TShape(Menu_PNL), QStringLiteral("Navi_Right_1_SHP"));
    Navi_Right_2_SHP = Named(new TShape(Menu_PNL), QStringLiteral("Navi_Right_2_SHP"));
    Prev_IMG = Named(new TClickLabel(Menu_PNL), QStringLiteral("Prev_IMG"));
    Next_IMG = Named(new TClickLabel(Menu_PNL), QStringLiteral("Next_IMG"));
    for (TClickLabel *arrow : {Prev_IMG, Next_IMG}) {
        arrow->setAlignment(Qt::AlignCenter);
        arrow->setCursor(Qt::PointingHandCursor);
        // Lets the colour of the shapes behind the arrow show through, so SetArrowHighlight needs
        // to recolour nothing but the shapes.
        arrow->setAttribute(Qt::WA_TranslucentBackground);
    }
    // The right arrow leads to the lower menu number: from cheques (2) to tools (1) to help (0),
    // where it stops. LayoutMenuPanels brings a lower number in from the right, so the slide
    // starts at the side that was clicked.
    Next_IMG->OnClick = [this] {
        if (Next_IMG->isEnabled() && FActiveMenu > 0)
            ShowMenu(FActiveMenu - 1);
    };
    Prev_IMG->OnClick = [this] {
        if (Prev_IMG->isEnabled() && FActiveMenu < 2)
            ShowMenu(FActiveMenu + 1);
    };
    Prev_IMG->OnHover = [this](bool on) { SetArrowHighlight(true, on); };
    // Copies the handler just set, so Prev_IMG must get its own first. Entering the arrow or
    // either shape then lights the whole side.
    Navi_Left_1_SHP->OnHover = Navi_Left_2_SHP->OnHover = Prev_IMG->OnHover;
    Next_IMG->OnHover = [this](bool on) { SetArrowHighlight(false, on); };
    Navi_Right_1_SHP->OnHover = Navi_Right_2_SHP->OnHover = Next_IMG->OnHover;

    GridPanel1 = Named(new QWidget(Menu_PNL), QStringLiteral("GridPanel1"));
    Help_PNL = Named(new TColorPanel(GridPanel1), QStringLiteral("Help_PNL"));
    // The Tag ties a panel to its menu number. The slide methods use it to find the list that
    // belongs to a panel, so it must agree with ListOfMenu and PanelOfMenu.
    Help_PNL->Tag = 0;
    Tools_PNL = Named(new TColorPanel(GridPanel1), QStringLiteral("Tools_PNL"));
    Tools_PNL->Tag = 1;
    Tarkeen_PNL = Named(new TColorPanel(GridPanel1), QStringLiteral("Tarkeen_PNL"));
    Tarkeen_PNL->Tag = 2;
    Help_LST = BuildList(Help_PNL, 0);
    Tools_LST = BuildList(Tools_PNL, 1);
    Tarkeen_LST = BuildList(Tarkeen_PNL, 2);
    Help_LST->setObjectName(QStringLiteral("Help_LST"));
    Tools_LST->setObjectName(QStringLiteral("Tools_LST"));
    Tarkeen_LST->setObjectName(QStringLiteral("Tarkeen_LST"));
    // Leaves the cheque menu as the one in view, matching BuildList, which hides the lists of the
    // other two, and SlideToMenuPanel, which assumes Tarkeen_PNL when no menu has been shown yet.
    for (QWidget *panel : {static_cast<QWidget *>(Help_PNL), static_cast<QWidget *>(Tools_PNL)})
        panel->hide();
}

QListWidget *TMain_Tarkeen_FRM::BuildList(TColorPanel *Panel, int Menu)
{
    auto *list = new QListWidget(Panel);
    list->setViewMode(QListView::IconMode);
    list->setLayoutDirection(Qt::RightToLeft);
    list->setMovement(QListView::Static);
    // Items flow anew when the list's width changes. That is why LayoutMenuPanels keeps the list
    // at full width during a slide and only moves it.
    list->setResizeMode(QListView::Adjust);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setWordWrap(true);
    list->setIconSize(QSize(48, 48));
    // One cell holds a 48 pixel icon with the caption below it. At the minimum window width the
    // grid is 834 - 2 * 34 = 766 pixels wide, enough for six cells (744).
    list->setGridSize(QSize(124, 100));
    list->setSpacing(0);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideNone);
    list->setDragEnabled(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont font(QStringLiteral("Nirel"));
    font.setPixelSize(12);
    font.setBold(true);
    list->setFont(font);
    SetTextColor(list, Qt::white);
    // Without tracking, Qt reports mouse moves only while a button is held, and the eventFilter
    // could not switch the cursor over an item.
    list->viewport()->setMouseTracking(true);
    // A list's mouse events arrive at its viewport and not at the list itself, so the filter has
    // to sit there.
    list->viewport()->installEventFilter(this);
    list->setProperty("menu", Menu);
    if (Menu != 2)
        list->hide();
    return list;
}

void TMain_Tarkeen_FRM::BuildFooter()
{
    Footer_PNL = Named(new TColorPanel(this), QStringLiteral("Footer_PNL"));
    Menu_SHP = Named(new TShape(Footer_PNL), QStringLiteral("Menu_SHP"));
    Menu_BottomLine_SHP = Named(new TShape(Footer_PNL), QStringLiteral("Menu_BottomLine_SHP"));
    Footer_BottomLine_SHP = Named(new TShape(Footer_PNL), QStringLiteral("Footer_BottomLine_SHP"));
    Footer_BottomLine_SHP->Filled = false;
    Help_SBTN = Named(new TShapeButton(Footer_PNL), QStringLiteral("Help_SBTN"));
    Help_SBTN->Tag = 0;
    Help_SBTN->setToolTip(QStringLiteral("راهنما"));
    Tools_SBTN = Named(new TShapeButton(Footer_PNL), QStringLiteral("Tools_SBTN"));
    Tools_SBTN->Tag = 1;
    Tools_SBTN->setToolTip(QStringLiteral("ابزار"));
    Tarkeen_SBTN = Named(new TShapeButton(Footer_PNL), QStringLiteral("Tarkeen_SBTN"));
    Tarkeen_SBTN->Tag = 2;
    Tarkeen_SBTN->setToolTip(QStringLiteral("چک"));
    // One handler serves the three buttons; the Tag given above is the menu number handed to
    // ShowMenu.
    for (TShapeButton *button : {Help_SBTN, Tools_SBTN, Tarkeen_SBTN})
        connect(button, &QAbstractButton::clicked, this, [this, button] { ShowMenu(button->Tag); });

    CompanyName_LBL = PlainLabel(Footer_PNL, QStringLiteral("CompanyName_LBL"), Qt::AlignRight);
    QFont name = font();
    name.setPixelSize(16);
    CompanyName_LBL->setFont(name);
    Back_Hiden_IMG = PlainLabel(Footer_PNL, QStringLiteral("Back_Hiden_IMG"), Qt::AlignCenter);
    Back_Showing_IMG = PlainLabel(Footer_PNL, QStringLiteral("Back_Showing_IMG"), Qt::AlignCenter);
    for (QLabel *frame : {Back_Hiden_IMG, Back_Showing_IMG})
        frame->setScaledContents(true);
    Back_Showing_IMG->hide();
    Logo_IMG = Named(new TClickLabel(Footer_PNL), QStringLiteral("Logo_IMG"));
    Logo_IMG->setScaledContents(true);
    Logo_IMG->setAlignment(Qt::AlignCenter);
    // The picture acts as a button only while there is no logo. RefreshCompanyHeader switches the
    // cursor along with FLogoPresent, so the hand appears just when a click does something.
    Logo_IMG->OnClick = [this] {
        if (!FLogoPresent)
            RunCommand(405);
    };
}

void TMain_Tarkeen_FRM::BuildBar()
{
    Bar_PNL = Named(new TColorPanel(this), QStringLiteral("Bar_PNL"));
    Date_LBL = PlainLabel(Bar_PNL, QStringLiteral("Date_LBL"), Qt::AlignRight);

    Theme_PNL = Named(new TColorPanel(Bar_PNL), QStringLiteral("Theme_PNL"));
    Theme_1_PNL = Named(new TColorPanel(Theme_PNL), QStringLiteral("Theme_1_PNL"));
    Theme_2_PNL = Named(new TColorPanel(Theme_PNL), QStringLiteral("Theme_2_PNL"));
    const std::pair<TColorPanel *, QString> choices[] = {{Theme_1_PNL, QStringLiteral("روشن")},
                                                         {Theme_2_PNL, QStringLiteral("تیره")}};
    // Theme numbers start at 1, and the order of the choices decides which number each panel hands
    // to ChooseTheme. Every handler captures its own copy of the index.
    int index = 1;
    for (const auto &[panel, caption] : choices) {
        auto *label = PlainLabel(panel, panel->objectName() + QStringLiteral("_Caption"), Qt::AlignCenter);
        label->setText(caption);
        // The caption covers its whole panel. Letting the mouse through is what makes the press
        // arrive at the panel's OnClick.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setGeometry(0, 0, kThemeChoiceWidth, kBarHeight);
        panel->setCursor(Qt::PointingHandCursor);
        panel->OnClick = [this, index] { ChooseTheme(index); };
        ++index;
    }
    Theme_1_PNL->SetColor(QColor(241, 241, 241));
    // The caption label has no colours of its own; Qt hands the parent's palette down to it, so
    // setting the panel's text colour is enough.
    SetTextColor(Theme_1_PNL, QColor(45, 45, 45));
    Theme_2_PNL->SetColor(QColor(40, 40, 44));
    SetTextColor(Theme_2_PNL, QColor(230, 230, 230));
    ThemeButton_PNL = Named(new TColorPanel(Theme_PNL), QStringLiteral("ThemeButton_PNL"));
    ThemeButton_PNL->SetColor(ButtonPanelColor());
    Themes_BTN = Named(new TShapeButton(ThemeButton_PNL), QStringLiteral("Themes_BTN"));
    Themes_BTN->setToolTip(QStringLiteral("رنگ بندی صفحه اصلی"));
    connect(Themes_BTN, &QAbstractButton::clicked, this, [this] { ToggleThemePanel(); });

    Power_PNL = Named(new TColorPanel(Bar_PNL), QStringLiteral("Power_PNL"));
    ExitButton_PNL = Named(new TColorPanel(Power_PNL), QStringLiteral("ExitButton_PNL"));
    ExitButton_PNL->SetColor(ButtonPanelColor());
    Exit_SBTN = Named(new TShapeButton(ExitButton_PNL), QStringLiteral("Exit_SBTN"));
    Exit_SBTN->setToolTip(QStringLiteral("خروج"));
    connect(Exit_SBTN, &QAbstractButton::clicked, this, [this] { reject(); });
    // The theme panel slides in from behind the power panel, which therefore has to be the upper
    // one of the two.
    Power_PNL->raise();
}

void TMain_Tarkeen_FRM::FillMenus()
{
    // Items are added in the order of the command list, and so their row numbers follow it.
    // FormKeyDown names rows by number: moving a command within its menu changes what a function
    // key runs.
    for (const TMenuCommand &command : MainMenuCommands()) {
        // The pictures' names carry no extension: named as PNG, none is looked up in the
        // system's file-type database, which takes long to load.
        auto *item = new QListWidgetItem(QIcon(QPixmap(command.Icon, "PNG")), command.Caption, ListOfMenu(command.Menu));
        // The id travels with the item. Running an item and setting its enabled state both start
        // from this value and not from the caption or the row.
        item->setData(Qt::UserRole, command.Id);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The whole cell: measured by its text alone, a caption of three lines
        // would lose its last one to an ellipsis.
        item->setSizeHint(item->listWidget()->gridSize());
    }
}

void TMain_Tarkeen_FRM::CreateAutoCompletion()
{
    // An object that is already there is kept as it is, neither rebuilt nor refreshed.
    if (DescriptionAutoCompletion)
        return;
    try {
        DescriptionAutoCompletion = new TAutoCompletion();
        DescriptionAutoCompletion->Enabled = SettingOption.OtherOption.Has(1);
        DescriptionAutoCompletion->Refresh();
    } catch (const std::exception &e) {
        // Completion is a convenience: the window works without it.
        WriteFormLog(QString::fromLocal8Bit(e.what()) + QStringLiteral("\nMethod : CreateAutoCompletion"));
    }
}

// ---------------------------------------------------------------- commands

TMain_Tarkeen_FRM::TCommandTable TMain_Tarkeen_FRM::DefaultCommands()
{
    // The steps are matched to the members of TMainWindowSteps by position. They have the same
    // type, so a swapped pair would still compile and would run the wrong step. CheckForUpdate
    // gets false here because a menu command counts as a manual check.
    return ProgramCommands({[this] { DoBackup(); }, [this] { DoRestore(); }, [this] { RefreshCompanyHeader(); },
                            [this] { CheckForUpdate(false); }, [this] { StartRemoteSupport(); }, [this] { reject(); }});
}

// The states are worked out again at once; otherwise the items would still show which commands the
// former table held.
void TMain_Tarkeen_FRM::SetCommandTable(TCommandTable Table)
{
    FCommands = std::move(Table);
    UpdateItemStates();
}

bool TMain_Tarkeen_FRM::CommandAvailable(int Id) const
{
    return FCommands.count(Id) > 0;
}

// An id without an entry is ignored silently, so labels and keys may ask for a command the program
// does not carry.
void TMain_Tarkeen_FRM::RunCommand(int Id)
{
    const auto found = FCommands.find(Id);
    if (found == FCommands.end())
        return;
    // A copy, so the function stays alive even if the action itself replaces the command table
    // while it runs.
    const std::function<void()> action = found->second;
    Guarded(objectName(), action);
}

void TMain_Tarkeen_FRM::UpdateItemStates()
{
    for (int menu = 0; menu < 3; ++menu) {
        QListWidget *list = ListOfMenu(menu);
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            const bool available = CommandAvailable(item->data(Qt::UserRole).toInt());
            // An item without flags is shown disabled. RunItem and the eventFilter test
            // ItemIsEnabled, so this one place decides whether a click or the Enter key has an
            // effect.
            item->setFlags(available ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        }
    }
}

void TMain_Tarkeen_FRM::RunItem(QListWidgetItem *Item)
{
    // The item is null when Enter is pressed in a list that has no current item.
    if (!Item || !(Item->flags() & Qt::ItemIsEnabled))
        return;
    RunCommand(Item->data(Qt::UserRole).toInt());
}

// Selects the row in its own list without bringing that menu into view: F11 runs a tools command
// while the cheque menu stays. A row beyond the end gives a null item, and nothing happens.
void TMain_Tarkeen_FRM::SelectAndRun(int Menu, int Row)
{
    QListWidget *list = ListOfMenu(Menu);
    QListWidgetItem *item = list->item(Row);
    if (!item || !CommandAvailable(item->data(Qt::UserRole).toInt()))
        return;
    list->setCurrentItem(item);
    RunItem(item);
}

// ChooseBackupFolder, when set, takes the place of the folder dialog. An empty answer from either
// means the user gave up, and no backup is made.
void TMain_Tarkeen_FRM::DoBackup()
{
    const QString folder =
        ChooseBackupFolder ? ChooseBackupFolder()
                           : QFileDialog::getExistingDirectory(this, QStringLiteral("مسيري را براي ذخيره فايل پشتيبان انتخاب کنيد"),
                                                               QDir::currentPath());
    if (!folder.isEmpty())
        BackupDatabase(folder);
}

// Only builds the dialog. DoRestore then either shows it or hands it to ChooseRestoreFile, and
// both ways get the same filters and title.
std::unique_ptr<QFileDialog> TMain_Tarkeen_FRM::CreateRestoreDialog()
{
    auto dialog = std::make_unique<QFileDialog>(this);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(
        FileDialogNameFilters(QStringLiteral("Nirel Backup Files|*.zip;*.db|Nirel Database|*.db|Nirel Database Zip|*.zip")));
    dialog->setWindowTitle(QStringLiteral("Select Nirel Database File [%1 - V%2]").arg(GetAppTitle(), GetAppVersion(false)));
    return dialog;
}

void TMain_Tarkeen_FRM::DoRestore()
{
    std::unique_ptr<QFileDialog> dialog = CreateRestoreDialog();
    QString file;
    if (ChooseRestoreFile)
        file = ChooseRestoreFile(*dialog);
    else if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        file = dialog->selectedFiles().first();
    // The chosen name is already copied, so the dialog can go before the restore begins.
    dialog.reset();
    if (file.isEmpty())
        return;
    RestoreDatabase(file, CheckDatabaseVersion);
    // The restored database may carry another company name and logo, so the footer is read again.
    RefreshCompanyHeader();
}

void TMain_Tarkeen_FRM::ExceptionHandler(const QString &Message)
{
    HandleApplicationException(ActiveFormName(), Message);
}

// ---------------------------------------------------------------- command line

void TMain_Tarkeen_FRM::SetCommandLine(const QString &Date, const QString &Amount, const QString &Payee,
                                       std::optional<int> TemplateId)
{
    // Only stores the request. FormShow looks for it at its first run, so this has to be called
    // before the window is shown.
    FCommandLine = TCommandLineRequest{Date, Amount, Payee, TemplateId};
}

void TMain_Tarkeen_FRM::OpenTarkeenFromCommandLine(const QString &Date, const QString &Amount, const QString &Payee,
                                                   std::optional<int> TemplateId)
{
    const TChequeFormOpener &opener = CommandLineChequeForm();
    // The opener is an empty function as long as no cheque form has been registered; the user is
    // then told, and the call ends.
    if (!opener) {
        MsgChequeFormUnavailable();
        return;
    }
    opener(ChequeCommandLineItems(Date, Amount, Payee, TemplateId));
}

void TMain_Tarkeen_FRM::RunCommandLine()
{
    // The request is taken out and cleared before it runs, so it cannot run twice. FCommandLine
    // must be set here; FormShow checks that before queueing this call.
    const TCommandLineRequest request = *FCommandLine;
    FCommandLine.reset();
    Guarded(objectName(), [&] { OpenTarkeenFromCommandLine(request.Date, request.Amount, request.Payee, request.TemplateId); });
    // Set before the program is ended, so that FormCloseQuery lets the window close without asking
    // the user.
    FClosingWithoutQuestion = true;
    if (EndProgram)
        EndProgram();
    else
        QCoreApplication::exit(0);
}

// ---------------------------------------------------------------- showing

void TMain_Tarkeen_FRM::FormShow()
{
    // The rest belongs to the first show alone. Showing the window again neither resets the menu
    // nor repeats the web queries.
    if (FShown)
        return;
    FShown = true;
    PrepareMainWindow();
    Tel1_LBL->setText(ReadSupportTel(SupportTelSeparator));
    // The queries of the web service start once the window is up; their answers
    // arrive later, so the window never waits on the network.
    QTimer::singleShot(0, this, [this] {
        // Has its own catch, so a failure here does not keep the update check and the phone query
        // from starting. Those two catch their own exceptions.
        try {
            StartWorker(mtDisplayMessage, nullptr);
        } catch (const std::exception &e) {
            WriteFormLog(QString::fromLocal8Bit(e.what()) + QStringLiteral("\nMethod : DisplayMessage"));
        }
        CheckForUpdate(true);
        QuerySupportTel();
    });
    // Queued as well, so the window finishes showing before the cheque form opens and the program
    // ends.
    if (FCommandLine)
        QTimer::singleShot(0, this, [this] { RunCommandLine(); });
}

void TMain_Tarkeen_FRM::PrepareMainWindow()
{
    ApplyTheme(SettingOption.AppSkinIndex);
    for (int menu = 0; menu < 3; ++menu) {
        ListOfMenu(menu)->setLayoutDirection(Qt::RightToLeft);
        ListOfMenu(menu)->viewport()->update();
    }
    LayoutMenuPanels();
    // No slide is seen here the first time: with FActiveListView still null, SlideToMenuPanel
    // takes Tarkeen_PNL as the active panel, finds that it is also the target and goes straight to
    // FinishSlide.
    ShowMenu(2);
    Version_LBL->setText(QStringLiteral("ویرایش : ") + GetAppVersion(true)
                         + (IsTestVersion() ? QStringLiteral(" [تستی] ") : QString()));
    Date_LBL->setText(GetTodayDayName() + QLatin1Char(' ') + GetTodayPersianLongDate());
    setWindowTitle(QStringLiteral("آخرین بروزرسانی : %1 , ویرایش : %2").arg(GetReleaseDate(), GetAppVersion(true)));
    try {
        RefreshCompanyHeader();
    } catch (const std::exception &e) {
        // The header keeps its texts; the window works without the company row.
        WriteFormLog(QString::fromLocal8Bit(e.what()) + QStringLiteral("\nMethod : RefreshCompanyHeader"));
    }
}

void TMain_Tarkeen_FRM::RefreshCompanyHeader()
{
    QString name, image;
    // Without a data module both texts stay empty, and the window shows the caption for a missing
    // company name and the empty logo frame.
    if (DM) {
        Tarkeen::Db::Query *query = DM->Temp_QRY;
        // Temp_QRY is borrowed from the data module, so it is closed before its SQL is changed and
        // closed again once the row has been read.
        query->Close();
        query->SetSQL(QStringLiteral("SELECT * FROM [Info] LIMIT 1"));
        query->Open();
        if (!query->Eof()) {
            name = query->FieldByName(QStringLiteral("Name")).AsString().trimmed();
            image = query->FieldByName(QStringLiteral("ImageAddress")).AsString().trimmed();
        }
        query->Close();
    }
    CompanyName_LBL->setText(name.isEmpty() ? QStringLiteral("..: نام شرکت ثبت نشده :..") : name);
    // Goes back to the state without a logo first. The early returns below then leave a consistent
    // picture: the empty frame, a hand cursor and FLogoPresent false. The geometry is reset too,
    // because fitting an earlier logo may have changed it.
    Back_Showing_IMG->hide();
    FLogoPresent = false;
    Logo_IMG->setGeometry(FLogoBox);
    Logo_IMG->clear();
    Logo_IMG->setCursor(Qt::PointingHandCursor);
    if (image.isEmpty() || !QFileInfo(image).isFile())
        return;
    // Pictures are known by their extension: ".BMP" a bitmap, ".JPG" a JPEG image.
    const QString extension = QFileInfo(image).suffix().toUpper();
    // The suffix is compared in capitals, so "logo.jpg" counts as JPG. Other endings, ".jpeg" and
    // ".png" among them, give no format, and the frame stays empty.
    const char *format = extension == QLatin1String("BMP") ? "BMP" : extension == QLatin1String("JPG") ? "JPG" : nullptr;
    if (!format)
        return;
    QPixmap picture;
    if (!picture.load(image, format))
        return;
    Logo_IMG->setPixmap(picture);
    FLogoPresent = true;
    Logo_IMG->unsetCursor();
    Back_Showing_IMG->show();
    // The order of the two raise calls matters: the frame comes above the empty one first, then
    // the logo above the frame.
    Back_Showing_IMG->raise();
    Logo_IMG->raise();
    // The box is passed as height, width, top, left, which is not the usual order of a rectangle.
    FitImageInBox(Logo_IMG, FLogoBox.height(), FLogoBox.width(), FLogoBox.top(), FLogoBox.left());
}

void TMain_Tarkeen_FRM::ApplyTheme(int Index)
{
    // Loads into a copy, so the shown theme is not touched until the result is known to hold
    // something.
    TTheme theme = FTheme;
    // An index that does not fit a byte becomes 0. A plain cast would wrap it instead: 300 would
    // turn into theme 44.
    LoadTheme(quint8(Index >= 0 && Index <= 255 ? Index : 0), theme);
    // A theme the document does not hold would leave the window black: keep the shown one.
    if (!(theme == TTheme()))
        FTheme = theme;
    const TTheme &t = FTheme;
    const auto colour = [](TColor value) { return ToQColor(value); };

    Header_PNL->SetColor(colour(t.Header_Back));
    Header_BottomLine_PNL->SetColor(colour(t.Header_BottomLine));
    Tel_SHP->SetColors(colour(t.Header_GrayFontColor), colour(t.Header_GrayFontColor));
    for (QWidget *label : {static_cast<QWidget *>(Tel1_LBL), static_cast<QWidget *>(Tel3_LBL),
                           static_cast<QWidget *>(WebSite_LBL), static_cast<QWidget *>(Version_LBL)})
        SetTextColor(label, colour(t.Header_GrayFontColor));
    SetTextColor(Site_LBL, colour(t.Header_FontColor));

    Menu_PNL->SetColor(colour(t.Menu_Back));
    Menu_SHP->SetColors(colour(t.Menu_Back), colour(t.Menu_Back));
    // Fill and border get the colour of the menu's background, which makes the shapes invisible
    // until SetArrowHighlight colours them.
    for (TShape *shape : {Navi_Left_1_SHP, Navi_Left_2_SHP, Navi_Right_1_SHP, Navi_Right_2_SHP})
        shape->SetColors(colour(t.Menu_Back), colour(t.Menu_Back));
    Menu_BottomLine_SHP->SetColors(colour(t.Menu_BottomLine), colour(t.Menu_BottomLine));
    for (int menu = 0; menu < 3; ++menu) {
        static_cast<TColorPanel *>(PanelOfMenu(menu))->SetColor(colour(t.Menu_Back));
        QListWidget *list = ListOfMenu(menu);
        // The roles are collected in one copy and set together, so the list takes over its new
        // colours in a single step.
        QPalette p = list->palette();
        p.setColor(QPalette::Base, colour(t.Menu_Back));
        p.setColor(QPalette::Window, colour(t.Menu_Back));
        p.setColor(QPalette::Text, colour(t.Menu_FontColor));
        p.setColor(QPalette::WindowText, colour(t.Menu_FontColor));
        // The factor 115 divides the brightness by 1.15: a value of 230 becomes 200. The selected
        // cell thus stands out from the colour used for the arrows.
        p.setColor(QPalette::Highlight, colour(t.Menu_SliderBack).darker(115));
        p.setColor(QPalette::HighlightedText, colour(t.Menu_FontColor));
        p.setColor(QPalette::Disabled, QPalette::Text, colour(t.Menu_FontColor));
        list->setPalette(p);
    }
    Footer_PNL->SetColor(colour(t.Footer_Back));
    Footer_BottomLine_SHP->SetColors(colour(t.Footer_Back), colour(t.Footer_BottomLine));
    SetTextColor(CompanyName_LBL, colour(t.CompanyName_FontColor));
    Bar_PNL->SetColor(colour(t.Bar_Back));
    SetTextColor(Date_LBL, colour(t.Bar_FontColor));
    Power_PNL->SetColor(colour(t.Bar_PowerBack));
    Theme_PNL->SetColor(colour(t.Bar_ThemeBack));
    ThemeButton_PNL->SetColor(ButtonPanelColor());
    ExitButton_PNL->SetColor(ButtonPanelColor());

    img1->setPixmap(ThemePicture(t.Logo_Tarkeen));
    Next_IMG->setPixmap(ThemePicture(t.Slider_Right));
    Prev_IMG->setPixmap(ThemePicture(t.Slider_Left));
    Back_Hiden_IMG->setPixmap(ThemePicture(t.CompanyLogo_Empty));
    Back_Showing_IMG->setPixmap(ThemePicture(t.CompanyLogo_Back));
    // Hover and press share one picture for the theme and exit buttons; the menu buttons have a
    // separate one for each state.
    Exit_SBTN->SetPictures(ThemePicture(t.PowerIcon), ThemePicture(t.PowerIcon_Down), ThemePicture(t.PowerIcon_Down));
    Themes_BTN->SetPictures(ThemePicture(t.ThemeIcon), ThemePicture(t.ThemeIcon_Down), ThemePicture(t.ThemeIcon_Down));
    Tarkeen_SBTN->SetPictures(ThemePicture(t.Menu_Tarkeen_Inactive), ThemePicture(t.Menu_Tarkeen_Over),
                              ThemePicture(t.Menu_Tarkeen_Active));
    Tools_SBTN->SetPictures(ThemePicture(t.Menu_Tools_Inactive), ThemePicture(t.Menu_Tools_Over),
                            ThemePicture(t.Menu_Tools_Active));
    Help_SBTN->SetPictures(ThemePicture(t.Menu_Help_Inactive), ThemePicture(t.Menu_Help_Over),
                           ThemePicture(t.Menu_Help_Active));
    update();
}

// ---------------------------------------------------------------- menus and slides

QListWidget *TMain_Tarkeen_FRM::ListOfMenu(int Menu) const
{
    // Numbers other than 0 and 1 end at the cheque menu, so a wrong number is not noticed here.
    // ShowMenu checks the range before it uses these lookups.
    return Menu == 0 ? Help_LST : Menu == 1 ? Tools_LST : Tarkeen_LST;
}

QWidget *TMain_Tarkeen_FRM::PanelOfMenu(int Menu) const
{
    return Menu == 0 ? static_cast<QWidget *>(Help_PNL) : Menu == 1 ? Tools_PNL : Tarkeen_PNL;
}

TShapeButton *TMain_Tarkeen_FRM::ButtonOfMenu(int Menu) const
{
    return Menu == 0 ? Help_SBTN : Menu == 1 ? Tools_SBTN : Tarkeen_SBTN;
}

bool TMain_Tarkeen_FRM::Sliding() const
{
    // FSlideTo is set when a slide begins and cleared in FinishSlide, so it serves as the flag as
    // well as the target.
    return FSlideTo != nullptr;
}

void TMain_Tarkeen_FRM::ShowMenu(int Menu)
{
    // A request made during a slide is dropped, not queued. This also covers keys, which the
    // disabled buttons and arrows would not stop.
    if (Sliding() || Menu < 0 || Menu > 2)
        return;
    for (int m = 0; m < 3; ++m) {
        // The pressed picture changes at the start of the slide, so the button answers the click
        // at once. The buttons are disabled until FinishSlide.
        ButtonOfMenu(m)->SetPressed(m == Menu);
        ButtonOfMenu(m)->setEnabled(false);
    }
    Prev_IMG->setEnabled(false);
    Next_IMG->setEnabled(false);
    // Must be set before the slide starts: FinishSlide may run within the next call, and it reads
    // FActiveMenu to enable the buttons and pick the list for the focus.
    FActiveMenu = Menu;
    SlideToMenuPanel(PanelOfMenu(Menu));
}

void TMain_Tarkeen_FRM::SlideToMenuPanel(QWidget *Panel)
{
    QWidget *active = FActiveListView ? FActiveListView : Tarkeen_PNL;
    // A null FSlideFrom means the wanted panel is already the active one. There is nothing to move
    // then, and the slide is finished on the spot.
    FSlideFrom = active == Panel ? nullptr : active;
    FSlideTo = Panel;
    ListOfMenu(static_cast<TColorPanel *>(Panel)->Tag)->show();
    Panel->show();
    if (!FSlideFrom) {
        FinishSlide();
        return;
    }
    // Places the new panel at width 0 before the first tick. Otherwise it would appear for a
    // moment at the full size it kept from the last layout.
    FSlidePercent = 0;
    LayoutMenuPanels();
    // A SlideDuration of 0 or less becomes 1 ms.
    FSlide->setDuration(std::max(1, SlideDuration));
    FSlide->start();
}

void TMain_Tarkeen_FRM::FinishSlide()
{
    QWidget *previous = FSlideFrom;
    QWidget *shown = FSlideTo;
    // Cleared before the layout call below, so that LayoutMenuPanels takes its resting branch and
    // ShowMenu accepts requests again. The local copies keep the two panels for the rest of the
    // method.
    FSlideFrom = FSlideTo = nullptr;
    if (!shown)
        return;
    // The button of the shown menu stays disabled, since a click on it would lead nowhere.
    for (int m = 0; m < 3; ++m)
        ButtonOfMenu(m)->setEnabled(m != FActiveMenu);
    Prev_IMG->setEnabled(true);
    Next_IMG->setEnabled(true);
    // The old panel is hidden only now, as it had to stay visible while it slid out.
    if (previous) {
        ListOfMenu(static_cast<TColorPanel *>(previous)->Tag)->hide();
        previous->hide();
    }
    FActiveListView = shown;
    LayoutMenuPanels();
    QListWidget *list = ListOfMenu(FActiveMenu);
    if (isVisible())
        list->setFocus();
}

void TMain_Tarkeen_FRM::LayoutMenuPanels()
{
    const int w = GridPanel1->width();
    const int h = GridPanel1->height();
    const auto place = [&](QWidget *panel, int left, int width, bool contentAtRight) {
        panel->setGeometry(left, 0, width, h);
        // The list keeps the grid's full width and moves with its panel's edge, so its
        // items slide rather than flow anew at every step.
        ListOfMenu(static_cast<TColorPanel *>(panel)->Tag)->setGeometry(contentAtRight ? width - w : 0, 0, w, h);
    };
    if (FSlideFrom && FSlideTo) {
        // From cheques (2) to tools (1) at 25 percent of a 766 pixel grid, newWidth is 192. The
        // old panel keeps 574 pixels at the left with its list at 574 - 766 = -192, and the new
        // one opens at 574 with its list at 0. Both contents thus move left together.
        const int newWidth = qRound(w * FSlidePercent / 100.0);
        const bool newOnRight = static_cast<TColorPanel *>(FSlideTo)->Tag < static_cast<TColorPanel *>(FSlideFrom)->Tag;
        if (newOnRight) {
            place(FSlideFrom, 0, w - newWidth, true);
            place(FSlideTo, w - newWidth, newWidth, false);
        } else {
            place(FSlideTo, 0, newWidth, true);
            place(FSlideFrom, newWidth, w - newWidth, false);
        }
        return;
    }
    // At rest the hidden panels get the full size too, so they are up to date with the window when
    // the next slide needs them.
    for (int m = 0; m < 3; ++m)
        place(PanelOfMenu(m), 0, w, false);
}

void TMain_Tarkeen_FRM::SetArrowHighlight(bool Left, bool On)
{
    const QColor colour = ToQColor(On ? FTheme.Menu_SliderBack : FTheme.Menu_Back);
    TShape *const left[] = {Navi_Left_1_SHP, Navi_Left_2_SHP};
    TShape *const right[] = {Navi_Right_1_SHP, Navi_Right_2_SHP};
    // The two arrays must keep the same length. With different lengths the conditional would yield
    // plain pointers, which a range loop cannot walk.
    for (TShape *shape : Left ? left : right)
        shape->SetColors(colour, colour);
}

void TMain_Tarkeen_FRM::SetUrlHover(TClickLabel *Label, bool On)
{
    QFont f = Label->font();
    f.setUnderline(On);
    Label->setFont(f);
}

// ---------------------------------------------------------------- theme panel

int TMain_Tarkeen_FRM::ThemePanelHiddenLeft() const
{
    // 44 - 2 * 60 = -76. The two choices then lie under the power panel or outside the bar, and
    // the theme button, 124 pixels into the panel, shows at 48, just right of the power panel.
    return Power_PNL->width() - 2 * kThemeChoiceWidth;
}

int TMain_Tarkeen_FRM::ThemePanelShownLeft() const
{
    // The theme panel begins where the power panel ends, so both choices and the button are in
    // view.
    return Power_PNL->width();
}

void TMain_Tarkeen_FRM::ToggleThemePanel()
{
    FThemeShown = !FThemeShown;
    Themes_BTN->SetPressed(FThemeShown);
    // A click while the panel is moving only turns it round: MoveThemePanel goes on from the
    // present position towards the other target.
    FThemeTimer->start(std::max(1, ThemeStepMs));
}

void TMain_Tarkeen_FRM::MoveThemePanel()
{
    const int target = FThemeShown ? ThemePanelShownLeft() : ThemePanelHiddenLeft();
    const int left = Theme_PNL->x();
    if (left == target) {
        FThemeTimer->stop();
        return;
    }
    // One pixel per tick, so the panel meets its target exactly and the test for equality above is
    // enough to stop it. The full way from -76 to 44 takes 120 steps.
    Theme_PNL->move(left + (target > left ? 1 : -1), Theme_PNL->y());
}

void TMain_Tarkeen_FRM::ChooseTheme(int Index)
{
    ApplyTheme(Index);
    if (FThemeShown)
        ToggleThemePanel();
    SaveSettingInt(2, 0, Index);
    // Keeps the options in memory in step with the stored setting; PrepareMainWindow takes its
    // theme from here.
    SettingOption.AppSkinIndex = Index;
}

// ---------------------------------------------------------------- layout

void TMain_Tarkeen_FRM::resizeEvent(QResizeEvent *Event)
{
    TBaseForm_FRM::resizeEvent(Event);
    // This may also happen in the middle of a slide. LayoutMenuPanels works from FSlidePercent and
    // the new width, so the slide carries on in the new size.
    LayoutParts();
}

void TMain_Tarkeen_FRM::LayoutParts()
{
    const int w = width();
    const int h = height();
    Header_PNL->setGeometry(0, 0, w, kHeaderHeight);
    img1->setGeometry(w - 112, 6, 96, 48);
    Version_LBL->setGeometry(w - 262, 56, 246, 20);
    // These three are measured from the right edge and sit side by side with gaps of 4 pixels. At
    // the minimum width of 834 the site spans 302 to 478, its caption 482 to 568 and the version
    // 572 to 818.
    WebSite_LBL->setGeometry(w - 262 - 90, 56, 86, 20);
    Site_LBL->setGeometry(w - 262 - 90 - 180, 56, 176, 20);
    Tel1_LBL->setGeometry(16, 18, 230, 32);
    Tel_SHP->setGeometry(252, 22, 3, 24);
    Tel3_LBL->setGeometry(261, 18, 130, 32);
    Header_BottomLine_PNL->setGeometry(0, kHeaderHeight, w, kHeaderLineHeight);

    const int menuTop = kHeaderHeight + kHeaderLineHeight;
    // The menu area takes what the fixed parts leave: at the minimum height of 562 that is 562 -
    // 82 - 110 - 30 = 340 pixels.
    const int menuHeight = h - menuTop - kFooterHeight - kBarHeight;
    Menu_PNL->setGeometry(0, menuTop, w, menuHeight);
    // The two shapes of a side meet in the middle and look like one bar. With a height of 340 the
    // upper one covers 4 to 170 and the lower one 170 to 336.
    Navi_Left_1_SHP->setGeometry(4, 4, kArrowWidth - 8, menuHeight / 2 - 4);
    Navi_Left_2_SHP->setGeometry(4, menuHeight / 2, kArrowWidth - 8, menuHeight / 2 - 4);
    Navi_Right_1_SHP->setGeometry(w - kArrowWidth + 4, 4, kArrowWidth - 8, menuHeight / 2 - 4);
    Navi_Right_2_SHP->setGeometry(w - kArrowWidth + 4, menuHeight / 2, kArrowWidth - 8, menuHeight / 2 - 4);
    Prev_IMG->setGeometry(4, menuHeight / 2 - 20, kArrowWidth - 8, 40);
    Next_IMG->setGeometry(w - kArrowWidth + 4, menuHeight / 2 - 20, kArrowWidth - 8, 40);
    GridPanel1->setGeometry(kArrowWidth, 6, w - 2 * kArrowWidth, menuHeight - 12);
    // Reads the size of GridPanel1, so it has to follow the line that sets it.
    LayoutMenuPanels();

    LayoutFooter();
    LayoutBar();
}

void TMain_Tarkeen_FRM::LayoutFooter()
{
    const int w = width();
    Footer_PNL->setGeometry(0, height() - kFooterHeight - kBarHeight, w, kFooterHeight);
    Menu_SHP->setGeometry(0, 0, w, kMenuBandHeight);
    Menu_BottomLine_SHP->setGeometry(0, kMenuBandHeight, w, 1);
    Footer_BottomLine_SHP->setGeometry(0, kFooterHeight - 1, w, 1);
    // Tools in the middle, help 100 pixels to its left, cheques 100 to its right.
    const int centre = w / 2;
    const QSize button(36, 36);
    const int top = (kMenuBandHeight - button.height()) / 2;
    // For a width of 834 the centre is 417, which puts tools at 399, help at 299 and cheques at
    // 499. In the 46 pixel band the 36 pixel buttons start at 5.
    Tools_SBTN->setGeometry(centre - button.width() / 2, top, button.width(), button.height());
    Help_SBTN->setGeometry(Tools_SBTN->x() - 100, top, button.width(), button.height());
    Tarkeen_SBTN->setGeometry(Tools_SBTN->x() + 100, top, button.width(), button.height());

    // Centres the logo frame in the part of the footer below the band: 46 + (110 - 46 - 58) / 2 =
    // 49.
    const int logoTop = kMenuBandHeight + (kFooterHeight - kMenuBandHeight - kLogoBox) / 2;
    const QRect frame(w - kLogoBox - 12, logoTop, kLogoBox, kLogoBox);
    Back_Hiden_IMG->setGeometry(frame);
    Back_Showing_IMG->setGeometry(frame);
    // Leaves 4 pixels of the frame visible on each side, so the box is 50 x 50. It is kept in a
    // member because RefreshCompanyHeader fits a new logo into it later.
    FLogoBox = frame.adjusted(4, 4, -4, -4);
    if (FLogoPresent)
        FitImageInBox(Logo_IMG, FLogoBox.height(), FLogoBox.width(), FLogoBox.top(), FLogoBox.left());
    else
        Logo_IMG->setGeometry(FLogoBox);
    CompanyName_LBL->setGeometry(16, logoTop, frame.left() - 28, kLogoBox);
}

void TMain_Tarkeen_FRM::LayoutBar()
{
    const int w = width();
    Bar_PNL->setGeometry(0, height() - kBarHeight, w, kBarHeight);
    Power_PNL->setGeometry(0, 0, kPowerWidth, kBarHeight);
    ExitButton_PNL->setGeometry(4, 2, kPowerWidth - 8, kBarHeight - 4);
    Exit_SBTN->setGeometry(0, 0, ExitButton_PNL->width(), ExitButton_PNL->height());
    const int themeWidth = 2 * kThemeChoiceWidth + kPowerWidth;
    // While the timer runs, the position belongs to MoveThemePanel; setting it here would make the
    // panel jump to its end.
    if (!FThemeTimer->isActive())
        Theme_PNL->setGeometry(FThemeShown ? ThemePanelShownLeft() : ThemePanelHiddenLeft(), 0, themeWidth, kBarHeight);
    Theme_1_PNL->setGeometry(0, 0, kThemeChoiceWidth, kBarHeight);
    Theme_2_PNL->setGeometry(kThemeChoiceWidth, 0, kThemeChoiceWidth, kBarHeight);
    ThemeButton_PNL->setGeometry(2 * kThemeChoiceWidth + 4, 2, kPowerWidth - 8, kBarHeight - 4);
    Themes_BTN->setGeometry(0, 0, ThemeButton_PNL->width(), ThemeButton_PNL->height());
    Power_PNL->raise();
    // Starts at 164 + 44 + 8 = 216. The opened theme panel ends at 208, so it does not cover the
    // date.
    Date_LBL->setGeometry(themeWidth + kPowerWidth + 8, 0, w - themeWidth - kPowerWidth - 20, kBarHeight);
}

// ---------------------------------------------------------------- keys, mouse, closing

bool TMain_Tarkeen_FRM::FormKeyDown(QKeyEvent *Key)
{
    // Keys of the numeric pad carry an extra modifier. Without removing it, Enter on the pad would
    // match neither branch below.
    const Qt::KeyboardModifiers modifiers = Key->modifiers() & ~Qt::KeypadModifier;
    const int key = Key->key();
    if (modifiers == Qt::NoModifier) {
        // The values are rows of the cheque list, not command ids, and they skip some rows: F4
        // runs row 3, and no key here stands for row 2. They have to be adapted when the menu's
        // order changes.
        static const std::map<int, int> chequeKeys{{Qt::Key_F2, 0}, {Qt::Key_F3, 1}, {Qt::Key_F4, 3}, {Qt::Key_F5, 4},
                                                   {Qt::Key_F6, 7}, {Qt::Key_F7, 8}, {Qt::Key_F8, 9}, {Qt::Key_F9, 10}};
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key == Qt::Key_F1) {
            RunCommand(501);
            return true;
        }
        if (const auto found = chequeKeys.find(key); found != chequeKeys.end()) {
            // The key counts as handled even when SelectAndRun finds the command unavailable.
            SelectAndRun(2, found->second);
            return true;
        }
        if (key == Qt::Key_F11) {
            SelectAndRun(1, 4);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunItem(ListOfMenu(FActiveMenu)->currentItem());
            return true;
        }
        return false;
    }
    if (modifiers == Qt::ControlModifier) {
        // Left and right follow the footer buttons, where help (0) stands at the left and cheques
        // (2) at the right. Ctrl+1 to Ctrl+3 give menus 0 to 2 by subtracting the code of the
        // first digit.
        if (key == Qt::Key_Left && FActiveMenu > 0)
            ShowMenu(FActiveMenu - 1);
        else if (key == Qt::Key_Right && FActiveMenu < 2)
            ShowMenu(FActiveMenu + 1);
        else if (key >= Qt::Key_1 && key <= Qt::Key_3)
            ShowMenu(key - Qt::Key_1);
        // Reached by every key pressed with Ctrl alone, so those without an action here are
        // reported as handled too.
        return true;
    }
    return false;
}

bool TMain_Tarkeen_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *list = Watched->isWidgetType() ? qobject_cast<QListWidget *>(Watched->parent()) : nullptr;
    // Only the viewports of this window's lists are treated here. Events of other watched objects
    // go to the base class unchanged.
    if (list && list->viewport() == Watched && list->window() == this) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            QListWidgetItem *item = list->itemAt(mouse->position().toPoint());
            if (mouse->button() != Qt::RightButton && item && (item->flags() & Qt::ItemIsEnabled)) {
                list->setCurrentItem(item);
                // The id is taken now, because the item itself might be gone by the time the
                // queued call runs.
                const int id = item->data(Qt::UserRole).toInt();
                // Run after the press is delivered, so a modal form never opens inside it.
                QTimer::singleShot(0, this, [this, id] { RunCommand(id); });
            }
            // The press is kept from the list in every case, so the list does no selecting of its
            // own and a disabled item or an empty spot leaves the current item as it was.
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // Qt sends this event in place of the second press. Swallowing it means a double click
            // runs the command once.
            return true;
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            QListWidgetItem *item = list->itemAt(mouse->position().toPoint());
            list->viewport()->setCursor(item && (item->flags() & Qt::ItemIsEnabled) ? Qt::PointingHandCursor
                                                                                    : Qt::ArrowCursor);
            break;
        }
        case QEvent::Enter:
            // The mouse has reached the list, so it is over neither arrow; both sides go back to
            // the background colour.
            SetArrowHighlight(true, false);
            SetArrowHighlight(false, false);
            break;
        default:
            break;
        }
    }
    return TBaseForm_FRM::eventFilter(Watched, Event);
}

bool TMain_Tarkeen_FRM::FormCloseQuery(int &)
{
    // The flag is tested first, so no question appears when RunCommandLine ends the program.
    return FClosingWithoutQuestion || AskExitProgram();
}

// ---------------------------------------------------------------- web service

TWebService_Checker *TMain_Tarkeen_FRM::StartWorker(int Method, std::function<void(TWebService_Checker *)> Done,
                                                   const std::function<void(TWebService_Checker &)> &Setup)
{
    // The order of the steps matters: Setup fills the worker in, PrepareWorker may then change
    // what Setup chose, and the worker is listed and connected before it starts, so that even an
    // immediate end is noticed. The pointer returned must not be kept beyond the Terminated
    // signal.
    auto *worker = new TWebService_Checker(this);
    worker->MethodType = static_cast<TMethodType>(Method);
    if (Setup)
        Setup(*worker);
    if (PrepareWorker)
        PrepareWorker(*worker);
    FWorkers << worker;
    connect(worker, &TWebService_Checker::Terminated, this, [this, worker, Done] {
        if (Done)
            Guarded(objectName(), [&] { Done(worker); });
        // Released only after its handler has run.
        FWorkers.removeOne(worker);
        // The worker is still sending the signal that led here, so it may not be deleted directly.
        worker->deleteLater();
    });
    if (!worker->Start()) {
        // Another step holds the wait window; this one is not started.
        FWorkers.removeOne(worker);
        // A plain delete is enough, as this worker did not start. Done is not called in this case;
        // the caller sees only the null result.
        delete worker;
        return nullptr;
    }
    return worker;
}

int TMain_Tarkeen_FRM::RunningWorkers() const
{
    return int(FWorkers.size());
}

void TMain_Tarkeen_FRM::CheckForUpdate(bool Automatic)
{
    // The automatic check asks only what the system knows at once; the manual one
    // probes the server behind the wait window.
    if (Automatic && (!InternetConnected || !InternetConnected(false)))
        return;
    try {
        // The check below gets its own copy of the function and so does not depend on the window.
        const auto connected = InternetConnected;
        StartWorker(
            Automatic ? mtGetLastAvalabileVersion : mtGetLastVersion,
            [this, Automatic](TWebService_Checker *w) { OnInternateUpdateThreadTerminate(w, Automatic); },
            [this, Automatic, connected](TWebService_Checker &w) {
                // The manual check adds a wait message, a parent for the wait window and a
                // connection test. The automatic one returns before these are set and so runs
                // without them.
                w.RunType = Automatic ? rtAutomatic : rtManual;
                if (Automatic)
                    return;
                w.WaitMessage = QStringLiteral("در حال دريافت اطلاعات از سرور");
                w.WaitForm = this;
                w.CheckConnection = [connected] { return connected && connected(true); };
            });
    } catch (const std::exception &e) {
        WriteFormLog(QString::fromLocal8Bit(e.what()) + QStringLiteral("\nMethod : InternetUpdate"));
    }
}

void TMain_Tarkeen_FRM::OnInternateUpdateThreadTerminate(TWebService_Checker *Worker, bool Automatic)
{
    AnswerVersionQuery(*Worker, Automatic, GetAppVersion(true), OpenUpdateForm);
}

void TMain_Tarkeen_FRM::QuerySupportTel()
{
    try {
        StartWorker(mtGetSupportTel, [this](TWebService_Checker *w) { OnSupportTelUpdateThreadTerminate(w); });
    } catch (const std::exception &e) {
        // The stored or built-in number stays.
        WriteFormLog(QString::fromLocal8Bit(e.what()) + QStringLiteral("\nMethod : QuerySupportTel"));
    }
}

void TMain_Tarkeen_FRM::OnSupportTelUpdateThreadTerminate(TWebService_Checker *Worker)
{
    // A missing result and an empty one are treated alike: the number already stored and shown
    // stays.
    const QString tel = Worker->Result_SupportTel.value_or(QString());
    if (tel.isEmpty())
        return;
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("SupportTel"), tel);
    // Reads the number back through ReadSupportTel instead of showing the answer itself, so it
    // gets the same separators as at the start.
    Tel1_LBL->setText(ReadSupportTel(SupportTelSeparator));
}

QString TMain_Tarkeen_FRM::RemoteSupportFile() const
{
    return QDir(ToolsFolder).filePath(QStringLiteral("RemoteSupport.exe"));
}

// An address stored in the registry wins over the default one. It is trimmed, so a value of blanks
// counts as none.
QString TMain_Tarkeen_FRM::RemoteSupportAddress()
{
    const QString stored = ReadRegistryString(TarkeenRegistryKey, QStringLiteral("RemoteSupport_URL")).trimmed();
    if (!stored.isEmpty())
        return stored;
    return UrlWithScheme(TGlobalResources::Nirel_URL()) + QStringLiteral("/Downloads/Tools/RemoteSupport.exe");
}

Tarkeen::Sign::TSignedProgramRunner::TResult TMain_Tarkeen_FRM::RunRemoteSupportTool()
{
    const auto result = RemoteSupportRunner.Run(RemoteSupportFile());
    // The reason for a failure is logged here for both callers; what the user gets to see is left
    // to them.
    if (result != Tarkeen::Sign::TSignedProgramRunner::rsStarted)
        WriteFormLog(RemoteSupportFile() + QStringLiteral(": ") + RemoteSupportRunner.Error());
    return result;
}

void TMain_Tarkeen_FRM::StartRemoteSupport()
{
    using Runner = Tarkeen::Sign::TSignedProgramRunner;
    // Makes the folder with its missing parents, since the download further down writes into it. A
    // folder that is already there is no error.
    QDir().mkpath(ToolsFolder);
    // When the file is present, each outcome of the run ends the method. The download below is
    // reached only if there is no file.
    if (QFileInfo(RemoteSupportFile()).isFile()) {
        switch (RunRemoteSupportTool()) {
        case Runner::rsStarted:
            return;
        case Runner::rsBadSignature:
            // The file is gone now, so the next start downloads it anew.
            ShowMessageOK(QStringLiteral("ابزار پشتیبانی از راه دور"),
                          QStringLiteral("فایل پشتیبانی از راه دور در بررسی امضای دیجیتال تایید نشد و حذف گردید؛ "
                                         "در اجرای بعدی دوباره دریافت می شود."),
                          mkError, RemoteSupportRunner.Error());
            return;
        default:
            ShowMessageOK(QStringLiteral("ابزار پشتیبانی از راه دور"),
                          QStringLiteral("اجرای فایل پشتیبانی از راه دور ممکن نشد."), mkError, RemoteSupportRunner.Error());
            return;
        }
    }
    // The probe and the download run behind the wait window; closing it cancels
    // both and leaves nothing of the file behind.
    struct Outcome {
        bool offline = false;
        bool downloaded = false;
        QString error;
    };
    // Shared by the job, which fills it in, and the closing handler, which reads it. Both may run
    // after this method has returned, so a local variable would not do.
    auto outcome = std::make_shared<Outcome>();
    const auto connected = InternetConnected;
    const QString address = RemoteSupportAddress();
    const QString file = RemoteSupportFile();
    // Turns null when the window is destroyed, which lets the closing handler notice that there is
    // nobody left to report to.
    const QPointer<TMain_Tarkeen_FRM> self(this);
    RunBehindWaitWindow(
        QStringLiteral("در حال دانلود نرم افزار پشتیبانی از راه دور"), nullptr,
        [outcome, connected, address, file](Tarkeen::Jobs::TJobControl &) {
            // Being offline is noted apart from a failed download, because the user gets a
            // different message for it. With no check set, the job counts as offline.
            if (!connected || !connected(true)) {
                outcome->offline = true;
                return;
            }
            outcome->downloaded = DownloadFile(address, file, &outcome->error);
        },
        [self, outcome](const Tarkeen::Jobs::TJobOutcome &Result) {
            // After a cancel there is no message, as the user closed the wait window.
            if (!self || Result.Cancelled)
                return;
            // An error reported by the job itself comes before the text DownloadFile left in the
            // outcome.
            Guarded(self->objectName(), [&] { self->RemoteSupportDownloaded(outcome->offline, outcome->downloaded,
                                                                              Result.Error.isEmpty() ? outcome->error
                                                                                                     : Result.Error); });
        });
}

void TMain_Tarkeen_FRM::RemoteSupportDownloaded(bool Offline, bool Downloaded, const QString &Error)
{
    using Runner = Tarkeen::Sign::TSignedProgramRunner;
    // Has to be tested first: Downloaded is false in this case too, and the user would be shown a
    // failed download instead.
    if (Offline) {
        ShowMessageOK(QStringLiteral("عدم دسترسي به اينترنت"),
                      QStringLiteral("کاربر گرامی به منظور دانلود فایل می بایست به اینترنت دسترسی داشته باشید."),
                      mkWarning);
        return;
    }
    // Success ends quietly. A file that arrived but could not be started falls through to the
    // error message below, and RunRemoteSupportTool has already logged its reason.
    if (Downloaded && RunRemoteSupportTool() == Runner::rsStarted)
        return;
    if (!Error.isEmpty())
        WriteFormLog(Error);
    ShowMessageOK(QStringLiteral("خطای دانلود فایل"), QStringLiteral("دانلود فایل پشتیبانی از راه دور نا موفق بود"),
                  mkError, Error);
}
