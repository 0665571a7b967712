/*
 * Supplies the common frame of the dock forms: header, content panel and button footer, with the
 * keyboard, menu, report and search behaviour around them. The constructor builds the panels and
 * styles. After it, init stores the mode and search key, hands out the style manager, restores the
 * search field and wires the report buttons. FormShow relies on that mode and key when it builds
 * the footer shortcuts and loads the data. The report buttons fill a request for the replaceable
 * OpenReportHandler, and the destructor writes the chosen search field back to an ini file.
 */
#include "Utility/BaseDock_UNT.h"
#include "controls/ReadableColours.h"
#include "Utility/Report_FRM_UNT.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Utility/ExceptionBoundary.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/Help_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartFlowPanel_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartMemo_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "controls/SmartSettingManager_NRL_UNT.h"
#include "platform/db/Query.h"

// The default handler opens the real report; another function can be assigned to catch the
// requests. Empty description lines are passed on as nullopt, and a data source that is not a
// Query becomes null in the cast.
std::function<void(const TDockReportRequest &)> OpenReportHandler = [](const TDockReportRequest &Request) {
    const std::optional<QStringList> lines =
        Request.Description.isEmpty() ? std::nullopt : std::optional<QStringList>(Request.Description);
    OpenReport(qobject_cast<Tarkeen::Db::Query *>(Request.DataSource), Request.FileName, Request.SoftwarePart,
               Request.Mode, lines, Request.Sort);
};

// A null control and one without the property both read as 0. Two values matter in this class: 2
// keeps a footer button's shortcut out of SetShorCut, and 1 lets a hidden button into the popup
// menu of SetPopMenu.
int ControlTag(const QObject *Control)
{
    return Control ? Control->property("Tag").toInt() : 0;
}

// Unlike ControlTag this needs a control that is not null.
void SetControlTag(QObject *Control, int Tag)
{
    Control->setProperty("Tag", Tag);
}

// Builds the column list of an ORDER BY without the keyword. Name ascending and Date descending
// give "[Name], [Date] DESC".
QString GetGridSort(const QList<TGridSortMark> &Marks)
{
    QString sort;
    for (const auto &m : Marks)
        sort += QLatin1Char('[') + m.FieldName + QLatin1Char(']') + (m.Ascending ? QStringLiteral(", ") : QStringLiteral(" DESC, "));
    // Each mark ends in a comma and a space, so two characters go; min covers an empty list.
    sort.chop(std::min<qsizetype>(2, sort.size()));
    return sort;
}

QString GetGridSort(const TSmartDBGrid_NRL *AGrid)
{
    return AGrid ? GetGridSort(AGrid->SortMarks()) : QString();
}

namespace {
const QString kSearchHistory = QStringLiteral("SearchHistory.ini");
const QString kIndex = QStringLiteral("Index");
}  // namespace

// Gives -1 when nothing was saved, the value RestoredSearchIndex takes as "keep the design index".
int ReadSearchHistory(const QString &Section)
{
    return TSmartINI(TBaseForm_FRM::SettingFilePath(), kSearchHistory).ReadInteger(Section, kIndex, -1);
}

void WriteSearchHistory(const QString &Section, int Index)
{
    QDir().mkpath(TBaseForm_FRM::SettingFilePath());
    TSmartINI(TBaseForm_FRM::SettingFilePath(), kSearchHistory).WriteInteger(Section, kIndex, Index);
}

// With 5 items and design index 2, a saved -1 gives 2, a saved 4 gives 4, and a saved 7 or -3
// gives 0.
int RestoredSearchIndex(int Saved, int DesignIndex, int ItemCount)
{
    if (Saved == -1)
        return DesignIndex;
    return Saved >= 0 && Saved < ItemCount ? Saved : 0;
}

