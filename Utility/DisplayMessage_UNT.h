#pragma once

#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TMessageBrowser;
class TWebBrowserWrapper;

// Shows one message of the maker's service as a web page. Its parameter
// text holds the message ID, the subject and the page address, separated
// by ";". Links in the page open in the user's own browser, and only when
// they are http or https addresses.
class TDisplayMessage_FRM : public QDialog
{
    Q_OBJECT
public:
    explicit TDisplayMessage_FRM(const QString &Param = {}, QWidget *parent = nullptr);
    ~TDisplayMessage_FRM() override;

    QLabel *Title_LBL;
    TMessageBrowser *wbMain;
    QWidget *StatusBar_CXGP;
    QProgressBar *LoadPage_CXPB;
    QPushButton *Close_BTN;
    bool loadComplete = false;

    // Time limit of the page load.
    int PageTimeoutMs = 30000;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OpenMessage();
    void LinkClicked(const QUrl &url);

    QStringList fParams;
    TWebBrowserWrapper *fWBW;
    bool fOpened = false;
};
