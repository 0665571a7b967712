#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "Utility/BaseForm_UNT.h"
#include "Utility/Enum_Type_UNT.h"
#include "Utility/UtilityClasses_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"

class QAbstractButton;
class QLabel;
class QMenu;
class QToolButton;
class TSmartLabel_NRL;
class TSmartPanel_NRL;
class TGeneral_Search;
class TSmartButton_NRL;
class TSmartSearchManager;
class TSmartSettingManager_NRL;
namespace Tarkeen::Db {
class Query;
}

// A control's Tag (a dynamic property "Tag"; 0 when unset). Footer buttons with Tag 2 get no
// shortcut; hidden ones with Tag 1 are still listed in the grid menu.
int ControlTag(const QObject *Control);
void SetControlTag(QObject *Control, int Tag);

// "[Name], [Price] DESC": the marked columns in marking order; empty without marks.
QString GetGridSort(const QList<TGridSortMark> &Marks);
// The sort of a grid for a report: its sort-marked columns.
QString GetGridSort(const TSmartDBGrid_NRL *AGrid);

// The general search's saved choice: SearchHistory.ini under the data root's "Setting"
// folder, key "Index" in the form's section. -1 when missing or unreadable.
int ReadSearchHistory(const QString &Section);
void WriteSearchHistory(const QString &Section, int Index);
// The item a restored search shows: the design item for -1, the first item for an index
// that is no longer in the list.
int RestoredSearchIndex(int Saved, int DesignIndex, int ItemCount);

// What a print button hands to the report layer.
struct TDockReportRequest
{
    QAbstractButton *Button = nullptr;
    // The button's print option: what to print, the template's name and the part code.
    QObject *DataSource = nullptr;
    QString FileName;
    int SoftwarePart = 0;
    TOpenReportMode Mode = ormPerview;
    QStringList Description;
    QString Sort;
};
// OpenReport by default; tests put a recorder in its place.
extern std::function<void(const TDockReportRequest &)> OpenReportHandler;

// Base of every working, list, print and edit form. Built in two phases: the
// constructor builds the widgets, init stores the mode, parameters and search key and
// runs the steps that derived forms fill in.
class TBaseDock_FRM : public TBaseForm_FRM
{
    Q_OBJECT
public:
    explicit TBaseDock_FRM(const QString &FormName, QWidget *Parent = nullptr);
    ~TBaseDock_FRM() override;

    void init(TFormMode AMode, const QString &SearchKey);
    void init(TFormMode AMode, const QVariant &Param, const QString &SearchKey);

    TFormMode FormMode() const { return FFormMode; }
    QString SearchKey() const { return FSearchKey; }
    TCustomParam &CustomParameter() { return *FCustomParameter; }

    // Design parts.
    TSmartPanel_NRL *Header_PNL = nullptr;
    TSmartPanel_NRL *Panel1 = nullptr;
    TSmartLabel_NRL *Title_LBL = nullptr;
    QLabel *HeaderIcon_IMG = nullptr;
    QWidget *Help_PNL = nullptr;
    QToolButton *Help_BTN = nullptr;
    QWidget *Chart_PNL = nullptr;
    QToolButton *Chart_BTN = nullptr;
    TSmartPanel_NRL *Content_PNL = nullptr;
    TSmartPanel_NRL *Footer_PNL = nullptr;  // the form's buttons, in a right-to-left row
    QMenu *Grid_PUM = nullptr;
    TSmartSettingManager_NRL *SettingManager_SSM = nullptr;

    // Print buttons a derived form may set in SetBaseControls.
    QPointer<QAbstractButton> BasePrint_BTN;
    QPointer<QAbstractButton> BasePerview_BTN;
    QPointer<QAbstractButton> BasePrintList_BTN;

    // The chart button's click; the chart part shows only when it is set.
    std::function<void()> OnChartClick;

    // Runs the form's help.
    void Help_BTNClick();

    // The footer's buttons (Control, or its one flow panel): their shortcuts go into the
    // hidden OperationMenu, the one place that dispatches them. Called at every showing
    // on Footer_PNL.
    void SetShorCut(QWidget *Control);
    // Grid_PUM lists the buttons (visible, or with Tag 1) in tab order, without the close button.
    void SetPopMenu(QWidget *Control);
    // Buttons that act on the current row are enabled exactly when Dataset has one.
    void SetEnableButton(QWidget *Control, Tarkeen::Db::Query *Dataset);
    void MenuItemClick(QObject *Sender);
    void Grid_PUMPopup();

    QMenu *OperationMenu = nullptr;
    QList<QPointer<TSmartButton_NRL>> ArrButtons;
    int GeneralSearchIndex = -1;
    QPointer<TSmartSearchManager> SearchManager;
    // The form's search strip, when it has one.
    TGeneral_Search *GeneralSearch() const;

protected:
    virtual void SetBaseControls() = 0;
    virtual void OpenData() = 0;
    virtual void InitSearch(const QString &SearchKey) = 0;
    virtual void RefreshData() = 0;
    virtual void InitSelective() = 0;
    virtual QStringList GetPrintDescription() = 0;
    virtual QStringList GetPrintListDescription() = 0;
    virtual void BasePrint_BTNClick();
    virtual void BasePerview_BTNClick();
    virtual void BasePrintList_BTNClick();

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    void resizeEvent(QResizeEvent *Event) override;

    TFormMode FFormMode = fmNone;
    QString FSearchKey;
    std::unique_ptr<TCustomParam> FCustomParameter;

private:
    void findSearchManager();
    void saveSearchHistory();
    void openReport(QAbstractButton *Button, TOpenReportMode Mode, const QStringList &Lines);
    bool moveFocus(QKeyEvent *Key);
    bool focusSearch();
};

// Runs one command's form: creates it without owner into Global, lets Init call its
// init, shows it modally, lets Read take its results, then clears Global and frees the
// form, also when a step raises.
template <class TForm, class TInit, class TRead>
int ExecuteForm(TForm *&Global, TInit &&Init, TRead &&Read)
{
    std::unique_ptr<TForm> form(new TForm());
    Global = form.get();
    struct Clear
    {
        TForm *&global;
        ~Clear() { global = nullptr; }
    } clear{Global};
    Init(*form);
    const int result = form->exec();
    Read(*form, result);
    return result;
}

template <class TForm, class TInit>
int ExecuteForm(TForm *&Global, TInit &&Init)
{
    return ExecuteForm(Global, std::forward<TInit>(Init), [](TForm &, int) {});
}