namespace {

QToolButton *headerButton(QWidget *parent, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setFixedSize(30, 30);
    // Without focus the button stays out of the Tab order, and a click leaves the focus in the
    // edit the user was working in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Sets the design-time look. The constructor calls it first and later replaces the focused edit
// colour, so that value holds only until then.
void designStyle(TSmartSettingManager_NRL &m)
{
    m.EditStyle().FocusedColor = 16761992;
    m.EditStyle().DisableColor = 15329769;
    m.LabelStyle().Font.Name = QStringLiteral("Nirel");
    m.DBLabelStyle().Font.Name = QStringLiteral("Nirelk");
    m.GridStyle().Font.Name = QStringLiteral("Nirel");
    m.GridStyle().TitleFont.Name = QStringLiteral("Nirelk");
    m.GridStyle().FooterFont.Name = QStringLiteral("NirelNum");
    m.GridStyle().EvenRowColor = 16448250;
    m.FormStyle().HeaderColor = 5723991;
    m.FormStyle().ContentColor = 4276545;
    m.FormStyle().FooterColor = 5723991;
    m.PanelStyle().HeaderFont = TStyleFont::Pixels(QStringLiteral("Tahoma"), -11, true, clWhite);
    m.DateEdit().CalendarType = ctSolar;
    m.DateEdit().CalendarResultType = ctSolar;
    m.DateEdit().CalendarButton = true;
}

// The title bar reads the form's own title as the form sets it for a showing (before
// the window appears and again after the form's show step), with a place for the
// unsaved mark; a form that names its window itself keeps its name.
class TTitleFromHeader : public QObject
{
public:
    TTitleFromHeader(QWidget *Form, QLabel *Title) : QObject(Form), m_form(Form), m_title(Title) {}
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == m_form && (Event->type() == QEvent::Show || Event->type() == QEvent::ShowToParent)) {
            const QString caption = m_form->windowTitle();
            // A caption ending in "[*]" is taken as one set here at an earlier showing, so it
            // follows a changed title. Qt shows the placeholder as the unsaved mark while the
            // window is modified.
            if (caption.isEmpty() || caption.endsWith(QLatin1String("[*]")))
                m_form->setWindowTitle(m_title->text() + QStringLiteral("[*]"));
        }
        // The event is only observed; returning true would keep it from the form.
        return false;
    }

private:
    QWidget *m_form;
    QLabel *m_title;
};

// Controls that already have a manager keep it. It runs from init and not from the constructor,
// because the controls of a derived form do not exist until its own constructor has run.
void giveManager(QWidget *root, TSmartSettingManager_NRL *manager)
{
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *w : children)
        if (auto *styled = dynamic_cast<TStyledControl *>(w); styled && !styled->SettingManager())
            styled->SetSettingManager(manager);
}

}  // namespace

