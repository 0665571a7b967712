/*
 * Tests the catalogue of cheque and slip templates from end to end: the server's signed lines are
 * checked, parsed into rows, written to an XML packet, read back, searched, dated and finally
 * installed. A row's address is followed throughout, because the local package file is derived
 * from it. Bad input must be refused with a reason. Tests that check signatures put their own
 * public key in place of the product's first and replace it again afterwards, since the override
 * outlasts the call that sets it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/ProductSignature.h"
#include "cheque/TemplatePackageSupport.h"
#include "cheque/TemplateCatalogue.h"
#include "cheque/TemplateCatalogue_Texts.h"

namespace {

// Derives the fields a test does not care about from Number, so that rows differ in each of them:
// Row(2, 3, ...) has ID 102, capacity "20", version "1.2" and the cash slip group name.
TCatalogueRow Row(int Number, int Group, const QString &Name, const QString &LastUpdate, const QString &URL)
{
    TCatalogueRow r;
    r.Row = Number;
    r.ID = 100 + Number;
    r.Name = Name;
    r.Capacity = QString::number(10 * Number);
    r.Version = QStringLiteral("1.%1").arg(Number);
    r.LastUpdate = LastUpdate;
    r.GroupID = Group;
    // A group other than 1 or 2 takes the cash slip name, while GroupID keeps the number as given.
    r.GroupName = Group == 1 ? CatalogueTexts::ChequeGroup : Group == 2 ? CatalogueTexts::DepositSlipGroup : CatalogueTexts::CashSlipGroup;
    r.URL = URL;
    return r;
}

// Reads a file on disk or, with a ":/" name, a resource built into the program. A file that cannot
// be opened gives an empty array, so the failure shows up in the caller's parse check.
QByteArray Resource(const QString &Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The signature covers the lines as a whole, so a change to their text, number or order must
// refuse the complete answer; there is no partial acceptance.
TEST(TemplateCatalogue, OnlyTheLinesTheProductKeySignedAreTaken)
{
    // The second key makes signatures that are correctly formed and fail only because the wrong
    // key made them.
    PackageSupport::SigningKey product, other;
    OverrideProductPublicKey(product.PublicKey);
    const QStringList lines{QStringLiteral("1^قالب چک^7^ملی^1.0^1403/01/02^templete\\a.zip^12"),
                            QStringLiteral("2^قالب فيش واگذاري چک^8^واگذاری^1.0^1403/01/02^templete\\b.zip^3")};
    // Builds the last line of an answer: the marker followed by the base64 of a signature over the
    // UTF-8 lines. Each line ends with a line feed, the last one too; the verifier must rebuild
    // exactly these bytes, or a good answer is refused.
    const auto signature = [](PackageSupport::SigningKey &Key, const QStringList &Lines) {
        QByteArray data;
        for (const QString &l : Lines)
            data += l.toUtf8() + '\n';
        return QStringLiteral("TRKSIG01") + QString::fromLatin1(Key.Sign(data).toBase64());
    };
    // Made once over both lines in this order and reused unchanged in the altered cases, where it
    // no longer fits what stands before it.
    const QString good = signature(product, lines);
    struct Case
    {
        const char *what;
        QStringList answer;
        bool taken;
    };
    // Each refused case departs from the first one in a single way. The changed line, for example,
    // gets a "0" at its end and so turns the size 3 into 30. A line after the signature is refused
    // too: the signature has to come last.
    const Case cases[] = {
        {"signed by the product key", lines + QStringList{good}, true},
        {"signed by another key", lines + QStringList{signature(other, lines)}, false},
        {"no signature line", lines, false},
        {"nothing at all", {}, false},
        {"the marker without a signature", lines + QStringList{QStringLiteral("TRKSIG01")}, false},
        {"a line changed", QStringList{lines[0], lines[1] + QLatin1Char('0'), good}, false},
        {"the lines in another order", QStringList{lines[1], lines[0], good}, false},
        {"a line left out", QStringList{lines[1], good}, false},
        {"a line after the signature", lines + QStringList{good, lines[0]}, false},
        {"a signature cut short", lines + QStringList{good.chopped(4)}, false},
        {"a signature that is not base64", lines + QStringList{QStringLiteral("TRKSIG01") + QString(88, QLatin1Char('*'))}, false},
    };
    for (const Case &c : cases) {
        // Starts with a leftover entry to show that a refusal empties the list and does not merely
        // leave it alone.
        QStringList taken{QStringLiteral("left over")};
        QString reason;
        EXPECT_EQ(VerifyCatalogueLines(c.answer, taken, reason), c.taken) << c.what;
        // An accepted answer comes back without its signature line. The size is reduced by one
        // only in the accepted case, so the empty answer never asks for the first -1 entries.
        EXPECT_EQ(taken, c.taken ? c.answer.first(c.answer.size() - 1) : QStringList()) << c.what;
        EXPECT_EQ(reason.isEmpty(), c.taken) << c.what;
    }
    // Takes the test's key out again for the tests that follow in the same process. The checks
    // above are EXPECT, not ASSERT, so this line is reached even when a case fails.
    OverrideProductPublicKey({});
}

TEST(TemplateCatalogue, LocalFileNameTakesOnlyAPlainFolderAndFileName)
{
    DataRootScope root;
    // Either slash may separate folder and file, and the result uses forward slashes. An empty
    // result means refusal: a step upwards, an absolute path, a file without a folder, or a folder
    // without a file.
    const std::pair<const char *, QString> cases[] = {
        {"templete\\a.zip", root.Root() + QStringLiteral("Files/templete/a.zip")},
        {"templete/a.zip", root.Root() + QStringLiteral("Files/templete/a.zip")},
        {"..\\x", {}},
        {"templete\\..\\..\\x", {}},
        {"/abs/x", {}},
        {"a.zip", {}},
        {"templete\\", {}},
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(GetLocalFileName(QLatin1String(url)), expected) << url;
}

TEST(TemplateCatalogue, ServerLinesBecomeCheckedRows)
{
    DataRootScope root;
    TCatalogueRow row;
    QString reason;
    // Eight fields separated by "^": group number, group name, ID, name, version, date, address
    // and size. The row number is not in the line; it is the second argument, here 5.
    ASSERT_TRUE(ParseServerTemplateLine(QStringLiteral("2^قالب فيش واگذاري چک^17^فیش ملت^1.0^1403/01/02^Download\\templete\\a.zip^120"),
                                        5, row, reason))
        << reason.toStdString();
    EXPECT_EQ(row.GroupID, 2);
    EXPECT_EQ(row.ID, 17);
    EXPECT_EQ(row.Row, 5);
    // The leading "Download\" of the server's address is dropped, which leaves the folder and file
    // name that GetLocalFileName accepts.
    EXPECT_EQ(row.URL, QStringLiteral("templete\\a.zip"));
    EXPECT_EQ(CatalogueSizeText(row), QStringLiteral("120 کيلوبايت"));
    EXPECT_EQ(GetLocalFileName(row.URL), root.Root() + QStringLiteral("Files/templete/a.zip"));

    for (const char *bad : {"1^g^17^n^1.0^1403/01/02^templete\\a.zip",          // seven fields
                            "x^g^17^n^1.0^1403/01/02^templete\\a.zip^1",         // group not a number
                            "1^g^id^n^1.0^1403/01/02^templete\\a.zip^1",         // id not a number
                            "4^g^17^n^1.0^1403/01/02^templete\\a.zip^1",         // no such group
                            "1^g^17^n^1.0^1403/01/02^Download\\..\\x^1"}) {      // leaves its folder
        // Starts as a copy of the good row, so the comparison below proves that a refused line
        // leaves the caller's row untouched, with no fields half filled in.
        TCatalogueRow kept = row;
        reason.clear();
        EXPECT_FALSE(ParseServerTemplateLine(QString::fromUtf8(bad), 6, kept, reason)) << bad;
        EXPECT_FALSE(reason.isEmpty()) << bad;
        EXPECT_EQ(kept, row) << bad;
    }
}

// A server line of group 1 whose name, address and other fields are given.
QString ServerLine(const QString &Name, const QString &Url, const QString &Version = QStringLiteral("1.0"),
                   const QString &Date = QStringLiteral("1403/01/02"), const QString &Capacity = QStringLiteral("120"),
                   const QString &Group = QStringLiteral("قالب چک"))
{
    // Group 1 and ID 17 are fixed; the refusal messages checked later name package 17. "Download\"
    // is put in front here and removed by the parser, so the parsed address equals Url. An
    // argument must not contain "^", which would split it into further fields.
    return QStringList{QStringLiteral("1"), Group, QStringLiteral("17"), Name, Version, Date, QStringLiteral("Download\\") + Url,
                       Capacity}
        .join(QLatin1Char('^'));
}

// The offline copy must give the same rows as the server did. A text the XML file cannot hold is
// therefore refused when the line is parsed, before it can be saved as something else.
TEST(TemplateCatalogue, WhatTheServerSentIsWhatTheOfflineCopyGivesBack)
{
    DataRootScope root;
    const QString url = QStringLiteral("templete\\mellat.zip");
    // Kept: every character an XML file holds, bidi marks, non-characters it can hold, long texts.
    const QString kept[][2] = {
        {QStringLiteral("بانک\u200Fملت"), url},                          // right-to-left mark
        {QStringLiteral("\u202Bملت\u202C \u2067صادرات\u2069"), url},     // embedding and isolates
        {QStringLiteral("Mellat\u200DBank\u200C"), url},
        {QStringLiteral("tab\there, line\nfeed, cr\rand crlf\r\n"), url},
        {QStringLiteral("\u2028\u0085\u007F"), url},
        {QStringLiteral("non-characters \uFDD0\uFDEF \U0001FFFE \U0010FFFF"), url},
        {QStringLiteral("pair \U0001F600"), url},
        {QStringLiteral("  blanks kept  "), url},
        {QString(5000, QChar(0x0628)), url},
        {QStringLiteral("long address"), QStringLiteral("templete\\") + QString(200, QLatin1Char('a')) + QStringLiteral(".zip")},
        {QStringLiteral("bidi address"), QStringLiteral("templete\\mel\u200Flat.zip")},
    };
    QList<TCatalogueRow> rows;
    for (const auto &[name, address] : kept) {
        TCatalogueRow row;
        QString reason;
        // Rows are numbered from 1 in the order they are added. The checks below show that parsing
        // neither trims nor normalises: the blanks around "  blanks kept  " survive.
        ASSERT_TRUE(ParseServerTemplateLine(ServerLine(name, address), int(rows.size()) + 1, row, reason)) << reason.toStdString();
        EXPECT_EQ(row.Name, name);
        EXPECT_EQ(row.URL, address);
        rows << row;
    }
    QList<TCatalogueRow> back;
    QString reason;
    QStringList skipped;
    // The values are XML attributes, where a parser turns a raw tab, line feed or carriage return
    // into a space. The row holding all three comes back equal only if the writer protects them,
    // for instance as character references.
    ASSERT_TRUE(CatalogueFromPacket(CatalogueToPacket(rows), back, reason, &skipped)) << reason.toStdString();
    // Reading can succeed and still leave rows out, so the list of skipped rows has to be checked
    // as well as the result.
    EXPECT_TRUE(skipped.isEmpty()) << skipped.join('\n').toStdString();
    ASSERT_EQ(back.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i], rows[i]) << i;
        // The same address must also lead to the same package file on disk.
        EXPECT_EQ(GetLocalFileName(back[i].URL), GetLocalFileName(rows[i].URL)) << i;
    }

    // Refused, in whichever field: what the file cannot hold would come back as another text,
    // or another package file. Each refusal says which field and which character.
    const QString u0001 = QString(QChar(0x0001));
    const struct
    {
        QString line;
        const char *field;
        const char *character;
    } refused[] = {
        {ServerLine(QStringLiteral("Mellat") + u0001 + QStringLiteral("Bank"), url), "name", "U+0001"},
        {ServerLine(QStringLiteral("x\u001Fy"), url), "name", "U+001F"},
        {ServerLine(QStringLiteral("x\u000By"), url), "name", "U+000B"},
        {ServerLine(QStringLiteral("x") + QChar(0) + QStringLiteral("y"), url), "name", "U+0000"},
        {ServerLine(QStringLiteral("x\uFFFEy"), url), "name", "U+FFFE"},
        {ServerLine(QStringLiteral("x\uFFFF"), url), "name", "U+FFFF"},
        {ServerLine(QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral("high"), url), "name", "U+D800"},
        {ServerLine(QStringLiteral("lone ") + QChar(0xDC00), url), "name", "U+DC00"},
        {ServerLine(QStringLiteral("swapped ") + QChar(0xDC00) + QChar(0xD800), url), "name", "U+DC00"},
        {ServerLine(QStringLiteral("ملت"), QStringLiteral("templete\\mel\uFFFElat.zip")), "address", "U+FFFE"},
        {ServerLine(QStringLiteral("ملت"), QStringLiteral("templete\\mel") + QChar(0xD83D) + QStringLiteral("lat.zip")), "address", "U+D83D"},
        {ServerLine(QStringLiteral("ملت"), url, QStringLiteral("1.") + u0001), "version", "U+0001"},
        {ServerLine(QStringLiteral("ملت"), url, QStringLiteral("1.0"), QStringLiteral("1403/01/0\u0002")), "date", "U+0002"},
        {ServerLine(QStringLiteral("ملت"), url, QStringLiteral("1.0"), QStringLiteral("1403/01/02"), QStringLiteral("12\u001E")), "capacity", "U+001E"},
        {ServerLine(QStringLiteral("ملت"), url, QStringLiteral("1.0"), QStringLiteral("1403/01/02"), QStringLiteral("120"), QStringLiteral("قالب\uFFFF")), "group name", "U+FFFF"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.character);
        TCatalogueRow row;
        // The reason is shared by all the cases, so without this a message from the previous one
        // could satisfy the checks.
        reason.clear();
        EXPECT_FALSE(ParseServerTemplateLine(r.line, 1, row, reason));
        EXPECT_TRUE(reason.contains(QStringLiteral("the %1 of package 17").arg(QLatin1String(r.field)))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QLatin1String(r.character))) << reason.toStdString();
        // The row was default-constructed and must still be so: the fields before the bad one are
        // not filled in either.
        EXPECT_EQ(row, TCatalogueRow());
    }
}

// Reading the packet with a separate XML parser shows that it is correct XML; a round trip through
// our own writer and reader could hide a mistake that both share.
TEST(TemplateCatalogue, PacketWrittenIsReadBackByPythonWithEveryField)
{
    DataRootScope root;
    // The names hold both kinds of quote, an ampersand and angle brackets, which break an
    // attribute if they are written unescaped.
    const QList<TCatalogueRow> rows{Row(1, 1, QStringLiteral("بانک \"ملی\" & <سپه>"), QStringLiteral("1403/01/02"), QStringLiteral("templete\\a.zip")),
                                    Row(2, 3, QStringLiteral("نقدی 'صادرات'"), QStringLiteral("1402/12/29"), QStringLiteral("templete/b.zip"))};
    const QString file = root.FilePath(QStringLiteral("Offline.dat"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(CatalogueToPacket(rows));
    // Closing flushes the data, so Python finds the whole file when it starts.
    out.close();

    QProcess python;
    // The script gets the file name as sys.argv[1]. It prints the field list, then one line for
    // each row with the values in the order of the FIELD elements, whatever order the attributes
    // have. A wrong root or version, or a missing attribute, raises an exception and so gives a
    // non-zero exit code.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                 "root = ET.parse(sys.argv[1]).getroot()\n"
                                 "assert root.tag == 'DATAPACKET' and root.get('Version') == '2.0'\n"
                                 "fields = [f.get('attrname') + ':' + f.get('fieldtype') for f in root.iter('FIELD')]\n"
                                 "print('|'.join(fields))\n"
                                 "for r in root.iter('ROW'):\n"
                                 "    print('|'.join(r.get(f.split(':')[0]) for f in fields))\n"),
                  file});
    // False after 30 seconds, and also when the interpreter could not be started.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line of fields and two of rows; the empty part after the last line break is skipped.
    // ASSERT, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Row:i4|ID:i4|Name:string|Capacity:string|Version:string|LastUpdate:string|GroupName:string|GroupID:i4|URL:string"));
    for (int i = 0; i < 2; ++i) {
        const TCatalogueRow &r = rows[i];
        EXPECT_EQ(lines[i + 1], QStringList({QString::number(r.Row), QString::number(r.ID), r.Name, r.Capacity, r.Version, r.LastUpdate,
                                             r.GroupName, QString::number(r.GroupID), r.URL})
                                    .join(QLatin1Char('|')));
    }
    QList<TCatalogueRow> back;
    QString reason;
    ASSERT_TRUE(CatalogueFromPacket(CatalogueToPacket(rows), back, reason));
    EXPECT_EQ(back, rows);
}

TEST(TemplateCatalogue, AHandWrittenPacketIsReadAndItsUnsafeRowsAreLeftOut)
{
    DataRootScope root;
    QList<TCatalogueRow> rows;
    QString reason;
    QStringList skipped;
    // Unsafe rows do not make the whole packet fail: the call succeeds, gives the two good rows
    // and lists the two others in skipped.
    ASSERT_TRUE(CatalogueFromPacket(Resource(QStringLiteral(TARKEEN_FIXTURES_DIR "/catalogue/Offline.dat")), rows, reason, &skipped));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Name, QStringLiteral("بانک ملی & سپه"));
    EXPECT_EQ(rows[0].Capacity, QStringLiteral("120"));
    EXPECT_EQ(rows[1].Name, QStringLiteral("فیش \"ملت\""));
    EXPECT_EQ(rows[1].GroupID, 2);
    EXPECT_EQ(rows[1].URL, QStringLiteral("templete/mellat.zip"));
    EXPECT_EQ(skipped.size(), 2);

    // XML that breaks off, text that is no XML, and correct XML with the wrong root element.
    for (const QByteArray &bad : {QByteArray("<DATAPACKET><ROWDATA><ROW Row=\"1\""), QByteArray("not xml at all"),
                                  QByteArray("<OTHER/>")}) {
        // Starts with the two good rows, which a packet that cannot be read must not clear.
        QList<TCatalogueRow> kept = rows;
        reason.clear();
        EXPECT_FALSE(CatalogueFromPacket(bad, kept, reason)) << bad.constData();
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(kept.size(), 2);
    }
}

TEST(TemplateCatalogue, TheCarriedCatalogueListsPackagesOfAllThreeGroups)
{
    DataRootScope root;
    QList<TCatalogueRow> rows;
    QString reason;
    QStringList skipped;
    // The built-in catalogue goes through the same row checks as a saved one, and none of its rows
    // may be left out.
    ASSERT_TRUE(CatalogueFromPacket(Resource(QStringLiteral(":/OfflineTemplate")), rows, reason, &skipped)) << reason.toStdString();
    EXPECT_TRUE(skipped.isEmpty());
    QSet<int> groups;
    for (const TCatalogueRow &r : rows) {
        groups << r.GroupID;
        EXPECT_TRUE(r.URL.startsWith(QStringLiteral("templete\\"))) << r.URL.toStdString();
    }
    // Equality of the sets means that each group occurs at least once and that no other group
    // number occurs.
    EXPECT_EQ(groups, (QSet<int>{1, 2, 3}));
}

TEST(TemplateCatalogue, SearchIsAPlainContainsOnNameOrDate)
{
    // "%" and "_" are wildcards in an SQL LIKE, and a quote ends an SQL string. Here they are
    // ordinary characters: "%" finds only row 1, not every row.
    const QList<TCatalogueRow> rows{Row(1, 1, QStringLiteral("Melli 100%"), QStringLiteral("1403/01/02"), QStringLiteral("t\\a.zip")),
                                    Row(2, 1, QStringLiteral("Mellat_2"), QStringLiteral("1402/11/30"), QStringLiteral("t\\b.zip")),
                                    Row(3, 2, QStringLiteral("Sepah 'x'"), QStringLiteral("1403/05/05"), QStringLiteral("t\\c.zip"))};
    // Field 0 searches the name and field 1 the date, never both: "1403" finds nothing among the
    // names. Case is ignored, blanks around the text are dropped, and an empty text keeps all
    // rows.
    const struct
    {
        int Field;
        const char *Text;
        QList<int> Rows;
    } cases[] = {{0, "", {1, 2, 3}},  {0, "m", {1, 2}},      {0, "me", {1, 2}},   {0, "mel", {1, 2}}, {0, "mell", {1, 2}},
                 {0, "%", {1}},       {0, "_", {2}},         {0, "'", {3}},       {0, " sepah ", {3}}, {1, "1403", {1, 3}},
                 {1, "/11/", {2}},    {0, "1403", {}}};
    for (const auto &c : cases) {
        QList<int> shown;
        for (const TCatalogueRow &r : FilterCatalogue(rows, c.Field, QLatin1String(c.Text)))
            shown << r.Row;
        EXPECT_EQ(shown, c.Rows) << c.Field << " '" << c.Text << "'";
    }
}

TEST(TemplateCatalogue, TheCatalogueIsFetchedAgainAfterThirtyDays)
{
    // A fixed time, so that the result does not depend on the day the test runs.
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0));
    EXPECT_FALSE(CatalogueIsStale(now.addDays(-29), now));
    // The limit itself still counts as fresh: exactly 30 days is not stale, 31 days is.
    EXPECT_FALSE(CatalogueIsStale(now.addDays(-30), now));
    EXPECT_TRUE(CatalogueIsStale(now.addDays(-31), now));
    // An invalid date, as when no time of fetching is known, counts as stale.
    EXPECT_TRUE(CatalogueIsStale(QDateTime(), now));
}

// ---- Installing downloaded packages

class TemplateCatalogueInstall : public ProgramDatabase
{
};

// Installs four packages in one run, one of them signed with the wrong key, and then looks at the
// new database rows and the log.
TEST_F(TemplateCatalogueInstall, SignedPackagesGoInUnderTheNextIdsWithTheCataloguesNames)
{
    using namespace PackageSupport;
    SigningKey product, other;
    OverrideProductPublicKey(product.PublicKey);
    // The folder to which an address such as "templete\one.zip" leads; the packages must lie here
    // before the installer runs.
    const QString folder = GetDataPath() + QStringLiteral("Files/templete/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QTemporaryDir staging;
    // Builds a package of Templates cheque templates: the database is made in the staging folder,
    // its bytes are signed, and both go into the zip under the same base name. The signature
    // covers the database file, not the zip.
    auto chequePackage = [&](const QString &Name, int Templates) {
        PackageSpec spec;
        // These names differ from the catalogue's, so the final check shows which of the two
        // reaches the database.
        for (int i = 0; i < Templates; ++i)
            spec.Rows << TemplateRow(QStringLiteral("package name %1").arg(i));
        MakeTemplateDatabase(staging.filePath(Name + QStringLiteral(".tdb")), spec);
        const QByteArray bytes = ReadAll(staging.filePath(Name + QStringLiteral(".tdb")));
        MakeZip(folder + Name + QStringLiteral(".zip"), {{Name + QStringLiteral(".tdb"), bytes}, {Name + QStringLiteral(".sig"), product.Sign(bytes)}});
    };
    chequePackage(QStringLiteral("one"), 1);
    chequePackage(QStringLiteral("two"), 2);
    const QByteArray slip = SlipTemplate(QStringLiteral("slip"));
    MakeZip(folder + QStringLiteral("dep.zip"), {{QStringLiteral("dep.fr3"), slip}, {QStringLiteral("dep.sig"), product.Sign(slip)}});
    // Holds the same slip as dep.zip but is signed by the other key, so the signature is what gets
    // it refused.
    MakeZip(folder + QStringLiteral("cash.zip"), {{QStringLiteral("cash.fr3"), slip}, {QStringLiteral("cash.sig"), other.Sign(slip)}});

    // The highest IDs before the installation. The later queries select only what lies above them,
    // and the expected IDs are counted from them.
    const int maxTemplate = Scalar(QStringLiteral("SELECT MAX(CHQ_ID) FROM Cheques_Print")).toInt();
    const int maxSlip = Scalar(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM PrintFiles")).toInt();
    // The refused package stands second, so the two after it show that a failure does not stop the
    // run.
    const QList<TCatalogueRow> rows{Row(1, 1, QStringLiteral("ملی"), {}, QStringLiteral("templete\\one.zip")),
                                    Row(2, 3, QStringLiteral("نقدی"), {}, QStringLiteral("templete\\cash.zip")),
                                    Row(3, 1, QStringLiteral("ملت"), {}, QStringLiteral("templete\\two.zip")),
                                    Row(4, 2, QStringLiteral("واگذاری"), {}, QStringLiteral("templete\\dep.zip"))};
    QStringList log;
    InstallCataloguePackages(rows, [&](const QString &Line) { log << Line; });
    OverrideProductPublicKey({});

    // Reads the database file through a separate shell, so the check covers what was really stored
    // there.
    const QStringList lines = SqlcipherShell(GetDatabaseFileName(),
                                             QStringLiteral("SELECT CHQ_ID, CHQ_Name FROM Cheques_Print WHERE CHQ_ID > %1 ORDER BY CHQ_ID;\n"
                                                            "SELECT ID, Name, FileName FROM PrintFiles WHERE ID > %2 ORDER BY ID;\n")
                                                 .arg(maxTemplate)
                                                 .arg(maxSlip))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList rowsSeen = lines;
    // Drops lines that say only "ok", leaving the rows of the two queries.
    rowsSeen.removeAll(QStringLiteral("ok"));
    // Package "one" takes the next cheque ID; "two" holds two templates and takes the following
    // two, both under the catalogue's name. The deposit slip gets maxSlip + 2: nothing is stored
    // under maxSlip + 1, as the refused cash slip came before it. Its FileName is "DP_" and its
    // own ID.
    EXPECT_EQ(rowsSeen, (QStringList{QStringLiteral("%1|ملی").arg(maxTemplate + 1), QStringLiteral("%1|ملت").arg(maxTemplate + 2),
                                     QStringLiteral("%1|ملت").arg(maxTemplate + 3),
                                     QStringLiteral("%1|واگذاری|DP_%1").arg(maxSlip + 2)}));
    // One line for each package in list order, refused ones included, so log[1] belongs to the
    // cash slip.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0], QStringLiteral("[ملی] با موفقیت نصب گردید."));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("نصب [نقدی] با خطا مواجه شد. "))) << log[1].toStdString();
    // The message must give the signature as the cause, so a refusal for some other reason does
    // not pass.
    EXPECT_TRUE(log[1].contains(QStringLiteral("امضا"))) << log[1].toStdString();
}
