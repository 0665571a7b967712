#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "Utility/Downloader_UNT.h"

// The loopback FTP server of tests/fixtures/net/ftp_server.py on a free port, serving
// <Root>/files to one user, at BytesPerSecond when given. With Stalled it takes
// every request but never sends a file's bytes.
class FtpTestServer
{
public:
    static constexpr int Stalled = -1;

    FtpTestServer(const QString &Root, const QString &User, const QString &Password, int BytesPerSecond = 0)
        : user(User), password(Password)
    {
        QStringList args{QStringLiteral(TARKEEN_FIXTURES_DIR "/net/ftp_server.py"), Root, User, Password};
        if (BytesPerSecond == Stalled)
            args << QStringLiteral("stall");
        else if (BytesPerSecond)
            args << QString::number(BytesPerSecond);
        process.start(QStringLiteral("/usr/bin/python3"), args);
        if (process.waitForReadyRead(15000))
            port = process.readLine().trimmed().toInt();
    }
    ~FtpTestServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // The account of the served folder; Password stands for a wrong one when given.
    FtpStructure Account(const QString &Password = QString()) const
    {
        FtpStructure a;
        a.SetHostName(QStringLiteral(" 127.0.0.1:%1 ").arg(port));
        a.SetUserName(user);
        a.SetPassword(Password.isNull() ? password : Password);
        a.SetDirectory(QStringLiteral("/files"));
        a.SetPassive(QStringLiteral("true"));
        return a;
    }

    // How many file requests a stalling server has taken and held.
    int HeldRetrievals()
    {
        output += process.readAllStandardOutput();
        return int(output.count("RETR"));
    }

    QProcess process;
    int port = 0;
    QByteArray output;

private:
    QString user;
    QString password;
};
