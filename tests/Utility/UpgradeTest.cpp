/*
 * Runs the program's database version check against old databases and verifies what it asks, what
 * it writes and what it leaves alone. Each test prepares a database, queues the user's answers in
 * the presenter, calls CheckDatabaseVersion and then reads the Version rows, the registry value
 * and the tables. An upgraded database is measured against a freshly written template, so both
 * ways of obtaining the schema must agree. The last two tests make a step fail, remove the cause
 * and check that a second run completes the upgrade.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.h"

#include "Utility/Application_Info_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/Update_UNT.h"

namespace {

// What the tests call each box, by its instruction.
QString Label(const TShownMessage &m)
{
    // Notices are told apart by their form alone and are named before any instruction is looked
    // up.
    if (m.Form == TShownMessage::TForm::Notice)
        return QStringLiteral("reset");
    static const QHash<QString, QString> labels{
        {QStringLiteral("بروزرسانی بانک اطلاعاتی"), QStringLiteral("ask")},
        {QStringLiteral("ناسازگاری نگارش بانک اطلاعاتی"), QStringLiteral("mismatch")},
        {QStringLiteral("بروزرسانی نرم افزار"), QStringLiteral("updated")},
        {QStringLiteral("وجود نگارش جدید تر"), QStringLiteral("older")},
        {QStringLiteral("خطا در بروزرسانی"), QStringLiteral("error")},
    };
    // An instruction outside the table is returned as it is, so an unexpected box appears with its
    // own title in the failed comparison.
    return labels.value(m.Request.Instruction, m.Request.Instruction);
}

// Column names and relationships of every table, in a form that does not
// depend on column order.
QMap<QString, QStringList> Shape(Tarkeen::Db::Connection &c)
{
    // Builds entries such as "ID key", "DateNoSeperator default 0" or "from -> table.to
    // on_update/on_delete" and sorts them per table. An upgrade appends columns at the end while
    // the template may declare them elsewhere, and sorting hides that difference. Declared types
    // are not part of the entry; CurrencyColumns covers the one type that matters here.
    QMap<QString, QStringList> shape;
    for (const QString &table : c.TableNames()) {
        QStringList items;
        Tarkeen::Db::Query q(&c);
        q.SetSQL(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            items << q.FieldByName(QStringLiteral("name")).AsString()
                         + (q.FieldByName(QStringLiteral("pk")).AsInteger() ? QStringLiteral(" key") : QString())
                         + (q.FieldByName(QStringLiteral("dflt_value")).IsNull()
                                ? QString()
                                : QStringLiteral(" default ") + q.FieldByName(QStringLiteral("dflt_value")).AsString());
        q.SetSQL(QStringLiteral("PRAGMA foreign_key_list(\"%1\")").arg(table));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            items << QStringLiteral("%1 -> %2.%3 %4/%5").arg(q.FieldByName(QStringLiteral("from")).AsString(),
                                                            q.FieldByName(QStringLiteral("table")).AsString(),
                                                            q.FieldByName(QStringLiteral("to")).AsString(),
                                                            q.FieldByName(QStringLiteral("on_update")).AsString(),
                                                            q.FieldByName(QStringLiteral("on_delete")).AsString());
        items.sort();
        shape.insert(table, items);
    }
    return shape;
}

// "Table.Column" of every column declared CURRENCY: queries show only those
// as amounts.
QStringList CurrencyColumns(Tarkeen::Db::Connection &c)
{
    // The declared type is compared exactly, including case. The result keeps the order of the
    // tables and columns, so two databases match only if that order agrees as well.
    QStringList columns;
    for (const QString &table : c.TableNames()) {
        Tarkeen::Db::Query q(&c);
        q.SetSQL(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("type")).AsString() == QLatin1String("CURRENCY"))
                columns << table + QLatin1Char('.') + q.FieldByName(QStringLiteral("name")).AsString();
    }
    return columns;
}

}  // namespace

// Adds to the program database fixture what the upgrade tests read back: the boxes shown, the
// version history and the registry value. It also holds the comparison with a new template.
class SchemaUpgrade : public ProgramDatabase
{
protected:
    // Keeps the order in which the boxes appeared, so comparing the list checks the sequence of
    // the dialogue too.
    QStringList Shown() const
    {
        QStringList labels;
        for (const TShownMessage &m : presenter.Shown)
            labels << Label(m);
        return labels;
    }
    // Ordered by ID and not by name, which gives the order in which the steps recorded themselves.
    QStringList Versions() { return Column(QStringLiteral("SELECT Name FROM Version ORDER BY ID")); }
    QString Registry() { return ReadRegistryString(TarkeenRegistryKey, QStringLiteral("Version")); }
    void ExpectTemplateShape()
    {
        const QString file = root.FilePath(QStringLiteral("template.db"));
        // In a helper, a failed ASSERT leaves only the helper; the calling test goes on with its
        // remaining checks.
        ASSERT_TRUE(WriteTemplateDatabase(file));
        Tarkeen::Db::Connection reference;
        reference.Open(file, TGlobalResources::db_Password());
        EXPECT_EQ(Shape(dm->ADOConnection), Shape(reference));
        EXPECT_EQ(CurrencyColumns(dm->ADOConnection), CurrencyColumns(reference));
        // Pins the reference itself. Without it, a template and an upgrade that had both lost the
        // CURRENCY type would still agree.
        EXPECT_EQ(CurrencyColumns(reference), (QStringList{"ChequeAverage.Price", "DepositCheques.Price"}));
    }
};

TEST_F(SchemaUpgrade, VersionCheckDecisions)
{
    // The program's own version is 4.05. A database with a lower version brings the question: yes
    // upgrades it, no ends in the mismatch box and false, though the registry still moves up to
    // 4.05. A higher registry version shows the "older" box, and the answer decides the result
    // while nothing is written. A database above the program's version is refused without a
    // question. A lower or blank registry value is simply raised.
    struct Case {
        const char *db, *registryBefore;
        QList<int> answers;
        bool result;
        QStringList shown;
        const char *registryAfter, *dbAfter;
    } cases[] = {
        {"4.03", "", {mrYes}, true, {"ask", "reset", "updated"}, "4.05", "4.05"},
        {"4.03", "", {mrNo}, false, {"ask", "mismatch"}, "4.05", "4.03"},
        {"4.05", "4.10", {mrNo}, false, {"older"}, "4.10", "4.05"},
        {"4.05", "4.10", {mrYes}, true, {"older"}, "4.10", "4.05"},
        {"4.10", "4.05", {}, false, {"mismatch"}, "4.05", "4.10"},
        // Versions compare as text: 10.00 sorts before 4.05.
        {"10.00", "4.05", {mrYes}, true, {"ask", "reset", "updated"}, "4.05", "4.05"},
        {"4.05", "", {}, true, {}, "4.05", "4.05"},
        {"4.05", "4.00", {}, true, {}, "4.05", "4.05"},
    };
    for (const Case &c : cases) {
        const QString name = QStringLiteral("db %1, registry '%2'").arg(c.db, c.registryBefore);
        // Leaves exactly one version row, so a round does not inherit what an earlier upgrade
        // recorded.
        ExecSQL(QStringLiteral("DELETE FROM Version"));
        AddVersionRecord(QString::fromLatin1(c.db));
        WriteRegistryString(TarkeenRegistryKey, QStringLiteral("Version"), QString::fromLatin1(c.registryBefore));
        presenter.Shown.clear();
        // Answers have to be queued before the check runs, because the presenter hands them out
        // while the boxes are being shown.
        for (int a : c.answers)
            presenter.Answer(a);
        EXPECT_EQ(CheckDatabaseVersion(), c.result) << name.toStdString();
        EXPECT_EQ(Shown(), c.shown) << name.toStdString();
        EXPECT_EQ(Registry(), QString::fromLatin1(c.registryAfter)) << name.toStdString();
        EXPECT_EQ(GetDatabaseVersion(), QString::fromLatin1(c.dbAfter)) << name.toStdString();
        // A leftover answer would mean that a question the case counts on was not asked.
        EXPECT_TRUE(presenter.Answers.isEmpty()) << name.toStdString();
    }
}

TEST_F(SchemaUpgrade, FromVersion390StepByStep)
{
    // The fixture already holds the rows 3.85 and 3.90, so the steps from 3.91 onwards are the
    // ones that must add theirs.
    UseFixture(QStringLiteral("version-3.90.sql"));
    presenter.Answer(mrYes);
    ASSERT_TRUE(CheckDatabaseVersion()) << Shown().join(',').toStdString();
    EXPECT_EQ(Versions(), (QStringList{"3.85", "3.90", "3.91", "3.92", "3.97", "3.98", "3.99", "4.00", "4.05"}));
    // IDs 1 and 2 belong to the fixture. DISTINCT folds the rows added by the upgrade into one
    // value, which shows that they share the program's release date and release 1.
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT Date || ' ' || Release FROM Version WHERE ID > 2")),
              QStringList{GetReleaseDate() + QStringLiteral(" 1")});
    ExpectTemplateShape();
    // Sorting puts 3 before 101, so the codes are ordered as numbers; as text, 3 would come last.
    EXPECT_EQ(Column(QStringLiteral("SELECT Code FROM Settings WHERE Category = 7 ORDER BY Code")),
              (QStringList{"3", "101", "102", "103", "104", "105", "107", "108"}));
    // Joining with || gives NULL as soon as one column is NULL, so the match also shows that the
    // existing template row received a value in each of these columns.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CHQ_W_NationalCode || ',' || CHQ_T_NationalCode || ',' || "
                                    "CHQ_L_NationalCode || ',' || CHQ_F_NationalCode FROM Cheques_Print")),
              QStringLiteral("200,147,102,Nirel,178,-16777208,10,1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CHQ_T_Line FROM Cheques_Print")), QStringLiteral("150"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Number FROM PhoneNumber WHERE PhoneBookID = 1")), QStringLiteral("021-5550"));
    EXPECT_EQ(Registry(), QStringLiteral("4.05"));
}

TEST_F(SchemaUpgrade, FromVersion20WithoutVersionTable)
{
    UseFixture(QStringLiteral("version-2.0.sql"));
    // A database without a Version table reports the text 2.x. It sorts before 3.00, as the text
    // comparison requires, and becomes the first row of the history below.
    EXPECT_EQ(GetDatabaseVersion(), QStringLiteral("2.x"));
    // The apostrophe would end an SQL string literal if the name were pasted in unescaped, and the
    // Persian letters check the encoding. The name must arrive unchanged in Info.
    TSmartINI(QStringLiteral("Configuration.ini"))
        .WriteString(QStringLiteral("General"), QStringLiteral("CompanyName"), QStringLiteral("O'Neil \u0648 \u0634\u0631\u06a9\u0627"));
    // The folder has to exist before the file can be opened for writing. The report is closed
    // before the upgrade starts so that its content is on disk; the upgrade is expected to leave
    // two copies of it under new names.
    QDir().mkpath(GetPrintsFolder());
    QFile receipt(GetPrintsFolder() + QStringLiteral("Reciept_FR.fr3"));
    ASSERT_TRUE(receipt.open(QIODevice::WriteOnly));
    receipt.write("<report/>");
    receipt.close();

    presenter.Answer(mrYes);
    ASSERT_TRUE(CheckDatabaseVersion()) << Shown().join(',').toStdString();
    EXPECT_EQ(Versions(), (QStringList{"2.x", "3.00", "3.55", "3.60", "3.70", "3.85", "3.90", "3.91", "3.92", "3.97",
                                       "3.98", "3.99", "4.00", "4.05"}));
    ExpectTemplateShape();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CHQ_T_Line || ',' || CHQ_W_Description1 || ',' || CHQ_T_Date "
                                    "FROM Cheques_Print")),
              QStringLiteral("10.0,15.0,40"));
    EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM Info")), QStringList{QStringLiteral("O'Neil \u0648 \u0634\u0631\u06a9\u0627")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Description_Groups WHERE ID = 1")), QStringLiteral("پیش فرض"));
    // Flags added to existing rows read false, as the program's filters expect, not unknown.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Cheques_Print WHERE DateNoSeperator IS NULL "
                                    "OR PriceNoSeperator IS NULL")),
              QStringLiteral("0"));
    for (const char *copy : {"Reciept_Payment_FR.fr3", "Reciept_Recive_FR.fr3"})
        EXPECT_TRUE(QFile::exists(GetPrintsFolder() + QLatin1String(copy))) << copy;
    // Ties the literal 4.05 used in these tests to the version the program reports about itself.
    EXPECT_EQ(GetDatabaseVersion(), GetAppVersion(false));
}

TEST_F(SchemaUpgrade, AFailingStepLeavesItsPartUndoneAndTheNextStartResumes)
{
    UseFixture(QStringLiteral("version-3.90.sql"));
    // Step 4.00 adds its columns, then fails on the update of every template.
    ExecSQL(QStringLiteral("CREATE TRIGGER locked BEFORE UPDATE ON Cheques_Print "
                           "BEGIN SELECT RAISE(ABORT, 'template rows are locked'); END"));
    // Taken before the upgrade, so the difference afterwards is exactly what the completed steps
    // added to this table.
    const QStringList before = Shape(dm->ADOConnection).value(QStringLiteral("Cheques_Print"));
    presenter.Answer(mrYes);
    EXPECT_FALSE(CheckDatabaseVersion());
    EXPECT_EQ(Shown(), (QStringList{"ask", "error"}));
    // The trigger's own text has to reach the details of the error box, which is where the user
    // can see the cause.
    EXPECT_TRUE(presenter.Shown.last().Request.Details.contains(QLatin1String("template rows are locked")));
    // Steps are kept one by one: those before 4.00 retain their rows and their changes, and only
    // the failing one is undone.
    EXPECT_EQ(Versions(), (QStringList{"3.85", "3.90", "3.91", "3.92", "3.97", "3.98", "3.99"}));
    // These four columns come from the steps between 3.90 and 4.00. Their presence, with nothing
    // else new, shows that the rollback did not reach back into finished steps.
    QStringList expected = before;
    expected << "DateCharSpace" << "DateNoSeperator default 0" << "PriceCharSpace" << "PriceNoSeperator default 0";
    expected.sort();
    EXPECT_EQ(Shape(dm->ADOConnection).value(QStringLiteral("Cheques_Print")), expected)
        << "the columns of step 4.00 are gone again";

    // The next start, with the cause removed, runs only what is left.
    ExecSQL(QStringLiteral("DROP TRIGGER locked"));
    presenter.Shown.clear();
    // The database is still below 4.05, so the question comes up again and needs its own answer.
    presenter.Answer(mrYes);
    ASSERT_TRUE(CheckDatabaseVersion());
    EXPECT_EQ(Versions(), (QStringList{"3.85", "3.90", "3.91", "3.92", "3.97", "3.98", "3.99", "4.00", "4.05"}));
    ExpectTemplateShape();
}

TEST_F(SchemaUpgrade, StepsWithoutVersionRowsRunAgainWithoutResettingValues)
{
    UseFixture(QStringLiteral("version-2.0.sql"));
    // The step creates a table of this name itself, so one that already exists makes it fail.
    ExecSQL(QStringLiteral("CREATE TABLE PhoneBook (Other TEXT)"));  // makes step 3.00 fail
    presenter.Answer(mrYes);
    EXPECT_FALSE(CheckDatabaseVersion());
    EXPECT_EQ(Versions(), QStringList{QStringLiteral("2.x")});
    EXPECT_FALSE(TableExists(QStringLiteral("Account_Info")));
    // An uninterrupted upgrade of this fixture ends with 10.0 in this column. The value 99 stands
    // for a change made between the two runs, and a step that filled the column again would
    // overwrite it.
    ExecSQL(QStringLiteral("UPDATE Cheques_Print SET CHQ_T_Line = 99"));

    // Takes away the collision, so the second run can get past step 3.00.
    ExecSQL(QStringLiteral("DROP TABLE PhoneBook"));
    presenter.Answer(mrYes);
    ASSERT_TRUE(CheckDatabaseVersion());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CHQ_T_Line FROM Cheques_Print")), QStringLiteral("99"));
    // The row from the failed run is still the first one, and the history reaches the current
    // version after it.
    EXPECT_EQ(Versions().first(), QStringLiteral("2.x"));
    EXPECT_EQ(Versions().last(), QStringLiteral("4.05"));
    ExpectTemplateShape();
}
