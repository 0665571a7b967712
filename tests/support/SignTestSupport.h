/*
 * Makes an Ed25519 key pair with the openssl tool in a temporary directory, signs byte arrays with
 * it and builds signed files from them. The constructor sets Ready() only after its last step, so
 * a test checks that before it uses Key or a signature. Key files, input and output live in the
 * directory and go with the object.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>

#include "platform/sign/SignedProgram.h"

// A key pair of the test's own, made and used through the openssl command-line
// tool, so signatures come from an implementation other than the one that checks.
class TTestSigner
{
public:
    TTestSigner()
    {
        m_keyFile = m_dir.filePath(QStringLiteral("key.pem"));
        if (!Openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                      QStringLiteral("-out"), m_keyFile}))
            return;
        const QString der = m_dir.filePath(QStringLiteral("public.der"));
        if (!Openssl({QStringLiteral("pkey"), QStringLiteral("-in"), m_keyFile, QStringLiteral("-pubout"),
                      QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), der}))
            return;
        const QByteArray bytes = Read(der);
        if (bytes.size() < 32)
            return;
        // The DER form holds a header and then the raw key: of 44 bytes for Ed25519, the copy
        // takes those from offset 12 on.
        std::memcpy(Key.data(), bytes.constData() + bytes.size() - 32, 32);
        m_ready = true;
    }
    bool Ready() const { return m_ready; }

    // The 64-byte signature of Program.
    QByteArray Signature(const QByteArray &Program)
    {
        const QString in = m_dir.filePath(QStringLiteral("program.bin"));
        const QString out = m_dir.filePath(QStringLiteral("signature.bin"));
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly) || f.write(Program) != Program.size())
            return {};
        // Closing flushes the buffered bytes, so openssl reads the whole program.
        f.close();
        // With the former output gone, Read can return only what this run wrote.
        QFile::remove(out);
        if (!Openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), m_keyFile,
                      QStringLiteral("-rawin"), QStringLiteral("-in"), in, QStringLiteral("-out"), out}))
            return {};
        return Read(out);
    }
    // Program as a signed file: its bytes, the marker, the signature.
    QByteArray Signed(const QByteArray &Program)
    {
        // When signing fails, Signature gives an empty array and the result ends right after the
        // marker.
        return Program + QByteArray(Tarkeen::Sign::Marker, Tarkeen::Sign::MarkerSize) + Signature(Program);
    }

    Tarkeen::Sign::TPublicKey Key{};

private:
    bool Openssl(const QStringList &Arguments)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), Arguments);
        // Also false when the tool cannot be started or takes longer than 20 seconds.
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    static QByteArray Read(const QString &Path)
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_keyFile;
    bool m_ready = false;
};

inline bool WriteBytes(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

inline QByteArray ReadBytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
