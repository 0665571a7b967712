// A second program on one data folder, for the tests of the data folder's
// lock and of interrupted maintenance. Usage:
//   tarkeen_datachild ROOT writer            connects, then writes PhoneBook rows
//                                            one commit each until "stop" on stdin
//   tarkeen_datachild ROOT compact [STEP]    compacts; dies with SIGKILL at STEP
//   tarkeen_datachild ROOT backup FOLDER [STEP]
//   tarkeen_datachild ROOT restore FILE SAFETY [STEP]
// Every box shown is printed as "box|instruction|content|details" and answered Yes.
#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/app/ApplicationSetup.h"
#include "platform/db/FileSafety.h"
#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/Update_UNT.h"

namespace {

// Flushes after each line, because stdout on a pipe is buffered in blocks and SIGKILL throws away
// what is still in the buffer; the reader would then miss the last lines.
void Say(const QString &Line)
{
    const QByteArray bytes = (Line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Answers each message box with mrYes at once, so no mode waits for a user. Balloons and flash
// boxes are dropped without output.
class TSayingPresenter : public TMessagePresenter
{
public:
    TMessageBoxAnswer ShowMessageBox(const TMessageBoxRequest &Request) override
    {
        // Request is const and replace() works in place, so the details are copied first. Turning
        // their line breaks into blanks keeps a box with long details from spreading over several
        // output lines.
        QString details = Request.Details;
        Say(QStringLiteral("box|") + Request.Instruction + QLatin1Char('|') + Request.Content + QLatin1Char('|')
            + details.replace(QLatin1Char('\n'), QLatin1Char(' ')));
        TMessageBoxAnswer answer;
        answer.ModalResult = mrYes;
        return answer;
    }
    void ShowBalloon(const TBalloonRequest &) override {}
    void ShowFlashBox(const QString &) override {}
};

bool StopAsked()
{
    // A timeout of 0 makes poll return at once. Input is not read, so whatever arrives counts as
    // the stop, and so does the other end closing the pipe, which poll reports without being
    // asked. An error gives -1 and the writer goes on.
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return ::poll(&in, 1, 0) > 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tarkeen::ConfigureApplication(app);
    const QStringList args = app.arguments();
    // Exit code 2 means a wrong call; 1 means that the connection or the chosen operation failed.
    if (args.size() < 3)
        return 2;
    const QString root = args.at(1);
    const QString mode = args.at(2);
    // Both overrides come before ConnectDatabase, so the connection is made with ROOT already in
    // place.
    OverrideDataPath(root);
    OverrideRegistryStoreFile(root + QStringLiteral("/registry.ini"));
    TSayingPresenter presenter;
    SetMessagePresenter(&presenter);

    // A missing STEP arrives as an empty string, since args.value() answers that beyond the end of
    // the list; then no hook is set and the operation runs through.
    const auto dieAt = [](const QString &Step) {
        if (Step.isEmpty())
            return;
        const QByteArray step = Step.toUtf8();
        // The hook outlives this call, so it holds its own copy of the step name.
        Tarkeen::Db::SetMaintenanceStepHook([step](const char *At) {
            if (step == At) {
                Say(QStringLiteral("dying at ") + QString::fromUtf8(At));
                ::kill(::getpid(), SIGKILL);
            }
        });
    };

    TDM dm;
    if (!ConnectDatabase()) {
        Say(QStringLiteral("not connected"));
        return 1;
    }
    Say(QStringLiteral("connected"));
    if (mode == QLatin1String("writer")) {
        // StopAsked comes before each insert, so input already waiting means no row at all. The
        // number also moves on after a failed insert: if 1003 fails, the next try is 1004.
        for (int id = 1000; !StopAsked(); ++id) {
            try {
                ExecSQL(QStringLiteral("INSERT INTO PhoneBook (ID, FName) VALUES (?, ?)"),
                        {id, QStringLiteral("from the other window %1").arg(id)});
                // Reached only when ExecSQL has returned without throwing, so a reader can take
                // the printed numbers as the rows to look for.
                Say(QStringLiteral("committed %1").arg(id));
            } catch (const std::exception &e) {
                Say(QStringLiteral("failed %1 %2").arg(id).arg(QString::fromUtf8(e.what())));
            }
            ::usleep(2000);
        }
        Say(QStringLiteral("stopped"));
        return 0;
    }
    if (mode == QLatin1String("compact")) {
        dieAt(args.value(3));
        QString error;
        const bool ok = CompactDatabase(&error);
        Say(ok ? QStringLiteral("compacted") : QStringLiteral("not compacted ") + error);
        return ok ? 0 : 1;
    }
    if (mode == QLatin1String("backup")) {
        dieAt(args.value(4));
        const QString archive = BackupDatabase(args.value(3));
        Say(QStringLiteral("archive ") + archive);
        return archive.isEmpty() ? 1 : 0;
    }
    if (mode == QLatin1String("restore")) {
        // The SAFETY argument reaches the restore through this setting and not as a parameter, so
        // it has to be set before RestoreDatabase runs.
        SettingOption.AutoBackupPath = args.value(4);
        dieAt(args.value(5));
        const bool ok = RestoreDatabase(args.value(3), CheckDatabaseVersion);
        Say(ok ? QStringLiteral("restored") : QStringLiteral("not restored"));
        return ok ? 0 : 1;
    }
    // An unknown mode is noticed only here, after the connection has been made and reported.
    return 2;
}
