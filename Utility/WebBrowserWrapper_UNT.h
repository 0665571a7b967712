#pragma once

#include <QObject>
#include <QString>
#include <QStringConverter>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

// The browser of the message window: it shows pages that the wrapper hands
// it and never loads anything by itself (no local files, no images from
// elsewhere); pages run no code.
class TMessageBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TMessageBrowser(QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;
};

// Loads pages into a browser control (not owned).
class TWebBrowserWrapper : public QObject
{
    Q_OBJECT
public:
    explicit TWebBrowserWrapper(QTextBrowser *WebBrowser);

    // Starts fetching an http or https page and returns; the page is shown
    // (and OnDocumentComplete called) when it has arrived. Anything else, and
    // any failure or the time limit, is shown as a line of text in the browser
    // (also followed by OnDocumentComplete). Stop, another navigation or the
    // end of the wrapper drops a page still on its way.
    void NavigateToURL(const QString &URL, int TimeoutMs = 30000);
    void Stop();
    bool Loading() const { return fReply; }
    bool NavigateToLocalFile(const QString &FileName);
    void LoadFromFile(const QString &FileName);
    // Reads a page whose encoding is told by its byte-order mark or its
    // meta charset (UTF-8 when neither).
    void LoadFromStream(QIODevice &Stream);
    void LoadFromString(const QString &HTML);
    QString SaveToString() const;
    // Writes the page with the encoding's byte-order mark.
    bool SaveToStream(QIODevice &Stream, QStringConverter::Encoding Encoding = QStringConverter::Utf8) const;
    bool SaveToFile(const QString &FileName, QStringConverter::Encoding Encoding = QStringConverter::Utf8) const;

    // The page now shown (empty for a page loaded from text).
    const QUrl &CurrentURL() const { return fCurrent; }

    std::function<void(qint64 received, qint64 total)> OnProgress;
    std::function<void()> OnDocumentComplete;

private:
    void ShowFailure(const QString &text);
    QTextBrowser *fWebBrowser;
    QNetworkAccessManager *fNetwork;
    QNetworkReply *fReply = nullptr;
    QUrl fCurrent;
};

QString URLEncode(const QString &Text);
QString MakeResourceURL(const QString &ModuleName, const QString &ResName, const QString &ResType = {});
