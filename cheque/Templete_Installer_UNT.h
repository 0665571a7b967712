#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>

#include "Utility/FormKit.h"
#include "cheque/TemplateCatalogue.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDownloader;
class TSmartButton_NRL;
class TSmartComboBox_NRL;
class TSmartEdit_NRL;
class TSmartExpander_NRL;
class TSmartPanel_NRL;
class TWebService_Checker;

// The online template installer: step 1 lists the maker's catalogue and
// downloads the chosen packages into the data root's "Files" folder, step 2
// installs the downloaded ones into the program database. Opened in fmNone,
// shown modally; nothing is handed back.
class TTemplete_Installer_FRM : public TWorkForm_FRM
{
    Q_OBJECT
public:
    TTemplete_Installer_FRM();
    ~TTemplete_Installer_FRM() override;

    // Grid columns.
    enum TColumn {
        colNode, colName, colVersion, colLastUpdate, colCapacity, colStatus, colID, colURL, colGroupID, colGroupName,
        ColumnCount
    };

    QWidget *StepBar_PNL = nullptr;
    QFrame *LineGuide_SHP = nullptr;
    QLabel *Step1_SHP = nullptr;
    QLabel *Step1_LBL = nullptr;
    QLabel *Step2_SHP = nullptr;
    QLabel *Step2_LBL = nullptr;
    QTreeWidget *Templete_GRD = nullptr;
    QMenu *pm1 = nullptr;
    QAction *SelectAll_MNU = nullptr;
    QAction *SelectNone_MNU = nullptr;
    QAction *SelectCheque_MNU = nullptr;
    QAction *SelectDepositSlip_MNU = nullptr;
    QAction *SelectCashSlip_MNU = nullptr;
    TSmartPanel_NRL *Step1_PNL = nullptr;
    QLabel *DownloadStatus_LBL = nullptr;
    QProgressBar *ItemDownload_PB = nullptr;
    TSmartButton_NRL *Download_BTN = nullptr;
    TSmartButton_NRL *Contiune_BTN = nullptr;
    TSmartButton_NRL *Install_BTN = nullptr;
    TSmartButton_NRL *Back_BTN = nullptr;
    TSmartExpander_NRL *Search_EXP = nullptr;
    TSmartComboBox_NRL *General_Search_CMB = nullptr;
    TSmartEdit_NRL *General_Search_EDT = nullptr;
    TSmartExpander_NRL *ViewReport_DPNL = nullptr;
    QPlainTextEdit *Logs_MEM = nullptr;
    TSmartButton_NRL *Update_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    TDownloader *Downloader = nullptr;
    // The catalogue shown in step 1.
    QList<TCatalogueRow> Templete_DS;

    // Steps that tests replace: the clock, the connection check (asked off the
    // GUI thread, inside a background job) and the web-service worker's address.
    std::function<QDateTime()> Now;
    std::function<bool()> InternetConnected;
    std::function<void(TWebService_Checker &)> PrepareWorker;

    enum TFetchResult { frFetched, frFailed, frOffline, frCancelled };
    // Checks the connection and fetches the catalogue from the web service into
    // Templete_DS, as a job behind the wait window, then calls Done. Only
    // frFetched changes Templete_DS (and the date of the last fetch); a failure
    // has been shown, offline and cancelled are left to the caller. Nothing
    // starts while a fetch runs.
    void FetchTemplateList(std::function<void(TFetchResult)> Done);
    bool Fetching() const { return m_fetching; }
    // Fills the grid from Templete_DS through the search: every row for step 1
    // (AllRows), only the rows whose package is on disk for step 2.
    void ShowTemplateList(bool AllRows);
    void ResetTemplateGrid();
    // Appends a line to the log, which keeps the newest 1001 lines.
    void AddLog(const QString &Text);

    void Download_BTNClick();
    void Contiune_BTNClick();
    void Install_BTNClick();
    void Back_BTNClick();
    void Update_BTNClick();
    // The popup's commands: 0 all, 1 none, 2..4 the rows of group 1..3.
    void SelectRows(int Command);

    // 1 (download) or 2 (install).
    int Step() const { return m_step; }
    // Rows whose check box is ticked.
    int FCheckCount() const;
    // The grid's package rows in order, below their group rows.
    QList<QTreeWidgetItem *> PackageRows() const;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    bool FormCloseQuery(int &ModalResult) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildStepBar(QWidget *Parent);
    void BuildGrid(QWidget *Parent);
    void BuildPopup();
    void BuildStepStrip(QWidget *Parent);
    void BuildSearch(QWidget *Parent);
    void BuildLog(QWidget *Parent);
    void BuildFooter();
    void ConnectDownloader();
    void PlaceStepMarks();
    void SetStep(int Step);
    void UpdateGates();
    void DownloadEnded();
    void SearchChanged();
    void ShowCatalogue();
    TFetchResult FetchEnded(const TWebService_Checker &Worker);
    void StartDownload();
    void LoadOfflineCatalogue();
    bool SaveOfflineCatalogue();
    void FlushNotes();
    QTreeWidgetItem *RowOfUrl(const QString &URL) const;
    void SetRowStatus(QTreeWidgetItem *Item, bool Present);
    QString DownloadName(int Row) const;
    TCatalogueRow ShownRow(const QTreeWidgetItem *Item) const;

    int m_step = 1;
    bool m_fetching = false;
    bool m_checking = false;
    bool m_filling = false;
    // The catalogue rows of the grid's package rows.
    QList<TCatalogueRow> m_shown;
    // The rows of the running download, by the number the downloader hands back.
    QList<TCatalogueRow> m_downloading;
    // Log lines gathered before the grid was rebuilt (which empties the log).
    QStringList m_notes;
};

extern TTemplete_Installer_FRM *Templete_Installer_FRM;

// The catalogue file under the data root.
QString OfflineCatalogueFileName();
