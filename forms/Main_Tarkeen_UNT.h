#pragma once

#include <QRect>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Utility/BaseForm_UNT.h"
#include "forms/MainCommands.h"
#include "Utility/Theme_UNT.h"
#include "platform/sign/SignedProgram.h"

class QFileDialog;
class QLabel;
class QTimer;
class QListWidget;
class QListWidgetItem;
class QVariantAnimation;
class TClickLabel;
class TColorPanel;
class TShape;
class TShapeButton;
class TWebService_Checker;
class UpdateStructureNew;

// A filter of the form "Name|*.a;*.b|Name2|*.c" as the file dialog's name filters.
QStringList FileDialogNameFilters(const QString &Filter);

// The program's main window: three menus of commands (help, tools, cheques) as icon
// lists that slide into view one at a time, the product header, the company name
// and logo, today's date, the theme choice and the exit button.
class TMain_Tarkeen_FRM : public TBaseForm_FRM
{
    Q_OBJECT
public:
    explicit TMain_Tarkeen_FRM(QWidget *Parent = nullptr);
    ~TMain_Tarkeen_FRM() override;

    // ---- Commands
    using TCommandTable = ::TCommandTable;
    // The commands this program carries, by id.
    TCommandTable DefaultCommands();
    // Replaces the command table; items of commands without an action are shown
    // disabled and their keys do nothing.
    void SetCommandTable(TCommandTable Table);
    bool CommandAvailable(int Id) const;
    // Runs a command inside the exception boundary: a failure shows the warning box
    // and the log line, and the window stays usable.
    void RunCommand(int Id);

    // ---- Routines of the window
    void PrepareMainWindow();
    void RefreshCompanyHeader();
    void ApplyTheme(int Index);
    void ShowMenu(int Menu);
    void SlideToMenuPanel(QWidget *Panel);
    void OpenTarkeenFromCommandLine(const QString &Date, const QString &Amount, const QString &Payee,
                                    std::optional<int> TemplateId);
    void ExceptionHandler(const QString &Message);

    // ---- Web service, updates and remote support
    // Asks the web service for a newer version: silently when Automatic, with the
    // wait window and every answer told when not. The answer arrives in
    // OnInternateUpdateThreadTerminate.
    void CheckForUpdate(bool Automatic);
    void OnInternateUpdateThreadTerminate(TWebService_Checker *Worker, bool Automatic);
    // Asks the web service for the support telephone.
    void QuerySupportTel();
    void OnSupportTelUpdateThreadTerminate(TWebService_Checker *Worker);
    // Starts the remote-support tool, downloading it first when missing; only a
    // file signed with the product key is ever started.
    void StartRemoteSupport();
    // The remote-support tool and where it is downloaded from.
    QString RemoteSupportFile() const;
    static QString RemoteSupportAddress();
    // Web-service workers not yet released.
    int RunningWorkers() const;

    // Whether the machine is online. With MayProbe false it must answer at once
    // (the automatic check, on this thread); with MayProbe true it is asked
    // inside a background job, off this thread, and may probe the server.
    std::function<bool(bool MayProbe)> InternetConnected;
    // Opens the update form for an accepted offer.
    std::function<void(const UpdateStructureNew &Offer)> OpenUpdateForm;
    // Called on each web-service worker before it starts (tests point it elsewhere).
    std::function<void(TWebService_Checker &Worker)> PrepareWorker;
    // The folder that holds the remote-support tool: "Tools/" in the program's folder.
    QString ToolsFolder;
    // Checks and starts the remote-support tool.
    Tarkeen::Sign::TSignedProgramRunner RemoteSupportRunner;

    // Command-line mode: the cheque form opens once the window is shown, and the
    // program ends when it closes, without the exit question.
    void SetCommandLine(const QString &Date, const QString &Amount, const QString &Payee,
                        std::optional<int> TemplateId);

    // The restore dialog of command 403, set up but not shown.
    std::unique_ptr<QFileDialog> CreateRestoreDialog();
    // How the backup folder and restore file are chosen (tests answer without a dialog);
    // empty means cancelled.
    std::function<QString()> ChooseBackupFolder;
    std::function<QString(QFileDialog &Dialog)> ChooseRestoreFile;
    // How the program ends after the command-line cheque form.
    std::function<void()> EndProgram;

    int ActiveMenu() const { return FActiveMenu; }
    QWidget *ActiveListView() const { return FActiveListView; }
    bool Sliding() const;
    bool LogoPresent() const { return FLogoPresent; }
    bool ThemePanelShown() const { return FThemeShown; }
    const TTheme &CurrentTheme() const { return FTheme; }
    // Slide lengths (tests shorten them).
    int SlideDuration = 220;
    int ThemeStepMs = 5;