// Builds the frame shared by the forms: a fixed header and footer with the content panel between
// them taking the spare height. Widgets get object names so that they can be found by name, and
// the form owns them as their parent.
TBaseDock_FRM::TBaseDock_FRM(const QString &FormName, QWidget *Parent) : TBaseForm_FRM(FormName, Parent)
{
    // The grids' printed lists carry the company header, date and time of the reports.
    if (!TSmartDBGrid_NRL::BeforePrintList)
        TSmartDBGrid_NRL::BeforePrintList = [](Tarkeen::GridPrintOptions &Options) { FillGridPrintTexts(Options); };
    SettingManager_SSM = new TSmartSettingManager_NRL(this);
    designStyle(*SettingManager_SSM);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Header_PNL = new TSmartPanel_NRL(this);
    Header_PNL->setObjectName(QStringLiteral("Header_PNL"));
    Header_PNL->setFixedHeight(40);
    auto *header = new QHBoxLayout(Header_PNL);
    header->setContentsMargins(3, 3, 3, 3);
    Panel1 = new TSmartPanel_NRL(Header_PNL);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *band = new QHBoxLayout(Panel1);
    band->setContentsMargins(2, 0, 2, 0);
    HeaderIcon_IMG = new QLabel(Panel1);
    HeaderIcon_IMG->setObjectName(QStringLiteral("HeaderIcon_IMG"));
    HeaderIcon_IMG->setFixedSize(34, 34);
    HeaderIcon_IMG->setScaledContents(true);
    HeaderIcon_IMG->setPixmap(QPixmap(QStringLiteral(":/HeaderIcon_Tarkeen")));
    Title_LBL = new TSmartLabel_NRL(Panel1);
    Title_LBL->setObjectName(QStringLiteral("Title_LBL"));
    // A title that contains markup characters is shown as typed, not read as rich text.
    Title_LBL->setTextFormat(Qt::PlainText);
    QFont titleFont(QStringLiteral("Nirel"));
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    Title_LBL->setFont(titleFont);
    Title_LBL->setStyleSheet(QStringLiteral("color: white"));
    Title_LBL->setText(QStringLiteral("عنوان بخش"));
    Help_PNL = new QWidget(Panel1);
    Help_PNL->setObjectName(QStringLiteral("Help_PNL"));
    auto *helpLayout = new QHBoxLayout(Help_PNL);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    Help_BTN = headerButton(Help_PNL, QStringLiteral("راهنمای کاربر (F1)"), QStyle::SP_DialogHelpButton);
    Help_BTN->setObjectName(QStringLiteral("Help_BTN"));
    helpLayout->addWidget(Help_BTN);
    Chart_PNL = new QWidget(Panel1);
    Chart_PNL->setObjectName(QStringLiteral("Chart_PNL"));
    auto *chartLayout = new QHBoxLayout(Chart_PNL);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    Chart_BTN = headerButton(Chart_PNL, QStringLiteral("نمودار"), QStyle::SP_FileDialogDetailedView);
    Chart_BTN->setObjectName(QStringLiteral("Chart_BTN"));
    chartLayout->addWidget(Chart_BTN);
    // Right to left: the icon and title start at the right, the buttons sit at the left.
    band->addWidget(HeaderIcon_IMG);
    // The stretch gives the title the spare width and pushes the two button panels to the far end.
    band->addWidget(Title_LBL, 1);
    band->addWidget(Chart_PNL);
    band->addWidget(Help_PNL);
    header->addWidget(Panel1);
    connect(Help_BTN, &QToolButton::clicked, this, [this] { Help_BTNClick(); });
    // The handler is looked up at the click, so a form can assign OnChartClick after this
    // constructor has run.
    connect(Chart_BTN, &QToolButton::clicked, this, [this] {
        if (OnChartClick)
            Guarded(objectName(), OnChartClick);
    });

    Content_PNL = new TSmartPanel_NRL(this);
    Content_PNL->setObjectName(QStringLiteral("Content_PNL"));
    Footer_PNL = new TSmartPanel_NRL(this);
    Footer_PNL->setObjectName(QStringLiteral("Footer_PNL"));
    Footer_PNL->setFixedHeight(41);
    auto *footer = new QHBoxLayout(Footer_PNL);
    // The buttons are aligned with margins: 3 pixels of band on every side, so they
    // stand 35 high in the 41-pixel band.
    footer->setContentsMargins(3, 3, 3, 3);
    footer->setSpacing(3);
    footer->setAlignment(Qt::AlignLeading);
    root->addWidget(Header_PNL);
    root->addWidget(Content_PNL, 1);
    root->addWidget(Footer_PNL);

    // The form owns the filter, which reads Title_LBL at each showing, so the label has to exist
    // by now.
    installEventFilter(new TTitleFromHeader(this, Title_LBL));

    // One menu lives as long as the form; SetPopMenu empties and refills it, so grids may keep a
    // pointer to it.
    Grid_PUM = new QMenu(this);
    Grid_PUM->setObjectName(QStringLiteral("Grid_PUM"));
    Grid_PUM->setLayoutDirection(Qt::RightToLeft);

    // The run-time colours.
    SettingManager_SSM->EditStyle().FocusedColor = 15267818;
    SettingManager_SSM->PanelStyle().OnEnterHeaderColor = 6930786;
    SettingManager_SSM->PanelStyle().OnEnterBackColor = 11009746;
    // A reference into the manager, read after designStyle has filled it; the panels get their
    // colours directly from it here.
    const TFormStyle &style = SettingManager_SSM->FormStyle();
    Panel1->SetColor(style.HeaderColor);
    Header_PNL->SetColor(style.ContentColor);
    Content_PNL->SetColor(style.ContentColor);
    Footer_PNL->SetColor(style.FooterColor);
    SetBackgroundColor(this, style.ContentColor);
    resize(800, 500);
}

// The search can still be read here, because QWidget deletes the child widgets later, in its own
// destructor.
TBaseDock_FRM::~TBaseDock_FRM()
{
    saveSearchHistory();
}

