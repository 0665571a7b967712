/*
 * Checks a signed program file in memory and starts a private copy of the bytes that passed. Run
 * reads the file, VerifiedProgram checks and strips the signature, WritePrivateCopy stores the
 * program and Launch starts it, each step depending on the success of the one before. The error
 * text and the copy's path are cleared at the start of a run, so they describe the last one.
 */
#include "platform/sign/SignedProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sodium.h>

#include "ProductKey.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarkeen::Sign {

const TPublicKey &ProductKey()
{
    static const TPublicKey key{TARKEEN_PRODUCT_KEY_BYTES};
    return key;
}

std::optional<QByteArray> VerifiedProgram(const QByteArray &File, const TPublicKey &Key, QString *Reason)
{
    const auto fail = [Reason](const char *why) -> std::optional<QByteArray> {
        if (Reason)
            *Reason = QString::fromLatin1(why);
        return std::nullopt;
    };
    if (sodium_init() < 0)
        return fail("The signature library could not start");
    // The tail is 8 + 64 = 72 bytes. In a file of 1072 bytes the program is the first 1000, the
    // marker starts at 1000 and the signature at 1008. A file of exactly 72 bytes has no program
    // and is refused.
    const qsizetype tail = MarkerSize + SignatureSize;
    if (File.size() <= tail)
        return fail("The file is too short to carry a signature");
    const qsizetype programSize = File.size() - tail;
    if (File.mid(programSize, MarkerSize) != QByteArray(Marker, MarkerSize))
        return fail("The file carries no signature");
    const auto *signature = reinterpret_cast<const unsigned char *>(File.constData() + programSize + MarkerSize);
    // The signature covers the program bytes alone, not the marker.
    if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char *>(File.constData()),
                                    static_cast<unsigned long long>(programSize), Key.data())
        != 0)
        return fail("The signature does not match the product key");
    return File.left(programSize);
}

TSignedProgramRunner::TSignedProgramRunner() : Key(ProductKey())
{
    Launch = [](const QString &Program, const QStringList &Arguments) {
        return QProcess::startDetached(Program, Arguments, QFileInfo(Program).absolutePath());
    };
}

TSignedProgramRunner::TResult TSignedProgramRunner::Run(const QString &FileName, const QStringList &Arguments)
{
    FStartedCopy.clear();
    FError.clear();
    QFile file(FileName);
    if (!file.exists()) {
        FError = QStringLiteral("The file is missing");
        return rsMissing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        FError = file.errorString();
        return rsMissing;
    }
    // All later steps use these bytes, so a change to the file on disk after this read does not
    // reach what is checked or started.
    const QByteArray bytes = file.readAll();
    file.close();
    const std::optional<QByteArray> program = VerifiedProgram(bytes, Key, &FError);
    if (!program) {
        QFile::remove(FileName);
        return rsBadSignature;
    }
    const QString copy = WritePrivateCopy(FileName, *program);
    if (copy.isEmpty())
        return rsCannotCopy;
    FStartedCopy = copy;
    if (!Launch || !Launch(copy, Arguments)) {
        FError = QStringLiteral("The program could not be started");
        return rsCannotStart;
    }
    return rsStarted;
}

QString TSignedProgramRunner::WritePrivateCopy(const QString &FileName, const QByteArray &Program)
{
    const QString parent = PrivateParent.isEmpty() ? QDir::tempPath() : PrivateParent;
    // mkdtemp makes a new folder only its owner can enter; nobody can put
    // another file in place of the copy between writing and starting it.
    QByteArray pattern = QFile::encodeName(QDir(parent).filePath(QStringLiteral("tarkeen-run-XXXXXX")));
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        FError = QStringLiteral("Cannot create a private folder: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return {};
    }
    const QString folder = QFile::decodeName(pattern);
    QString name = QFileInfo(FileName).fileName();
    if (name.isEmpty())
        name = QStringLiteral("program");
    const QString copy = QDir(folder).filePath(name);
    // O_EXCL refuses a name that already exists, O_CLOEXEC keeps the descriptor out of started
    // programs, and 0700 lets the owner execute the copy.
    const int fd = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (fd < 0) {
        FError = QStringLiteral("Cannot write the program: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return {};
    }
    const char *data = Program.constData();
    qsizetype left = Program.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            // A signal came before anything was written; the same write is repeated.
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        data += written;
        left -= written;
    }
    // The calls stand before "&& ok" so that they run even after a failed write. The descriptor
    // must be closed before the start, because Linux does not execute a file that is open for
    // writing.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        FError = QStringLiteral("Cannot write the program");
        QFile::remove(copy);
        return {};
    }
    return copy;
}

}  // namespace Tarkeen::Sign