    QListWidget *ListOfMenu(int Menu) const;
    QWidget *PanelOfMenu(int Menu) const;
    TShapeButton *ButtonOfMenu(int Menu) const;

    // ---- Parts
    TColorPanel *Header_PNL;
    TClickLabel *img1;
    QLabel *Version_LBL;
    TShape *Tel_SHP;
    QLabel *Tel1_LBL;
    QLabel *Tel3_LBL;
    TClickLabel *Site_LBL;
    TClickLabel *WebSite_LBL;
    TColorPanel *Header_BottomLine_PNL;

    TColorPanel *Menu_PNL;
    TClickLabel *Prev_IMG;
    TClickLabel *Next_IMG;
    TShape *Navi_Left_1_SHP;
    TShape *Navi_Left_2_SHP;
    TShape *Navi_Right_1_SHP;
    TShape *Navi_Right_2_SHP;
    QWidget *GridPanel1;
    TColorPanel *Help_PNL;
    TColorPanel *Tools_PNL;
    TColorPanel *Tarkeen_PNL;
    QListWidget *Help_LST;
    QListWidget *Tools_LST;
    QListWidget *Tarkeen_LST;

    TColorPanel *Footer_PNL;
    TShape *Menu_SHP;
    TShape *Menu_BottomLine_SHP;
    TShape *Footer_BottomLine_SHP;
    TShapeButton *Help_SBTN;
    TShapeButton *Tools_SBTN;
    TShapeButton *Tarkeen_SBTN;
    QLabel *CompanyName_LBL;
    QLabel *Back_Hiden_IMG;
    QLabel *Back_Showing_IMG;
    TClickLabel *Logo_IMG;

    TColorPanel *Bar_PNL;
    QLabel *Date_LBL;
    TColorPanel *Theme_PNL;
    TShapeButton *Themes_BTN;
    TColorPanel *ThemeButton_PNL;
    TColorPanel *Theme_1_PNL;
    TColorPanel *Theme_2_PNL;
    TColorPanel *Power_PNL;
    TColorPanel *ExitButton_PNL;
    TShapeButton *Exit_SBTN;

    // The colour of the two small panels behind the theme and exit buttons.
    static QColor ButtonPanelColor();

protected:
    bool FormKeyDown(QKeyEvent *Key) override;
    bool FormCloseQuery(int &ModalResult) override;
    void FormShow() override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildHeader();
    void BuildMenuArea();
    void BuildFooter();
    void BuildBar();
    QListWidget *BuildList(TColorPanel *Panel, int Menu);
    void FillMenus();
    void UpdateItemStates();
    void LayoutParts();
    void LayoutMenuPanels();
    void LayoutFooter();
    void LayoutBar();
    void FinishSlide();
    void SelectAndRun(int Menu, int Row);
    void RunItem(QListWidgetItem *Item);
    void SetArrowHighlight(bool Left, bool On);
    void SetUrlHover(TClickLabel *Label, bool On);
    void ToggleThemePanel();
    void ChooseTheme(int Index);
    void MoveThemePanel();
    int ThemePanelHiddenLeft() const;
    int ThemePanelShownLeft() const;
    void CreateAutoCompletion();
    void RunCommandLine();
    void DoBackup();
    void DoRestore();
    // Starts a web-service worker set up by Setup (then PrepareWorker); null when
    // it could not start.
    TWebService_Checker *StartWorker(int Method, std::function<void(TWebService_Checker *)> Done,
                                     const std::function<void(TWebService_Checker &)> &Setup = {});
    void RemoteSupportDownloaded(bool Offline, bool Downloaded, const QString &Error);
    Tarkeen::Sign::TSignedProgramRunner::TResult RunRemoteSupportTool();

    TCommandTable FCommands;
    TTheme FTheme;
    int FActiveMenu = 2;
    QWidget *FActiveListView = nullptr;
    QWidget *FSlideFrom = nullptr;
    QWidget *FSlideTo = nullptr;
    double FSlidePercent = 0;
    QVariantAnimation *FSlide;
    QTimer *FThemeTimer;
    bool FThemeShown = false;
    bool FLogoPresent = false;
    bool FShown = false;
    bool FClosingWithoutQuestion = false;
    QRect FLogoBox;
    struct TCommandLineRequest
    {
        QString Date, Amount, Payee;
        std::optional<int> TemplateId;
    };
    std::optional<TCommandLineRequest> FCommandLine;
    QList<TWebService_Checker *> FWorkers;
};

// The one main window while it exists.
extern TMain_Tarkeen_FRM *Main_Tarkeen_FRM;