// Null when the form has no search strip, a case focusSearch checks for.
TGeneral_Search *TBaseDock_FRM::GeneralSearch() const
{
    return findChild<TGeneral_Search *>();
}

// Finds the form's search and puts the saved search field back. GeneralSearchIndex stays -1 when
// there is no manager or no general search, and saveSearchHistory then writes nothing.
void TBaseDock_FRM::findSearchManager()
{
    const auto managers = findChildren<TSmartSearchManager *>();
    // When the form holds several managers, the last one found is used.
    SearchManager = managers.isEmpty() ? nullptr : managers.last();
    GeneralSearchIndex = -1;
    if (!SearchManager)
        return;
    try {
        GeneralSearchIndex = SearchManager->GetGeneralSearchIndex();
    } catch (const std::exception &e) {
        // A search of the form left unassigned: the form goes on without the general search.
        WriteFormLog(QStringLiteral("general search: ") + QString::fromUtf8(e.what()));
        GeneralSearchIndex = -1;
    }
    if (!IsSaveSetting() || GeneralSearchIndex == -1)
        return;
    TSmartSearch *search = SearchManager->SearchCollection().Items(GeneralSearchIndex).SmartSearch;
    if (!search)
        return;
    const int saved = ReadSearchHistory(SettingFileName());
    try {
        // At this point ItemIndex is still the design value, which makes it the fallback when
        // nothing was saved.
        search->SetItemIndex(RestoredSearchIndex(saved, search->ItemIndex(), search->SearchItems().Count()));
    } catch (const std::exception &e) {
        // A search history that no longer fits the form leaves the first item chosen.
        WriteFormLog(QStringLiteral("search history: ") + QString::fromUtf8(e.what()));
    }
}

void TBaseDock_FRM::saveSearchHistory()
{
    if (!IsSaveSetting())
        return;
    CreateSettingFolder();
    // The index was taken in init, so it is checked again against the collection as it stands now.
    if (!SearchManager || GeneralSearchIndex < 0 || GeneralSearchIndex >= SearchManager->SearchCollection().Count())
        return;
    if (TSmartSearch *search = SearchManager->SearchCollection().Items(GeneralSearchIndex).SmartSearch)
        WriteSearchHistory(SettingFileName(), search->ItemIndex());
}

void TBaseDock_FRM::init(TFormMode AMode, const QString &SearchKey)
{
    init(AMode, QVariant(QString()), SearchKey);
}

// Prepares the form after its controls exist and before it is shown. It is to be called once per
// form: the lambda connections below add up, and a second call would open two reports for one
// click.
void TBaseDock_FRM::init(TFormMode AMode, const QVariant &Param, const QString &SearchKey)
{
    FFormMode = AMode;
    FSearchKey = SearchKey;
    FCustomParameter = std::make_unique<TCustomParam>(Param, QStringLiteral(";"));
    // Every control of the form takes its style from the form's manager.
    giveManager(this, SettingManager_SSM);
    LoadControls(this);
    // Tabs and their pages draw their own light face: their texts keep the dark colour
    // that goes with it.
    // Each colour is set role by role: a copy of the application's palette marks none
    // as set, and the form's own dark colours would flow into the pages again.
    const auto ownFace = [](QWidget *widget) {
        const QPalette app = QApplication::palette(widget);
        QPalette pal = widget->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (const auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                    QPalette::Button, QPalette::ButtonText, QPalette::Link, QPalette::LinkVisited})
                pal.setColor(group, role, app.color(group, role));
        widget->setPalette(pal);
    };
    for (QTabWidget *pages : findChildren<QTabWidget *>())
        ownFace(pages);
    for (QTabBar *tabs : findChildren<QTabBar *>())
        ownFace(tabs);
    // Stands before the fmNone return, so a form opened without a working mode gets its saved
    // search field back too.
    findSearchManager();
    if (AMode == fmNone)
        return;
    // Runs before the button pointers are tested; a pointer that is null then stays unconnected.
    SetBaseControls();
    if (BasePrint_BTN)
        connect(BasePrint_BTN, &QAbstractButton::clicked, this, [this] { BasePrint_BTNClick(); });
    if (BasePerview_BTN)
        connect(BasePerview_BTN, &QAbstractButton::clicked, this, [this] { BasePerview_BTNClick(); });
    if (BasePrintList_BTN)
        connect(BasePrintList_BTN, &QAbstractButton::clicked, this, [this] { BasePrintList_BTNClick(); });
}

