/*
 * Reads a workbook by running a separate reader program on it, so that a file which crashes or
 * exhausts the reader leaves this process running. ReadFirstSheet checks the file, starts the
 * program named by SheetReaderProgram, gathers its standard output under a deadline and passes the
 * bytes to DecodeSheet. The program path and the time limit live in function-local statics, which
 * SetSheetReaderProgram changes for the calls that follow.
 */
#include "platform/xls/XlsWorkbook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "platform/xls/SheetStream.h"

namespace Tarkeen::Xls {

namespace {

// A workbook the user can wait for is read well within this; the reader's own
// processor limit is shorter.
constexpr int kReaderMs = 20000;

QString &ReaderOverride()
{
    static QString program;
    return program;
}

int &ReaderMs()
{
    static int ms = kReaderMs;
    return ms;
}

bool Fail(QString *Error, const QString &Text)
{
    if (Error)
        *Error = Text;
    return false;
}

}  // namespace

QString CellKindName(CellKind Kind)
{
    switch (Kind) {
    case CellKind::Empty:
        return QStringLiteral("Empty");
    case CellKind::Number:
        return QStringLiteral("Number");
    case CellKind::Text:
        return QStringLiteral("Text");
    case CellKind::Date:
        return QStringLiteral("Date");
    case CellKind::DateTime:
        return QStringLiteral("DateTime");
    case CellKind::Time:
        return QStringLiteral("Time");
    }
    return {};
}

QString SheetReaderProgram()
{
    return ReaderOverride().isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TarkeenSheetReader"))
                                      : ReaderOverride();
}

void SetSheetReaderProgram(const QString &Program, int TimeoutMs)
{
    ReaderOverride() = Program;
    // Zero or a negative time restores the default: SetSheetReaderProgram({}, 0) gives 20000 ms
    // again.
    ReaderMs() = TimeoutMs > 0 ? TimeoutMs : kReaderMs;
}

std::optional<Sheet> ReadFirstSheet(const QString &Path, QString *Error)
{
    const QFileInfo file(Path);
    if (!file.isFile() || !file.isReadable()) {
        Fail(Error, QStringLiteral("the file cannot be opened"));
        return std::nullopt;
    }
    // The reader is the program's own, started from its installed folder with the
    // path as one argument, never through a shell.
    QProcess reader;
    reader.setProgram(SheetReaderProgram());
    reader.setArguments({file.absoluteFilePath()});
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(ReaderMs())) {
        Fail(Error, QStringLiteral("the workbook reader cannot be started"));
        return std::nullopt;
    }
    QByteArray out;
    // The clock starts anew once the reader runs, so starting and reading can each take up to
    // ReaderMs().
    const QDeadlineTimer deadline(ReaderMs());
    QString fault;
    while (reader.state() != QProcess::NotRunning) {
        // False means that no new output came; a reader still running then gets the rest of the
        // time to end. The floor of 1 ms covers a deadline already passed, when remainingTime() is
        // 0.
        if (!reader.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))) && reader.state() != QProcess::NotRunning)
            reader.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime())));
        out += reader.readAllStandardOutput();
        if (out.size() > kMaxSheetStream + 16)
            fault = QStringLiteral("the workbook is too large to read");
        else if (deadline.hasExpired() && reader.state() != QProcess::NotRunning)
            fault = QStringLiteral("reading the workbook took too long");
        if (!fault.isEmpty()) {
            reader.kill();
            reader.waitForFinished(-1);
            Fail(Error, fault);
            return std::nullopt;
        }
    }
    // A short answer can be complete before the loop's first test, and the loop then never runs;
    // its bytes are read here.
    out += reader.readAllStandardOutput();
    // A refused workbook also ends with code 0: its reason is in the output, and DecodeSheet
    // handles it.
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        // A crash or a limit reached: the file is one the reader could not survive.
        Fail(Error, QStringLiteral("the workbook is damaged or too large to read"));
        return std::nullopt;
    }
    return DecodeSheet(out, Error);
}

}  // namespace Tarkeen::Xls
