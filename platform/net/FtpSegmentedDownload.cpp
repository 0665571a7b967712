/*
 * Downloads one file over FTP in several byte ranges at once, written into a temporary file that
 * is renamed at the end. Begin opens that file and asks the server for the size; SizingDone leads
 * to StartSegments, which takes the parts from a paused run's state file or cuts new ones, and
 * SegmentDone completes the file when no part is left running. A timer drives libcurl through
 * Tick, so transfers, writes and handlers share one thread without locks. Once begun, a transfer
 * reports its end through Finish; Pause keeps the partial file for resuming, Abort deletes it.
 */
#include "platform/net/FtpSegmentedDownload.h"

#include "platform/net/CurlGlobal.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kTickMs = 15;
constexpr int kReportMs = 200;

} // namespace

// One byte range of the file and the libcurl handle fetching it. libcurl holds pointers to the
// segment and its error buffer, so it lives behind a unique_ptr and must outlast its handle.
struct TFtpSegmentedDownload::Segment {
    TFtpSegmentedDownload *owner = nullptr;
    qint64 start = 0;
    qint64 end = -1;  // exclusive; -1 while the size is unknown
    // Offset in the whole file of the next byte to write, not a count within the part; start <=
    // position, and position <= end when the end is known.
    qint64 position = 0;
    CURL *handle = nullptr;
    // WriteCallback can only tell libcurl that it failed, so this flag and the next keep the
    // reason for SegmentDone.
    bool failedWrite = false;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

TFtpSegmentedDownload::TFtpSegmentedDownload(QObject *parent) : QObject(parent)
{
    Tarkeen::Net::EnsureCurlGlobal();
    fMulti = curl_multi_init();
    fTimer.setInterval(kTickMs);
    connect(&fTimer, &QTimer::timeout, this, &TFtpSegmentedDownload::Tick);
}

TFtpSegmentedDownload::~TFtpSegmentedDownload()
{
    // The easy handles leave the multi handle before it is cleaned up.
    StopHandles();
    CloseFile();
    curl_multi_cleanup(static_cast<CURLM *>(fMulti));
}

QString TFtpSegmentedDownload::RemoteUrl() const
{
    QString host = fAccount.Host.trimmed();
    int port = 21;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // A port is split off only at a lone colon: "host:2121" gives port 2121, while a text with
    // several colons, as in an IPv6 address, stays whole.
    if (colon > 0 && host.indexOf(QLatin1Char(':')) == colon) {
        bool ok = false;
        const int p = host.mid(colon + 1).toInt(&ok);
        if (ok && p > 0 && p < 65536) {
            port = p;
            host.truncate(colon);
        }
    }
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    // The slashes at the joint are reduced to one: "/pub//" and "//a.txt" give "/pub/a.txt", and
    // an empty directory gives "/a.txt".
    QString path = fAccount.Directory.trimmed();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    QString file = fRemote;
    while (file.startsWith(QLatin1Char('/')))
        file.remove(0, 1);
    // DecodedMode takes a "%" in a file name as that character, and toEncoded then escapes it;
    // otherwise "50%25" would name another file.
    url.setPath(path == QLatin1String("/") ? path + file : path + QLatin1Char('/') + file,
                QUrl::DecodedMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return QString::fromLatin1(url.toEncoded());
}

// Builds a handle for one part, or, with a null segment, for the size query, which fetches no
// data. The caller adds it to fMulti and later removes and frees it. libcurl copies the option
// strings, so the local byte arrays may go, but not the error buffer or the segment.
void *TFtpSegmentedDownload::NewHandle(Segment *segment)
{
    CURL *h = curl_easy_init();
    const QByteArray url = RemoteUrl().toUtf8();
    const QByteArray user = fAccount.UserName.trimmed().toUtf8();
    const QByteArray password = fAccount.Password.trimmed().toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(fTimeoutMs));
    // Whole seconds, rounded up: 1500 ms becomes 2. The same limit ends a transfer that stays
    // below one byte a second, so a stalled server cannot hold a part open.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((fTimeoutMs + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((fTimeoutMs + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    // TLS when the server offers it, so the login is not sent in the clear.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // Active mode: the server connects back, and "-" lets libcurl choose the local address.
    if (!fAccount.Passive)
        curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    if (segment) {
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, segment->error);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TFtpSegmentedDownload::WriteCallback);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, segment);
        curl_easy_setopt(h, CURLOPT_PRIVATE, segment);
        if (segment->end >= 0) {
            // FTP ranges in libcurl include their last byte while end is exclusive: a part up to
            // 200 that stands at 150 asks for "150-199".
            const QByteArray range = QByteArray::number(segment->position) + '-'
                                     + QByteArray::number(segment->end - 1);
            curl_easy_setopt(h, CURLOPT_RANGE, range.constData());
        }
    } else {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TFtpSegmentedDownload::DiscardCallback);
    }
    return h;
}