// Needs the mode and search key that init stored. The list, reminder and selective modes load data
// here; in the other modes just the chart panel and the shortcuts are set up.
void TBaseDock_FRM::FormShow()
{
    Chart_PNL->setVisible(bool(OnChartClick));
    SetShorCut(Footer_PNL);
    switch (FFormMode) {
    case fmList:
    case fmReminder:
    case fmSelective:
        // A failing step stops the rest; the form shows with what it has.
        Guarded(objectName(), [this] {
            // The order counts: the data is opened and refreshed before the search starts from its
            // key, and the selection is prepared last, on the rows that are then there.
            OpenData();
            RefreshData();
            InitSearch(FSearchKey);
            if (FFormMode == fmSelective)
                InitSelective();
        });
        break;
    default:
        break;
    }
}

void TBaseDock_FRM::Help_BTNClick()
{
    if (!HelpKeyword.isEmpty())
        Guarded(objectName(), [this] { ShowHelp(HelpKeyword); });
}

// Turns a button into a report request. Nothing happens for a null or disabled button or when the
// handler has been emptied. A button that is not a TSmartButton_NRL sends a request without data
// source, file name or software part.
void TBaseDock_FRM::openReport(QAbstractButton *Button, TOpenReportMode Mode, const QStringList &Lines)
{
    if (!Button || !Button->isEnabled() || !OpenReportHandler)
        return;
    TDockReportRequest request;
    request.Button = Button;
    if (auto *smart = qobject_cast<TSmartButton_NRL *>(Button)) {
        request.DataSource = smart->PrintOption().DataSource;
        request.FileName = smart->PrintOption().FileName;
        request.SoftwarePart = smart->PrintOption().SoftwarePart;
    }
    request.Mode = Mode;
    request.Description = Lines;
    OpenReportHandler(request);
}

// Unlike the two handlers below, this one does not look at Ctrl.
void TBaseDock_FRM::BasePrint_BTNClick()
{
    Guarded(objectName(), [this] { openReport(BasePrint_BTN, ormPerview, GetPrintDescription()); });
}

// The modifiers are read before the guarded call, so the mode is the one at the moment of the
// click: with Ctrl held the report opens in design mode, otherwise in preview.
void TBaseDock_FRM::BasePerview_BTNClick()
{
    const TOpenReportMode mode = QGuiApplication::keyboardModifiers() & Qt::ControlModifier ? ormDesign : ormPerview;
    Guarded(objectName(), [this, mode] { openReport(BasePerview_BTN, mode, GetPrintDescription()); });
}

// Same choice of mode as the preview button, but with the description lines of the list.
void TBaseDock_FRM::BasePrintList_BTNClick()
{
    const TOpenReportMode mode = QGuiApplication::keyboardModifiers() & Qt::ControlModifier ? ormDesign : ormPerview;
    Guarded(objectName(), [this, mode] { openReport(BasePrintList_BTN, mode, GetPrintListDescription()); });
}

namespace {

// The buttons' container: a control whose one child is a flow panel stands for that panel.
QWidget *buttonHost(QWidget *Control)
{
    const auto children = Control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // With a second child beside the flow panel, the control itself counts as the container.
    if (children.size() == 1)
        if (auto *flow = qobject_cast<TSmartFlowPanel_NRL *>(children.first()))
            return flow;
    return Control;
}

}  // namespace

