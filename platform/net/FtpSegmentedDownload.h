#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// One FTP file fetched in parallel byte ranges with libcurl, driven from the
// thread that owns the object (a timer runs the multi handle, so the event
// loop keeps running). Data goes to "<local>.part" and takes the local name
// only when every range is complete, so an existing good file survives any
// failure. Pause writes the ranges' positions to the state file; a resume
// from that file continues where the ranges stopped.
class TFtpSegmentedDownload : public QObject
{
    Q_OBJECT
public:
    struct Account {
        QString Host;      // name or address, optionally "host:port"
        QString UserName;
        QString Password;  // goes to libcurl only, never into a URL or a text
        QString Directory;
        bool Passive = true;
    };

    explicit TFtpSegmentedDownload(QObject *parent = nullptr);
    ~TFtpSegmentedDownload() override;

    void SetAccount(const Account &account) { fAccount = account; }
    void SetParts(int parts) { fParts = parts < 1 ? 1 : parts; }
    void SetTimeoutMs(int ms) { fTimeoutMs = ms; }
    // A file larger than bytes fails and leaves nothing behind; 0: no bound.
    void SetMaxSize(qint64 bytes) { fMaxSize = bytes < 0 ? 0 : bytes; }
    static QString TooLargeText(qint64 maxSize);

    // Starts (or, with resume, continues from the state file) the transfer.
    // False with a reason when it cannot begin; the callbacks then stay silent.
    bool Begin(const QString &remotePath, const QString &localFile, const QString &stateFile,
               bool resume, QString *error);
    // Stops the ranges and keeps what they received with their positions.
    void Pause();
    // Stops the ranges and drops what they (or a pause before) received.
    void Abort();
    bool IsRunning() const { return fRunning; }

    static QString TempFileName(const QString &localFile) { return localFile + QStringLiteral(".part"); }

    // Status 200 means the local file is complete under its name; any other
    // status comes with a reason.
    std::function<void(int status, const QString &reason)> OnRequestDone;
    std::function<void(const QString &line)> OnStatus;
    std::function<void(int segment, qint64 start, qint64 span, qint64 position)> OnSegmentAdd;
    std::function<void(int segment, qint64 position)> OnSegmentPosition;
    std::function<void(qint64 received, qint64 total, double speed)> OnStatistics;

private:
    struct Segment;
    enum class Phase { Idle, Sizing, Fetching };

    QString RemoteUrl() const;
    void *NewHandle(Segment *segment);
    void StartSizing();
    void StartSegments();
    void Tick();
    void SizingDone(int curlCode, long response);
    void SegmentDone(Segment *segment, int curlCode, long response);
    void Finish(int status, const QString &reason);
    void StopHandles();
    bool WriteState() const;
    bool ReadState();
    void CloseFile();
    void Report();
    qint64 Received() const;
    static std::size_t WriteCallback(char *data, std::size_t size, std::size_t count, void *user);
    static std::size_t DiscardCallback(char *data, std::size_t size, std::size_t count, void *user);

    Account fAccount;
    int fParts = 4;
    int fTimeoutMs = 30000;
    qint64 fMaxSize = 0;
    QString fRemote, fLocal, fState;
    qint64 fSize = -1;
    int fFile = -1;
    void *fMulti = nullptr;
    void *fSizer = nullptr;
    std::vector<std::unique_ptr<Segment>> fSegments;
    Phase fPhase = Phase::Idle;
    bool fRunning = false;
    quint64 fGeneration = 0;
    QTimer fTimer;
    qint64 fLastReportBytes = 0;
    qint64 fLastReportMs = 0;
    qint64 fStartMs = 0;
};
