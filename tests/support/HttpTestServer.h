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

    QProcess process;
    int port = 0;
};

// The GUI thread's longest pause between two ticks of a 10 ms timer while it
// runs; a frozen window shows up as a long pause.
#include <QElapsedTimer>
#include <QTimer>

class GuiTickWatch
{
public:
    GuiTickWatch()
    {
        clock.start();
        last = 0;
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = qMax(longest, now - last);
            last = now;
            ++ticks;
        });
        timer.start(10);
    }
    // The longest pause so far, the time since the last tick included.
    qint64 LongestPauseMs() const { return qMax(longest, clock.elapsed() - last); }

    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    int ticks = 0;
};