// Gives the footer buttons window-wide shortcuts through actions added to the form. It can run
// again after the buttons change; a null or childless control leaves the earlier menu as it was.
void TBaseDock_FRM::SetShorCut(QWidget *Control)
{
    if (!Control)
        return;
    QWidget *host = buttonHost(Control);
    const auto children = host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty())
        return;
    // The menu owns its actions, so deleting it also takes the old shortcuts off the form. Left in
    // place they would clash with the new ones, and Qt fires neither of two ambiguous shortcuts.
    delete OperationMenu;
    ArrButtons.clear();
    OperationMenu = new QMenu(this);
    OperationMenu->setObjectName(QStringLiteral("OperationMenu"));
    for (int i = 0; i < children.size(); ++i) {
        auto *button = qobject_cast<TSmartButton_NRL *>(children[i]);
        // A null is stored for a child that is not a smart button, so positions match the index
        // kept in the action: with a label at 0 and a button at 1, the button's action carries 1.
        ArrButtons.append(button);
        if (!button)
            continue;
        QAction *item = OperationMenu->addAction(button->text());
        if (ControlTag(button) != 2)
            item->setShortcut(button->ShortCut());
        item->setShortcutContext(Qt::WindowShortcut);
        // A select button's shortcut works only while the form is open for choosing a row.
        item->setEnabled(button->ButtonType() != btSelect || FFormMode == fmSelective);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, item] { MenuItemClick(item); });
        // The menu never pops up: its items only carry the footer's shortcuts.
        addAction(item);
    }
}

void TBaseDock_FRM::MenuItemClick(QObject *Sender)
{
    auto *item = qobject_cast<QAction *>(Sender);
    if (!item)
        return;
    const int index = item->data().toInt();
    // The bounds and null checks cover an action whose data does not lead to a button. A disabled
    // button ignores click(), so its shortcut does nothing even when the action is enabled.
    if (index >= 0 && index < ArrButtons.size() && ArrButtons[index])
        ArrButtons[index]->click();
}

// Fills the grid's popup menu with the buttons of a container. The old items are cleared first, so
// a null or childless control leaves the menu empty.
void TBaseDock_FRM::SetPopMenu(QWidget *Control)
{
    Grid_PUM->clear();
    if (!Control)
        return;
    QWidget *host = buttonHost(Control);
    if (host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
        return;
    // Tab order: the form's focus chain.
    QList<TSmartButton_NRL *> buttons;
    // The focus chain is a ring, so the walk ends when it comes back to the form. It passes
    // through the whole form, and the parent test keeps just the container's own buttons.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (auto *b = qobject_cast<TSmartButton_NRL *>(w); b && b->parentWidget() == host && !buttons.contains(b))
            buttons.append(b);
    for (TSmartButton_NRL *b : buttons) {
        // isVisibleTo tells whether the button would show once the form does, so the menu can be
        // filled before the form is on screen, where isVisible would be false for every button.
        if (!b->isVisibleTo(this) && ControlTag(b) != 1)
            continue;
        QAction *item = Grid_PUM->addAction(b->text());
        item->setEnabled(b->isEnabled());
        // The close button gets an item that stays hidden.
        item->setVisible(b->ButtonType() != btClose);
        item->setData(QVariant::fromValue(static_cast<QObject *>(b)));
        // The guard turns null when the button is destroyed, so an item that outlives its button
        // does nothing when chosen.
        QPointer<TSmartButton_NRL> guard(b);
        connect(item, &QAction::triggered, this, [guard] {
            if (guard)
                guard->click();
        });
    }
    // SetPopMenu may run many times on the same menu; the unique connection keeps one handler. It
    // needs a member function here, as Qt cannot compare lambdas.
    connect(Grid_PUM, &QMenu::aboutToShow, this, &TBaseDock_FRM::Grid_PUMPopup, Qt::UniqueConnection);
}

// Copies the buttons' enabled state as the menu opens, because SetEnableButton may have changed it
// since SetPopMenu built the items.
void TBaseDock_FRM::Grid_PUMPopup()
{
    for (QAction *item : Grid_PUM->actions())
        if (auto *control = qobject_cast<QWidget *>(item->data().value<QObject *>()))
            item->setEnabled(control->isEnabled());
}

void TBaseDock_FRM::SetEnableButton(QWidget *Control, Tarkeen::Db::Query *Dataset)
{
    if (!Control)
        return;
    // A null, closed or empty dataset all count as having no row.
    const bool hasRow = Dataset && Dataset->Active() && !Dataset->IsEmpty();
    const auto children = buttonHost(Control)->findChildren<TSmartButton_NRL *>(Qt::FindDirectChildrenOnly);
    // Buttons of the types not listed, such as the close button, keep their state. Selecting needs
    // both a row and the selective mode.
    for (TSmartButton_NRL *b : children) {
        switch (b->ButtonType()) {
        case btEdit:
        case btDelete:
        case btPrint:
        case btPreview:
        case btPrintList:
        case btDesignReport:
        case btCustom:
            b->setEnabled(hasRow);
            break;
        case btSelect:
            b->setEnabled(hasRow && FFormMode == fmSelective);
            break;
        default:
            break;
        }
    }
}

namespace {

// Compares the class itself, where qobject_cast would also accept derived ones. In moveFocus a
// plain QLineEdit thus keeps its arrow keys, while an edit class derived from it does not.
bool exactly(const QWidget *w, const QMetaObject &meta)
{
    return w->metaObject() == &meta;
}

// A grid or the editor of one of its cells.
bool inItemView(const QWidget *w)
{
    // A cell editor is a child of the grid's viewport, so the parents are searched up to the top.
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    return false;
}

}  // namespace

// Moves the focus with Enter and the arrows as Tab would. True means the key is used up; false
// leaves it to the focused control. A focus outside this window is left alone.
bool TBaseDock_FRM::moveFocus(QKeyEvent *Key)
{
    QWidget *active = QApplication::focusWidget();
    if (!active || active->window() != this)
        return false;
    const int key = Key->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Memos, list boxes and grids keep their own Enter; a focused button presses.
        if (exactly(active, TSmartMemo_NRL::staticMetaObject) || inItemView(active) ||
            qobject_cast<QAbstractButton *>(active))
            return false;
        focusNextPrevChild(true);
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // From the search strip's edit, Up goes to the list.
        if (key == Qt::Key_Up && qobject_cast<TSmartEdit_NRL *>(active))
            if (auto *strip = qobject_cast<TGeneral_Search *>(active->parentWidget())) {
                // The key counts as used even when the strip has no grid, so Up never moves the
                // focus backwards from the search edit.
                if (QWidget *grid = strip->General_SmartSearch->GridControl())
                    grid->setFocus(Qt::OtherFocusReason);
                return true;
            }
        if (qobject_cast<QComboBox *>(active) || inItemView(active) ||
            exactly(active, TSmartMemo_NRL::staticMetaObject) || exactly(active, QLineEdit::staticMetaObject))
            return false;
        // A scanner edit ends its reading with Down.
        if (key == Qt::Key_Down && active->objectName() == QLatin1String("Barcode_EDT"))
            return false;
        // Down goes forward and Up goes back along the Tab order.
        focusNextPrevChild(key == Qt::Key_Down);
        return true;
    }
    return false;
}

