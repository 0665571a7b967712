/*
 * Checks the import of template packages from the zip file to the rows in the program's database.
 * Most tests build a package with the PackageSupport helpers, run an importer on it, and then
 * compare the returned text, the boxes recorded by the presenter and the stored rows. Stored rows
 * are often read through the sqlcipher shell, so the check does not rest on the program's own
 * reading code. Refused packages are held to a stricter rule: the database must be the same
 * afterwards. The fixture gives each test its own work directory, while message boxes pile up
 * within a test until it clears them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

#include "Utility/DatabaseTestSupport.h"
#include "Utility/ProductSignature.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "cheque/Installer_UNT.h"
#include "cheque/TemplatePackageSupport.h"
#include "platform/report/ReportTemplate.h"

using namespace PackageSupport;

namespace {

// Pattern must hold at least one %s. The second search starts again from the beginning after the
// first replacement, so First must not contain %s itself.
QString Filled(QString Pattern, const QString &First, const QString &Second = QString())
{
    Pattern.replace(Pattern.indexOf(QStringLiteral("%s")), 2, First);
    const qsizetype second = Pattern.indexOf(QStringLiteral("%s"));
    if (second >= 0)
        Pattern.replace(second, 2, Second);
    return Pattern;
}

class TemplatePackages : public ProgramDatabase
{
protected:
    QString Path(const QString &Name) const { return work.filePath(Name); }

    // A zip named Name holding one package database under EntryName.
    QString ZipPackage(const QString &Name, const PackageSpec &Spec, const QString &EntryName = QString())
    {
        // By default the entry takes the base name of the zip, so Bank.zip holds Bank.tdb, the
        // name the unpacker looks for. The staging database is removed afterwards, which leaves
        // the zip as the one new file in the work directory.
        const QString tdb = Path(QStringLiteral("staging.tdb"));
        MakeTemplateDatabase(tdb, Spec);
        const QString zip = Path(Name);
        MakeZip(zip, {{EntryName.isEmpty() ? QFileInfo(Name).completeBaseName() + QStringLiteral(".tdb") : EntryName,
                       ReadAll(tdb)}});
        QFile::remove(tdb);
        return zip;
    }

    // What the sqlcipher shell prints for a statement, one row a line.
    QStringList Shell(const QString &Sql)
    {
        // The "ok" lines are the shell's own answers and not rows. Empty lines are dropped too, so
        // a row that prints as nothing, or as just "ok", would be missing from the result.
        QStringList lines = SqlcipherShell(GetDatabaseFileName(), Sql + QStringLiteral(";\n")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("ok"));
        return lines;
    }
    int MaxTemplateId() { return Scalar(QStringLiteral("SELECT MAX(CHQ_ID) FROM Cheques_Print")).toInt(); }
    QList<TShownMessage> Boxes() const
    {
        // Returns a copy of the boxes shown so far, in order. It has to be called again after a
        // further import, and it counts earlier boxes unless presenter.Shown was cleared.
        QList<TShownMessage> boxes;
        for (const TShownMessage &m : presenter.Shown)
            if (m.Form == TShownMessage::TForm::Box)
                boxes << m;
        return boxes;
    }

    QTemporaryDir work;
};

}  // namespace

// ---- The brand word

TEST(ReplaceOldBrandWord, AgreesWithPythonsCaseBlindSubstitution)
{
    // Python's re.sub serves as the reference, so no expected strings are written down. The texts
    // cover a repeated word, mixed case, a text without the word, and a word inside another:
    // XDorvY must become XNirelY, since no word boundary is asked for.
    for (const QString &text : {QStringLiteral("Dorv,178,-16777208,10,1"), QStringLiteral("dORV"),
                               QStringLiteral("Dorv and dorv"), QStringLiteral("XDorvY"), QStringLiteral("Nirel,0,0,9,0"),
                               QStringLiteral("فونت Dorvk")}) {
        QProcess python;
        // The script writes encoded bytes to stdout.buffer, so the console encoding of the machine
        // cannot alter the Persian text before it is compared.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import re, sys\nsys.stdout.buffer.write(re.sub('Dorv', 'Nirel', sys.argv[1], flags=re.I).encode())"),
                      text});
        ASSERT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(ReplaceOldBrandWord(text), QString::fromUtf8(python.readAllStandardOutput())) << text.toStdString();
    }
}

// ---- Unpacking

TEST_F(TemplatePackages, UnpackingTakesOnlyThePackagesOwnFileAndReportsEachFault)
{
    const QByteArray tdb = "a template database";
    struct Case
    {
        const char *What;
        QString Archive;
        QList<std::pair<QString, QByteArray>> Entries;  // empty: the bytes below are the file
        QByteArray Raw;
        int Kind;
        bool Ok;
        QString Error;
    };
    // An archive P.zip must contain P.tdb. Other files beside it are ignored, but an entry that
    // points outside fails the whole archive even though P.tdb is present too. The slip case is
    // one byte over MaxSlipTemplateBytes. Cases that succeed must keep the base name P and the
    // .tdb extension, because the checks below expect exactly that file.
    const QList<Case> cases{
        {"own file", QStringLiteral("P.zip"), {{QStringLiteral("P.tdb"), tdb}, {QStringLiteral("X.tdb"), tdb}}, {}, 0, true, {}},
        {"capital extension", QStringLiteral("P.ZIP"), {{QStringLiteral("P.tdb"), tdb}}, {}, 0, true, {}},
        {"another base name", QStringLiteral("P.zip"), {{QStringLiteral("Q.tdb"), tdb}}, {}, 0, false, TempleteTexts::InvalidPackage},
        {"corrupt archive", QStringLiteral("P.zip"), {}, QByteArray("PK\x03\x04 this is no archive"), 0, false, TempleteTexts::UnzipFailed},
        {"entry outside", QStringLiteral("P.zip"), {{QStringLiteral("../evil.tdb"), tdb}, {QStringLiteral("P.tdb"), tdb}}, {}, 0, false,
         TempleteTexts::UnzipFailed},
        {"oversized slip", QStringLiteral("S.zip"), {{QStringLiteral("S.fr3"), QByteArray(MaxSlipTemplateBytes + 1, ' ')}}, {}, 1, false,
         TempleteTexts::UnzipFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir;
        const QString archive = dir.filePath(c.Archive);
        if (c.Entries.isEmpty())
            WriteAll(archive, c.Raw);
        else
            MakeZip(archive, c.Entries);
        TUnzipResult result;
        EXPECT_EQ(UnzipTemplatePackage(archive, c.Kind, result), c.Ok);
        // These are the two places a ../ entry could reach: beside the archive, or the temporary
        // root when the unpack folder lies directly under it. Both are checked in every case, not
        // just in the one with the outside entry.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.tdb"))));
        EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/evil.tdb")));
        if (c.Ok) {
            EXPECT_EQ(QFileInfo(result.FileName).fileName(), QFileInfo(c.Archive).completeBaseName() + QStringLiteral(".tdb"));
            EXPECT_EQ(ReadAll(result.FileName), tdb);
            // Only the package's own file is taken, into a folder of the user's alone.
            EXPECT_EQ(QDir(result.Folder).entryList(QDir::Files), QStringList{QStringLiteral("P.tdb")});
            EXPECT_EQ(QFileInfo(result.Folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
            // The path is copied before the call, so the check that the folder is gone does not
            // depend on what the call leaves in result.
            const QString folder = result.Folder;
            RemoveUnzipFolder(result);
            EXPECT_FALSE(QFileInfo::exists(folder));
        } else {
            EXPECT_EQ(result.Error, c.Error);
            EXPECT_FALSE(result.SysError.isEmpty());
            // After a failure no folder is reported, so the caller has nothing to remove.
            EXPECT_TRUE(result.Folder.isEmpty());
            // A wrong base name comes with the fixed advice text as its detail. For the other
            // faults the detail need only be non-empty.
            if (c.Error == TempleteTexts::InvalidPackage) {
                EXPECT_EQ(result.SysError, TempleteTexts::UnzipAdvice);
            }
        }
    }
}

// ---- Importing cheque templates

TEST_F(TemplatePackages, AnsweredQuestionsInstallTheChosenTemplatesUnderTheNextIds)
{
    const QString zip = ZipPackage(QStringLiteral("Bank.zip"),
                                   {{TemplateRow(QStringLiteral("A")), TemplateRow(QStringLiteral("B")), TemplateRow(QStringLiteral("C"))}});
    // The shipped table must come first, because the second pass deletes its rows. The passes
    // cover both ways of finding the first id: one past the largest, or 100 when the table is
    // empty.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty table" : "shipped table");
        presenter.Shown.clear();
        if (empty)
            dm->ADOConnection.Exec(QStringLiteral("DELETE FROM Cheques_Print"));
        const int first = empty ? 100 : MaxTemplateId() + 1;
        // Answers are queued before the import and used up in the order of the questions, one for
        // each template. Yes, no, yes installs A and C.
        presenter.Answer(mrYes);
        presenter.Answer(mrNo);
        presenter.Answer(mrYes);
        InstallChequeTemplatePackage(zip);
        // The refused template uses up no id. On the empty table the result is 100 for A and 101
        // for C, with no gap for B.
        EXPECT_EQ(Shell(QStringLiteral("SELECT CHQ_ID, CHQ_Name FROM Cheques_Print WHERE CHQ_ID >= %1 ORDER BY CHQ_ID").arg(first)),
                  (QStringList{QStringLiteral("%1|A").arg(first), QStringLiteral("%1|C").arg(first + 1)}));
        // Three questions, then one success box per installed template.
        const QList<TShownMessage> boxes = Boxes();
        // Three questions and two successes make five boxes. The questions all come before the
        // first success box, so indexes 0 to 2 and 3 to 4 can be checked apart. The ASSERT guards
        // the indexing that follows.
        ASSERT_EQ(boxes.size(), 5);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(boxes[i].Request.Content, Filled(QStringLiteral(" نام قالب :[%s] آیا نصب این قالب انجام شود؟"),
                                                       QString(QChar(u'A' + i))));
        for (int i = 3; i < 5; ++i) {
            EXPECT_EQ(boxes[i].Request.Instruction, TempleteTexts::InstalledInstruction);
            EXPECT_EQ(boxes[i].Request.Content, TempleteTexts::InstalledContent);
        }
    }
}

TEST_F(TemplatePackages, WithoutQuestionsEveryTemplateGoesInAfterTheLargestId)
{
    const int max = MaxTemplateId();
    // With a largest id below 100, the result could not be told from the start value that an empty
    // table gets.
    ASSERT_GE(max, 100);
    const QString zip = ZipPackage(QStringLiteral("Two.zip"), {{TemplateRow(QStringLiteral("A")), TemplateRow(QStringLiteral("B"))}});
    QString text;
    int used = 0;
    // An empty name keeps the names from the package, an id of 0 means the next free one, and
    // false turns the questions off.
    ASSERT_TRUE(ImportChequeTemplates(zip, QString(), text, 0, false, &used));
    EXPECT_EQ(used, 2);
    EXPECT_EQ(Shell(QStringLiteral("SELECT CHQ_ID FROM Cheques_Print WHERE CHQ_ID > %1").arg(max)),
              (QStringList{QString::number(max + 1), QString::number(max + 2)}));
    // The text names one template even when several went in, and it is the last of them.
    EXPECT_EQ(text, Filled(TempleteTexts::InstalledText, QStringLiteral("B")));
}

TEST_F(TemplatePackages, InstalledTemplateTakesTheFixedDescriptionTheFlagTheNewBrandAndThePictureAsItIs)
{
    QVariantMap row = TemplateRow(QStringLiteral("Bank Melli"));
    // The picture is compared through hex(), which shows every byte, so a changed, cut or
    // re-encoded picture would be noticed.
    const QByteArray picture = QByteArray::fromHex("ffd8ffe000104a464946000101") + QByteArray(300, '\x07');
    row[QStringLiteral("CHQ_Image")] = picture;
    row[QStringLiteral("CHQ_ImageExt")] = QStringLiteral(".Jpg");
    // A lower-case brand word with different numbers behind it shows that the word alone is
    // replaced: dorv,178,255,12,3 becomes Nirel,178,255,12,3.
    row[QStringLiteral("CHQ_F_Price")] = QStringLiteral("dorv,178,255,12,3");
    const QString zip = ZipPackage(QStringLiteral("Melli.zip"), {{row}});
    QString text;
    ASSERT_TRUE(ImportChequeTemplates(zip, QString(), text, 900, false));
    // The package says "package text" and 0, but the row must hold the fixed description and 1.
    // The numbers come from TemplateRow: 10 for CHQ_T_Date, 17 for CHQ_L_Price, and 33 for
    // CHQ_W_Description1, which the shell prints as 33.0. The extension keeps its capital letter.
    EXPECT_EQ(Shell(QStringLiteral("SELECT CHQ_Name, CHQ_Description_Text, CHQ_IsChange, CHQ_F_Date, CHQ_F_Price, "
                                   "CHQ_F_Description1, CHQ_ImageExt, hex(CHQ_Image), CHQ_T_Date, CHQ_L_Price, CHQ_W_Description1, "
                                   "CHQ_H_Page, CHQ_W_Page, CHQ_T_Line FROM Cheques_Print WHERE CHQ_ID = 900")),
              (QStringList{QStringLiteral("Bank Melli|%1|1|Nirel,178,-16777208,10,1|Nirel,178,255,12,3|Nirel,178,-16777208,10,1|.Jpg|%2|%3|%4|%5|85|170|40")
                               .arg(TempleteTexts::FixedDescription, QString::fromLatin1(picture.toHex().toUpper()))
                               .arg(row[QStringLiteral("CHQ_T_Date")].toInt())
                               .arg(row[QStringLiteral("CHQ_L_Price")].toInt())
                               .arg(row[QStringLiteral("CHQ_W_Description1")].toDouble(), 0, 'f', 1)}));
}

TEST_F(TemplatePackages, NationalCodeBoxFallsBackForMissingColumnsAndZeros)
{
    struct Case
    {
        const char *What;
        bool Columns;
        QVariant Top, Left, Width, Font;
        QString Expected;  // top|left|width|font
    };
    const QVariantMap base = TemplateRow(QStringLiteral("N"));
    const int toNameTop = base[QStringLiteral("CHQ_T_ToName")].toInt();
    const int lineLeft = base[QStringLiteral("CHQ_L_Line")].toInt();
    // With the values of TemplateRow this is 22|320|200|: the top of the ToName box, the left edge
    // of the line plus 20, and a fixed width. The font is added by each case.
    const QString fallback = QStringLiteral("%1|%2|200|").arg(toNameTop).arg(lineLeft + 20);
    // A zero position or width counts as missing and takes the fallback, whereas a font that is
    // present is kept, with its brand word replaced. Without the columns the font stays NULL.
    const QList<Case> cases{
        {"no columns", false, {}, {}, {}, {}, fallback + QStringLiteral("NULL")},
        {"zeros", true, 0, 0, 0, QStringLiteral("DORV,0,0,9,0"), fallback + QStringLiteral("Nirel,0,0,9,0")},
        {"values", true, 55, 66, 77, QStringLiteral("Tahoma,0,0,9,0"), QStringLiteral("55|66|77|Tahoma,0,0,9,0")},
    };
    int id = 700;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        QVariantMap row = base;
        // The keys are set in every case, but the database maker looks up values by its own column
        // list, so they have no effect when the columns are not created.
        row[QStringLiteral("CHQ_T_NationalCode")] = c.Top;
        row[QStringLiteral("CHQ_L_NationalCode")] = c.Left;
        row[QStringLiteral("CHQ_W_NationalCode")] = c.Width;
        row[QStringLiteral("CHQ_F_NationalCode")] = c.Font;
        PackageSpec spec{{row}};
        spec.NationalCodeColumns = c.Columns;
        const QString zip = ZipPackage(QStringLiteral("N%1.zip").arg(id), spec);
        QString text;
        ASSERT_TRUE(ImportChequeTemplates(zip, QString(), text, id, false)) << text.toStdString();
        // The .nullvalue setting makes a NULL font print as NULL. Otherwise it would look the same
        // as an empty string.
        EXPECT_EQ(Shell(QStringLiteral(".nullvalue NULL\nSELECT CHQ_T_NationalCode, CHQ_L_NationalCode, CHQ_W_NationalCode, "
                                       "CHQ_F_NationalCode FROM Cheques_Print WHERE CHQ_ID = %1")
                            .arg(id)),
                  QStringList{c.Expected});
        ++id;
    }
}

TEST_F(TemplatePackages, GivenIdNumbersTheRowsOnwardsAndReportsTheIdsUsed)
{
    const QString zip = ZipPackage(QStringLiteral("Pair.zip"), {{TemplateRow(QStringLiteral("A")), TemplateRow(QStringLiteral("B"))}});
    QString text;
    int used = 0;
    // A name given by the caller replaces the names of all rows, so A and B are both stored as the
    // same bank, under 300 and 301.
    ASSERT_TRUE(ImportChequeTemplates(zip, QStringLiteral("بانک ملت"), text, 300, false, &used));
    EXPECT_EQ(used, 2);
    EXPECT_EQ(Shell(QStringLiteral("SELECT CHQ_ID, CHQ_Name FROM Cheques_Print WHERE CHQ_ID IN (300, 301) ORDER BY CHQ_ID")),
              (QStringList{QStringLiteral("300|بانک ملت"), QStringLiteral("301|بانک ملت")}));
    EXPECT_EQ(text, Filled(TempleteTexts::InstalledText, QStringLiteral("بانک ملت")));
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

TEST_F(TemplatePackages, AFaultyPackageInstallsNothingAndNamesTheTemplate)
{
    const QString before = DumpOf(GetDatabaseFileName());
    const QString rows = Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print"));
    QVariantMap bad = TemplateRow(QStringLiteral("Second"));
    // The fault sits in the second row, so the first row is good by itself. The row count must
    // still not change, which means the import keeps either all rows or none.
    bad[QStringLiteral("CHQ_T_Price")] = QStringLiteral("abc");
    struct Case
    {
        const char *What;
        std::function<QString()> Make;
        QString Name;  // the template the error names
    };
    // The error names the template being read when the fault lies in a row, and the base name of
    // the file when the database cannot be opened at all, as with Text and Key. The packages are
    // made inside the loop, one for each case.
    const QList<Case> cases{
        {"non-numeric position in the second row",
         [&] { return ZipPackage(QStringLiteral("Bad.zip"), {{TemplateRow(QStringLiteral("First")), bad}}); }, QStringLiteral("Second")},
        {"missing column",
         [&] {
             PackageSpec spec{{TemplateRow(QStringLiteral("First"))}};
             spec.DroppedColumns << QStringLiteral("CHQ_W_Perferazh");
             return ZipPackage(QStringLiteral("Missing.zip"), spec);
         },
         QStringLiteral("First")},
        {"text file named .tdb",
         [&] {
             WriteAll(Path(QStringLiteral("Text.tdb")), "just some text\n");
             return Path(QStringLiteral("Text.tdb"));
         },
         QStringLiteral("Text")},
        {"picture past the bound",
         [&] {
             QVariantMap row = TemplateRow(QStringLiteral("Large"));
             row[QStringLiteral("CHQ_Image")] = QByteArray(MaxTemplatePictureBytes + 1, '\x01');
             return ZipPackage(QStringLiteral("Large.zip"), {{row}});
         },
         QStringLiteral("Large")},
        {"another key",
         [&] {
             MakeTemplateDatabase(Path(QStringLiteral("Key.tdb")), {{TemplateRow(QStringLiteral("First"))}}, QStringLiteral("another"));
             return Path(QStringLiteral("Key.tdb"));
         },
         QStringLiteral("Key")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        presenter.Shown.clear();
        const QString package = c.Make();
        QString text;
        // Starting from -1 shows that the import itself sets the number to 0 on failure.
        int used = -1;
        EXPECT_FALSE(ImportChequeTemplates(package, QString(), text, 0, false, &used));
        EXPECT_EQ(used, 0);
        EXPECT_TRUE(text.startsWith(QStringLiteral("نصب [%1] با خطا مواجه شد. ").arg(c.Name))) << text.toStdString();
        // The error text may pass on database messages, but the password must not appear in it.
        EXPECT_FALSE(text.contains(TGlobalResources::db_Password()));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print")), rows);
        // With questions the error box follows.
        presenter.Answer(mrYes);
        // Two answers are enough for the largest package here, which has two rows. The error box
        // comes after any questions, so it is the last one.
        presenter.Answer(mrYes);
        EXPECT_FALSE(ImportChequeTemplates(package, QString(), text, 0, true));
        ASSERT_FALSE(Boxes().isEmpty());
        EXPECT_EQ(Boxes().last().Request.Instruction, TempleteTexts::InstallErrorInstruction);
        EXPECT_EQ(Boxes().last().Request.Content, TempleteTexts::InstallErrorContent);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print")), rows);
    }
    // The row counts above cover one table. The dump compares the whole database after all cases
    // have run.
    EXPECT_EQ(DumpOf(GetDatabaseFileName()), before);
}

TEST_F(TemplatePackages, ReadingAPackageLeavesItsFileAsItWas)
{
    const QString tdb = Path(QStringLiteral("Bare.tdb"));
    MakeTemplateDatabase(tdb, {{TemplateRow(QStringLiteral("A"))}});
    const QByteArray before = FileHash(tdb);
    TTempateInfo info;
    ReadTemplatePackageInfo(tdb, info);
    EXPECT_EQ(info.Count, QStringLiteral("1"));
    EXPECT_EQ(info.Version, QStringLiteral("1.0"));
    EXPECT_EQ(info.Description, QStringLiteral("قالب های بانک"));
    QString text;
    // The importers take a bare .tdb as well as a zip, and here that is the test's own file and
    // not an unpacked copy.
    ASSERT_TRUE(ImportChequeTemplates(tdb, QString(), text, 0, false));
    EXPECT_EQ(FileHash(tdb), before);
    // The listing would also reveal journal or other side files that opening the package had left
    // next to it.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bare.tdb")});
}

TEST_F(TemplatePackages, AHeaderThatCannotBeReadIsToldAndKeepsTheUnknownMarks)
{
    PackageSpec spec{{TemplateRow(QStringLiteral("A"))}};
    // The package unpacks and opens, but it has no Info table to read. This leads to the install
    // error box, while the wrong entry name further down is found at unpacking and leads to the
    // general message box with the advice as its details.
    spec.InfoTable = false;
    const QString zip = ZipPackage(QStringLiteral("NoInfo.zip"), spec);
    TTempateInfo info;
    ReadTemplatePackageInfo(zip, info);
    EXPECT_EQ(info.Version, TempleteTexts::NoValue);
    EXPECT_EQ(info.Count, TempleteTexts::NoValue);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0].Request.Instruction, TempleteTexts::InstallErrorInstruction);
    EXPECT_EQ(Boxes()[0].Request.Kind, int(mkError));

    // Cleared so that the second reading is again expected to show exactly one box.
    presenter.Shown.clear();
    MakeZip(Path(QStringLiteral("Other.zip")), {{QStringLiteral("Q.tdb"), "x"}});
    ReadTemplatePackageInfo(Path(QStringLiteral("Other.zip")), info);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0].Request.Instruction, TempleteTexts::MessageInstruction);
    EXPECT_EQ(Boxes()[0].Request.Content, TempleteTexts::InvalidPackage);
    EXPECT_EQ(Boxes()[0].Request.Details, TempleteTexts::UnzipAdvice);
}

// ---- Signatures

TEST_F(TemplatePackages, SignatureHoldsOnlyForTheProductKeysSignatureOfTheVeryBytes)
{
    SigningKey product;
    SigningKey other;
    // The test holds no private half of the built-in key, so it puts its own public key in place
    // of it. The override does not belong to the fixture, which is why the test undoes it at the
    // end.
    OverrideProductPublicKey(product.PublicKey);
    const QString tdb = Path(QStringLiteral("signed.tdb"));
    MakeTemplateDatabase(tdb, {{TemplateRow(QStringLiteral("Signed"))}});
    const QByteArray bytes = ReadAll(tdb);
    QByteArray flipped = bytes;
    // One bit in the middle of the file is changed, and the signature still belongs to the
    // unchanged bytes.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x01);
    struct Case
    {
        const char *What;
        QList<std::pair<QString, QByteArray>> Entries;
        bool Ok;
    };
    // The signature lies in the zip beside the database, under the same base name. The case with
    // another key has a valid signature of the right bytes, so the key alone makes the difference.
    const QList<Case> cases{
        {"valid", {{QStringLiteral("S.tdb"), bytes}, {QStringLiteral("S.sig"), product.Sign(bytes)}}, true},
        {"flipped byte", {{QStringLiteral("S.tdb"), flipped}, {QStringLiteral("S.sig"), product.Sign(bytes)}}, false},
        {"no signature", {{QStringLiteral("S.tdb"), bytes}}, false},
        {"another key", {{QStringLiteral("S.tdb"), bytes}, {QStringLiteral("S.sig"), other.Sign(bytes)}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QString zip = Path(QStringLiteral("S.zip"));
        MakeZip(zip, c.Entries);
        QString reason;
        EXPECT_EQ(CheckTemplatePackageSignature(zip, pkChequeTemplates, reason), c.Ok);
        EXPECT_EQ(reason.isEmpty(), c.Ok) << reason.toStdString();
        // Counted anew for each case, because the valid package adds a row that stays for the
        // cases after it.
        const int before = Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print")).toInt();
        QString text;
        // The last argument makes the import demand a valid signature. The refusal must then
        // repeat the reason that the separate check gave.
        EXPECT_EQ(ImportChequeTemplates(zip, QStringLiteral("Signed"), text, 0, false, nullptr, true), c.Ok);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print")).toInt(), before + (c.Ok ? 1 : 0));
        if (!c.Ok) {
            EXPECT_TRUE(text.contains(reason)) << text.toStdString();
        }
    }
    OverrideProductPublicKey({});
}

TEST(ProductSignature, TheBuiltInKeyIsThere)
{
    // 32 bytes is the length of a raw Ed25519 public key.
    EXPECT_EQ(ProductPublicKey().size(), 32);
}

// ---- Slip templates

TEST_F(TemplatePackages, SlipTemplatesBecomePrintFilesRowsThatPrintAndReplaceAStaleFile)
{
    // The two slips differ in caption, in kind and in how they arrive, one zipped and one as a
    // bare .fr3, so a mix-up of the importers would show in the stored rows.
    const QByteArray deposit = SlipTemplate(QStringLiteral("فیش واگذاری"));
    const QByteArray cash = SlipTemplate(QStringLiteral("فیش نقدی"));
    MakeZip(Path(QStringLiteral("Slip.zip")), {{QStringLiteral("Slip.fr3"), deposit}});
    WriteAll(Path(QStringLiteral("Cash.fr3")), cash);
    // A file left from a deleted template of the same id.
    ASSERT_TRUE(QDir().mkpath(GetPrintsFolder()));
    // The id 7 used below leads to the name DP_7, so this old file already sits where the new
    // template will be extracted.
    WriteAll(GetReportFileName(QStringLiteral("DP_7")), SlipTemplate(QStringLiteral("old")));

    QString text;
    ASSERT_TRUE(ImportDepositSlipTemplate(Path(QStringLiteral("Slip.zip")), QStringLiteral("ملی"), text, 7)) << text.toStdString();
    EXPECT_EQ(text, Filled(TempleteTexts::InstalledText, QStringLiteral("ملی")));
    ASSERT_TRUE(ImportCashSlipTemplate(Path(QStringLiteral("Cash.fr3")), QStringLiteral("صادرات"), text, 8)) << text.toStdString();
    // The file name is made from the kind and the id: DP_7 with part code 210 for the deposit
    // slip, CP_8 with 212 for the cash slip. The content is stored byte for byte.
    EXPECT_EQ(Shell(QStringLiteral("SELECT ID, Name, FileName, PartCode, hex(File) FROM PrintFiles WHERE ID IN (7, 8) ORDER BY ID")),
              (QStringList{QStringLiteral("7|ملی|DP_7|210|") + QString::fromLatin1(deposit.toHex().toUpper()),
                           QStringLiteral("8|صادرات|CP_8|212|") + QString::fromLatin1(cash.toHex().toUpper())}));
    for (const auto &[id, bytes] : {std::pair{7, deposit}, std::pair{8, cash}}) {
        QString name;
        ASSERT_TRUE(ExtractPrintFile(id, name));
        // For id 7 this shows that extraction overwrote the old file and did not keep it because
        // the name was taken. Loading the file then shows that the report layer accepts it.
        EXPECT_EQ(ReadAll(GetReportFileName(name)), bytes);
        EXPECT_TRUE(Tarkeen::ReportTemplate::loadFile(GetReportFileName(name)).has_value());
    }
}

TEST_F(TemplatePackages, ASlipTemplateTheReportLayerRefusesIsNotStored)
{
    const QString before = DumpOf(GetDatabaseFileName());
    // The script element is the one difference from a template that is accepted, so it alone
    // causes the refusal, and this happens at import and not at printing.
    MakeZip(Path(QStringLiteral("Script.zip")), {{QStringLiteral("Script.fr3"), SlipTemplate(QStringLiteral("x"), true)}});
    QString text;
    EXPECT_FALSE(ImportDepositSlipTemplate(Path(QStringLiteral("Script.zip")), QStringLiteral("ملی"), text, 9));
    EXPECT_TRUE(text.startsWith(QStringLiteral("نصب [ملی] با خطا مواجه شد. "))) << text.toStdString();
    MakeZip(Path(QStringLiteral("Other.zip")), {{QStringLiteral("Q.fr3"), SlipTemplate(QStringLiteral("x"))}});
    EXPECT_FALSE(ImportCashSlipTemplate(Path(QStringLiteral("Other.zip")), QStringLiteral("ملی"), text, 9));
    // The slip importers hand back the unpacking error and its advice joined in the text. They
    // show no box, as the last check confirms.
    EXPECT_EQ(text, TempleteTexts::InvalidPackage + QStringLiteral(" : ") + TempleteTexts::UnzipAdvice);
    EXPECT_EQ(DumpOf(GetDatabaseFileName()), before);
    EXPECT_TRUE(presenter.Shown.isEmpty());
}

// ---- Hostile packages

TEST_F(TemplatePackages, APackageWithViewsTriggersOrStrangeTablesIsRefusedAtOnceAndChangesNothing)
{
    // The recursion has no end condition, so a query that reads all rows of a view built on it
    // would not finish.
    const QString endless = QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) ");
    // The table is dropped before the view is made, since SQLite does not allow both under one
    // name. The other two cases keep the expected tables intact and add a trigger or a further
    // table, so a check for the required names alone would let them pass.
    const struct { const char *name; QString schema; } cases[] = {
        {"ViewCheques", QStringLiteral("DROP TABLE Cheques_Print; CREATE VIEW Cheques_Print AS ") + endless
                            + QStringLiteral("SELECT n AS CHQ_ID, 'x' AS CHQ_Name FROM r;")},
        {"ViewInfo", QStringLiteral("DROP TABLE Info; CREATE VIEW Info AS ") + endless
                         + QStringLiteral("SELECT n AS RecordCount, '1.0' AS Version, 'd' AS Description FROM r;")},
        {"Trigger", QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Info BEGIN DELETE FROM Cheques_Print; END;")},
        {"Extra", QStringLiteral("CREATE TABLE Payees (Name TEXT);")},
    };
    const QByteArray before = FileHash(GetDatabaseFileName());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString tdb = Path(QLatin1String(c.name) + QStringLiteral(".tdb"));
        MakeTemplateDatabase(tdb, {{TemplateRow(QStringLiteral("A"))}});
        {
            // The file is opened with the program's password, so the refusal cannot come from the
            // key. The inner scope closes the connection before the file is read into the zip.
            Tarkeen::Db::Connection hostile;
            hostile.Open(tdb, TGlobalResources::db_Password());
            hostile.ExecScript(c.schema);
        }
        const QString zip = Path(QLatin1String(c.name) + QStringLiteral(".zip"));
        MakeZip(zip, {{QLatin1String(c.name) + QStringLiteral(".tdb"), ReadAll(tdb)}});
        for (const QString &package : {tdb, zip}) {
            QElapsedTimer clock;
            clock.start();
            presenter.Shown.clear();
            TTempateInfo info;
            ReadTemplatePackageInfo(package, info);
            EXPECT_EQ(info.Version, TempleteTexts::NoValue);
            ASSERT_EQ(Boxes().size(), 1);
            EXPECT_TRUE(Boxes()[0].Request.Details.startsWith(TempleteTexts::InvalidPackage))
                << Boxes()[0].Request.Details.toStdString();
            QString text;
            EXPECT_FALSE(ImportChequeTemplates(package, QString(), text, 0, false));
            EXPECT_TRUE(text.contains(TempleteTexts::InvalidPackage)) << text.toStdString();
            // One second covers reading the header and trying the import. Staying below it shows
            // that the schema is judged before any endless view is read.
            EXPECT_LT(clock.elapsed(), 1000) << package.toStdString();
        }
    }
    EXPECT_EQ(FileHash(GetDatabaseFileName()), before);
}

TEST_F(TemplatePackages, AnInstallUnderAWideUmaskLeavesTheDatabaseOwnerOnlyAndNoCopyBehind)
{
    // Under this umask a file created with 0666 ends up as 0644, so owner-only rights must be
    // asked for explicitly.
    const mode_t previous = ::umask(022);
    // The destructor restores the old umask even when an ASSERT leaves the test early. The umask
    // belongs to the whole process and would otherwise carry over to later tests.
    struct Undo { mode_t m; ~Undo() { ::umask(m); } } undo{previous};
    const QString zip = ZipPackage(QStringLiteral("Bank.zip"), {{TemplateRow(QStringLiteral("A"))}});
    // The process id in the pattern keeps folders of other running processes from failing the
    // check.
    const QString mine = QStringLiteral("Nirel-%1-*").arg(QCoreApplication::applicationPid());
    QString text;
    ASSERT_TRUE(ImportChequeTemplates(zip, QString(), text, 0, false)) << text.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(GetDatabaseFileName()).constData(), &st), 0);
    // The mask removes the file type bits and leaves the permissions, which must be read and write
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({mine}, QDir::Dirs).isEmpty());
}
