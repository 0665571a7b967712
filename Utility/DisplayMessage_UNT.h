#pragma once

#include <optional>

#include "Utility/FormKit.h"

class QProgressBar;
class TMessageBrowser;
class TWebBrowserWrapper;

// Shows one message of the maker's service as a web page. Opened with fmNone;
// its parameter text holds the message ID, the subject and the page address.
// Links in the page open in the user's own browser, and only when they are
// http or https addresses.
class TDisplayMessage_FRM : public TWorkForm_FRM
{
    Q_OBJECT
public:
    explicit TDisplayMessage_FRM(QWidget *Parent = nullptr);
    ~TDisplayMessage_FRM() override;

    TMessageBrowser *wbMain;
    QWidget *StatusBar_CXGP;
    QProgressBar *LoadPage_CXPB;
    TSmartButton_NRL *Close_BTN;
    bool loadComplete = false;
    // The message's ID, stored as the last shown once its page has opened.
    std::optional<QString> fShownID;

    // Time limit of the page load.
    int PageTimeoutMs = 30000;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *Key) override;

private:
    void OpenMessage();
    void LinkClicked(const QUrl &url);

    TWebBrowserWrapper *fWBW;
    bool fOpened = false;
};

// The message window while it is open.
extern TDisplayMessage_FRM *DisplayMessage_FRM;
