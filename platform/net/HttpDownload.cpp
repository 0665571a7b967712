/*
 * Fetches one web address to disk through a single libcurl easy handle, inside a background job.
 * The address is checked before anything is created; then the part file is opened, the transfer
 * runs, and the finished bytes are flushed and renamed into place. During the transfer the write
 * callback stores data and the progress callback reports to the job or stops it. A callback can
 * only tell libcurl to stop, so the write callback leaves the cause in a shared Sink, from which
 * the reason is built afterwards.
 */
#include "platform/net/HttpDownload.h"

#include "platform/jobs/Job.h"
#include "platform/net/CurlGlobal.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace Tarkeen::Net {

namespace {

constexpr long kConnectTimeoutS = 30;
// Used with a speed limit of 1 byte per second: a transfer that stays below that for 60 seconds
// ends. There is no limit on the total time, so a slow download that keeps moving may go on.
constexpr long kStallTimeoutS = 60;

// Shared by the write callback and DownloadToFile for one transfer. The error number is kept here
// because later calls may overwrite errno before the reason is built.
struct Sink {
    int fd = -1;
    qint64 written = 0;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    int writeErrno = 0;
};

// Stores a whole block or ends the transfer: libcurl takes a return value other than the block's
// size as a write error.
std::size_t Write(char *data, std::size_t size, std::size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const std::size_t total = size * count;
    // Tested before writing, so the part file never grows past the bound. With a bound of 1000 and
    // 900 bytes written, a block of 100 passes and one of 101 is refused.
    if (sink->maxBytes > 0 && sink->written + qint64(total) > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;
    }
    std::size_t done = 0;
    // One write may take less than asked: if 4096 of 16384 bytes go out, the next round starts at
    // offset 4096 with 12288 left. A call interrupted by a signal is repeated.
    while (done < total) {
        const ssize_t n = ::write(sink->fd, data + done, total - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            sink->writeFailed = true;
            sink->writeErrno = errno;
            return 0;
        }
        done += std::size_t(n);
    }
    sink->written += qint64(total);
    return total;
}

// libcurl calls this regularly, also while no data arrives, so a cancel is noticed during a stall.
// The total is 0 as long as the size is unknown.
int Progress(void *, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    if (Jobs::CurrentJobCancelled())
        return 1;  // ends the transfer with CURLE_ABORTED_BY_CALLBACK
    if (const Jobs::TJobControl *job = Jobs::CurrentJob())
        job->Progress(now, total);
    return 0;
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};

}  // namespace

QString TooLargeReason(qint64 maxBytes)
{
    return QStringLiteral("the file is larger than the bound of %1 bytes").arg(maxBytes);
}

bool DownloadToFile(const QString &address, const QString &localFile, qint64 maxBytes, QString *error)
{
    Jobs::RequireWorkerThread("A download");
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // An address without a host is named whole, so that the reason still says what was asked for.
    const QString host = url.host().isEmpty() ? address : url.host();
    const QString remote = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    const auto fail = [&](const QString &what) {
        if (error)
            *error = QStringLiteral("Download of %1 from %2 into %3 failed: %4").arg(remote, host, localFile, what);
        return false;
    };
    // Only web addresses: a file: or other address would copy local files.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return fail(QStringLiteral("not an http(s) address"));

    EnsureCurlGlobal();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return fail(QStringLiteral("the transfer could not be set up"));

    const QString part = localFile + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);
    Sink sink;
    sink.maxBytes = maxBytes;
    // Truncation drops what an earlier run may have left, since this download starts from the
    // first byte.
    sink.fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (sink.fd < 0)
        return fail(QStringLiteral("cannot create %1: %2").arg(part, QString::fromLocal8Bit(std::strerror(errno))));
    // Serves the failures after the part file exists. The descriptor is tested because it is
    // already closed when the rename fails.
    const auto dropPart = [&] {
        if (sink.fd >= 0)
            ::close(sink.fd);
        sink.fd = -1;
        ::unlink(partName.constData());
    };

    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL *c = curl.get();
    const QByteArray encoded = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects stay on the web, and never leave https for plain http.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == QLatin1String("https") ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Makes a status of 400 or above an error; otherwise the server's error page would be saved as
    // the file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which is unsafe with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallTimeoutS);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // Refuses an announced length above the bound before the body is read; the write callback
    // covers bodies sent without a length.
    if (maxBytes > 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));

    const Jobs::TJobControl *job = Jobs::CurrentJob();
    const CURLcode result = PerformTransfer(c, job ? &job->CancelFlag() : nullptr);
    if (result != CURLE_OK) {
        dropPart();
        // The bound and a failed write both reach libcurl as a short write, so the flags in Sink
        // are read before its own error text.
        if (sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            return fail(TooLargeReason(maxBytes));
        if (sink.writeFailed)
            return fail(QStringLiteral("cannot write %1: %2")
                            .arg(part, QString::fromLocal8Bit(std::strerror(sink.writeErrno))));
        if (result == CURLE_ABORTED_BY_CALLBACK && Jobs::CurrentJobCancelled())
            return fail(QStringLiteral("cancelled"));
        QString what = QString::fromUtf8(errorBuffer).trimmed();
        if (what.isEmpty())
            what = QString::fromUtf8(curl_easy_strerror(result));
        return fail(what);
    }
    if (::fsync(sink.fd) != 0 || ::close(sink.fd) != 0) {
        sink.fd = -1;
        dropPart();
        return fail(QStringLiteral("cannot write %1").arg(part));
    }
    sink.fd = -1;
    // The part file lies beside the target, so the rename replaces an existing file in one step
    // and readers see either the old or the complete new one.
    if (std::rename(partName.constData(), QFile::encodeName(localFile).constData()) != 0) {
        // Taken before dropPart, whose unlink may change errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        dropPart();
        return fail(QStringLiteral("cannot replace %1: %2").arg(localFile, why));
    }
    return true;
}

}  // namespace Tarkeen::Net