// Puts the focus in the search edit. False, when the form has no manager, strip or smart edit,
// leaves F10 unhandled.
bool TBaseDock_FRM::focusSearch()
{
    TGeneral_Search *strip = GeneralSearch();
    if (!SearchManager || !strip)
        return false;
    auto *edit = qobject_cast<TSmartEdit_NRL *>(strip->General_SmartSearch->FocusControl());
    if (!edit)
        return false;
    // The focus moves first, because gaining it can itself change the selection set below.
    strip->General_SmartSearch->SetFocus();
    if (!FSearchKey.isEmpty()) {
        edit->deselect();
        // A form opened with a search key puts the cursor after the first character, so typing
        // continues the search; for an empty text min gives 0. Without a key the text is selected
        // and typing replaces it.
        edit->setCursorPosition(std::min<int>(1, edit->text().size()));
    } else {
        edit->selectAll();
    }
    return true;
}

bool TBaseDock_FRM::FormKeyDown(QKeyEvent *Key)
{
    // The base form has the first say; a key it uses goes no further.
    if (TBaseForm_FRM::FormKeyDown(Key))
        return true;
    // The number pad's Enter carries KeypadModifier and must still move the focus. With another
    // modifier such as Shift, or a mouse button held down, the key is left alone.
    if (Key->modifiers() & ~Qt::KeypadModifier || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    if (Key->key() == Qt::Key_F10)
        return focusSearch();
    return moveFocus(Key);
}

void TBaseDock_FRM::resizeEvent(QResizeEvent *Event)
{
    TBaseForm_FRM::resizeEvent(Event);
    // Drops the layout's cached geometry, so the footer buttons are arranged anew for the new
    // width.
    if (Footer_PNL->layout())
        Footer_PNL->layout()->invalidate();
}
