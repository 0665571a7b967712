/*
 * Checks ZipFile and UnzipFile on real files in temporary directories. Packed archives are read
 * back with the external unzip tool and the archives to extract are written by Python's zipfile,
 * so neither function is judged by the other's output. Failures matter as much as successes: a
 * source that cannot be packed must stay, and an archive with an entry leading outside the target
 * folder is refused.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.h"
#include "Utility/Zip_UNT.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An archive written by another tool, with entries (name, text) and one
// optional symbolic link entry.
QString MakeArchive(const QString &path, const QList<QPair<QString, QString>> &entries, const QString &link = {})
{
    // Names and texts are pasted unescaped between single quotes, so Python reads their
    // backslashes as escapes and a quote would end the literal. With -c, the path arrives as
    // sys.argv[1].
    QString script = QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n");
    for (const auto &e : entries)
        script += QStringLiteral("z.writestr(%1,%2)\n").arg(
            QStringLiteral("'%1'").arg(e.first), QStringLiteral("'%1'").arg(e.second));
    // create_system 3 marks a Unix entry, whose file mode sits in the high 16 bits of
    // external_attr. Mode 0o120777 is a symbolic link, and the entry's content is the link's
    // target.
    if (!link.isEmpty())
        script += QStringLiteral("i=zipfile.ZipInfo('%1')\ni.create_system=3\ni.external_attr=0o120777<<16\n"
                                 "z.writestr(i,'/etc/passwd')\n").arg(link);
    script += QStringLiteral("z.close()\n");
    RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    return path;
}

}  // namespace

TEST(ZipArchive, PacksOneFileUnderItsBareNameAndReplacesAnOldArchive)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("1403-01-02[10-20]Ver4.05.db"));
    // 8 bytes times 5000 give 40,000, so the size check below wants under 2,000 bytes, which an
    // uncompressed archive could not meet.
    const QByteArray content = QByteArray("payload ").repeated(5000);
    Write(file, content);
    Write(dir.filePath(QStringLiteral("1403-01-02[10-20]Ver4.05.zip")), "old archive");
    ASSERT_TRUE(ZipFile(file));
    EXPECT_FALSE(QFile::exists(file));
    const QString archive = dir.filePath(QStringLiteral("1403-01-02[10-20]Ver4.05.zip"));
    const QString listing = RunTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    EXPECT_EQ(listing.trimmed(), QStringLiteral("1403-01-02[10-20]Ver4.05.db"));
    // unzip reads square brackets in a member name as a wildcard set, so the entry is picked by
    // *.db.
    EXPECT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, QStringLiteral("*.db")}).toUtf8(), content);
    EXPECT_LT(QFileInfo(archive).size(), content.size() / 20);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(archive).fileName()});
}

TEST(ZipArchive, KeepsTheFileWhenItCannotPack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.db"));
    Write(file, "abc");
    // A folder where the archive should go cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.zip")));
    EXPECT_FALSE(ZipFile(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(ZipFile(dir.filePath(QStringLiteral("missing.db"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.db")});
}

TEST(ZipArchive, ExtractsMatchingEntriesIntoAPrivateFolder)
{
    QTemporaryDir dir;
    const QString archive = MakeArchive(dir.filePath(QStringLiteral("b.zip")),
                                        {{"b.db", "database"}, {"notes.txt", "text"}});
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    Write(dir.filePath(QStringLiteral("out/b.tdb")), "stale");
    QString folder = dir.filePath(QStringLiteral("out"));
    QString error;
    // The upper-case pattern must match b.db, the folder comes back with a trailing slash, and the
    // stale file must be gone afterwards.
    ASSERT_TRUE(UnzipFile(archive, QStringLiteral("*.DB"), folder, error)) << error.toStdString();
    EXPECT_EQ(folder, dir.filePath(QStringLiteral("out/")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("b.db")});

    // With an empty folder argument UnzipFile picks a new folder and returns its path here; this
    // test has to remove it.
    QString temporary;
    ASSERT_TRUE(UnzipFile(archive, QStringLiteral("*.db"), temporary, error));
    EXPECT_TRUE(temporary.endsWith(QLatin1Char('/')));
    EXPECT_EQ(QFileInfo(temporary).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    QFile extracted(temporary + QStringLiteral("b.db"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), QByteArray("database"));
    QString second;
    ASSERT_TRUE(UnzipFile(archive, QStringLiteral("*.db"), second, error));
    EXPECT_NE(second, temporary) << "every extraction gets its own folder";
    QDir(temporary).removeRecursively();
    QDir(second).removeRecursively();
}

TEST(ZipArchive, RefusesArchivesThatWriteOutsideTheFolder)
{
    QTemporaryDir dir;
    // C++ halves the four backslashes and Python halves them again, so that entry is named with
    // two dots, one backslash and evil.db.
    const struct { const char *name; QList<QPair<QString, QString>> entries; const char *link; } cases[] = {
        {"dotdot", {{"../evil.db", "x"}}, ""},
        {"nested", {{"a/../../evil.db", "x"}}, ""},
        {"backslash", {{"..\\\\evil.db", "x"}}, ""},
        {"absolute", {{"/tmp/evil.db", "x"}}, ""},
        {"link", {{"ok.db", "x"}}, "link.db"},
    };
    for (const auto &c : cases) {
        const QString archive = MakeArchive(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".zip")),
                                            c.entries, QString::fromLatin1(c.link));
        QString folder = dir.filePath(QStringLiteral("x/") + QString::fromLatin1(c.name));
        QString error;
        // The link case also holds an ordinary ok.db, so one bad entry must refuse the archive
        // even with a pattern that matches everything.
        EXPECT_FALSE(UnzipFile(archive, QStringLiteral("*"), folder, error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String("unsafe"))) << c.name << error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.db"))));
    // From x/dotdot, ../evil.db would land here, and so would a/../../evil.db from x/nested.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x/evil.db"))));
    QString folder, error;
    Write(dir.filePath(QStringLiteral("text.zip")), "not an archive");
    EXPECT_FALSE(UnzipFile(dir.filePath(QStringLiteral("text.zip")), QStringLiteral("*.db"), folder, error));
    EXPECT_FALSE(error.isEmpty());
}
