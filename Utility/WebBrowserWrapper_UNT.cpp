/*
 * Puts HTML into a text browser from a web fetch, a file, a stream or a string. A fetch runs
 * through the event loop with fReply marking the current one, so its finished handler can tell a
 * live page from one that Stop has dropped. Successful loads and reported failures both end in
 * OnDocumentComplete. Saving goes the other way, from the browser's own HTML through an encoder.
 */
#include "Utility/WebBrowserWrapper_UNT.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;

bool IsWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString DecodePage(const QByteArray &data)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    // A page may name a charset Qt has no decoder for; it is then read as UTF-8 instead of
    // failing.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(data);
}
} // namespace

TMessageBrowser::TMessageBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant TMessageBrowser::loadResource(int, const QUrl &)
{
    // setHtml passes its text directly, so only what the page refers to, such as images and style
    // sheets, is asked for here, and it gets nothing.
    return {};
}

TWebBrowserWrapper::TWebBrowserWrapper(QTextBrowser *WebBrowser)
    : QObject(WebBrowser), fWebBrowser(WebBrowser), fNetwork(new QNetworkAccessManager(this))
{
    // A redirect from http to https is followed, but one from https down to http ends the fetch
    // with an error.
    fNetwork->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void TWebBrowserWrapper::ShowFailure(const QString &text)
{
    fWebBrowser->setPlainText(text);
    if (OnDocumentComplete)
        OnDocumentComplete();
}

void TWebBrowserWrapper::NavigateToURL(const QString &URL, int TimeoutMs)
{
    Stop();
    const QUrl url(URL.trimmed(), QUrl::StrictMode);
    if (!IsWebAddress(url)) {
        fCurrent = QUrl();
        ShowFailure(QStringLiteral("The page address is not a web address."));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(TimeoutMs);
    // The page arrives through the event loop; this returns at once.
    QNetworkReply *reply = fNetwork->get(request);
    fReply = reply;
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, tooLarge](qint64 received, qint64 total) {
        // abort emits finished before it returns and reports a cancelled operation, just as the
        // timeout does; the flag set beforehand lets that handler tell the two apart.
        if (received > kMaxPageBytes) {
            *tooLarge = true;
            reply->abort();
        } else if (OnProgress) {
            OnProgress(received, total);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge] {
        reply->deleteLater();
        if (fReply != reply)
            return;  // stopped, or replaced by another page
        fReply = nullptr;
        if (*tooLarge) {
            ShowFailure(QStringLiteral("The page is too large."));
        } else if (reply->error() != QNetworkReply::NoError) {
            ShowFailure(reply->error() == QNetworkReply::OperationCanceledError
                            ? QStringLiteral("The page did not arrive in time.")
                            : reply->errorString());
        } else {
            // The address after any redirects, which may differ from the one asked for.
            fCurrent = reply->url();
            fWebBrowser->setHtml(DecodePage(reply->readAll()));
            if (OnDocumentComplete)
                OnDocumentComplete();
        }
    });
}

void TWebBrowserWrapper::Stop()
{
    // fReply is cleared before abort because abort runs the finished handler at once; finding
    // another value there, the handler only schedules the reply's deletion and shows no failure.
    if (QNetworkReply *reply = std::exchange(fReply, nullptr))
        reply->abort();
}

bool TWebBrowserWrapper::NavigateToLocalFile(const QString &FileName)
{
    if (!QFile::exists(FileName))
        return false;
    LoadFromFile(FileName);
    return true;
}

void TWebBrowserWrapper::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowFailure(file.errorString());
        return;
    }
    LoadFromStream(file);
    // Set last, since LoadFromStream clears it.
    fCurrent = QUrl::fromLocalFile(FileName);
}

void TWebBrowserWrapper::LoadFromStream(QIODevice &Stream)
{
    fCurrent = QUrl();
    fWebBrowser->setHtml(DecodePage(Stream.read(kMaxPageBytes)));
    if (OnDocumentComplete)
        OnDocumentComplete();
}

void TWebBrowserWrapper::LoadFromString(const QString &HTML)
{
    fCurrent = QUrl();
    fWebBrowser->setHtml(HTML);
    if (OnDocumentComplete)
        OnDocumentComplete();
}

QString TWebBrowserWrapper::SaveToString() const
{
    return fWebBrowser->toHtml();
}

bool TWebBrowserWrapper::SaveToStream(QIODevice &Stream, QStringConverter::Encoding Encoding) const
{
    QStringEncoder encoder(Encoding, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(SaveToString());
    return !encoder.hasError() && Stream.write(bytes) == bytes.size();
}

bool TWebBrowserWrapper::SaveToFile(const QString &FileName, QStringConverter::Encoding Encoding) const
{
    QSaveFile file(FileName);
    // commit replaces the target only after the steps before it succeeded; otherwise a file
    // already there keeps its content.
    return file.open(QIODevice::WriteOnly) && SaveToStream(file, Encoding) && file.commit();
}

QString URLEncode(const QString &Text)
{
    QString out;
    for (const QChar c : Text) {
        // Works on UTF-16 units: an escaped unit below 0x100 becomes two hex digits and a larger
        // one four, so a space gives %20 and U+0633 gives %0633.
        const ushort u = c.unicode();
        if (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_') || (u >= '0' && u <= '9')
            || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            out += c;
        else
            out += QLatin1Char('%')
                   + QString::number(u, 16).toUpper().rightJustified(u < 0x100 ? 2 : 4, QLatin1Char('0'));
    }
    return out;
}

QString MakeResourceURL(const QString &ModuleName, const QString &ResName, const QString &ResType)
{
    // A whole number is marked with #, other text is escaped: type "23" and name "101" end the
    // address in /#23/#101, while a name such as "logo" stays as it is.
    const auto part = [](const QString &text) {
        bool numeric = false;
        const int number = text.toInt(&numeric);
        return numeric ? QStringLiteral("#%1").arg(number) : URLEncode(text);
    };
    QString url = QStringLiteral("res://") + URLEncode(ModuleName);
    if (!ResType.isEmpty())
        url += QLatin1Char('/') + part(ResType);
    return url + QLatin1Char('/') + part(ResName);
}