QString TFtpSegmentedDownload::TooLargeText(qint64 maxSize)
{
    return QStringLiteral("The file is larger than %1 bytes").arg(maxSize);
}

bool TFtpSegmentedDownload::Begin(const QString &remotePath, const QString &localFile,
                                  const QString &stateFile, bool resume, QString *error)
{
    // Ends a transfer still under way without a call to OnRequestDone. From here a false return
    // means that nothing was started and the reason is in error alone.
    StopHandles();
    CloseFile();
    fRemote = remotePath;
    fLocal = localFile;
    fState = stateFile;
    fSize = -1;
    // Null when libcurl could not be loaded or set up; curl_easy_strerror then gives the load
    // error if there was one.
    if (!fMulti) {
        if (error)
            *error = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return false;
    }
    if (RemoteUrl().isEmpty()) {
        if (error)
            *error = QStringLiteral("Invalid server address or file name");
        return false;
    }
    const QByteArray temp = QFile::encodeName(TempFileName(fLocal));
    // A resumed file keeps its content here, since whether its parts can be used is known only
    // after the size has arrived; StartSegments empties it if not.
    fFile = ::open(temp.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (resume ? 0 : O_TRUNC), 0644);
    if (fFile < 0) {
        if (error)
            *error = QStringLiteral("Cannot create %1: %2").arg(TempFileName(fLocal),
                                                                QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Without the old state file ReadState finds nothing, so StartSegments needs no resume flag.
    if (!resume)
        QFile::remove(fState);
    fRunning = true;
    fStartMs = QDateTime::currentMSecsSinceEpoch();
    StartSizing();
    fTimer.start();
    return true;
}

void TFtpSegmentedDownload::StartSizing()
{
    fPhase = Phase::Sizing;
    if (OnStatus)
        OnStatus(QStringLiteral("Asking the size of %1").arg(fRemote));
    fSizer = NewHandle(nullptr);
    curl_multi_add_handle(static_cast<CURLM *>(fMulti), static_cast<CURL *>(fSizer));
}

void TFtpSegmentedDownload::SizingDone(int curlCode, long response)
{
    // Stays -1 when the server gives no size. It has to be read before the handle is freed.
    curl_off_t length = -1;
    curl_easy_getinfo(static_cast<CURL *>(fSizer), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    curl_multi_remove_handle(static_cast<CURLM *>(fMulti), static_cast<CURL *>(fSizer));
    curl_easy_cleanup(static_cast<CURL *>(fSizer));
    fSizer = nullptr;
    if (curlCode != CURLE_OK) {
        // The server's own code is preferred when it is an error: a 550 reply is reported as 550,
        // other failures as the libcurl code.
        Finish(response >= 400 ? static_cast<int>(response) : curlCode,
               QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(curlCode))));
        return;
    }
    fSize = length;
    // An unknown size of -1 passes here and is held to the limit in WriteCallback.
    if (fMaxSize > 0 && fSize > fMaxSize) {
        Finish(1, TooLargeText(fMaxSize));
        return;
    }
    StartSegments();
}

void TFtpSegmentedDownload::StartSegments()
{
    const bool resumed = ReadState();
    if (!resumed) {
        fSegments.clear();
        if (::ftruncate(fFile, 0) != 0) {
            Finish(1, QStringLiteral("Cannot write the local file"));
            return;
        }
        // Without a size the file cannot be cut, so one open-ended part takes it all.
        if (fSize < 0) {
            auto s = std::make_unique<Segment>();
            fSegments.push_back(std::move(s));
        } else {
            // The last part takes the remainder: 10 bytes in 4 parts give a span of 2 and the
            // ranges 0-2, 2-4, 4-6 and 6-10, ends exclusive. A file with fewer bytes than parts is
            // fetched as one.
            const qint64 parts = fSize < fParts ? 1 : fParts;
            const qint64 span = fSize / parts;
            for (qint64 i = 0; i < parts; ++i) {
                auto s = std::make_unique<Segment>();
                s->start = s->position = i * span;
                s->end = i == parts - 1 ? fSize : (i + 1) * span;
                fSegments.push_back(std::move(s));
            }
        }
    }
    fPhase = Phase::Fetching;
    if (OnStatus)
        OnStatus(resumed ? QStringLiteral("Resuming %1 in %2 parts").arg(fRemote).arg(fSegments.size())
                         : QStringLiteral("Downloading %1 in %2 parts").arg(fRemote).arg(fSegments.size()));
    // Bytes from before a pause count as reported, or the first speed after resuming would include
    // them.
    fLastReportBytes = Received();
    fLastReportMs = QDateTime::currentMSecsSinceEpoch();
    for (std::size_t i = 0; i < fSegments.size(); ++i) {
        Segment *s = fSegments[i].get();
        s->owner = this;
        if (OnSegmentAdd)
            OnSegmentAdd(static_cast<int>(i), s->start, s->end < 0 ? 0 : s->end - s->start,
                         s->position - s->start);
        if (s->end >= 0 && s->position >= s->end)
            continue;  // finished before a pause
        s->handle = static_cast<CURL *>(NewHandle(s));
        curl_multi_add_handle(static_cast<CURLM *>(fMulti), s->handle);
    }
    // A file of zero bytes, or one whose parts all arrived before a pause.
    bool anyRunning = false;
    for (const auto &s : fSegments)
        anyRunning = anyRunning || s->handle;
    // With no handle running Tick would never see an end, so the completion is called directly.
    if (!anyRunning)
        SegmentDone(nullptr, CURLE_OK, 0);
}

// Called by libcurl from inside curl_multi_perform. Any result other than the full count makes
// libcurl fail the transfer.
std::size_t TFtpSegmentedDownload::WriteCallback(char *data, std::size_t size, std::size_t count, void *user)
{
    auto *s = static_cast<Segment *>(user);
    const std::size_t total = size * count;
    qint64 wanted = static_cast<qint64>(total);
    if (s->end >= 0 && s->position + wanted > s->end)
        wanted = s->end - s->position;  // the server sent past the range
    // A server that gave no size is held to the bound as the bytes arrive.
    const qint64 bound = s->owner->fMaxSize;
    if (bound > 0 && s->position + wanted > bound) {
        s->tooLarge = true;
        return 0;
    }
    qint64 written = 0;
    while (written < wanted) {
        // pwrite takes the offset with each call, so the parts share one descriptor without moving
        // each other's file position; short writes go round the loop.
        const ssize_t n = ::pwrite(s->owner->fFile, data + written, wanted - written, s->position + written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            s->failedWrite = true;
            return 0;
        }
        written += n;
    }
    s->position += written;
    // The full count even when bytes past the range were dropped, so the surplus is no error to
    // libcurl.
    return total;
}

std::size_t TFtpSegmentedDownload::DiscardCallback(char *, std::size_t size, std::size_t count, void *)
{
    return size * count;
}

void TFtpSegmentedDownload::Tick()
{
    int running = 0;
    curl_multi_perform(static_cast<CURLM *>(fMulti), &running);
    struct Done {
        CURL *handle;
        CURLcode code;
    };
    // Collected first, because a message from libcurl does not survive the removal of its handle,
    // which handling it brings about.
    std::vector<Done> finished;
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(static_cast<CURLM *>(fMulti), &left)) {
        if (msg->msg == CURLMSG_DONE)
            finished.push_back({msg->easy_handle, msg->data.result});
    }
    // StopHandles raises fGeneration, so a change during the loop means that the remaining handles
    // in finished have been freed and must not be touched.
    const quint64 generation = fGeneration;
    for (const Done &d : finished) {
        if (generation != fGeneration)
            return;  // the transfer was ended or replaced; its handles are gone
        long response = 0;
        curl_easy_getinfo(d.handle, CURLINFO_RESPONSE_CODE, &response);
        if (d.handle == fSizer) {
            SizingDone(d.code, response);
            continue;
        }
        Segment *s = nullptr;
        curl_easy_getinfo(d.handle, CURLINFO_PRIVATE, &s);
        SegmentDone(s, d.code, response);
    }
    if (generation == fGeneration && fRunning && fPhase == Phase::Fetching
        && QDateTime::currentMSecsSinceEpoch() - fLastReportMs >= kReportMs)
        Report();
}

