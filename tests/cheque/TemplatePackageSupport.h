/*
 * Builds the tests' input from the inside out: TemplateRow gives the values of one cheque
 * template, PackageSpec gathers rows with deliberate defects, MakeTemplateDatabase turns them into
 * a database file, and MakeZip packs bytes under whatever entry names a test wants. SigningKey
 * signs such bytes, and SlipTemplate supplies the XML for slip packages. The free functions share
 * no state and hand data on through files, so the caller sets the order: write the database, read
 * it back, sign it, then zip. Failures of the outside tools are recorded as gtest failures.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include "Utility/GlobalResource_UNT.h"
#include "platform/db/Connection.h"

// Template packages as the maker builds them: a keyed database made through
// Connection::Create, zips through Python's zipfile, signatures through the
// openssl command-line tool.
namespace PackageSupport {

inline const QString BrandFont = QStringLiteral("Dorv,178,-16777208,10,1");

inline const char *const Items[] = {"Date", "Alphabetic_Date", "Price", "Alphabetic_Price",
                                    "ToName", "Perferazh", "Description", "Description1"};

// A package row: every position distinct, fonts naming the old brand.
inline QVariantMap TemplateRow(const QString &Name, int Seed = 0)
{
    // Page sizes go in as text and line positions as numbers. The table made from this row has
    // untyped columns, so SQLite keeps each value in the form given here.
    QVariantMap row{{QStringLiteral("CHQ_Name"), Name},
                    {QStringLiteral("CHQ_H_Page"), QStringLiteral("85")},
                    {QStringLiteral("CHQ_W_Page"), QStringLiteral("170")},
                    {QStringLiteral("CHQ_T_Line"), 40 + Seed},
                    {QStringLiteral("CHQ_L_Line"), 300 + Seed},
                    {QStringLiteral("CHQ_W_Line"), 120},
                    {QStringLiteral("CHQ_ImageExt"), QStringLiteral(".jpg")},
                    {QStringLiteral("CHQ_Image"), QByteArray("not really a picture ") + Name.toUtf8()},
                    {QStringLiteral("CHQ_Description_Text"), QStringLiteral("package text")},
                    {QStringLiteral("CHQ_IsChange"), 0}};
    // n runs on over the items, three numbers for each, so with Seed 0 Date gets 10, 11 and 12,
    // Price 16, 17 and 18, and Description1 31, 32 and 33. An import that mixes up two columns
    // therefore shows as a wrong number.
    int n = 10;
    for (const char *item : Items) {
        row[QStringLiteral("CHQ_T_") + QLatin1String(item)] = Seed + n++;
        row[QStringLiteral("CHQ_L_") + QLatin1String(item)] = Seed + n++;
        row[QStringLiteral("CHQ_W_") + QLatin1String(item)] = Seed + n++;
        row[QStringLiteral("CHQ_F_") + QLatin1String(item)] = BrandFont;
    }
    return row;
}

struct PackageSpec
{
    // Being a converting constructor, it lets a test pass a braced list of rows where a spec is
    // expected.
    PackageSpec(QList<QVariantMap> Templates = {}) : Rows(std::move(Templates)) {}
    QList<QVariantMap> Rows;
    bool NationalCodeColumns = false;
    bool InfoTable = true;
    QString Version = QStringLiteral("1.0");
    QStringList DroppedColumns;  // required columns left out
};

// Writes a .tdb at Path keyed with the program's password.
inline void MakeTemplateDatabase(const QString &Path, const PackageSpec &Spec,
                                 const QString &Key = TGlobalResources::db_Password())
{
    QFile::remove(Path);
    Tarkeen::Db::Connection c;
    c.Create(Path, Key);
    if (Spec.InfoTable) {
        c.Exec(QStringLiteral("CREATE TABLE Info (RecordCount TEXT, Version TEXT, Description TEXT)"));
        // The count and the description are padded with spaces, so one row is stored as " 1 ". A
        // reader has to trim both to report "1".
        c.Exec(QStringLiteral("INSERT INTO Info VALUES (?, ?, ?)"),
               {QStringLiteral(" %1 ").arg(Spec.Rows.size()), Spec.Version, QStringLiteral(" قالب های بانک ")});
    }
    // CHQ_ID must stay first: the insert below puts the running id in position 0 and looks up the
    // other values by column name from position 1 on.
    QStringList columns{QStringLiteral("CHQ_ID"), QStringLiteral("CHQ_Name"), QStringLiteral("CHQ_H_Page"),
                        QStringLiteral("CHQ_W_Page"), QStringLiteral("CHQ_T_Line"), QStringLiteral("CHQ_L_Line"),
                        QStringLiteral("CHQ_W_Line"), QStringLiteral("CHQ_ImageExt"), QStringLiteral("CHQ_Image"),
                        QStringLiteral("CHQ_Description_Text"), QStringLiteral("CHQ_IsChange")};
    QStringList items(std::begin(Items), std::end(Items));
    if (Spec.NationalCodeColumns)
        items << QStringLiteral("NationalCode");
    for (const QString &item : items)
        for (const char *prefix : {"CHQ_T_", "CHQ_L_", "CHQ_W_", "CHQ_F_"})
            columns << QLatin1String(prefix) + item;
    // Columns are dropped before the table is created, so the table and the inserts both follow
    // the shortened list and the number of marks still matches.
    for (const QString &dropped : Spec.DroppedColumns)
        columns.removeAll(dropped);
    c.Exec(QStringLiteral("CREATE TABLE Cheques_Print (%1)").arg(columns.join(QStringLiteral(", "))));
    int id = 1;
    for (const QVariantMap &row : Spec.Rows) {
        QVariantList values{id++};
        QStringList marks{QStringLiteral("?")};
        for (qsizetype i = 1; i < columns.size(); ++i) {
            // A key the row lacks gives an invalid QVariant in its own place, so the values after
            // it do not shift to other columns.
            values << row.value(columns.at(i));
            marks << QStringLiteral("?");
        }
        c.Exec(QStringLiteral("INSERT INTO Cheques_Print VALUES (%1)").arg(marks.join(QStringLiteral(", "))), values);
    }
}

// Writes Zip with entries (name in the archive, bytes) through Python's zipfile.
inline void MakeZip(const QString &Zip, const QList<std::pair<QString, QByteArray>> &Entries)
{
    // The bytes go through staging files named by number, while the archive name travels as an
    // argument. A name such as ../evil.tdb thus reaches the zip unchanged and is not used as a
    // path here. The directory must outlive the Python run, which reads from it.
    QTemporaryDir staging;
    // Under -c, argv[1] is the zip path and the entries follow from argv[2] as pairs of name and
    // file, hence the step of two.
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                    "for i in range(2, len(sys.argv), 2):\n"
                                    "    z.writestr(zipfile.ZipInfo(sys.argv[i]), open(sys.argv[i + 1], 'rb').read(),"
                                    " zipfile.ZIP_DEFLATED)\n"
                                    "z.close()\n"),
                     Zip};
    int n = 0;
    for (const auto &[name, bytes] : Entries) {
        const QString file = staging.filePath(QString::number(n++));
        QFile f(file);
        // A failed ASSERT returns from this helper alone. The failure is recorded, but the calling
        // test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        args << name << file;
    }
    QFile::remove(Zip);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

inline QByteArray ReadAll(const QString &Path)
{
    QFile f(Path);
    // An unreadable file gives the same empty array as an empty file, so an empty result does not
    // show which of the two it was.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

// An Ed25519 key pair of the openssl tool.
class SigningKey
{
public:
    // Leaves key.pem in dir, where Sign finds it. The DER form of an Ed25519 public key has 44
    // bytes, 12 of structure and 32 of key, so taking the last 32 yields the raw key.
    SigningKey()
    {
        Run({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"), QStringLiteral("-out"),
             dir.filePath(QStringLiteral("key.pem"))});
        Run({QStringLiteral("pkey"), QStringLiteral("-in"), dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-pubout"),
             QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), dir.filePath(QStringLiteral("pub.der"))});
        // The raw key ends the DER structure.
        PublicKey = ReadAll(dir.filePath(QStringLiteral("pub.der"))).right(32);
    }
    QByteArray Sign(const QByteArray &Data)
    {
        // The tool gets the message itself through -rawin, since plain Ed25519 signs the message
        // and not a digest made beforehand. Each call reuses the files data and sig, so the
        // signature is read back before another call can replace it.
        WriteAll(dir.filePath(QStringLiteral("data")), Data);
        Run({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
             dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-in"), dir.filePath(QStringLiteral("data")),
             QStringLiteral("-out"), dir.filePath(QStringLiteral("sig"))});
        return ReadAll(dir.filePath(QStringLiteral("sig")));
    }
    QByteArray PublicKey;

private:
    void Run(const QStringList &Args)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), Args);
        p.waitForFinished(30000);
        // A failed command is recorded and the caller goes on, so later mismatches in the same
        // test may be mere consequences of this one.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    QTemporaryDir dir;
};

// A slip template of the report layer.
inline QByteArray SlipTemplate(const QString &Caption, bool WithScript = false)
{
    // Both values go into one arg call, so a percent mark inside Caption is not taken for a
    // placeholder. Caption enters the XML unescaped and must not contain markup characters.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<Report version=\"1\" name=\"Slip\">\n"
               "  <Description><Line>%1</Line></Description>\n%2"
               "  <Page name=\"Page1\" width=\"148\" height=\"105\" orientation=\"landscape\" left=\"5\" top=\"5\" right=\"5\" bottom=\"5\">\n"
               "    <Band type=\"ReportTitle\" name=\"Title\" height=\"40\">\n"
               "      <Text name=\"Caption\" left=\"0\" top=\"0\" width=\"100\" height=\"9\" font=\"Tahoma,0,-16777208,10,0\">%1</Text>\n"
               "    </Band>\n"
               "  </Page>\n"
               "</Report>\n")
        .arg(Caption, WithScript ? QStringLiteral("  <Script>begin end.</Script>\n") : QString())
        .toUtf8();
}

}  // namespace PackageSupport
