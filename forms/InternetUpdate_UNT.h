#pragma once

#include <functional>

#include "Utility/FormKit.h"
#include "platform/sign/SignedProgram.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TDownloader;
class TSegmentProgressBar;
class TSmartButton_NRL;
class TSmartExpander_NRL;

// Downloads an offered program version into the data root's "Update" folder and,
// once its signature checks, starts it and ends the program. Opened in fmNone
// after the main window set FileName, Version and publishedDate.
class TInternetUpdate_FRM : public TWorkForm_FRM
{
    Q_OBJECT
public:
    TInternetUpdate_FRM();
    ~TInternetUpdate_FRM() override;

    // Name of the update file on the server, its version and publication date.
    QString FileName;
    QString Version;
    QString publishedDate;
    // Where the file is downloaded to; set when a download starts.
    QString LocalFileName;
    TDownloader *Downloader = nullptr;

    QLabel *FileName_LBL = nullptr;
    QLabel *FileInfo_LBL = nullptr;
    QLabel *DownloadStatus_LBL = nullptr;
    QLabel *FileSize_LBL = nullptr;
    QLabel *Speed_LBL = nullptr;
    QProgressBar *ItemDownload_PB = nullptr;
    QWidget *SegmentProgress_PNL = nullptr;
    TSegmentProgressBar *Progress_MPB = nullptr;
    TSmartButton_NRL *Start_Stop_BTN = nullptr;
    TSmartButton_NRL *Pause_Resume_BTN = nullptr;
    TSmartButton_NRL *Run_BTN = nullptr;
    TSmartExpander_NRL *Report_EXP = nullptr;
    QPlainTextEdit *Report_MEM = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    void Start_Stop_BTNClick();
    void Pause_Resume_BTNClick();
    void Run_BTNClick();
    // Adds a line to the report, keeping at most 1001 lines.
    void AddReport(const QString &Line);

    // Checks and starts the downloaded program (tests give it their key and launcher).
    Tarkeen::Sign::TSignedProgramRunner Runner;
    // Ends the program once the update has started.
    std::function<void()> QuitProgram;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    bool FormCloseQuery(int &ModalResult) override;

private:
    void BuildStatus(QWidget *Parent);
    void BuildButtons(QWidget *Parent);
    void BuildReport(QWidget *Parent);
    void ConnectDownloader();
    void SetCaption(TSmartButton_NRL *Button, const QString &Caption);
    void SetBarNormal();
};

extern TInternetUpdate_FRM *InternetUpdate_FRM;