// Ends one part, and the whole file once no other part runs. StartSegments passes a null segment
// when there was nothing to fetch.
void TFtpSegmentedDownload::SegmentDone(Segment *s, int curlCode, long response)
{
    if (s) {
        curl_multi_remove_handle(static_cast<CURLM *>(fMulti), s->handle);
        curl_easy_cleanup(s->handle);
        s->handle = nullptr;
        // libcurl may report success for a range that the server cut short, so the position
        // decides: a part 0-100 that stands at 80 fails.
        const bool complete = s->end < 0 || s->position == s->end;
        if (curlCode != CURLE_OK || !complete) {
            QString reason = QString::fromUtf8(s->error).trimmed();
            if (s->tooLarge)
                reason = TooLargeText(fMaxSize);
            else if (s->failedWrite)
                reason = QStringLiteral("Cannot write the local file");
            else if (reason.isEmpty())
                reason = curlCode != CURLE_OK
                             ? QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(curlCode)))
                             : QStringLiteral("Transfer ended early");
            // One failed part ends the whole transfer; Finish stops the others. Status 1 stands
            // for failures without a server or libcurl code.
            Finish(response >= 400 ? static_cast<int>(response) : (curlCode ? curlCode : 1), reason);
            return;
        }
    }
    for (const auto &segment : fSegments)
        if (segment->handle)
            return;

    qint64 size = fSize;
    // With no size from the server there is one part starting at 0, and its position is the
    // length.
    if (size < 0)
        size = fSegments.empty() ? 0 : fSegments.front()->position;
    Report();
    if (::fsync(fFile) != 0 || ::ftruncate(fFile, size) != 0) {
        Finish(1, QStringLiteral("Cannot write the local file"));
        return;
    }
    CloseFile();
    const QByteArray from = QFile::encodeName(TempFileName(fLocal));
    const QByteArray to = QFile::encodeName(fLocal);
    // rename replaces an existing file in one step, so until then fLocal keeps its old content.
    if (std::rename(from.constData(), to.constData()) != 0) {
        Finish(1, QStringLiteral("Cannot replace %1").arg(fLocal));
        return;
    }
    QFile::remove(fState);
    Finish(200, QStringLiteral("OK"));
}

