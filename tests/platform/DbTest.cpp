/*
 * Exercises the database layer on real encrypted files: exact amounts, connections, queries, the
 * item model over a query, and number formatting. The Dataset fixture gives its tests a fresh file
 * with four known rows and an open connection, and the tests run queries and models on top of it.
 * Shell reads the same file through the separate sqlcipher program, so some results are checked
 * without the code under test. Amounts are held as whole ten-thousandths, and many expected
 * numbers follow from that scale.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "support/ModelCheck.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <limits>

using namespace Tarkeen::Db;

namespace {

// The non-ASCII letter makes the connection and the shell agree on the key's encoding; Shell sends
// it as UTF-8.
const QString Key = QStringLiteral("test-key-\u0634");

// Runs the sqlcipher shell on the file with the script on its input.
QString Shell(const QString &file, const QString &script)
{
    // The sqlcipher program must be on the search path, or the tests that call this get empty
    // output.
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), file});
    p.write(script.toUtf8());
    // The end of input is what makes the shell finish; without it the wait below would run its
    // full 30 seconds.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // Error output is appended after normal output, so a caller that looks at the result also sees
    // the shell's complaints.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Fixture with the rows 1 Bita 10, 2 Ali 20, 3 Cyrus 30 and 4 ali 40 in P, and an empty child
// table C that refers to P.
class Dataset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("t.db"));
        c.Create(path, Key);
        c.ExecScript(QStringLiteral(
            "CREATE TABLE P (ID INTEGER PRIMARY KEY, Name TEXT, Price CURRENCY);"
            "CREATE TABLE C (ID INTEGER PRIMARY KEY, PID INTEGER REFERENCES P(ID) ON DELETE CASCADE);"));
        // The names are out of alphabetical order and two differ only in case, so that sorting and
        // case-insensitive search have something to get wrong.
        const QStringList names{"Bita", "Ali", "Cyrus", "ali"};
        for (int i = 0; i < names.size(); ++i)
            c.Exec(QStringLiteral("INSERT INTO P VALUES (?, ?, ?)"),
                   {i + 1, names.at(i), QVariant::fromValue(Currency::FromInt(10 * (i + 1)))});
    }
    // Declared before the connection and therefore destroyed after it, so the file is closed
    // before its folder is removed.
    QTemporaryDir dir;
    QString path;
    Connection c;
};

}  // namespace

TEST(Currency, ParseAndPrint)
{
    // The raw value is the amount times 10000, so 12.5 is 125000 and -0.0001 is -1. Commas between
    // digits are accepted on input and left out by ToString. The last row is the largest whole
    // amount that fits.
    struct Case { const char *text; qint64 raw; const char *printed; } cases[] = {
        {"0", 0, "0"}, {"12.5", 125000, "12.5"}, {"-0.0001", -1, "-0.0001"},
        {"1,234,567.1234", 12345671234, "1234567.1234"}, {"+3.", 30000, "3"},
        {"922337203685477", 9223372036854770000, "922337203685477"},
    };
    for (const Case &k : cases) {
        const auto c = Currency::Parse(QString::fromLatin1(k.text));
        ASSERT_TRUE(c.has_value()) << k.text;
        EXPECT_EQ(c->Raw(), k.raw) << k.text;
        EXPECT_EQ(c->ToString(), QString::fromLatin1(k.printed)) << k.text;
    }
    // Refused are empty or digitless text, a fifth decimal, an exponent, trailing letters and a
    // double sign. 922337203685478 is refused for its size: times 10000 it is 9223372036854780000,
    // past the 64-bit limit of 9223372036854775807.
    for (const char *bad : {"", ".", "1.23456", "1e5", "12a", "--1", "922337203685478", "1234567890123456"})
        EXPECT_FALSE(Currency::Parse(QString::fromLatin1(bad)).has_value()) << bad;
    // Half a ten-thousandth rounds away from zero: 0.5 becomes 1 here, and -20000.5 becomes -20001
    // below.
    EXPECT_EQ(Currency::FromDouble(0.00005).Raw(), 1);
    EXPECT_EQ(Currency::FromDouble(-2.00005).Raw(), -20001);
    // Sums that drift in binary floating point stay exact.
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += *Currency::Parse(QStringLiteral("0.1"));
    // Ten times raw 1000 is exactly 10000, while adding the double 0.1 ten times does not give
    // exactly 1.
    EXPECT_EQ(sum, Currency::FromInt(1));
}

// Every number that becomes an amount goes through FromNumber: past the range it is
// refused, never wrapped to a negative amount.
TEST(Currency, FromNumberRefusesWhatWouldWrap)
{
    // The limit lies between the second and third values: 922337203685477.5 gives raw
    // 9223372036854775000, which fits, and one half more does not. Infinity and NaN have no raw
    // value and are refused as well.
    struct Case { long double value; std::optional<qint64> raw; } cases[] = {
        {922337203685477.0L, 9223372036854770000}, {922337203685477.5L, 9223372036854775000},
        {922337203685478.0L, std::nullopt}, {999999999999999.0L, std::nullopt},
        {-922337203685477.0L, -9223372036854770000}, {-922337203685479.0L, std::nullopt},
        {1234560.5L, 12345605000}, {0.00005L, 1}, {std::numeric_limits<long double>::infinity(), std::nullopt},
        {std::numeric_limits<long double>::quiet_NaN(), std::nullopt},
    };
    for (const Case &k : cases) {
        const auto c = Currency::FromNumber(k.value);
        EXPECT_EQ(c.has_value(), k.raw.has_value()) << double(k.value);
        if (c && k.raw)
            EXPECT_EQ(c->Raw(), *k.raw) << double(k.value);
    }
    // The whole part of the largest 64-bit raw value divided by 10000, which is
    // 922337203685477.5807.
    EXPECT_EQ(Currency::MaxUnits, 922337203685477);
}

TEST_F(Dataset, FileIsKeyedAndUnreadableWithoutIt)
{
    // The connection is closed first, so the shell and the raw read below see a finished file.
    c.Close();
    // The true count is 4, and since Shell also returns error text, that digit must not appear
    // there either.
    EXPECT_FALSE(Shell(path, QStringLiteral("SELECT count(*) FROM P;\n")).contains(QLatin1String("4")));
    // The key has to be given before the first statement that reads the file.
    const QString withKey = Shell(path, QStringLiteral("PRAGMA key='%1';\nSELECT count(*) FROM P;\n").arg(Key));
    // Only the end is compared, so anything the key statement prints before the count does not
    // matter.
    EXPECT_TRUE(withKey.trimmed().endsWith(QLatin1String("4"))) << withKey.toStdString();
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // A stored name must not be found in the file's raw bytes.
    EXPECT_FALSE(raw.readAll().contains("Cyrus"));
}

// One connection object goes through three failed openings and must still be usable for a good one
// at the end.
TEST_F(Dataset, OpenFailures)
{
    c.Close();
    Connection other;
    // Another key and a file that is no database both read as a damaged file.
    try {
        other.Open(path, QStringLiteral("wrong"));
        // Reached only if the wrong key was accepted.
        FAIL();
    } catch (const Error &e) {
        EXPECT_TRUE(e.Text().contains(QLatin1String(UnrecognizedFormatText))) << e.what();
        // The error text may reach a user or a log, so the key that was tried must not be in it.
        EXPECT_FALSE(e.Text().contains(QStringLiteral("wrong")));
    }
    const QString text = dir.filePath(QStringLiteral("text.db"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes; until then the file on disk could still be empty.
    f.close();
    EXPECT_THROW(other.Open(text, Key), Error);
    // A missing file is an error, and nothing is created.
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    EXPECT_THROW(other.Open(missing, Key), Error);
    // SQLite by default creates a file that does not exist, so a mistyped path could otherwise
    // leave an empty database behind.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(other.IsOpen());
    other.Open(path, Key);
    // The names come back sorted, although P was created before C.
    EXPECT_EQ(other.TableNames(), (QStringList{"C", "P"}));
}

TEST_F(Dataset, ForeignKeysAreEnforcedAndValuesAreBound)
{
    // There is no row 99 in P. SQLite normally enforces foreign keys only after the connection has
    // switched them on.
    EXPECT_THROW(c.Exec(QStringLiteral("INSERT INTO C VALUES (1, 99)")), Error);
    c.Exec(QStringLiteral("INSERT INTO C VALUES (1, 2)"));
    // Deleting the parent must remove the child row just added, through ON DELETE CASCADE.
    c.Exec(QStringLiteral("DELETE FROM P WHERE ID = :id"), QVariantMap{{"id", 2}});
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM C")).toInt(), 0);
    // Pasted into the statement, this text would close the literal and drop the table; as a bound
    // value it must come back unchanged.
    const QString hostile = QStringLiteral("x'); DROP TABLE P; --");
    c.Exec(QStringLiteral("INSERT INTO P (ID, Name) VALUES (?, ?)"), {10, hostile});
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT Name FROM P WHERE ID = 10")).toString(), hostile);
    // SQLite reads an unbound placeholder as NULL and would insert a row with a new ID, so the
    // missing value has to be caught before the statement runs.
    EXPECT_THROW(c.Exec(QStringLiteral("INSERT INTO P (ID) VALUES (?)"), QVariantList{}), Error);
}

TEST_F(Dataset, TransactionRollsBackUnlessCommitted)
{
    {
        // The scope ends without a commit, so the destructor has to undo the delete and leave the
        // connection outside a transaction.
        Transaction t(c);
        c.Exec(QStringLiteral("DELETE FROM P"));
    }
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM P")).toInt(), 4);
    EXPECT_FALSE(c.InTransaction());
}

TEST_F(Dataset, QueryNavigatesLocatesFiltersAndSorts)
{
    Query q(&c);
    q.SetSQL(QStringLiteral("SELECT ID, Name, Price FROM P WHERE ID >= :min ORDER BY ID"));
    q.SetParam(QStringLiteral("min"), 1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_TRUE(q.Bof());
    QStringList seen;
    // The field is asked for as "name" while the column is "Name": the lookup ignores case.
    for (q.First(); !q.Eof(); q.Next())
        seen << q.FieldByName(QStringLiteral("name")).AsString();
    EXPECT_EQ(seen, (QStringList{"Bita", "Ali", "Cyrus", "ali"}));
    // Record numbers start at 0, and running past the end leaves the cursor on the last record, so
    // the price read next is that of ID 4.
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Price")).AsCurrency(), Currency::FromInt(40));
    EXPECT_THROW(q.FieldByName(QStringLiteral("Nope")), Error);

    // Both ID 2 and ID 4 match without case; the search takes the first in row order.
    EXPECT_TRUE(q.Locate(QStringLiteral("Name"), QStringLiteral("ALI"), loCaseInsensitive));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // Without loPartialKey the whole value has to match, so "Cy" does not find Cyrus.
    EXPECT_FALSE(q.Locate(QStringLiteral("Name"), QStringLiteral("Cy")));
    EXPECT_TRUE(q.Locate(QStringLiteral("Name"), QStringLiteral("Cy"), loPartialKey));
    const Bookmark cyrus = q.GetBookmark();

    q.SetSort(QStringLiteral("Name DESC, ID"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 3) << "sorting keeps the record";
    q.First();
    // The sort ignores case: by character code "ali" would come before "Cyrus" in descending
    // order.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Cyrus"));

    // Keeps IDs 2 and 4, which hides the bookmarked record 3.
    q.SetFilter([](const Record &r) { return r.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0; });
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_FALSE(q.GotoBookmark(cyrus)) << "a filtered-out record cannot be reached";
    q.SetFilter({});
    // The bookmark survived the filter and works again once the record is visible.
    EXPECT_TRUE(q.GotoBookmark(cyrus));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 3);

    // The row is deleted behind the query, which learns of it at Requery.
    c.Exec(QStringLiteral("DELETE FROM P WHERE ID = 3"));
    q.Requery();
    EXPECT_FALSE(q.BookmarkValid(cyrus));
    EXPECT_EQ(q.RecNo(), q.RecordCount() - 1) << "a vanished record falls back to the last";
    // A record that still exists is found again by Requery, in contrast to the vanished one above.
    q.Locate(QStringLiteral("ID"), 2);
    q.Requery();
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
}

TEST_F(Dataset, EmptyAndFailingQueries)
{
    Query q(&c);
    // The condition is false for each row, so the query opens properly but has no current record;
    // reading a field is then an error and not an empty value.
    q.SetSQL(QStringLiteral("SELECT * FROM P WHERE 0"));
    q.Open();
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_THROW(q.FieldByName(QStringLiteral("ID")), Error);
    q.SetSQL(QStringLiteral("SELECT * FROM Missing"));
    EXPECT_THROW(q.Open(), Error);
    // A failed opening must not leave the query marked as open.
    EXPECT_FALSE(q.Active());
    // The same object also runs a statement without rows; ExecSQL returns the number of changed
    // rows, here those with IDs 1 and 2.
    q.SetSQL(QStringLiteral("UPDATE P SET Name = ? WHERE ID < 3"));
    q.SetParams({QStringLiteral("z")});
    EXPECT_EQ(q.ExecSQL(), 2);
}

TEST_F(Dataset, ModelFollowsTheCurrentRecord)
{
    Query q(&c);
    q.SetSQL(QStringLiteral("SELECT ID, Name FROM P"));
    // The model is attached while the query is still closed and has to pick up the rows when it
    // opens.
    QueryModel model(&q);
    q.Open();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("Cyrus"));
    // The column is found without regard to case, so "name" sets the header of Name.
    model.SetCaption(QStringLiteral("name"), QStringLiteral("\u0646\u0627\u0645"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("\u0646\u0627\u0645"));
    QList<int> reported;
    QObject::connect(&model, &QueryModel::CurrentRowChanged, [&](int r) { reported << r; });
    // Moving the query must be reported by the model, as row 3 for ID 4.
    q.Locate(QStringLiteral("ID"), 4);
    // The other direction: choosing a row in the model moves the query, to ID 2.
    model.SetCurrentRow(1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // Two moves, one report for each; a repeated signal would make the list longer.
    EXPECT_EQ(reported, (QList<int>{3, 1}));
    EXPECT_EQ(model.CurrentRow(), 1);
    q.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(Dataset, BinaryColumnsShowAsBlobNotAsTheirBytes)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // Saving needs Qt's JPEG support, so its absence stops the test here.
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    c.ExecScript(QStringLiteral("CREATE TABLE B (ID INTEGER PRIMARY KEY, Data BLOB);"));
    // The explicit length 3 keeps the zero byte, at which the constructor would otherwise stop.
    // The last value is readable UTF-8 text with a tab in it.
    const QByteArray values[] = {jpeg, QByteArray("a\0b", 3), QByteArray("\x01\x02"), QStringLiteral("نام\tname").toUtf8()};
    for (int i = 0; i < int(std::size(values)); ++i)
        c.Exec(QStringLiteral("INSERT INTO B VALUES (?, ?)"), {i + 1, values[i]});
    Query q(&c);
    q.SetSQL(QStringLiteral("SELECT ID, Data FROM B ORDER BY ID"));
    QueryModel model(&q);
    q.Open();
    ASSERT_EQ(model.rowCount(), 4);
    const QString blob = QStringLiteral("(BLOB)");
    // A zero byte or control bytes such as 1 and 2 mark a value as binary, while a tab does not,
    // so the text stored in the BLOB column is still shown as text.
    const QString shown[] = {blob, blob, blob, QStringLiteral("نام\tname")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model.data(model.index(i, 1)).toString(), shown[i]) << i;
        EXPECT_EQ(model.data(model.index(i, 1), Qt::EditRole).toByteArray(), values[i]) << i;  // the bytes stay as they are
    }
}

// A picture column named as deferred is read from the table when a record's value is
// first asked for; a statement where that cannot be done exactly reads it at once.
TEST_F(Dataset, DeferredPicturesAreReadWhenAskedAndOnlyWhereTheRowIsKnown)
{
    // Kind is declared after Pic so that the effect on later columns can be seen, and K has a key
    // of two columns for the cases further down.
    c.ExecScript(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Pic BLOB, Kind TEXT);"
                                "CREATE TABLE K (A INTEGER, B INTEGER, Pic BLOB, PRIMARY KEY (A, B));"
                                "INSERT INTO K VALUES (1, 1, X'01');"));
    const QStringList names{"Bita", "Cyrus", "Ali"};
    // The pictures are 300000 bytes of one letter: a for Bita, b for Cyrus and c for Ali, so a
    // value read from the wrong row shows at once.
    for (int i = 0; i < names.size(); ++i)
        c.Exec(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, 'old')"), {i + 1, names.at(i), QByteArray(300000, char('a' + i))});
    // Changed after the opening: a deferred column, and one stored after it, show the new
    // values; one read at once the old.
    auto changeAfterOpening = [&] {
        // Changes a column before Pic, Pic itself and one after it, in a single row.
        c.Exec(QStringLiteral("UPDATE T SET Pic = ?, Kind = 'new', Name = Name || '!' WHERE ID = 2"), {QByteArray("new")});
    };

    Query q(&c);
    // Mixed case, a bracketed table name, a parameter, an ORDER BY and a trailing comment must not
    // prevent the deferral.
    q.SetSQL(QStringLiteral("Select * from [T] where ID > ? order by Name desc -- newest first"));
    q.SetParams({0});
    // Has to follow SetSQL, because setting a text clears the deferred names.
    q.SetDeferredFields({QStringLiteral("Pic")});
    q.Open();
    changeAfterOpening();
    ASSERT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldNames(), QStringList({"ID", "Name", "Pic", "Kind"}));
    // The declared types must be known although no picture has been read yet.
    EXPECT_EQ(q.FieldType(2), QStringLiteral("BLOB"));
    EXPECT_EQ(q.FieldType(3), QStringLiteral("TEXT"));
    const QStringList order{"Cyrus", "Bita", "Ali"};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(q.Value(r, 1).toString(), order.at(r));  // read at once: the name as it was
    // Kind was not named as deferred, but it is stored after Pic and so is read late with it.
    EXPECT_EQ(q.Value(0, 3).toString(), QStringLiteral("new"));
    EXPECT_EQ(q.Value(0, 2).toByteArray(), QByteArray("new"));
    ASSERT_TRUE(q.Locate(QStringLiteral("Name"), QStringLiteral("Ali")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Pic")).AsBytes(), QByteArray(300000, 'c'));
    // ID 1 is Bita, at result row 1, whose Pic and Kind have not been asked for until now.
    c.Exec(QStringLiteral("DELETE FROM T WHERE ID = 1"));
    EXPECT_TRUE(q.Value(1, 2).isNull());  // its row is gone
    EXPECT_TRUE(q.Value(1, 3).isNull());
    q.SetSort(QStringLiteral("ID"));
    // The deleted row stays in the result until Requery, with the name that was read at the
    // opening.
    EXPECT_EQ(q.Value(0, 1).toString(), QStringLiteral("Bita"));
    q.Requery();  // reads again, deferred as before
    EXPECT_EQ(q.RecordCount(), 2);

    struct Case { const char *sql; const char *field; };
    // Statements or field names for which Pic must not be read late.
    const Case readAtOnce[] = {
        {"SELECT Name, Pic FROM T", "Pic"},                  // the key is not in the rows
        {"SELECT T.ID, T.Pic, U.ID FROM T, T AS U", "Pic"},  // the same name twice
        {"SELECT ID, Pic FROM T", "ID"},                     // the key itself
        {"SELECT A, B, Pic FROM K", "Pic"},                  // a key of two columns
        {"SELECT ID, x'01' AS Pic FROM T", "Pic"},           // not a column of a table
    };
    for (const Case &k : readAtOnce) {
        // Puts both tables back to X'01', since the previous pass left them at X'02'.
        c.ExecScript(QStringLiteral("DELETE FROM T; INSERT INTO T VALUES (1, 'A', X'01', ''); UPDATE K SET Pic = X'01';"));
        q.SetSQL(QString::fromLatin1(k.sql));
        q.SetDeferredFields({QString::fromLatin1(k.field)});
        q.Open();
        // The table changes after the opening: a value read at once is still 01, a late read would
        // give 02.
        c.ExecScript(QStringLiteral("UPDATE T SET Pic = X'02'; UPDATE K SET Pic = X'02';"));
        // Looked up by name because Pic stands in a different place from one statement to the
        // next.
        const int column = q.FieldIndex(QStringLiteral("Pic"));
        ASSERT_GE(column, 0) << k.sql;
        EXPECT_EQ(q.Value(0, column).toByteArray(), QByteArray("\x01", 1)) << k.sql;
    }

    // A new text forgets them.
    q.SetDeferredFields({QStringLiteral("Pic")});
    q.SetSQL(QStringLiteral("SELECT * FROM T"));
    q.Open();
    c.ExecScript(QStringLiteral("UPDATE T SET Pic = X'03';"));
    // The loop above left 02 in the table. Getting it after the change to 03 shows that the value
    // was read at the opening.
    EXPECT_EQ(q.Value(0, 2).toByteArray(), QByteArray("\x02", 1));
    // Restores the value that the next part expects.
    c.ExecScript(QStringLiteral("UPDATE T SET Pic = X'02';"));

    // A failed read leaves the value unread, and a later look reads it.
    q.SetSQL(QStringLiteral("SELECT * FROM T"));
    q.SetDeferredFields({QStringLiteral("Pic")});
    q.Open();
    // With the table renamed, the late read has nothing to read from and gives null.
    c.ExecScript(QStringLiteral("ALTER TABLE T RENAME TO T2;"));
    EXPECT_TRUE(q.Value(0, 2).isNull());
    c.ExecScript(QStringLiteral("ALTER TABLE T2 RENAME TO T;"));
    // The null from the failed attempt must not have been kept as the value.
    EXPECT_EQ(q.Value(0, 2).toByteArray(), QByteArray("\x02", 1));
}

TEST(Currency, DisplayTextGroupsThousands)
{
    // Grouping starts at 1,000. The smallest 64-bit value is the hard one: its positive
    // counterpart does not fit in 64 bits, so turning the sign first would overflow.
    const struct { qint64 raw; const char *shown; } cases[] = {
        {0, "0"}, {9990000, "999"}, {10000000, "1,000"}, {-10000000, "-1,000"}, {125002500, "12,500.25"},
        {-1, "-0.0001"}, {-12345678901234, "-1,234,567,890.1234"},
        {std::numeric_limits<qint64>::max(), "922,337,203,685,477.5807"},
        {std::numeric_limits<qint64>::min(), "-922,337,203,685,477.5808"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(Currency::FromRaw(k.raw).ToDisplayString(), QString::fromLatin1(k.shown)) << k.shown;
}

TEST_F(Dataset, CurrencyColumnsRoundTripAndShowAsAmounts)
{
    // Currency's range ends at 922,337,203,685,477.5807, short of 10^15.
    const QList<Currency> amounts{*Currency::Parse(QStringLiteral("12500.25")), *Currency::Parse(QStringLiteral("-12500.25")),
                                  Currency::FromRaw(-1), Currency::FromRaw(std::numeric_limits<qint64>::max()),
                                  Currency::FromRaw(std::numeric_limits<qint64>::min())};
    c.Exec(QStringLiteral("DELETE FROM P"));
    for (int i = 0; i < amounts.size(); ++i)
        c.Exec(QStringLiteral("INSERT INTO P (ID, Price) VALUES (?, ?)"), {i + 1, amounts.at(i)});
    // A named parameter must store an amount in the same way as the positional ones above;
    // Currency() is zero.
    Query named(&c);
    named.SetSQL(QStringLiteral("INSERT INTO P (ID, Price) VALUES (:id, :price)"));
    named.SetParam(QStringLiteral("id"), 9);
    named.SetParam(QStringLiteral("price"), Currency());
    named.ExecSQL();
    c.Exec(QStringLiteral("INSERT INTO P (ID, Price) VALUES (10, NULL)"));
    // Stored as the whole ten-thousandths, never as REAL.
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT group_concat(DISTINCT typeof(Price)) FROM P WHERE Price IS NOT NULL")),
              QStringLiteral("integer"));
    // 12500.25 times 10000.
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT Price FROM P WHERE ID = 1")).toLongLong(), 125002500);

    // A column that is a table column keeps its declared type, also through a
    // subquery. A computed column has none: SQLite gives "Price * 2" as the
    // number it computes (ten-thousandths here), so the statement names it as
    // an amount and it reads, shows and sums as one.
    Query q(&c);
    q.SetSQL(QStringLiteral("SELECT ID, Price, Price * 2 AS P2 FROM (SELECT ID, Price FROM P) ORDER BY ID"));
    // Given as "p2" although the alias is P2, since the name is matched without regard to case.
    q.SetAmountFields({QStringLiteral("p2")});
    QueryModel model(&q);
    q.Open();
    // The five amounts plus the zero row 9 and the NULL row 10.
    ASSERT_EQ(q.RecordCount(), amounts.size() + 2);
    EXPECT_EQ(q.FieldType(1), QStringLiteral("CURRENCY"));
    EXPECT_TRUE(q.IsCurrencyField(1));
    EXPECT_EQ(q.FieldType(2), QString());
    EXPECT_TRUE(q.IsCurrencyField(2));
    EXPECT_FALSE(q.IsCurrencyField(0));

    // The last two texts belong to zero and NULL: zero is shown, NULL stays blank.
    const QStringList shown{"12,500.25", "-12,500.25", "-0.0001", "922,337,203,685,477.5807", "-922,337,203,685,477.5808",
                            "0", ""};
    for (int row = 0; row < q.RecordCount(); ++row) {
        q.SetRecNo(row);
        const Field price = q.FieldByName(QStringLiteral("Price"));
        // Past the end of the list, value() gives a default Currency, which the check below then
        // does not use.
        const Currency expected = amounts.value(row);
        if (row < amounts.size()) {
            EXPECT_EQ(price.AsCurrency(), expected) << row;
            // The field hands out the stored integer, while the query's Value gives the same cell
            // as a Currency.
            EXPECT_EQ(price.Value().toLongLong(), expected.Raw()) << "the field keeps the stored value";
            EXPECT_EQ(q.Value(row, 1).value<Currency>(), expected) << row;
        }
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), shown.at(row)) << row;
    }
    // The loop left the cursor on the last record, the one with NULL.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Price")).IsNull());
    EXPECT_FALSE(q.Value(q.RecordCount() - 1, 1).isValid());

    // Searching with a Currency must match the stored integer.
    EXPECT_TRUE(q.Locate(QStringLiteral("Price"), amounts.at(1)));
    EXPECT_EQ(q.RecNo(), 1);

    q.First();
    // 12500.25 doubled is 25000.50, and the display drops the closing zero.
    EXPECT_EQ(q.Value(0, 2).value<Currency>(), amounts.at(0) * 2);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("25,000.5"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("P2")).AsCurrency(), amounts.at(0) * 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
    // Twice the largest amounts is past 64 bits: SQLite gives a REAL, shown as the amount it is.
    EXPECT_EQ(q.Value(3, 2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(q.Value(3, 2).toDouble(), 2 * 922337203685477.5807);
    // The exact double would be 1,844,674,407,370,955.1614; the text carries the whole units only.
    EXPECT_EQ(model.data(model.index(3, 2)).toString(), QStringLiteral("1,844,674,407,370,955"));
    q.SetRecNo(3);
    // The amount is past the range of Currency, so reading it as one must fail and not give a
    // wrong number.
    EXPECT_THROW(q.FieldByName(QStringLiteral("P2")).AsCurrency(), Error);

    // Without the name the computed column stays the plain number SQLite gives.
    q.SetSQL(QStringLiteral("SELECT ID, Price * 2 AS P2 FROM P ORDER BY ID"));
    q.Open();
    // Twice the stored 125002500, without grouping or decimal point.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("250005000"));
}

// Compares the query's totals with sums that SQLite computes over the stored integers.
TEST_F(Dataset, TotalsSumAmountsExactly)
{
    c.Exec(QStringLiteral("DELETE FROM P"));
    // The large amount makes rounding visible: near 3 times 10^14 neighbouring doubles are 0.0625
    // apart, too coarse for four decimals. Tripled, the raw sum is still about 3 times 10^18 and
    // fits in 64 bits.
    const QStringList amounts{"12500.25", "-3000.5", "0.0001", "100000000000000", "7"};
    for (int i = 0; i < amounts.size(); ++i)
        c.Exec(QStringLiteral("INSERT INTO P (ID, Price) VALUES (?, ?)"), {i + 1, *Currency::Parse(amounts.at(i))});
    c.Exec(QStringLiteral("INSERT INTO P (ID, Price) VALUES (99, NULL)"));
    Query q(&c);
    q.SetSQL(QStringLiteral("SELECT ID, Price, Price * 3 AS Triple FROM P"));
    q.SetAmountFields({QStringLiteral("Triple")});
    q.Open();
    // The sums are on the last line of the output, so anything the key statement prints before
    // them is skipped.
    const QStringList sums = Shell(path, QStringLiteral("PRAGMA key='%1';\nSELECT SUM(Price) || ' ' || SUM(Price * 3) FROM P;\n").arg(Key))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts).last().split(QLatin1Char(' '));
    ASSERT_EQ(sums.size(), 2);
    EXPECT_EQ(q.Total(1).value<Currency>(), Currency::FromRaw(sums.at(0).toLongLong()));
    EXPECT_EQ(q.Total(2).value<Currency>(), Currency::FromRaw(sums.at(1).toLongLong()));
    EXPECT_EQ(q.Total(2).value<Currency>().ToString(), QStringLiteral("300000000028520.2503"));
    // ID is not an amount, so its total is a plain integer.
    EXPECT_EQ(q.Total(0).toLongLong(), 1 + 2 + 3 + 4 + 5 + 99);
    // Totals follow the filter: (12500.25 - 3000.5) times 3 is 28499.25.
    q.SetFilter([](const Record &r) { return r.FieldByName(QStringLiteral("ID")).AsInteger() < 3; });
    EXPECT_EQ(q.Total(2).value<Currency>().ToDisplayString(), QStringLiteral("28,499.25"));
    q.SetFilter([](const Record &r) { return r.FieldByName(QStringLiteral("ID")).AsInteger() == 99; });
    // With nothing but a NULL left, there is no total, as opposed to a total of zero.
    EXPECT_FALSE(q.Total(1).isValid());
}

TEST_F(Dataset, ComputedColumnsCarryAmountsPastSixtyFourBitsExactly)
{
    c.Exec(QStringLiteral("DELETE FROM P"));
    const qint64 big = std::numeric_limits<qint64>::max();
    // The prices are the largest raw value, -5, half the largest, and NULL.
    c.Exec(QStringLiteral("INSERT INTO P (ID, Name, Price) VALUES (1, 'a', ?), (2, 'b', ?), (3, 'c', ?), (4, 'd', NULL)"),
           {Currency::FromRaw(big), Currency::FromRaw(-5), Currency::FromRaw(big / 2)});
    Query q(&c);
    q.SetSQL(QStringLiteral("SELECT ID, Name, Price FROM P ORDER BY ID"));
    // A computed column is named as an amount in the same way as one from the statement.
    q.SetAmountFields({QStringLiteral("Times1000")});
    // The function gets a record and returns a list with one value for each name given, here a
    // single one.
    q.SetComputedFields({QStringLiteral("Times1000")}, [](const Record &r) {
        // Widened before multiplying, because the product of the first row does not fit in 64
        // bits.
        const __int128 raw = __int128(r.FieldByName(QStringLiteral("Price")).AsCurrency().Raw()) * 1000;
        // Small results go back as plain 64-bit raw values and larger ones as WideAmount: -5000
        // stays plain, while 9223372036854775807000 becomes wide.
        return QVariantList{raw >= std::numeric_limits<qint64>::min() && raw <= std::numeric_limits<qint64>::max()
                                ? QVariant(qint64(raw))
                                : QVariant::fromValue(WideAmount::FromRaw(raw))};
    });
    q.Open();
    // The computed column comes after those of the statement.
    ASSERT_EQ(q.FieldNames(), (QStringList{"ID", "Name", "Price", "Times1000"}));
    QueryModel model(&q);
    // 2^63 - 1 ten-thousandths × 1000, grouped, exact to the last digit.
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("922,337,203,685,477,580.7"));
    // Raw -5000 ten-thousandths is -0.5.
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QStringLiteral("-0.5"));
    EXPECT_EQ(q.Value(1, 3).value<Currency>(), Currency::FromRaw(-5000));
    // The sum of 2^63 - 1, -5 and (2^63 - 1) / 2, times 1000.
    const QVariant total = q.Total(3);
    // The total is wide as well, since its raw value of 13835058055282163705000 is far past 64
    // bits.
    ASSERT_EQ(total.metaType(), QMetaType::fromType<WideAmount>());
    EXPECT_EQ(total.value<WideAmount>().ToDisplayString(), QStringLiteral("1,383,505,805,528,216,370.5"));
    // Sorting compares the exact values.
    q.SetSort(QStringLiteral("Times1000 DESC"));
    QStringList order;
    for (q.First(); !q.Eof(); q.Next())
        order << q.FieldByName(QStringLiteral("Name")).AsString();
    // The row without a price comes below the positive amounts and above the -0.5 of b.
    EXPECT_EQ(order, (QStringList{"a", "c", "d", "b"}));
    // Read as a Currency, a value past its range is an error, not a wrong number.
    q.Locate(QStringLiteral("ID"), 1);
    EXPECT_THROW(q.FieldByName(QStringLiteral("Times1000")).AsCurrency(), Error);
    // Setting the text forgets the computed columns.
    q.SetSQL(QStringLiteral("SELECT ID FROM P"));
    q.Open();
    EXPECT_EQ(q.FieldNames(), QStringList{"ID"});
}

TEST(DisplayFormat, WritesNumbersAsTheFormatSays)
{
    // Semicolons separate the formats for positive, negative and zero values. Rounding comes first
    // and decides the rest: -1234.5 becomes (1,235), 0.4999 becomes zero and leaves "#,##" empty,
    // and 0.001 ends up in the third part as "zero". A negative amount that rounds to nothing
    // loses its sign, as -0.0015 gives 0.00. Text that is no number passes unchanged.
    const struct
    {
        QVariant Value;
        QString Format, Expected;
    } cases[] = {
        {QVariant::fromValue(Currency::FromRaw(12345678)), "#,##;(#,##)", "1,235"},
        {QVariant::fromValue(Currency::FromRaw(12344999)), "#,##;(#,##)", "1,234"},
        {QVariant::fromValue(Currency::FromRaw(-12345000)), "#,##;(#,##)", "(1,235)"},
        {QVariant::fromValue(Currency::FromRaw(4999)), "#,##;(#,##)", ""},
        {QVariant::fromValue(Currency::FromRaw(-4999)), "#,##;(#,##)", ""},
        {QVariant::fromValue(Currency::FromRaw(0)), "#,##;(#,##)", ""},
        {QVariant::fromValue(WideAmount::FromRaw(__int128(std::numeric_limits<qint64>::max()) * 1000 + 5000)),
         "#,##;(#,##)", "922,337,203,685,477,581"},
        {QVariant::fromValue(WideAmount::FromRaw(-(__int128(1) << 100))), "#,##;(#,##)",
         "(126,765,060,022,822,940,149,670,321)"},
        {QVariant(qint64(-1234567)), "#,##;(#,##)", "(1,234,567)"},
        {QVariant(qint64(1234567)), "#,##0.00", "1,234,567.00"},
        {QVariant::fromValue(Currency::FromRaw(-15)), "#,##0.00", "0.00"},
        {QVariant(2.5), "0.0#;-0.0#;zero", "2.5"},
        {QVariant(0.001), "0.0#;-0.0#;zero", "zero"},
        {QVariant(-0.125), "0.0#;-0.0#;zero", "-0.13"},
        {QVariant(QStringLiteral("abc")), "#,##", "abc"},
        {QVariant(), "#,##", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDisplayValue(c.Value, c.Format, true), c.Expected) << c.Format.toStdString() << " " << c.Expected.toStdString();
}

TEST_F(Dataset, AReadOnlyOpeningChangesNothingAndABoundStopsEndlessWork)
{
    c.Close();
    // The full dump is the reference for the comparison at the end.
    const QString before = Shell(path, QStringLiteral("PRAGMA key='%1';\n.dump\n").arg(Key));
    Connection r;
    r.OpenReadOnly(path, Key);
    EXPECT_THROW(r.Exec(QStringLiteral("DELETE FROM P")), Error);
    // A script must not be able to switch writing back on for itself.
    EXPECT_THROW(r.ExecScript(QStringLiteral("PRAGMA query_only=0; DELETE FROM P;")), Error);
    r.SetWorkBound(1000000, 1000);
    try {
        // The recursion has no end condition and count(*) needs all its rows, so this returns only
        // if the bound stops it.
        r.Scalar(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n"));
        ADD_FAILURE() << "the endless read ended by itself";
    } catch (const Error &e) {
        EXPECT_TRUE(e.Text().contains(QLatin1String("more work"))) << e.Text().toStdString();
    }
    r.SetWorkBound(0, 0);
    // The connection must still work after a statement was stopped.
    EXPECT_EQ(r.Scalar(QStringLiteral("SELECT count(*) FROM P")).toInt(), 4);
    r.Close();
    // The refused writes and the stopped read must have left the content exactly as it was.
    EXPECT_EQ(Shell(path, QStringLiteral("PRAGMA key='%1';\n.dump\n").arg(Key)), before);
}

// The grid's model stays a sound model through everything a list does to its query.
TEST_F(Dataset, TheQueryModelPassesQtsModelTesterThroughEveryChange)
{
    Query q(&c);
    q.SetSQL(QStringLiteral("SELECT ID, Name, Price FROM P"));
    QueryModel model(&q);
    // Attached before the query opens, so that the opening itself is watched too.
    const TModelCheck check(&model);
    q.Open();
    model.SetCaption(QStringLiteral("Name"), QStringLiteral("نام"));
    q.SetSort(QStringLiteral("Name DESC"));
    q.SetFilter([](const Record &r) { return r.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0; });
    EXPECT_EQ(model.rowCount(), 2);
    q.SetFilter({});
    c.Exec(QStringLiteral("INSERT INTO P VALUES (9, 'Dara', 90)"));
    q.Requery();
    // The four rows of the fixture and the one just inserted.
    EXPECT_EQ(model.rowCount(), 5);
    model.SetCurrentRow(3);
    // Changes a value held by the open query, in the row that is current.
    q.SetCachedValue(3, 1, QStringLiteral("Nima"));
    c.Exec(QStringLiteral("DELETE FROM P"));
    q.Requery();
    EXPECT_EQ(model.rowCount(), 0);
    q.Close();
    // Read after Close, so that faults from the closing count as well.
    EXPECT_TRUE(check.Faults().isEmpty()) << check.Faults().join(QLatin1Char('\n')).toStdString();
}
