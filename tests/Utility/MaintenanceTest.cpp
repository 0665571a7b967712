/*
 * Exercises compaction, backup and restore on a real encrypted database, with a scripted presenter
 * answering the questions and recording the messages. A restore asks first, examines the chosen
 * file, makes a safety backup, swaps the file in and then runs the version check it was given; the
 * tests stop it at different stages and compare dumps or file hashes to see what became of the
 * database. Dumps show that the data is equal, hashes that not a byte changed. The order of
 * scripted answers and the number of messages shown tell how far an attempt got.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.h"

#include "Utility/Application_Info_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/Update_UNT.h"
#include "Utility/Zip_UNT.h"

#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

class DatabaseMaintenance : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        // At the program's version, so a restore passes the check silently.
        AddVersionRecord(GetAppVersion(false));
        SaveVersionToRegistry();
        // The safety backup of a restore goes here, so the folder tells how far a restore got: one
        // archive after a success, no folder at all after an early refusal.
        SettingOption.AutoBackupPath = root.FilePath(QStringLiteral("safety"));
    }
    // Gives an empty text when nothing was shown, so it can also be used in the failure output of
    // an assertion without checking the list first.
    QString LastContent() const { return presenter.Shown.isEmpty() ? QString() : presenter.Shown.last().Request.Content; }
};

TEST_F(DatabaseMaintenance, CompactionKeepsTheDataAndShrinksTheFile)
{
    const QString file = GetDatabaseFileName();
    {
        // One transaction around the 3000 inserts spares a disk sync for each row; the addresses
        // alone come to 600,000 characters.
        Tarkeen::Db::Transaction t(dm->ADOConnection);
        for (int i = 1; i <= 3000; ++i)
            ExecSQL(QStringLiteral("INSERT INTO PhoneBook (ID, FName, Address) VALUES (?, ?, ?)"),
                    {i, QStringLiteral("name %1").arg(i), QString(200, QLatin1Char('x'))});
        t.Commit();
    }
    // By default SQLite keeps the pages of deleted rows in the file. Dump and size are taken after
    // the delete, so they measure the compaction alone: 10 of 3000 rows remain, and the file must
    // fall below a quarter of its size.
    ExecSQL(QStringLiteral("DELETE FROM PhoneBook WHERE ID > 10"));
    const QString dump = DumpOf(file);
    const qint64 size = QFileInfo(file).size();
    ASSERT_TRUE(CompactDatabase());
    EXPECT_EQ(DumpOf(file), dump);
    EXPECT_LT(QFileInfo(file).size(), size / 4);
    // The working copy has to go, since a tempdb.db left here stops the next compaction, as the
    // following test shows.
    EXPECT_FALSE(QFile::exists(GetDatabaseFolder() + QStringLiteral("tempdb.db")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM PhoneBook")), QStringLiteral("10")) << "connected again";
    EXPECT_TRUE(SqlcipherShell(file, QStringLiteral("SELECT count(*) FROM PhoneBook;\n"), QString())
                    .contains(QLatin1String("not a database")));
}

TEST_F(DatabaseMaintenance, ALeftoverTempFileStopsCompactionButNotTheConnection)
{
    const QString temp = GetDatabaseFolder() + QStringLiteral("tempdb.db");
    QFile leftover(temp);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left from an earlier attempt");
    leftover.close();
    // Both files are compared by hash: the refused compaction may neither change the database nor
    // write over the file in its way.
    const QByteArray before = FileHash(GetDatabaseFileName());
    EXPECT_FALSE(CompactDatabase());
    EXPECT_EQ(FileHash(GetDatabaseFileName()), before);
    EXPECT_EQ(FileHash(temp), QCryptographicHash::hash("left from an earlier attempt", QCryptographicHash::Sha256));
    // One changed row shows that the program is connected to its database after the refusal and
    // can write to it.
    EXPECT_EQ(ExecSQL(QStringLiteral("UPDATE Info SET Name = ?"), {QStringLiteral("x")}), 1);
}

TEST_F(DatabaseMaintenance, BackupAndRestoreBringBackTheSameData)
{
    const QString file = GetDatabaseFileName();
    const QString original = DumpOf(file);
    const QString archive = BackupDatabase(root.FilePath(QStringLiteral("backups/new")));
    ASSERT_FALSE(archive.isEmpty()) << LastContent().toStdString();
    // The name holds the time down to the minute and no seconds, so two backups made within one
    // minute get the same name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d\\[\\d\\d-\\d\\d\\]Ver4\\.05\\.zip$"))
                    .match(QFileInfo(archive).fileName()).hasMatch()) << archive.toStdString() << LastContent().toStdString();
    EXPECT_EQ(LastContent(), QStringLiteral("فايل پشتيبان با موفقيت ايجاد گردید."));
    // The -Z1 switch lists bare entry names. The entry must carry the archive's own name, because
    // a restore refuses any other. completeBaseName cuts only the last suffix, so the dot in
    // Ver4.05 survives, where baseName would end at Ver4.
    EXPECT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}).trimmed(),
              QFileInfo(archive).completeBaseName() + QStringLiteral(".db"));
    EXPECT_EQ(QDir(QFileInfo(archive).path()).entryList(QDir::Files).size(), 1) << "the .db copy is gone";

    // One change removes rows and the other adds one, so the restore has to undo both to reach the
    // original dump.
    ExecSQL(QStringLiteral("DELETE FROM Descriptions"));
    ExecSQL(QStringLiteral("INSERT INTO PhoneBook (ID, FName) VALUES (7, 'later')"));
    ASSERT_NE(DumpOf(file), original);

    // The extension is matched without case.
    const QString upper = root.FilePath(QFileInfo(archive).completeBaseName() + QStringLiteral(".ZIP"));
    ASSERT_TRUE(QFile::copy(archive, upper));
    // Drops the messages of the backup, so that the last one read below can only come from the
    // restore.
    presenter.Shown.clear();
    presenter.Answer(mrYes);
    ASSERT_TRUE(RestoreDatabase(upper, CheckDatabaseVersion)) << LastContent().toStdString();
    EXPECT_EQ(DumpOf(file), original);
    EXPECT_EQ(LastContent(), QStringLiteral("عملیات بازیابی با موفقیت به اتمام رسید."));
    EXPECT_EQ(QDir(root.FilePath(QStringLiteral("safety"))).entryList({QStringLiteral("*.zip")}).size(), 1)
        << "the safety backup was made first";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Descriptions")), QStringLiteral("2")) << "connected again";
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".previous")));
}

TEST_F(DatabaseMaintenance, RestoreRefusesBadCandidatesWithoutTouchingTheDatabase)
{
    const QString dir = root.FilePath(QStringLiteral("candidates"));
    QDir().mkpath(dir);
    // A text file named .db.
    QFile text(dir + QStringLiteral("/text.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The text opens with the words of a plain SQLite header, but its 16th byte is a line end
    // where the real header has a zero. Repeated 300 times it makes 4800 bytes, so the file is
    // neither empty nor tiny.
    text.write(QByteArray("SQLite format 3\n").repeated(300));
    text.close();
    // A real backup whose entry is named otherwise than its archive.
    const QString inner = dir + QStringLiteral("/other.db");
    ASSERT_TRUE(QFile::copy(GetDatabaseFileName(), inner));
    // The -j switch stores the file without its folder, so renamed.zip holds other.db where the
    // restore looks for renamed.db.
    RunTool(QStringLiteral("zip"), {QStringLiteral("-j"), dir + QStringLiteral("/renamed.zip"), inner});
    // An entry that climbs out of the extraction folder.
    RunTool(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                            "z.write(sys.argv[2],'../evil.db')\nz.write(sys.argv[2],'evil.db')\nz.close()"),
             dir + QStringLiteral("/evil.zip"), inner});
    // A database of ours keyed with another password.
    BuildDatabase(dir + QStringLiteral("/foreign.db"), QStringLiteral(TARKEEN_FIXTURES_DIR "/database/version-3.90.sql"),
                  QStringLiteral("another password"));

    // evil.zip fails while it is being unpacked and so gets the other text; the harmlessly named
    // second entry in it must not make up for the first. The other three get as far as the check
    // of the database file.
    const struct { const char *file; const char *content; } cases[] = {
        {"text.db", "فایل پشتیبان انتخابی معتبر نیست."}, {"renamed.zip", "فایل پشتیبان انتخابی معتبر نیست."}, {"evil.zip", "در انجام عملیات فشرده سازی خطایی رخ داده است، ادامه عملیات امکان پذیر نیست."}, {"foreign.db", "فایل پشتیبان انتخابی معتبر نیست."},
    };
    const QString database = GetDatabaseFileName();
    const QByteArray before = FileHash(database);
    for (const auto &c : cases) {
        presenter.Shown.clear();
        presenter.Answer(mrYes);
        EXPECT_FALSE(RestoreDatabase(dir + QLatin1Char('/') + QLatin1String(c.file), CheckDatabaseVersion)) << c.file;
        EXPECT_EQ(LastContent(), QString::fromUtf8(c.content)) << c.file;
        EXPECT_EQ(presenter.Shown.last().Request.Kind, mkError) << c.file;
        EXPECT_EQ(FileHash(database), before) << c.file;
        // The two messages are the opening question and the error. A safety backup would have
        // added its own.
        EXPECT_EQ(presenter.Shown.size(), 2) << c.file << ": no safety backup was started";
    }
    EXPECT_FALSE(QFile::exists(root.FilePath(QStringLiteral("evil.db"))));
    EXPECT_FALSE(QDir(root.FilePath(QStringLiteral("safety"))).exists());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Descriptions")), QStringLiteral("2"));

    presenter.Shown.clear();
    // With the answer no, the question stays the only message: the bad file is not even examined.
    presenter.Answer(mrNo);
    EXPECT_FALSE(RestoreDatabase(dir + QStringLiteral("/text.db"), CheckDatabaseVersion));
    EXPECT_EQ(presenter.Shown.size(), 1) << "declining ends the restore";
}

TEST_F(DatabaseMaintenance, ARestoreTheVersionCheckRefusesGivesWayToThePreviousDatabase)
{
    const QString newer = root.FilePath(QStringLiteral("newer.db"));
    ASSERT_TRUE(WriteTemplateDatabase(newer));
    // Version 4.10 is newer than the program's 4.05. The file itself is sound, so it passes the
    // first checks and is swapped in; only the version check refuses it, and the swap has to be
    // undone.
    SqlcipherShell(newer, QStringLiteral("INSERT INTO Version (Name) VALUES ('4.10');\n"));
    const QString original = DumpOf(GetDatabaseFileName());
    presenter.Answer(mrYes);
    EXPECT_FALSE(RestoreDatabase(newer, CheckDatabaseVersion));
    EXPECT_EQ(DumpOf(GetDatabaseFileName()), original);
    EXPECT_EQ(LastContent(), QStringLiteral("مشکلی در بروزرسانی فایل پشتیبان رخ داده است."));
    EXPECT_EQ(GetDatabaseVersion(), QStringLiteral("4.05")) << "connected to the previous database";
}

TEST_F(DatabaseMaintenance, BackupFallsBackToTheDefaultFolder)
{
    // A plain file where a folder would be needed makes blocked/sub impossible to create, whatever
    // rights the user has.
    QFile blocker(root.FilePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString archive = BackupDatabase(root.FilePath(QStringLiteral("blocked/sub")));
    ASSERT_FALSE(archive.isEmpty());
    // Root() ends in a slash, as the joined text shows, while path() does not, hence the one added
    // here.
    EXPECT_EQ(QFileInfo(archive).path() + QLatin1Char('/'), root.Root() + QStringLiteral("Backup/"));
    ASSERT_GE(presenter.Shown.size(), 2);
    EXPECT_EQ(presenter.Shown.at(0).Request.Content, QStringLiteral("فایل پشتیبان در مسیر پیش فرض برنامه ایجاد خواهد شد."));
    EXPECT_TRUE(presenter.Shown.at(0).Request.Details.contains(root.FilePath(QStringLiteral("blocked/sub"))));
    // Slashes and blanks are dropped from the version text, so it cannot lead the file into
    // another folder: 4.0/../x y becomes 4.0..xy. Cutting at ]Ver leaves out the date and time,
    // which change from run to run.
    EXPECT_EQ(BackupFileName(QStringLiteral("4.0/../x y")).section(QLatin1String("]Ver"), 1), QStringLiteral("4.0..xy.db"));
}

TEST_F(DatabaseMaintenance, FileSwapsWaitForOtherConnections)
{
    {
        // The lock is held by this very thread, so Connect has to give up with an error; waiting
        // for the lock would hang the test.
        QWriteLocker swap(&DatabaseFileLock());
        TWorkerConnection refused;
        QString error;
        EXPECT_FALSE(refused.Connect(&error));
        EXPECT_FALSE(refused.IsOpen());
        EXPECT_FALSE(error.isEmpty());
    }
    std::atomic<bool> ready{false}, connected{false}, closed{false};
    std::thread worker([&] {
        TWorkerConnection c;
        connected = c.Connect();
        ready = true;
        // Keeps the connection open long enough for the main thread to start its compaction while
        // the file is still in use.
        QThread::msleep(300);
        if (connected)
            c.Scalar(QStringLiteral("SELECT count(*) FROM Settings"));
        // Set while c is still alive. The connection lets go only when c leaves scope after this
        // line, so a compaction that truly waited finds the flag already true.
        closed = true;
    });
    // Without this wait the compaction could run before the worker connects, and nothing would be
    // left to wait for.
    while (!ready)
        QThread::msleep(5);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(CompactDatabase());
    EXPECT_TRUE(closed) << "the file was replaced only after the worker let go";
    // A std::thread destroyed without a join ends the whole program. That is why the checks since
    // its start are EXPECT and not ASSERT, which would return early.
    worker.join();
}

TEST_F(DatabaseMaintenance, NoRestoreWithoutASafetyBackup)
{
    const QString candidate = root.FilePath(QStringLiteral("good.db"));
    ASSERT_TRUE(WriteTemplateDatabase(candidate));
    // Neither the chosen folder nor the default one can be made.
    for (const char *blocker : {"blocked", "Backup"}) {
        QFile f(root.FilePath(QLatin1String(blocker)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The safety backup tries this folder first and falls back to Backup under the root. Plain
    // files stand in the way of both, so the restore has to stop although the candidate itself is
    // good.
    SettingOption.AutoBackupPath = root.FilePath(QStringLiteral("blocked/sub"));
    ExecSQL(QStringLiteral("UPDATE Info SET Name = 'current'"));
    const QString before = DumpOf(GetDatabaseFileName());
    presenter.Answer(mrYes);
    EXPECT_FALSE(RestoreDatabase(candidate, CheckDatabaseVersion));
    // Compared by dump and not by hash, because compaction rewrites the bytes of the file while
    // keeping its data.
    EXPECT_EQ(DumpOf(GetDatabaseFileName()), before) << "the attempt compacts, nothing more";
    EXPECT_EQ(presenter.Shown.last().Request.Kind, mkError);
    EXPECT_EQ(GetDatabaseVersion(), QStringLiteral("4.05"));
}

TEST_F(DatabaseMaintenance, RestoringAnOlderBackupUpgradesItBeforeReportingSuccess)
{
    const QString older = root.FilePath(QStringLiteral("older.db"));
    // Built without a password argument, unlike foreign.db in the refusal tests, so the program
    // can open this one and only its version is behind.
    BuildDatabase(older, QStringLiteral(TARKEEN_FIXTURES_DIR "/database/version-3.90.sql"));
    presenter.Answer(mrYes);  // restore
    presenter.Answer(mrOk);   // the safety backup is made
    presenter.Answer(mrYes);  // upgrade
    ASSERT_TRUE(RestoreDatabase(older, CheckDatabaseVersion)) << Instructions().join(QLatin1Char(',')).toStdString();
    const QStringList shown = Instructions();
    const int upgrade = shown.indexOf(QStringLiteral("بروزرسانی بانک اطلاعاتی"));
    ASSERT_GE(upgrade, 0) << shown.join(',').toStdString();
    // The closing message must come after the upgrade question. Success reported before the
    // version check would put them the other way round.
    EXPECT_GT(shown.lastIndexOf(QStringLiteral("پیغام")), upgrade);
    EXPECT_EQ(LastContent(), QStringLiteral("عملیات بازیابی با موفقیت به اتمام رسید."));
    EXPECT_EQ(GetDatabaseVersion(), GetAppVersion(false));
    EXPECT_TRUE(TableExists(QStringLiteral("Settings")));
}

TEST_F(DatabaseMaintenance, ASecondBackupInTheSameMinuteReplacesTheFirst)
{
    const QString folder = root.FilePath(QStringLiteral("same"));
    QString first, second;
    // Two tries, in case a minute turns between the two backups.
    for (int attempt = 0; attempt < 2 && (first.isEmpty() || first != second); ++attempt) {
        // The two backups differ in this one value, so the content of the surviving archive tells
        // which of them it is.
        ExecSQL(QStringLiteral("UPDATE Info SET Name = 'first'"));
        first = BackupDatabase(folder);
        ExecSQL(QStringLiteral("UPDATE Info SET Name = 'second'"));
        second = BackupDatabase(folder);
    }
    ASSERT_FALSE(second.isEmpty());
    ASSERT_EQ(first, second);
    EXPECT_FALSE(Instructions().contains(QStringLiteral("ذخیره فایل"))) << "the .db copy was gone, nothing to ask";
    // A single entry in the folder means that the second archive took the place of the first and
    // that no .db copy stayed beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(second).fileName()});
    QString extracted, error;
    // The folder name goes in empty and comes back as the one UnzipFile chose, ending in a slash,
    // which the join below relies on. Removing it is left to the caller.
    ASSERT_TRUE(UnzipFile(second, QStringLiteral("*.db"), extracted, error)) << error.toStdString();
    const QString inner = extracted + QFileInfo(second).completeBaseName() + QStringLiteral(".db");
    EXPECT_EQ(SqlcipherShell(inner, QStringLiteral("SELECT Name FROM Info;\n")).trimmed(), QStringLiteral("second"));
    QDir(extracted).removeRecursively();
}

namespace {

// Used where the chosen file was read but is not acceptable; UnzipFailed is for archives that
// could not be unpacked. The exact cause stands in the details of the message.
const QString NotValid = QStringLiteral("فایل پشتیبان انتخابی معتبر نیست.");
const QString UnzipFailed = QStringLiteral("در انجام عملیات فشرده سازی خطایی رخ داده است، ادامه عملیات امکان پذیر نیست.");

// Replaces an existing file. A short write counts as a failure just as a failed open does.
bool WriteAll(const QString &File, const QByteArray &Bytes)
{
    QFile f(File);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so a caller that
// needs content has to check the size.
QByteArray ReadAll(const QString &File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets or clears the immutable flag, which stops root too; false where it cannot be set.
bool Immutable(const QString &Path, bool On)
{
    // QProcess::execute gives a negative number when the program cannot be started or crashes, so
    // a system without chattr answers false as well.
    return QProcess::execute(QStringLiteral("chattr"), {On ? QStringLiteral("+i") : QStringLiteral("-i"), Path}) == 0;
}

}  // namespace

TEST_F(DatabaseMaintenance, RestoreRefusalsNameTheRealCauseBeforeAnySwap)
{
    const QString dir = root.FilePath(QStringLiteral("causes"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString live = GetDatabaseFileName();
    const QByteArray whole = ReadAll(live);
    // The edits below need room: the cut takes the last 700 bytes and the damage covers bytes 3172
    // to 3471. This also stops the test if the file could not be read.
    ASSERT_GT(whole.size(), 8 * 1024);
    // The end of a copy lost.
    ASSERT_TRUE(WriteAll(dir + QStringLiteral("/truncated.db"), whole.left(whole.size() - 700)));
    // A page in the middle overwritten.
    QByteArray damaged = whole;
    // Replaces 300 bytes by 300 others, so the length stays right and only a check of the content
    // can find the damage.
    damaged.replace(3 * 1024 + 100, 300, QByteArray(300, 'x'));
    ASSERT_TRUE(WriteAll(dir + QStringLiteral("/damaged.db"), damaged));
    // Right password, a program table gone.
    ASSERT_TRUE(QFile::copy(live, dir + QStringLiteral("/incomplete.db")));
    // The tables are dropped in one order and expected in the details in the other, so the message
    // does not follow the order of this script.
    SqlcipherShell(dir + QStringLiteral("/incomplete.db"), QStringLiteral("DROP TABLE PhoneNumber; DROP TABLE PhoneBook;\n"));
    // Another password.
    BuildDatabase(dir + QStringLiteral("/foreign.db"), QStringLiteral(TARKEEN_FIXTURES_DIR "/database/version-3.90.sql"),
                  QStringLiteral("another password"));

    // The message text is the same for all four; the cause appears only in the details, which is
    // why those are compared in full.
    const struct { const char *file; const char16_t *details; } cases[] = {
        {"truncated.db", u"فایل انتخابی ناقص است؛ انتهای آن از دست رفته است."},
        {"damaged.db", u"فایل انتخابی آسیب دیده است."},
        {"incomplete.db", u"فایل انتخابی کامل نیست؛ این جدول ها را ندارد: PhoneBook, PhoneNumber"},
        {"foreign.db", u"فایل انتخابی بانک اطلاعاتی برنامه نیست یا با رمز دیگری ساخته شده است."},
    };
    const QByteArray before = FileHash(live);
    for (const auto &c : cases) {
        presenter.Shown.clear();
        presenter.Answer(mrYes);
        EXPECT_FALSE(RestoreDatabase(dir + QLatin1Char('/') + QLatin1String(c.file), CheckDatabaseVersion)) << c.file;
        ASSERT_EQ(presenter.Shown.size(), 2) << c.file << ": refused before the safety backup and the swap";
        EXPECT_EQ(LastContent(), NotValid) << c.file;
        EXPECT_EQ(presenter.Shown.last().Request.Details, QString::fromUtf16(c.details)) << c.file;
        EXPECT_EQ(FileHash(live), before) << c.file;
    }
    EXPECT_FALSE(QDir(root.FilePath(QStringLiteral("safety"))).exists());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM PhoneBook")), QStringLiteral("0")) << "still connected";
}

TEST_F(DatabaseMaintenance, AnArchiveEntryPastTheBoundIsRefusedWithLittleWritten)
{
    // 200 MB of zeros packs into a few hundred KB; its stated size is honest in one
    // archive and claims 1 KB in the other, so only the bound while writing stops it.
    const QString dir = root.FilePath(QStringLiteral("bombs"));
    ASSERT_TRUE(QDir().mkpath(dir));
    // Each archive gets 200 blocks of 1 MiB. For the liar the script overwrites the unpacked size
    // in both places a zip states it, the entry's local header and the central directory, so the
    // two agree on 1024. Keeping zip64 off leaves that size in the plain 32-bit fields being
    // patched.
    const QString script = QStringLiteral(
        "import sys, zipfile, zlib, struct\n"
        "for name, lie in (('honest', False), ('liar', True)):\n"
        "    path = sys.argv[1] + '/' + name + '.zip'\n"
        "    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "        with z.open(name + '.db', 'w', force_zip64=False) as f:\n"
        "            block = bytes(1 << 20)\n"
        "            for _ in range(200): f.write(block)\n"
        "    if lie:\n"
        "        data = bytearray(open(path, 'rb').read())\n"
        "        local = data.find(b'PK\\x03\\x04'); central = data.find(b'PK\\x01\\x02')\n"
        "        struct.pack_into('<I', data, local + 22, 1024)\n"
        "        struct.pack_into('<I', data, central + 24, 1024)\n"
        "        open(path, 'wb').write(data)\n");
    RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, dir});
    const QByteArray before = FileHash(GetDatabaseFileName());
    // This process's own temporary folders: other test programs make theirs meanwhile.
    const QString ours = QStringLiteral("Nirel-%1-*").arg(QCoreApplication::applicationPid());
    // Taken before the attempts, so folders left by earlier tests of this process do not count;
    // the list has to be the same afterwards.
    const QStringList tempBefore = QDir(QDir::tempPath()).entryList({ours}, QDir::Dirs);
    for (const char *name : {"honest", "liar"}) {
        const QString archive = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".zip");
        // Makes sure the zeros really were compressed: 2 MiB at most, so the size of the archive
        // gives no hint of the 200 MiB inside.
        ASSERT_LT(QFileInfo(archive).size(), 2 << 20) << name;
        presenter.Shown.clear();
        presenter.Answer(mrYes);
        EXPECT_FALSE(RestoreDatabase(archive, CheckDatabaseVersion)) << name;
        ASSERT_EQ(presenter.Shown.size(), 2) << name;
        EXPECT_EQ(LastContent(), UnzipFailed) << name;
        EXPECT_TRUE(presenter.Shown.last().Request.Details.contains(QLatin1String("unpacks to more than"))) << name;
        EXPECT_EQ(FileHash(GetDatabaseFileName()), before) << name;
    }
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({ours}, QDir::Dirs), tempBefore) << "nothing left behind";
    // The bound of the routine itself, below the stated size and while writing.
    for (const char *name : {"honest", "liar"}) {
        QString folder = dir + QStringLiteral("/out-") + QLatin1String(name), error;
        // The last argument is the bound in bytes, 5 times 1,048,576, which is the 5242880 in the
        // error text. The honest archive already states more than that, while the liar's claim of
        // 1024 would pass.
        EXPECT_FALSE(UnzipFile(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".zip"), QStringLiteral("*.db"),
                               folder, error, 5 << 20)) << name;
        EXPECT_TRUE(error.contains(QLatin1String("unpacks to more than 5242880 bytes"))) << error.toStdString();
        // Hidden files are listed too, so a partly written file under a dotted name would also be
        // found.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << name;
    }
}

TEST_F(DatabaseMaintenance, AFolderThatTakesNoFileIsRefusedAtConnect)
{
    const QString folder = GetDatabaseFolder();
    const QByteArray before = FileHash(GetDatabaseFileName());
    // Closed before the folder is locked, so ConnectDatabase has to open the file anew and meets
    // the folder as it is now.
    dm->ADOConnection.Close();
    const bool flagged = Immutable(folder, true);
    // The destructor takes the flag off on every way out, including the skip and a failed
    // assertion. Left on, it would keep the test's folder from being deleted.
    struct Undo { std::function<void()> f; ~Undo() { f(); } } undo{[&] { if (flagged) Immutable(folder, false); }};
    // Tries the folder instead of trusting the flag: where a file can still be made, the situation
    // under test does not exist and the test is skipped. The probe is removed again.
    if (QFile probe(folder + QStringLiteral("probe")); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "the folder stays writable here";
    }
    presenter.Shown.clear();
    EXPECT_FALSE(ConnectDatabase());
    // Exactly one message: the refusal must not be followed by further errors from the same
    // attempt to connect.
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_TRUE(presenter.Shown.at(0).Request.Details.contains(QLatin1String("the database folder cannot be written: ") + folder))
        << presenter.Shown.at(0).Request.Details.toStdString();
    EXPECT_FALSE(dm->ADOConnection.IsOpen());
    EXPECT_EQ(FileHash(GetDatabaseFileName()), before);
}

TEST_F(DatabaseMaintenance, ABackupSaysWhenTheDatabaseCouldNotBeCompacted)
{
    // The leftover file stops the compaction, as in the earlier test, but the backup has to go on
    // with the database uncompacted.
    ASSERT_TRUE(WriteAll(GetDatabaseFolder() + QStringLiteral("tempdb.db"), "left from an earlier attempt"));
    const QString archive = BackupDatabase(root.FilePath(QStringLiteral("kept")));
    ASSERT_FALSE(archive.isEmpty()) << "the database is backed up as it stands";
    EXPECT_EQ(LastContent(), QStringLiteral("فايل پشتيبان با موفقيت ايجاد گردید."));
    // The text is that of a full success. Only the kind of the message and its details say that
    // the compaction did not happen.
    EXPECT_EQ(presenter.Shown.last().Request.Kind, mkWarning);
    EXPECT_TRUE(presenter.Shown.last().Request.Details.contains(QLatin1String("a file is in the way")))
        << presenter.Shown.last().Request.Details.toStdString();
    // The -t switch unpacks every entry in memory and compares checksums, so a broken archive
    // would not pass.
    EXPECT_TRUE(RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}).contains(QLatin1String("No errors")));
}
