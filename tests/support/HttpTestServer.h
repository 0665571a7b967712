#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The loopback HTTP server of tests/fixtures/net/http_server.py on a free port,
// serving the files under Root and the paths /stall, /slow/N, /big/N, /unsized/N.
class HttpTestServer
{
public:
    explicit HttpTestServer(const QString &Root)
    {
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TARKEEN_FIXTURES_DIR "/net/http_server.py"), Root});
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~HttpTestServer()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(2000);
    }
    QString Url(const QString &Path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(Path); }
    // How many requests of Path ("stall", "big/100") the server has read so far.
    int Took(const QString &Path)
    {
        output += process.readAllStandardOutput();
        return int(output.count("took /" + Path.toUtf8() + '\n'));
    }

    QProcess process;
    int port = 0;
    QByteArray output;
};

// The GUI thread's longest pause between two ticks of a 10 ms timer while it
// runs; a frozen window shows up as a long pause. Time the thread stood ready
// while the kernel ran others (a loaded machine) is not its own and is left
// out, so a pause is what the thread spent blocked or busy.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

class GuiTickWatch
{
public:
    GuiTickWatch()
    {
        clock.start();
        last = 0;
        lastQueued = QueuedMs();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            const qint64 queued = QueuedMs();
            longest = qMax(longest, now - last - (queued - lastQueued));
            last = now;
            lastQueued = queued;
            ++ticks;
        });
        timer.start(10);
    }
    // The longest pause so far, the time since the last tick included.
    qint64 LongestPauseMs() const { return qMax(longest, clock.elapsed() - last - (QueuedMs() - lastQueued)); }

    // Milliseconds this thread has waited, ready to run, for a processor (0
    // where the kernel does not count them).
    static qint64 QueuedMs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        return stat.readAll().split(' ').value(1).toLongLong() / 1000000;
    }

    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 lastQueued = 0;
    qint64 longest = 0;
    int ticks = 0;
};