// The end of a transfer, where 200 is the only status that means success; any other deletes the
// partial file and its state, so it cannot be resumed.
void TFtpSegmentedDownload::Finish(int status, const QString &reason)
{
    StopHandles();
    CloseFile();
    if (status != 200) {
        QFile::remove(TempFileName(fLocal));
        QFile::remove(fState);
    }
    fRunning = false;
    fPhase = Phase::Idle;
    fTimer.stop();
    // Comes last, when everything is closed and idle, so the handler may call Begin again.
    if (OnRequestDone)
        OnRequestDone(status, reason);
}

void TFtpSegmentedDownload::StopHandles()
{
    // Raised even when no handle is open, so that a Tick further up the call stack notices.
    ++fGeneration;
    auto *multi = static_cast<CURLM *>(fMulti);
    if (fSizer) {
        curl_multi_remove_handle(multi, static_cast<CURL *>(fSizer));
        curl_easy_cleanup(static_cast<CURL *>(fSizer));
        fSizer = nullptr;
    }
    for (const auto &s : fSegments) {
        if (s->handle) {
            curl_multi_remove_handle(multi, s->handle);
            curl_easy_cleanup(s->handle);
            s->handle = nullptr;
        }
    }
    fTimer.stop();
}

void TFtpSegmentedDownload::CloseFile()
{
    if (fFile >= 0) {
        ::close(fFile);
        fFile = -1;
    }
}

