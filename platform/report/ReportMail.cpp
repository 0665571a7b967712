/*
 * Sends one mail with attachments through libcurl's SMTP client and blocks until the transfer is
 * over. SendReportMail checks server, port, addresses, subject and files first, so bad input fails
 * before a connection is made; then it builds recipients, headers and MIME body, claims g_busy and
 * transfers. The helpers above it split address lists, encode the subject, free curl objects and
 * tell libcurl whether to stop. The cancel flag may be null; otherwise it has to outlive the call,
 * as it is read during the transfer.
 */
#include "platform/report/ReportMail.h"

#include "platform/jobs/Job.h"

#include "platform/net/CurlGlobal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>
#include <atomic>

namespace Tarkeen {

namespace {

std::atomic<bool> g_busy{false};

// Header texts outside ASCII go as RFC 2047 encoded words, each short enough for a
// header line and never splitting a character.
QByteArray EncodedWords(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text) ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii) return text.toLatin1();
    QByteArrayList words;
    QByteArray chunk;
    for (const uint code : text.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8();
        // 45 bytes make 60 base64 characters; with the 12 around them a word has 72, under the
        // limit of 75 in RFC 2047. Testing before adding keeps a character's bytes in one word.
        if (chunk.size() + bytes.size() > 45) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join(' ');
}

QStringList Addresses(const QString &list)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList out;
    // Skipping empty parts covers "a;;b"; the trim test below covers a part made of blanks, so "a;
    // ,b" gives "a" and "b".
    for (const QString &a : list.split(separators, Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty()) out << a.trimmed();
    return out;
}

bool PlainAddress(const QString &address)
{
    // One @ with something on both sides, and no character that could end the angle brackets put
    // around the address later. A domain without a dot passes.
    static const QRegularExpression valid(QStringLiteral("^[^\\s<>@,;\"]+@[^\\s<>@,;\"]+$"));
    return valid.match(address).hasMatch();
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

bool Fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

// libcurl asks now and then during a transfer; a non-zero answer ends it.
int CancelCheck(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return cancel && static_cast<const std::atomic<bool> *>(cancel)->load() ? 1 : 0;
}

}  // namespace

bool SendReportMail(const ReportMail &mail, QString *error, const std::atomic<bool> *cancel)
{
    // The transfer blocks until the server has answered: only ever on a job's worker.
    Jobs::RequireWorkerThread("Sending a mail");

    // Checked before anything is sent: no header may be split by a line break.
    const QStringList to = Addresses(mail.to);
    const QString server = mail.server.trimmed();
    // The port has its own field, so "host:25" is refused here; apart from the scheme, colons pass
    // only inside the brackets of an IPv6 address.
    static const QRegularExpression host(QStringLiteral("^(smtps?://)?[A-Za-z0-9.\\-]+$|^(smtps?://)?\\[[0-9A-Fa-f:.]+\\]$"));
    if (!host.match(server).hasMatch()) return Fail(error, QStringLiteral("invalid mail server \"%1\"").arg(server));
    if (mail.port <= 0 || mail.port > 65535) return Fail(error, QStringLiteral("invalid port %1").arg(mail.port));
    if (!PlainAddress(mail.from.trimmed())) return Fail(error, QStringLiteral("invalid sender address \"%1\"").arg(mail.from));
    if (to.isEmpty()) return Fail(error, QStringLiteral("no recipient"));
    for (const QString &a : to)
        if (!PlainAddress(a)) return Fail(error, QStringLiteral("invalid recipient address \"%1\"").arg(a));
    if (mail.subject.contains(QLatin1Char('\r')) || mail.subject.contains(QLatin1Char('\n')))
        return Fail(error, QStringLiteral("the subject holds a line break"));
    for (const QString &file : mail.attachments)
        if (!QFileInfo(file).isFile()) return Fail(error, QStringLiteral("attachment %1 not found").arg(file));

    Net::EnsureCurlGlobal();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return Fail(error, QStringLiteral("the mail client cannot start"));
    CURL *c = curl.get();

    const QByteArray url = (server.contains(QLatin1String("://")) ? server : QStringLiteral("smtp://") + server).toUtf8() + ':' +
                           QByteArray::number(mail.port);
    const QByteArray from = mail.from.trimmed().toUtf8();
    const QByteArray user = mail.user.toUtf8();
    const QByteArray password = mail.password.toUtf8();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + from + ">").constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // At least 1, because libcurl takes 0 as no limit at all here and as its built-in default for
    // connecting.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, mail.timeoutSeconds)));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::max(1, mail.timeoutSeconds)));
    // This runs on a worker thread, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    // Appending returns the list's head, often the very pointer passed in. Releasing first keeps
    // reset from freeing the list that has just grown.
    for (const QString &a : to)
        recipients.reset(curl_slist_append(recipients.release(), ("<" + a.toUtf8() + ">").constData()));
    // libcurl keeps the pointer and does not copy the list, so recipients must live until the
    // transfer ends; the same goes for headers and mime.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    const QByteArray headerLines[] = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: <" + from + ">",
        "To: " + to.join(QStringLiteral(", ")).toUtf8(),
        "Subject: " + EncodedWords(mail.subject),
    };
    for (const QByteArray &line : headerLines) headers.reset(curl_slist_append(headers.release(), line.constData()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    // A mail reader shows the last alternative it understands, so plain text goes first and HTML
    // second.
    curl_mime *alternative = curl_mime_init(c);
    const QByteArray text = mail.text.toUtf8();
    const QByteArray html = "<html><body><p>" + mail.text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    curl_mimepart *part = curl_mime_addpart(alternative);
    curl_mime_data(part, text.constData(), static_cast<size_t>(text.size()));
    curl_mime_type(part, "text/plain; charset=UTF-8");
    curl_mime_encoder(part, "quoted-printable");
    part = curl_mime_addpart(alternative);
    curl_mime_data(part, html.constData(), static_cast<size_t>(html.size()));
    curl_mime_type(part, "text/html; charset=UTF-8");
    curl_mime_encoder(part, "quoted-printable");
    part = curl_mime_addpart(mime.get());
    curl_mime_subparts(part, alternative);   // the part owns it from here
    curl_mime_type(part, "multipart/alternative");
    for (const QString &file : mail.attachments) {
        part = curl_mime_addpart(mime.get());
        // The file is read during the transfer, so it must stay in place until then. This call
        // also sets the name shown to the recipient; the next one replaces it with the UTF-8 form.
        curl_mime_filedata(part, QFile::encodeName(file).constData());
        curl_mime_filename(part, QFileInfo(file).fileName().toUtf8().constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CancelCheck);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(cancel));
    // Progress calls are off by default; without this line CancelCheck would not be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    // Claimed after the last check that can return early, so a refused mail does not leave the
    // flag set.
    if (g_busy.exchange(true)) return Fail(error, QString::fromLatin1(kMailBusyError));
    const CURLcode result = Net::PerformTransfer(c, cancel);
    g_busy = false;
    if (result == CURLE_ABORTED_BY_CALLBACK) return Fail(error, QStringLiteral("sending cancelled"));
    if (result != CURLE_OK) {
        QString message = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result)).trimmed();
        if (!password.isEmpty()) message.replace(mail.password, QStringLiteral("***"));
        return Fail(error, message);
    }
    return true;
}

}  // namespace Tarkeen
