/*
 * Checks the built-in public key against the key file named at configure time, and the CMake
 * script that turns such a file into a header. The expected bytes come from openssl, so the
 * project's own reading of the key is not compared with itself. Both tests drive outside tools
 * through one process helper that hands back exit code and merged output, and they need openssl
 * and cmake on the search path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/sign/SignedProgram.h"

namespace {

struct Outcome
{
    // Stays -1 when the program cannot start, crashes or runs past the 60 seconds, so a check for
    // 0 fails in those cases too.
    int Code = -1;
    QString Output;
};

Outcome Execute(const QString &Program, const QStringList &Arguments, const QString &Folder = QString())
{
    QProcess p;
    // CMake writes its errors to stderr; without merging, readAll would return stdout alone and
    // the message checks would find nothing.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!Folder.isEmpty())
        p.setWorkingDirectory(Folder);
    p.start(Program, Arguments);
    Outcome r;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.Code = p.exitCode();
    r.Output = QString::fromLocal8Bit(p.readAll());
    return r;
}

// The raw 32 bytes of an Ed25519 public key file, as openssl reads it.
QByteArray RawPublicKey(const QString &Pem, const QString &Folder)
{
    const QString der = Folder + QStringLiteral("/key.der");
    if (Execute(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-pubin"), QStringLiteral("-in"), Pem,
                                            QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), der})
            .Code
        != 0)
        return {};
    QFile f(der);
    // The DER form of an Ed25519 public key is 44 bytes, a 12-byte prefix and then the key, so the
    // last 32 are the raw key. A file that cannot be opened gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll().right(32) : QByteArray();
}

QByteArray Bytes(const Tarkeen::Sign::TPublicKey &Key)
{
    return QByteArray(reinterpret_cast<const char *>(Key.data()), int(Key.size()));
}

}  // namespace

TEST(ProductKey, TheBuiltInKeyIsTheOneOfTheConfiguredFile)
{
    QTemporaryDir dir;
    const QByteArray expected = RawPublicKey(QStringLiteral(TARKEEN_PRODUCT_KEY_FILE), dir.path());
    // An openssl failure yields an empty array; the size check reports it here, before the keys
    // are compared.
    ASSERT_EQ(expected.size(), 32);
    EXPECT_EQ(Bytes(Tarkeen::Sign::ProductKey()), expected);
}

// The configure step reads the key file the maker names, and refuses anything
// that is not an Ed25519 public key.
TEST(ProductKey, TheConfigureStepTakesOnlyAnEd25519PublicKey)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    ASSERT_EQ(Execute(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                                                  QStringLiteral("-out"), d + QStringLiteral("/secret.pem")}).Code, 0);
    ASSERT_EQ(Execute(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), d + QStringLiteral("/secret.pem"),
                                                  QStringLiteral("-pubout"), QStringLiteral("-out"), d + QStringLiteral("/public.pem")}).Code, 0);
    ASSERT_EQ(Execute(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ec"),
                                                  QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                                                  QStringLiteral("-out"), d + QStringLiteral("/ec.pem")}).Code, 0);
    ASSERT_EQ(Execute(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), d + QStringLiteral("/ec.pem"),
                                                  QStringLiteral("-pubout"), QStringLiteral("-out"), d + QStringLiteral("/ecpublic.pem")}).Code, 0);
    QFile text(d + QStringLiteral("/text.pem"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a key\n");
    text.close();

    struct Case
    {
        const char *file;
        const char *says;  // empty when the key is taken
    };
    for (const Case &c : {Case{"public.pem", ""}, Case{"secret.pem", "holds a secret key"},
                          Case{"ecpublic.pem", "is not an Ed25519 public key"}, Case{"text.pem", "holds no PEM public key"},
                          Case{"missing.pem", "does not exist"}}) {
        SCOPED_TRACE(c.file);
        // The first case writes this header. Left in place, it would fail the later cases, which
        // expect none.
        QFile::remove(d + QStringLiteral("/generated/ProductKey.h"));
        // The -D settings must come before -P, or the script does not see them. The working folder
        // is the temporary one, where the generated header is looked for.
        const Outcome r = Execute(QStringLiteral("cmake"),
                              {QStringLiteral("-DPROJECT_SOURCE_DIR=" TARKEEN_SOURCE_DIR),
                               QStringLiteral("-DTARKEEN_PRODUCT_KEY=") + d + QLatin1Char('/') + QLatin1String(c.file),
                               QStringLiteral("-P"), QStringLiteral(TARKEEN_SOURCE_DIR "/cmake/ProductKey.cmake")},
                              d);
        if (*c.says) {
            EXPECT_NE(r.Code, 0);
            // CMake wraps its messages: compare the words.
            EXPECT_TRUE(r.Output.simplified().contains(QLatin1String(c.says))) << r.Output.toStdString();
            EXPECT_FALSE(QFile::exists(d + QStringLiteral("/generated/ProductKey.h")));
            continue;
        }
        ASSERT_EQ(r.Code, 0) << r.Output.toStdString();
        QFile header(d + QStringLiteral("/generated/ProductKey.h"));
        ASSERT_TRUE(header.open(QIODevice::ReadOnly));
        QByteArray key;
        // Reads lower-case hex: 0x1f becomes one byte of 31. The whole list is compared, so a
        // further hex number in the header would make the keys differ.
        static const QRegularExpression hex(QStringLiteral("0x([0-9a-f]+)"));
        for (auto it = hex.globalMatch(QString::fromLatin1(header.readAll())); it.hasNext();)
            key.append(char(it.next().captured(1).toInt(nullptr, 16)));
        EXPECT_EQ(key, RawPublicKey(d + QStringLiteral("/public.pem"), d));
    }
}