void TFtpSegmentedDownload::Pause()
{
    if (!fRunning)
        return;
    const bool fetching = fPhase == Phase::Fetching;
    StopHandles();
    // Only parts of a known size can be checked on resuming. After a pause during sizing or
    // without a size, no new state is written. OnRequestDone is not called.
    if (fetching && fSize >= 0)
        WriteState();
    CloseFile();
    fRunning = false;
    fPhase = Phase::Idle;
}

void TFtpSegmentedDownload::Abort()
{
    StopHandles();
    CloseFile();
    fRunning = false;
    fPhase = Phase::Idle;
    if (!fLocal.isEmpty()) {  // also what a pause kept
        QFile::remove(TempFileName(fLocal));
        QFile::remove(fState);
    }
    fSegments.clear();
}

bool TFtpSegmentedDownload::WriteState() const
{
    // QSaveFile replaces the old state only in commit, so a failed write does not leave half a
    // file. A part 0-5 with 3 bytes fetched is written as "segment=0 5 3".
    QSaveFile file(fState);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "remote=" << fRemote << '\n' << "size=" << fSize << '\n';
    for (const auto &s : fSegments)
        out << "segment=" << s->start << ' ' << s->end << ' ' << s->position << '\n';
    out.flush();
    return file.commit();
}

// Takes the parts from the state file when it describes this remote file at
// its present size and the partial file exists; anything else starts afresh.
bool TFtpSegmentedDownload::ReadState()
{
    if (fSize < 0 || !QFile::exists(fState) || !QFile::exists(TempFileName(fLocal)))
        return false;
    QFile file(fState);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString remote;
    qint64 size = -1;
    std::vector<std::unique_ptr<Segment>> segments;
    qint64 expectStart = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("remote="))) {
            remote = line.mid(7);
        } else if (line.startsWith(QLatin1String("size="))) {
            size = line.mid(5).toLongLong();
        } else if (line.startsWith(QLatin1String("segment="))) {
            const QStringList parts = line.mid(8).split(QLatin1Char(' '));
            if (parts.size() != 3)
                return false;
            auto s = std::make_unique<Segment>();
            bool a = false, b = false, c = false;
            s->start = parts[0].toLongLong(&a);
            s->end = parts[1].toLongLong(&b);
            s->position = parts[2].toLongLong(&c);
            // The parts must join without gap or overlap: for size 10, "0 5 3" and "5 10 5" are
            // accepted, but a second part starting at 6 is refused.
            if (!a || !b || !c || s->start != expectStart || s->position < s->start || s->position > s->end)
                return false;
            expectStart = s->end;
            segments.push_back(std::move(s));
        }
    }
    if (remote != fRemote || size != fSize || segments.empty() || expectStart != fSize)
        return false;
    // Replaced only after every check; owner and handle are still unset and are filled in by
    // StartSegments.
    fSegments = std::move(segments);
    return true;
}

qint64 TFtpSegmentedDownload::Received() const
{
    qint64 total = 0;
    for (const auto &s : fSegments)
        total += s->position - s->start;
    return total;
}

void TFtpSegmentedDownload::Report()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 received = Received();
    const double seconds = (now - fLastReportMs) / 1000.0;
    // Speed since the last report, not since the start: 50000 bytes in 200 ms give 250000 bytes a
    // second.
    const double speed = seconds > 0 ? (received - fLastReportBytes) / seconds : 0.0;
    fLastReportBytes = received;
    fLastReportMs = now;
    if (OnSegmentPosition)
        for (std::size_t i = 0; i < fSegments.size(); ++i)
            OnSegmentPosition(static_cast<int>(i), fSegments[i]->position - fSegments[i]->start);
    // With an unknown size the bytes received so far also stand as the total.
    if (OnStatistics)
        OnStatistics(received, fSize < 0 ? received : fSize, speed);
}
