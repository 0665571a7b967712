/*
 * Runs compaction, backup, restore and program start against real database files, often with a
 * second process on the same data folder. TOtherWindow starts that process and collects the lines
 * it prints, which tell the test how far it has come. The DataFolderSafety fixture prepares a
 * database with a version record and makes the archives to restore from. The tests compare dumps,
 * hashes, file lists and modes from before and after an operation, and read the message boxes
 * recorded in presenter.Shown. That list grows through a test, so it is cleared before a step
 * whose messages are counted or checked.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.h"

#include "Utility/Application_Info_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/Startup_UNT.h"
#include "Utility/Update_UNT.h"
#include "Utility/Zip_UNT.h"
#include "platform/db/FileSafety.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

const QString Child = QStringLiteral(TARKEEN_BIN_DIR "/tarkeen_datachild");
const QString AnotherWindowContent =
    QStringLiteral("پنجره دیگری از برنامه روی همین اطلاعات باز است؛ ابتدا آن پنجره را ببندید و سپس دوباره امتحان کنید.");
const QString DiskFullContent = QStringLiteral(
    "فضای خالی دیسک برای انجام این عملیات کافی نیست؛ اطلاعات برنامه تغییری نکرد. پس از آزاد کردن فضای دیسک دوباره امتحان کنید.");

// A second program on the same data folder.
class TOtherWindow
{
public:
    // The process id is kept at once because QProcess gives 0 after the process has ended, while
    // the kill test needs the id afterwards to find the temporary folders of the dead process.
    explicit TOtherWindow(const QStringList &Arguments)
    {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(Child, Arguments);
        process.waitForStarted(30000);
        pid = process.processId();
    }
    // A test that leaves early through an ASSERT would otherwise leave a child behind that still
    // holds the data folder.
    ~TOtherWindow()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // Reads what it printed until a line starting with Prefix comes, or it ends.
    bool WaitForLine(const QString &Prefix, int TimeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Complete lines are used up before the state is tested, so a line printed just before
            // the process ended is still found. Lines after the match stay unread for the next
            // call.
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                lines << line;
                if (line.startsWith(Prefix))
                    return true;
            }
            if (process.state() == QProcess::NotRunning || clock.elapsed() > TimeoutMs)
                return false;
            // Short waits of 200 ms bring the loop back to the time limit even when the process
            // prints nothing.
            process.waitForReadyRead(200);
        }
    }
    // Waits for the process to end by itself, for up to a minute, and then takes the rest of its
    // output. The last step picks up text without a closing newline, which canReadLine() does not
    // report.
    void Finish()
    {
        process.waitForFinished(60000);
        while (process.canReadLine())
            lines << QString::fromUtf8(process.readLine()).trimmed();
        lines << QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList Matching(const QString &Prefix) const
    {
        QStringList found;
        for (const QString &line : lines)
            if (line.startsWith(Prefix))
                found << line;
        return found;
    }

    QProcess process;
    qint64 pid = 0;
    QStringList lines;
};

bool WriteAllFile(const QString &File, const QByteArray &Bytes)
{
    QFile f(File);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Gives the permission bits including set-id and sticky, of a link itself and not of its target. A
// path that cannot be examined gives 0, which matches neither 0600 nor 0700 and so fails the
// comparison in the caller.
unsigned ModeOf(const QString &Path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(Path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

}  // namespace

class DataFolderSafety : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        // The record is written before an archive is made, so the copies of ChangedArchive hold it
        // too when a restore runs with CheckDatabaseVersion.
        AddVersionRecord(GetAppVersion(false));
        SaveVersionToRegistry();
        // Only the path is set here. The folder is not created, so a test can tell from its
        // absence that no safety backup was begun.
        SettingOption.AutoBackupPath = root.FilePath(QStringLiteral("safety"));
        // A fatal failure in SetUp keeps the test body from running, so a missing child program is
        // reported once, by its path.
        ASSERT_TRUE(QFileInfo(Child).isExecutable()) << Child.toStdString();
    }
    QString LastContent() const { return presenter.Shown.isEmpty() ? QString() : presenter.Shown.last().Request.Content; }
    QString LastDetails() const { return presenter.Shown.isEmpty() ? QString() : presenter.Shown.last().Request.Details; }
    // The child takes the data root as its first argument, then the mode and what that mode needs.
    QStringList ChildArguments(const QStringList &Rest) const { return QStringList{root.Root()} + Rest; }
    // A backup of the current database, changed after, to restore from.
    QString ChangedArchive(const QString &Name)
    {
        // Copies the database file, sets Info.Name to 'restored' in the copy and zips it: the name
        // "candidate" gives candidate.db and then candidate.zip, both in the data root. The
        // changed name is the mark by which the tests tell restored data from the data that was
        // there before.
        const QString copy = root.FilePath(Name + QStringLiteral(".db"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(GetDatabaseFileName(), copy));
        SqlcipherShell(copy, QStringLiteral("UPDATE Info SET Name = 'restored';\n"));
        EXPECT_TRUE(ZipFile(copy));
        return root.FilePath(Name + QStringLiteral(".zip"));
    }
};

TEST_F(DataFolderSafety, WhileAnotherWindowWritesNothingReplacesTheFileAndNoCommittedRowIsLost)
{
    const QString archive = ChangedArchive(QStringLiteral("candidate"));
    TOtherWindow other(ChildArguments({QStringLiteral("writer")}));
    // From the first committed row on, the other process is known to have the database open, so
    // the refusals below are not a matter of timing.
    ASSERT_TRUE(other.WaitForLine(QStringLiteral("committed"))) << other.lines.join('\n').toStdString();

    // Compaction: refused, and the user is told another window is open.
    QString error;
    EXPECT_FALSE(CompactDatabase(&error));
    EXPECT_EQ(error, AnotherWindowText);
    presenter.Shown.clear();
    CompactDatabaseWithMessage();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(LastContent(), AnotherWindowContent);
    EXPECT_FALSE(QFile::exists(GetDatabaseFolder() + QStringLiteral("tempdb.db")));

    // Backup: made without compaction, and says so.
    presenter.Shown.clear();
    const QString backup = BackupDatabase(root.FilePath(QStringLiteral("backups")));
    ASSERT_FALSE(backup.isEmpty()) << LastDetails().toStdString();
    EXPECT_EQ(presenter.Shown.last().Request.Kind, mkWarning);
    EXPECT_TRUE(LastDetails().contains(AnotherWindowText)) << LastDetails().toStdString();
    QString extracted, unzipError;
    ASSERT_TRUE(UnzipFile(backup, QStringLiteral("*.db"), extracted, unzipError));
    // The database inside the archive has the base name of the zip file. The two parts are joined
    // without a separator, so extracted has to end with one.
    EXPECT_EQ(SqlcipherShell(extracted + QFileInfo(backup).completeBaseName() + QStringLiteral(".db"),
                             QStringLiteral("PRAGMA integrity_check;\n")).trimmed(),
              QStringLiteral("ok"))
        << "a copy of one committed state";
    QDir(extracted).removeRecursively();

    // Restore: refused before the safety backup.
    presenter.Shown.clear();
    // The answer is queued before the call, because the restore asks its question while it runs.
    presenter.Answer(mrYes);
    EXPECT_FALSE(RestoreDatabase(archive, CheckDatabaseVersion));
    EXPECT_EQ(LastContent(), AnotherWindowContent);
    // The safety folder would exist if the restore had got as far as its backup.
    EXPECT_FALSE(QDir(root.FilePath(QStringLiteral("safety"))).exists());
    EXPECT_NE(Scalar(QStringLiteral("SELECT Name FROM Info")), QStringLiteral("restored"));

    // The other window still writes into the file it opened.
    const int before = other.Matching(QStringLiteral("committed")).size();
    ASSERT_TRUE(other.WaitForLine(QStringLiteral("committed %1").arg(1000 + before + 5)));
    other.process.write("stop\n");
    other.process.closeWriteChannel();
    ASSERT_TRUE(other.WaitForLine(QStringLiteral("stopped")));
    other.Finish();
    EXPECT_TRUE(other.Matching(QStringLiteral("failed")).isEmpty()) << other.Matching(QStringLiteral("failed")).join('\n').toStdString();

    // Every row it was told is committed is in the file.
    const QString dump = DumpOf(GetDatabaseFileName());
    const QStringList committed = other.Matching(QStringLiteral("committed "));
    ASSERT_GE(committed.size(), 6);
    const QStringList stored = SqlcipherShell(GetDatabaseFileName(), QStringLiteral("SELECT ID FROM PhoneBook;\n"))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The second word of the line is the row's ID: "committed 1006" gives "1006", which must be
    // among the IDs stored in PhoneBook.
    for (const QString &line : committed)
        EXPECT_TRUE(stored.contains(line.section(QLatin1Char(' '), 1, 1))) << line.toStdString();

    // With the other window closed, all three work.
    EXPECT_TRUE(CompactDatabase(&error)) << error.toStdString();
    EXPECT_EQ(DumpOf(GetDatabaseFileName()), dump);
    presenter.Shown.clear();
    ASSERT_FALSE(BackupDatabase(root.FilePath(QStringLiteral("backups2"))).isEmpty());
    // With nobody else on the folder the backup reports plain information, where it gave a warning
    // before.
    EXPECT_EQ(presenter.Shown.last().Request.Kind, mkInformation);
    presenter.Shown.clear();
    presenter.Answer(mrYes);
    EXPECT_TRUE(RestoreDatabase(archive, CheckDatabaseVersion)) << LastDetails().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Info")), QStringLiteral("restored"));
}

TEST_F(DataFolderSafety, AnotherWindowCompactingIsNotDisturbedAndThisOneRefusesItsOwnSwap)
{
    // This window's connection holds the folder: the other's compaction and
    // restore are refused with the message, its backup goes on uncompacted.
    const QString archive = ChangedArchive(QStringLiteral("other"));
    {
        TOtherWindow other(ChildArguments({QStringLiteral("compact")}));
        other.Finish();
        EXPECT_EQ(other.Matching(QStringLiteral("not compacted")), QStringList{QStringLiteral("not compacted ") + AnotherWindowText});
    }
    {
        TOtherWindow other(ChildArguments({QStringLiteral("restore"), archive, root.FilePath(QStringLiteral("safety"))}));
        other.Finish();
        // The first box is the restore's question and the second the refusal; field 2 between the
        // bars is the content. With fewer boxes value(1) gives an empty string, so the comparison
        // fails without reading past the list.
        EXPECT_EQ(other.Matching(QStringLiteral("box|")).value(1).section(QLatin1Char('|'), 2, 2), AnotherWindowContent)
            << other.lines.join('\n').toStdString();
        EXPECT_EQ(other.Matching(QStringLiteral("not restored")).size(), 1);
    }
    EXPECT_NE(Scalar(QStringLiteral("SELECT Name FROM Info")), QStringLiteral("restored"));
    // One changed row shows that this window's connection still works after both refusals.
    EXPECT_EQ(ExecSQL(QStringLiteral("UPDATE Info SET Name = 'still mine'")), 1);
}

TEST_F(DataFolderSafety, AKillAtAnyStepLeavesOldOrNewDataAndTheNextStartCleansUp)
{
    const QString archive = ChangedArchive(QStringLiteral("candidate"));
    const QString safety = root.FilePath(QStringLiteral("safety"));
    const QString backups = root.Root() + QStringLiteral("Backup");
    // Each pair is a mode of the child and the step at which it kills itself. "backup-copied"
    // occurs under restore too, because a restore first makes a safety backup.
    const struct { const char *mode; const char *step; } points[] = {
        {"compact", "compact-created"}, {"compact", "compact-exported"}, {"compact", "compact-checked"},
        {"compact", "compact-replaced"}, {"backup", "backup-copied"}, {"backup", "zip-written"},
        {"restore", "backup-copied"}, {"restore", "restore-incoming"}, {"restore", "restore-previous"},
        {"restore", "restore-replaced"},
    };
    for (const auto &p : points) {
        SCOPED_TRACE(std::string(p.mode) + " at " + p.step);
        // Each round starts from a fresh template database, so what one kill leaves behind cannot
        // change the result of the next.
        dm->ADOConnection.Close();
        ASSERT_TRUE(WriteTemplateDatabase(GetDatabaseFileName()));
        ASSERT_TRUE(ConnectDatabase());
        AddVersionRecord(GetAppVersion(false));
        const QString old = DumpOf(GetDatabaseFileName());
        // The connection must be closed before the child starts: an open one holds the folder, and
        // the child would refuse to compact or restore and never reach its step.
        dm->ADOConnection.Close();
        // The order is mode, folders, step. A restore killed at its incoming file gets "restore",
        // the archive, the safety folder and "restore-incoming", all after the data root.
        QStringList args{QLatin1String(p.mode)};
        if (QLatin1String(p.mode) == QLatin1String("backup"))
            args << backups;
        if (QLatin1String(p.mode) == QLatin1String("restore"))
            args << archive << safety;
        args << QLatin1String(p.step);
        TOtherWindow other(ChildArguments(args));
        other.Finish();
        // The crash exit shows that the process was killed, and the printed line that this
        // happened at the wanted step and not earlier.
        ASSERT_EQ(other.process.exitStatus(), QProcess::CrashExit) << other.lines.join('\n').toStdString();
        ASSERT_TRUE(other.lines.contains(QStringLiteral("dying at ") + QLatin1String(p.step)));

        // The next start, alone on the folder.
        {
            // The folder is held alone while leftovers are removed, since files that look left
            // over could belong to another window at work. The scope ends after connecting, so the
            // exclusive hold is gone before the checks below.
            TExclusiveDataUse alone;
            ASSERT_TRUE(alone.Locked());
            RemoveLeftovers(safety);
            ASSERT_TRUE(ConnectDatabase());
        }
        const QStringList data = QDir(GetDatabaseFolder()).entryList(QDir::Files | QDir::Hidden);
        // The exact list also catches half-written or set-aside databases, hidden ones included.
        EXPECT_EQ(data, (QStringList{QStringLiteral("NIREL.db"), QStringLiteral("NIREL.lock")}));
        for (const QString &folder : {backups, safety})
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                EXPECT_TRUE(name.endsWith(QLatin1String(".zip"))) << name.toStdString();
        // Temporary folders carry the process id in their names: for process 4321 the pattern is
        // "Nirel-4321-*".
        const QString prefix = QStringLiteral("Nirel-%1-").arg(other.pid);
        EXPECT_TRUE(QDir(QDir::tempPath()).entryList({prefix + QLatin1Char('*')}, QDir::Dirs).isEmpty());

        const QString now = DumpOf(GetDatabaseFileName());
        const bool restored = now.contains(QLatin1String("'restored'"));
        // A killed compaction or backup must leave exactly the old content. A restore may also
        // have got through, which the value 'restored' in the dump shows; a mixture of the two
        // states passes only if it holds that mark, so the integrity check follows.
        EXPECT_TRUE(now == old || (QLatin1String(p.mode) == QLatin1String("restore") && restored)) << now.toStdString();
        EXPECT_EQ(SqlcipherShell(GetDatabaseFileName(), QStringLiteral("PRAGMA integrity_check;\n")).trimmed(),
                  QStringLiteral("ok"));
        QString error;
        // A lock or file left by the dead process would make this compaction fail, or turn the
        // backup's information into a warning.
        EXPECT_TRUE(CompactDatabase(&error)) << error.toStdString();
        presenter.Shown.clear();
        EXPECT_FALSE(BackupDatabase(backups).isEmpty());
        EXPECT_EQ(presenter.Shown.last().Request.Kind, mkInformation) << LastDetails().toStdString();
    }
}

TEST_F(DataFolderSafety, EverythingTheProgramWritesIsOwnerOnlyUnderAWideUmask)
{
    // Under 022 a new file would normally get 0644 and a new folder 0755, so owner-only modes can
    // come only from the program itself. Undo puts the old mask back however the test ends, as the
    // mask belongs to the whole process.
    const mode_t previous = ::umask(022);
    struct Undo { mode_t m; ~Undo() { ::umask(m); } } undo{previous};
    dm->ADOConnection.Close();
    // A first start into a new data root.
    DataRootScope fresh;
    PrepareDataBaseFile();
    ASSERT_TRUE(ConnectDatabase());
    AddVersionRecord(GetAppVersion(false));
    SaveVersionToRegistry();
    SettingOption.AutoBackupPath = fresh.FilePath(QStringLiteral("safety"));
    QString error;
    ASSERT_TRUE(CompactDatabase(&error)) << error.toStdString();
    const QString archive = BackupDatabase(QString());  // the default folder, made now
    ASSERT_FALSE(archive.isEmpty());
    presenter.Answer(mrYes);
    ASSERT_TRUE(RestoreDatabase(archive, CheckDatabaseVersion)) << LastDetails().toStdString();
    ExecSQL(QStringLiteral("INSERT INTO PhoneBook (ID, FName) VALUES (1, 'x')"));
    ASSERT_TRUE(WriteLog(QStringLiteral("a line")));
    TSmartINI(QStringLiteral("Configuration.ini")).WriteBool(QStringLiteral("config"), QStringLiteral("Lang"), true);

    // The names are collected because the loop checks just what it finds: a file that was never
    // written would pass unnoticed without the list below.
    QStringList seen;
    QDirIterator it(fresh.dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool folder = QFileInfo(path).isDir();
        seen << QFileInfo(path).fileName();
        EXPECT_EQ(ModeOf(path), folder ? 0700u : 0600u) << path.toStdString();
    }
    for (const char *name : {"NIREL.db", "log.txt", "Backup", "safety", "Configuration.ini", "registry.ini"})
        EXPECT_TRUE(seen.contains(QLatin1String(name))) << name;
    // Closed while the folder still exists, since fresh is destroyed at the end of the test.
    dm->ADOConnection.Close();
}

TEST_F(DataFolderSafety, AStartNarrowsWhatIsWiderAndTheProgramStartsOwnerOnly)
{
    // The database becomes 0644, its folder 0755 and History.dat 0666, so each has bits that the
    // start must take away.
    ASSERT_TRUE(QFile::setPermissions(GetDatabaseFileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(::chmod(QFile::encodeName(GetDatabaseFolder()).constData(), 0755), 0);
    ASSERT_TRUE(WriteAllFile(root.FilePath(QStringLiteral("History.dat")), "x"));
    ::chmod(QFile::encodeName(root.FilePath(QStringLiteral("History.dat"))).constData(), 0666);
    const QStringList narrowed = NarrowDataModes();
    EXPECT_TRUE(narrowed.contains(GetDatabaseFileName())) << narrowed.join(',').toStdString();
    EXPECT_EQ(ModeOf(GetDatabaseFileName()), 0600u);
    EXPECT_EQ(ModeOf(GetDatabaseFolder()), 0700u);
    EXPECT_EQ(ModeOf(root.FilePath(QStringLiteral("History.dat"))), 0600u);
    EXPECT_TRUE(NarrowDataModes().isEmpty()) << "nothing more the second time";
}

TEST_F(DataFolderSafety, ADatabaseLockedByAnotherProgramAtStartNamesTheLock)
{
    dm->ADOConnection.Close();
    QProcess holder;
    holder.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), GetDatabaseFileName()});
    ASSERT_TRUE(holder.waitForStarted());
    // The shell prints 'held' only after BEGIN EXCLUSIVE has run, so that word proves the lock is
    // taken. Its input stays open, which keeps the shell and the lock alive until .quit. Quotes in
    // the password are doubled for SQL: a'b becomes a''b.
    holder.write(QStringLiteral("PRAGMA key='%1';\nBEGIN EXCLUSIVE;\nSELECT 'held';\n")
                     .arg(TGlobalResources::db_Password().replace(QLatin1Char('\''), QStringLiteral("''")))
                     .toUtf8());
    QByteArray out;
    while (!out.contains("held") && holder.waitForReadyRead(10000))
        out += holder.readAllStandardOutput();
    ASSERT_TRUE(out.contains("held")) << out.toStdString();
    presenter.Shown.clear();
    EXPECT_FALSE(ConnectDatabase());
    holder.write(".quit\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(LastContent(), QStringLiteral("بانک اطلاعاتی برنامه در اختیار برنامه دیگری است و قفل شده است؛ آن برنامه را ببندید و دوباره امتحان کنید."));
    EXPECT_TRUE(LastDetails().contains(QLatin1String("database is locked"))) << LastDetails().toStdString();
    EXPECT_TRUE(LastDetails().contains(GetDatabaseFileName())) << LastDetails().toStdString();
    EXPECT_TRUE(ConnectDatabase()) << "free again";
}

TEST_F(DataFolderSafety, AFullDiskDuringCompactionAndRestoreIsNamedAndChangesNothing)
{
    // A data folder on a small file system of its own.
    const QString mount = root.FilePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mount));
    const QByteArray options = QByteArrayLiteral("size=4m,mode=0700");
    // Mounting needs rights that a test run often lacks, so a refusal skips the test and does not
    // fail it.
    if (::mount("tmpfs", QFile::encodeName(mount).constData(), "tmpfs", 0, options.constData()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << "); a full disk needs one";
    // The detaching unmount works even while files on the file system are still open, as they can
    // be when an ASSERT ends the test early.
    struct Unmount { QString m; ~Unmount() { ::umount2(QFile::encodeName(m).constData(), MNT_DETACH); } } unmount{mount};

    // Made before the data path moves, so the archive lies outside the small file system and takes
    // none of its 4 MB.
    const QString archive = ChangedArchive(QStringLiteral("candidate"));
    dm->ADOConnection.Close();
    OverrideDataPath(mount);
    ASSERT_TRUE(QDir().mkpath(GetDatabaseFolder()));
    ASSERT_TRUE(WriteTemplateDatabase(GetDatabaseFileName()));
    ASSERT_TRUE(ConnectDatabase());
    AddVersionRecord(GetAppVersion(false));
    // The rest of the disk taken, but for less than a copy of the database.
    QFile filler(mount + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // The flush is needed in the condition: QFile buffers what it writes, and a full disk may show
    // only when the buffer is passed on.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    // Gives back 16 KiB, or four of the 4096-byte blocks: the program has a little room to work
    // in, but not enough for a second database.
    ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - 16 * 1024)));
    const QString dump = DumpOf(GetDatabaseFileName());
    const QByteArray hash = FileHash(GetDatabaseFileName());

    presenter.Shown.clear();
    CompactDatabaseWithMessage();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(LastContent(), DiskFullContent);
    EXPECT_TRUE(LastDetails().contains(QLatin1String("the disk is full: ") + QDir::toNativeSeparators(QDir::cleanPath(GetDatabaseFolder()))))
        << LastDetails().toStdString();
    // The hash is stricter than a dump: a refused compaction must leave the very bytes of the file
    // as they were.
    EXPECT_EQ(FileHash(GetDatabaseFileName()), hash);
    EXPECT_FALSE(QFile::exists(GetDatabaseFolder() + QStringLiteral("tempdb.db")));

    presenter.Shown.clear();
    presenter.Answer(mrYes);
    EXPECT_FALSE(RestoreDatabase(archive, CheckDatabaseVersion));
    EXPECT_EQ(LastContent(), DiskFullContent) << LastDetails().toStdString();
    EXPECT_TRUE(LastDetails().contains(QLatin1String("the disk is full"))) << LastDetails().toStdString();
    EXPECT_EQ(DumpOf(GetDatabaseFileName()), dump);
    EXPECT_EQ(QDir(GetDatabaseFolder()).entryList(QDir::Files), (QStringList{QStringLiteral("NIREL.db"), QStringLiteral("NIREL.lock")}));
    // The query can be answered only through an open connection, so the failed restore must have
    // connected again.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM PhoneBook")), QStringLiteral("0")) << "connected again";
    // The connection is closed and the data path set back before unmount is destroyed and takes
    // the file system away.
    dm->ADOConnection.Close();
    OverrideDataPath(root.Root());
}

TEST(FolderLock, SharedHoldsShareAndAnExclusiveOneWaitsForNoOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.lock"));
    auto lock = Tarkeen::Db::FolderLock::Of(file);
    // Shared holds are counted within the process: two are taken here, and two releases at the end
    // give them back.
    ASSERT_TRUE(lock->AcquireShared(0));
    ASSERT_TRUE(lock->AcquireShared(0));
    EXPECT_TRUE(lock->TryExclusive()) << "this process alone";
    // Another process cannot take it shared while this one holds it exclusive.
    const QString flockProbe = QStringLiteral("import fcntl,struct,sys\nf=open(sys.argv[1],'r+')\n"
                                              "l=struct.pack('hhqqi',fcntl.F_RDLCK,0,0,0,0)\n"
                                              "try:\n fcntl.fcntl(f,37,l)\n print('got')\nexcept OSError:\n print('busy')\n");
    // The probe runs as a process of its own, asks for a shared lock without waiting and prints
    // "got" or "busy".
    EXPECT_EQ(RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), flockProbe, file}).trimmed(), QStringLiteral("busy"));
    lock->ReleaseExclusive();
    // Giving up the exclusive hold leaves this process with its two shared ones, beside which
    // another shared lock fits.
    EXPECT_EQ(RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), flockProbe, file}).trimmed(), QStringLiteral("got"));
    lock->ReleaseShared();
    lock->ReleaseShared();
    EXPECT_EQ(ModeOf(file), 0600u);
}
