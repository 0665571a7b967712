/*
 * Covers the search layer from single expressions up to whole filters run on a database. A
 * TSmartSearch turns fields and values into a condition, either for filtering an open dataset or
 * for SQL, and a TSmartSearchManager collects several searches, adds a custom condition and
 * applies the result. The database tests run the same search both ways and compare the rows with a
 * separately written query. They also check that faults reach the user through a message hook,
 * which the fixture installs and clears, since it is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include "controls/ControlMessages.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SpecialSearch_UNT.h"
#include "platform/db/Connection.h"

using Tarkeen::Db::Connection;
using Tarkeen::Db::Query;

namespace {

TSearchCollectionItem SearchField(const QString &name, TItemDataType type, TContainsOptions options = coAnywhere,
                            TItemFilterType filter = iftDataset)
{
    TSearchCollectionItem item;
    item.FiledName = name;
    item.DataType = type;
    item.ContainsOptions = options;
    item.FilterType = filter;
    return item;
}

// A search over one field, active, with its values.
std::unique_ptr<TSmartSearch> Search(const TSearchCollectionItem &item, const QVariant &v1,
                                     TSearchType type = stGeneral, const QVariant &v2 = {})
{
    auto s = std::make_unique<TSmartSearch>();
    // A field has to be added before the search is made active: SetActive(true) on a search
    // without fields throws ESearchError.
    s->SearchItems().Add() = item;
    s->SetSearchType(type);
    s->SetValue1(v1);
    // The default is an invalid QVariant, meaning no upper value; a range search then yields no
    // condition.
    s->SetValue2(v2);
    s->SetActive(true);
    return s;
}

}  // namespace

TEST(SearchTexts, AdvancedExpressions)
{
    // The operators read as + for AND with a further match, - for AND with an exact inequality,
    // and | for OR. The | binds more tightly than +, so "ali|reza+hasan" means (ali or reza) and
    // hasan, and is written out as one AND group per alternative with the later alternative first.
    // One trailing | is dropped, and quotes inside a value are doubled.
    const struct { const char *in; const char *out; } cases[] = {
        {"ali", " (Name like '%ali%') "},
        {"ali+reza", "( (Name like '%ali%')  AND  (Name like '%reza%') )"},
        {"ali-reza", "( (Name like '%ali%')  AND   (Name <> 'reza') )"},
        {"ali|reza+hasan",
         "( (Name like '%reza%')  AND  (Name like '%hasan%') ) OR ( (Name like '%ali%')  AND  (Name like '%hasan%') )"},
        {"ali|", " (Name like '%ali%') "},
        {"o'neil", " (Name like '%o''neil%') "},
        {"", ""},
    };
    for (const auto &k : cases)
        EXPECT_EQ(ParseSearchExpression(QString::fromUtf8(k.in), QStringLiteral("Name"), true, true),
                  QString::fromUtf8(k.out))
            << k.in;
    // With false as the third argument the value is compared as a number and written without
    // quotes. Text that is not a number gives an empty result instead of reaching the SQL.
    EXPECT_EQ(ParseSearchExpression(QStringLiteral("5"), QStringLiteral("ID"), false, true), QStringLiteral(" (ID =5)"));
    EXPECT_EQ(ParseSearchExpression(QStringLiteral("5 or 1=1"), QStringLiteral("ID"), false, true), QString());
    // Expressions that cannot be read are reported, never turned into "everything".
    for (const char *bad : {"ali|+reza", "|ali", "+ali", "-ali", "ali| +reza", "ali||reza", "|"})
        EXPECT_THROW(ParseSearchExpression(QString::fromUtf8(bad), QStringLiteral("Name"), true, true), ESearchError)
            << bad;
}

TEST(SearchTexts, LongChainsAreRefusedAndTheLongestTakenInLinearSpace)
{
    // ru_maxrss is the process's highest memory use so far, in KiB on Linux, and it never falls.
    // The difference taken later therefore shows growth beyond any earlier peak, not the current
    // use.
    auto peakKiB = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    // Builds a+a+a up to the given length and stops when another "+a" would not fit, so an even
    // length comes out one character short: chain(100000) has 99,999.
    auto chain = [](qsizetype length) {
        QString text = QStringLiteral("a");
        while (text.size() + 2 <= length)
            text += QStringLiteral("+a");
        return text;
    };
    const long before = peakKiB();
    try {
        ParseSearchCondition(chain(100000), QStringLiteral("Name"), true, true);
        ADD_FAILURE() << "a 100,000-character chain was taken";
    } catch (const ESearchError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral(u"عبارت جستجو قابل خواندن نیست: "))) << e.Message().toStdString();
        // The message quotes the expression, so this bound makes sure that a huge input is cut
        // down before it is shown.
        EXPECT_LT(e.Message().size(), 200);
    }
    // The longest chain taken keeps one text per alternative, not one per step.
    const QString longest = chain(kMaxSearchExpressionLength);
    const TSearchCondition c = ParseSearchCondition(longest, QStringLiteral("Name"), true, true);
    QVariantList params;
    EXPECT_FALSE(c.Sql(params).isEmpty());
    // Every second character is a term and each term binds one value: the five characters of a+a+a
    // give (5 + 1) / 2 = 3.
    EXPECT_EQ(params.size(), (longest.size() + 1) / 2);
    // The bound grows in step with the input. Keeping the joined text of every step would grow
    // with the square of the length and break the memory limit below.
    EXPECT_LT(c.Text().size(), 30 * longest.size());
    EXPECT_LT(peakKiB() - before, 64 * 1024) << "KiB";
}

TEST(SearchTexts, FilterAndSqlConditions)
{
    const TSearchCollectionItem name = SearchField(QStringLiteral("Name"), idtString);
    // A space inside the value becomes * in a dataset filter, so the words may have other text
    // between them. The SQL form further down keeps the space as it is.
    EXPECT_EQ(Search(name, QStringLiteral("ab cd"))->GetFilter(), QStringLiteral("(Name Like '%ab*cd%')"));
    EXPECT_EQ(Search(name, QStringLiteral("O'Neil"))->GetFilter(), QStringLiteral("(Name Like '%O''Neil%')"));
    EXPECT_EQ(Search(SearchField(QStringLiteral("Name"), idtString, coBegining), QStringLiteral("ab cd"))->GetFilter(),
              QStringLiteral("(Name Like 'ab*cd%')"));
    EXPECT_EQ(Search(SearchField(QStringLiteral("Name"), idtString, coAnywhere, iftSQL), QStringLiteral("ab cd"))->GetSQL(),
              QStringLiteral("(Name Like '%ab cd%')"));
    // A cost of zero counts as no value, so the field gives no condition rather than "price = 0".
    EXPECT_EQ(Search(SearchField(QStringLiteral("price"), idtCost), QStringLiteral("0"))->GetFilter(), QString());
    EXPECT_EQ(Search(SearchField(QStringLiteral("ID"), idtDigit), QStringLiteral("12"))->GetFilter(), QStringLiteral("(ID = 12)"));
    // Digit fields take numbers alone; any other text drops the condition, so it cannot add SQL of
    // its own.
    EXPECT_EQ(Search(SearchField(QStringLiteral("ID"), idtDigit), QStringLiteral("12) OR (1=1"))->GetFilter(), QString());
    EXPECT_EQ(Search(SearchField(QStringLiteral("ID"), idtDigit), QStringLiteral("2"), stRangeDigit, QStringLiteral("9"))->GetFilter(),
              QStringLiteral("(ID >= 2) AND (ID <= 9)"));
    EXPECT_EQ(Search(SearchField(QStringLiteral("Born"), idtString), QStringLiteral("1403/01/01"), stRangeDate,
                     QStringLiteral("1403/06/31"))->GetFilter(),
              QStringLiteral("(Born >= '1403/01/01') AND (Born <= '1403/06/31')"));
    // The field's own value wins in the filter; a range needs both values.
    TSearchCollectionItem withDefault = name;
    // A value set on the field takes the place of the one set on the search, so the filter looks
    // for x and not y.
    withDefault.DefualtValue = QStringLiteral("x");
    EXPECT_EQ(Search(withDefault, QStringLiteral("y"))->GetFilter(), QStringLiteral("(Name Like '%x%')"));
    EXPECT_EQ(Search(SearchField(QStringLiteral("ID"), idtDigit), QStringLiteral("2"), stRangeDigit)->GetFilter(), QString());
    // The other kind of field, an inactive search: nothing.
    EXPECT_EQ(Search(name, QStringLiteral("ali"))->GetSQL(), QString());
    auto inactive = Search(name, QStringLiteral("ali"));
    inactive->SetActive(false);
    EXPECT_EQ(inactive->GetFilter(), QString());

    TSmartSearch empty;
    // Index 0 is accepted even with no fields, so a search can be set up before its fields are
    // added; it is activating it that throws.
    EXPECT_NO_THROW(empty.SetItemIndex(0));
    EXPECT_THROW(empty.SetActive(true), ESearchError);
    auto one = Search(name, QStringLiteral("ali"));
    try {
        // With one field the valid index is 0, so 1 is already past the end.
        one->SetItemIndex(1);
        FAIL();
    } catch (const ESearchError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"این مقدار بیشتر از اندیس های SearchItem می باشد"));
    }
}

namespace {

// Gives each test a fresh database of ten people and collects the messages that would be shown to
// the user. The rows hold the awkward cases: quotes, the wildcard characters % _ and *, two
// spellings of one Persian name, mixed case, and prices and dates on and just past the range
// limits used later.
class SearchOnDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.Create(dir.filePath(QStringLiteral("s.db")), QStringLiteral("k"));
        connection.ExecScript(QStringLiteral(
            "CREATE TABLE People (ID INTEGER PRIMARY KEY, Name TEXT, GroupID INTEGER, Price CURRENCY, Born TEXT);"));
        // Prices are stored as whole numbers with four implied decimals: 1000000 is a price of
        // 100, and 5000001 is 500.0001.
        const struct { const char16_t *name; int group; qint64 price; const char *born; } rows[] = {
            {u"O'Neil", 1, 1000000, "1402/12/29"},   {u"علی", 1, 2000000, "1403/01/01"},
            {u"علي", 2, 5000000, "1403/06/31"},       {u"Ali Reza", 1, 5000001, "1403/07/01"},
            {u"ALI", 2, 0, "1403/03/15"},             {u"reza", 2, 999999, "1400/01/01"},
            {u"50%_off", 1, 3000000, "1403/02/02"},   {u"a*b", 2, 4000000, "1403/04/04"},
            {u"Hasan ali", 1, 1500000, "1403/05/05"}, {u"a') OR ('1'='1", 2, 100, "1403/01/02"},
        };
        // Rows are numbered from 1 in the order of the table, so their IDs run from 1 to 10.
        int id = 0;
        for (const auto &r : rows)
            connection.Exec(QStringLiteral("INSERT INTO People VALUES (?, ?, ?, ?, ?)"),
                            {++id, QString::fromUtf16(r.name), r.group, r.price, QString::fromLatin1(r.born)});
        // The hook captures this fixture, so TearDown has to clear it; otherwise a later message
        // would write into a destroyed object.
        SetControlMessageHook([this](TControlMessageKind, const QString &m) { messages << m; });
    }
    void TearDown() override { SetControlMessageHook({}); }

    QList<int> Ids(Query &q)
    {
        // Walks the dataset as it currently stands, filter included, and leaves the cursor at the
        // end. The IDs are sorted because the two ways of searching need not return rows in the
        // same order.
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << q.FieldByName(QStringLiteral("ID")).AsInteger();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QList<int> Independent(const QString &where)
    {
        // The condition is appended as written, so the caller must supply valid SQL with its
        // quotes already doubled.
        Query q(&connection);
        q.SetSQL(QStringLiteral("SELECT ID FROM People WHERE ") + where);
        q.Open();
        return Ids(q);
    }

    struct Case {
        TSearchCollectionItem item;
        TSearchType type;
        QString v1, v2;
        bool groupOne;  // the form's own filter: GroupID = 1
        QString where;  // the independent condition
    };
    // The same search in memory and as SQL picks the rows of the independent query.
    void CheckBothWays(const Case &k)
    {
        // Replaces the condition it is handed with GroupID = 1, given both as text and as field,
        // operator and value. The manager joins it to the searches with AND, which is why the
        // grouped cases expect both to hold.
        const TSmartSearchManager::TCustomFilterEvent groupOne = [](QObject *, TSearchCondition &c) {
            c = TSearchCondition::Compare(QStringLiteral("(GroupID = 1)"), QStringLiteral("GroupID"), QStringLiteral("="),
                                          QVariant(qlonglong(1)));
        };
        SCOPED_TRACE((k.item.FiledName + QLatin1Char(' ') + k.v1 + QLatin1Char(' ') + k.v2).toStdString());
        const QList<int> expected = Independent(k.where);

        // In memory, on the dataset.
        TSearchCollectionItem item = k.item;
        item.FilterType = iftDataset;
        // An empty second text becomes an invalid QVariant, so the search sees a missing value and
        // not an empty string.
        auto search = Search(item, k.v1, k.type, k.v2.isEmpty() ? QVariant() : QVariant(k.v2));
        Query all(&connection);
        all.SetSQL(QStringLiteral("SELECT * FROM People"));
        all.Open();
        TSmartSearchManager manager;
        manager.SetDataSource(&all);
        // The collection receives a bare pointer. The search is declared before the manager and so
        // is destroyed after it, which keeps the pointer valid for the manager's whole life.
        manager.SearchCollection().Add().SmartSearch = search.get();
        if (k.groupOne)
            manager.Custom_DataSet_Filter = groupOne;
        manager.ExecuteDataSetFilter();
        EXPECT_EQ(Ids(all), expected);

        // As SQL with bound values.
        item.FilterType = iftSQL;
        auto sqlSearch = Search(item, k.v1, k.type, k.v2.isEmpty() ? QVariant() : QVariant(k.v2));
        // Unlike the dataset above, this query gets no SQL and is not opened here: the manager
        // composes the statement from SQLScript, the conditions and OrderBy, then opens it.
        Query query(&connection);
        TSmartSearchManager sqlManager;
        sqlManager.SetDataSource(&query);
        sqlManager.SQLScript = QStringLiteral("SELECT * FROM People");
        sqlManager.WithWhere = true;
        sqlManager.OrderBy = QStringLiteral("ID");
        sqlManager.SearchCollection().Add().SmartSearch = sqlSearch.get();
        // The manager sets the statement only when a handler is present, so the ungrouped cases
        // need one that leaves the condition untouched.
        sqlManager.Custom_SQL_Filter = k.groupOne ? groupOne : [](QObject *, TSearchCondition &) {};
        sqlManager.ExecuteSQLFilter();
        ASSERT_TRUE(query.Active());
        EXPECT_EQ(Ids(query), expected);
        // Every value is bound: the only literal in the SQL is the escape character.
        EXPECT_FALSE(QString(query.SQL()).remove(QStringLiteral("ESCAPE '\\'")).contains(QLatin1Char('\''))) << query.SQL().toStdString();
    }

    // Declared before the connection, so that the connection is destroyed first and the directory
    // is removed after the database in it is no longer in use.
    QTemporaryDir dir;
    Connection connection;
    QStringList messages;
};

}  // namespace

TEST_F(SearchOnDatabase, FilterAndSqlAgreeWithAnIndependentQuery)
{
    // Matching ignores the case of Latin letters, but <> does not: "ali-ALI" drops row 5 and keeps
    // 4 and 9. Wildcards in a value are plain characters, and the two Persian spellings stay
    // distinct. Group 1 must apply to a whole "ali|reza", giving 4 and 9; applied to one
    // alternative it would let in row 5 or 6 from group 2. Costs are scaled before comparison, so
    // "500.0001" reaches 5000001 and takes in row 4. Padded dates sort correctly as text.
    const Case cases[] = {
        {SearchField("Name", idtString), stGeneral, "ali", {}, false, "instr(lower(Name), 'ali') > 0"},
        {SearchField("Name", idtString), stGeneral, "o'neil", {}, false, "instr(lower(Name), 'o''neil') > 0"},
        {SearchField("Name", idtString), stGeneral, "50%", {}, false, "instr(Name, '50%') > 0"},
        {SearchField("Name", idtString), stGeneral, "%", {}, false, "instr(Name, '%') > 0"},
        {SearchField("Name", idtString), stGeneral, "_", {}, false, "instr(Name, '_') > 0"},
        {SearchField("Name", idtString), stGeneral, "*", {}, false, "instr(Name, '*') > 0"},
        {SearchField("Name", idtString), stGeneral, "a') OR ('1'='1", {}, false, "instr(Name, 'a'') OR (''1''=''1') > 0"},
        {SearchField("Name", idtString), stGeneral, QStringLiteral(u"علی"), {}, false,
         QStringLiteral(u"instr(Name, 'علی') > 0")},
        {SearchField("Name", idtString), stGeneral, QStringLiteral(u"علي"), {}, false,
         QStringLiteral(u"instr(Name, 'علي') > 0")},
        {SearchField("Name", idtString, coBegining), stGeneral, "ali", {}, false, "lower(substr(Name, 1, 3)) = 'ali'"},
        {SearchField("Name", idtString, coAdvanced), stGeneral, "ali|reza", {}, true,
         "(instr(lower(Name), 'ali') > 0 OR instr(lower(Name), 'reza') > 0) AND GroupID = 1"},
        {SearchField("Name", idtString, coAdvanced), stGeneral, "ali|reza", {}, false,
         "instr(lower(Name), 'ali') > 0 OR instr(lower(Name), 'reza') > 0"},
        {SearchField("Name", idtString, coAdvanced), stGeneral, "ali-ALI", {}, false,
         "instr(lower(Name), 'ali') > 0 AND Name <> 'ALI'"},
        {SearchField("Name", idtString, coAdvanced), stGeneral, "a') OR ('1'='1", {}, true,
         "instr(Name, 'a'') OR (''1''=''1') > 0 AND GroupID = 1"},
        {SearchField("Price", idtCost), stRangeCost, "100", "500", false, "Price BETWEEN 1000000 AND 5000000"},
        {SearchField("Price", idtCost), stRangeCost, "100", "500.0001", true,
         "Price BETWEEN 1000000 AND 5000001 AND GroupID = 1"},
        {SearchField("ID", idtDigit), stRangeDigit, "۲", "4", false, "ID BETWEEN 2 AND 4"},
        {SearchField("ID", idtDigit), stGeneral, "3", {}, false, "ID = 3"},
        {SearchField("Price", idtCost), stGeneral, "150", {}, false, "Price = 1500000"},
        {SearchField("Born", idtString), stRangeDate, "1403/01/01", "1403/06/31", false,
         "Born >= '1403/01/01' AND Born <= '1403/06/31'"},
        {SearchField("Name", idtString), stRangeString, "a", "b", false, "Name >= 'a' AND Name <= 'b'"},
    };
    for (const Case &k : cases)
        CheckBothWays(k);
    // A search that fails shows a message and hides all rows, so an empty list confirms that
    // matches came from conditions that were really read.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SearchOnDatabase, TextRangesCompareCodePointsAsSqlDoes)
{
    // U+E000 and above sort before U+10000 and beyond by code point, after them by UTF-16 unit.
    int id = 100;
    // IDs start at 101, clear of the fixture's ten rows, which stay in the table and take part in
    // each range too.
    for (const QString &name : {QStringLiteral(u"😀"), QStringLiteral(u"Ａ"), QStringLiteral(u"\uE000x"),
                                QStringLiteral(u"\uFFFF"), QStringLiteral(u"𝐀b"), QStringLiteral(u"z")})
        connection.Exec(QStringLiteral("INSERT INTO People (ID, Name, GroupID) VALUES (?, ?, 1)"), {++id, name});
    // In the first range the full-width A is U+FF21 and the emoji U+1F600. By UTF-16 unit the
    // emoji starts with D83D, which sorts before FF21, so a plain QString comparison would find
    // the range empty where SQLite finds rows.
    const struct { const char16_t *from, *to; } ranges[] = {
        {u"Ａ", u"😀"}, {u"😀", u"😀"}, {u"z", u"Ａ"}, {u"a", u"\uFFFF"}, {u"\uE000", u"𝐀"}, {u"Ａ", u"\U0010FFFF"},
    };
    for (const auto &r : ranges) {
        const QString from = QString::fromUtf16(r.from), to = QString::fromUtf16(r.to);
        // The limits go into the comparison query as quoted literals, while the search under test
        // binds them, so the two take separate routes to the same rows.
        CheckBothWays({SearchField("Name", idtString), stRangeString, from, to, false,
                       QStringLiteral("Name >= %1 AND Name <= %2").arg(QuotedLiteral(from), QuotedLiteral(to))});
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SearchOnDatabase, FaultsAreShownAndHideEveryRow)
{
    Query all(&connection);
    all.SetSQL(QStringLiteral("SELECT * FROM People"));
    all.Open();
    TSmartSearchManager manager;
    int after = 0;
    // Counts the calls that finish, good or bad: the event is raised after a fault as well, so
    // code waiting on it is not left hanging.
    manager.OnAfterFilterDataset = [&](QObject *) { ++after; };

    // Not assigned, then an empty collection.
    manager.ExecuteDataSetFilter();
    manager.SetDataSource(&all);
    manager.ExecuteDataSetFilter();
    EXPECT_EQ(messages, (QStringList{QStringLiteral(u"DataSource انتساب داده نشده است"),
                                     QStringLiteral(u"SearchCollection خالی است")}));
    EXPECT_EQ(after, 2);

    auto search = Search(SearchField(QStringLiteral("Name"), idtString, coAdvanced), QStringLiteral("ali|+reza"));
    manager.SearchCollection().Add().SmartSearch = search.get();
    messages.clear();
    manager.ExecuteDataSetFilter();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("ali|+reza")));
    // An expression that cannot be read leaves the list empty. Showing all ten rows would look
    // like a search that matched everything.
    EXPECT_EQ(all.RecordCount(), 0);
    EXPECT_EQ(after, 3);

    // The next search is not affected; a search that gives no condition shows all.
    search->SetValue1(QStringLiteral("reza"));
    manager.ExecuteDataSetFilter();
    // "reza" matches Ali Reza and reza, so the filter that hid every row has been replaced and not
    // added to.
    EXPECT_EQ(all.RecordCount(), 2);
    search->SetActive(false);
    manager.ExecuteDataSetFilter();
    EXPECT_EQ(all.RecordCount(), 10);
    // With no condition the filter is switched off altogether, not left on with an empty text.
    EXPECT_FALSE(all.Filtered());

    // An item without a search; a closed dataset.
    manager.SearchCollection().Add();
    messages.clear();
    manager.ExecuteDataSetFilter();
    // The number in the message is the zero-based place in the collection: the second item, just
    // added without a search, is 1.
    EXPECT_EQ(messages, QStringList{QStringLiteral(u"SmartSearch - 1 انتساب داده نشده است")});
    all.Close();
    messages.clear();
    manager.ExecuteDataSetFilter();
    EXPECT_EQ(messages, QStringList{QStringLiteral(u"DataSource انتساب داده شده غیر فعال است")});
}

TEST_F(SearchOnDatabase, ASqlFilterThatCannotReadTheListIsLoggedAndToldOnce)
{
    QStringList logged;
    // This hook refers to a local list, so it is cleared below, before the checks that can leave
    // the test early.
    SetControlLogHook([&](const QString &line) { logged << line; });
    auto search = Search(SearchField(QStringLiteral("Name"), idtString), QStringLiteral("ali"));
    Query query(&connection);
    query.SetSQL(QStringLiteral("SELECT * FROM People"));
    // The dataset opens properly at first, so the failure comes from the statement the manager
    // puts in its place.
    query.Open();
    TSmartSearchManager manager;
    manager.SetDataSource(&query);
    manager.SQLScript = QStringLiteral("SELECT * FROM Peeple");  // a table that is not there
    manager.WithWhere = true;
    // The statement is set only where a custom condition is wanted.
    manager.Custom_SQL_Filter = [](QObject *, TSearchCondition &) {};
    manager.SearchCollection().Add().SmartSearch = search.get();
    int afterSQL = 0, afterBoth = 0;
    manager.OnAfterFilterSQL = [&](QObject *) { ++afterSQL; };
    manager.OnAfterExecute = [&](QObject *) { ++afterBoth; };

    manager.ExecuteSQLFilter();
    manager.ExecuteFilter();
    SetControlLogHook({});
    // Two calls, yet each event fired once: ExecuteSQLFilter raises OnAfterFilterSQL, and
    // ExecuteFilter raises OnAfterExecute in its place.
    EXPECT_EQ(afterSQL, 1);
    EXPECT_EQ(afterBoth, 1);
    ASSERT_EQ(messages.size(), 2);  // one for each call, never one per step
    for (const QString &message : messages) {
        EXPECT_TRUE(message.startsWith(ListNotReadText)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Peeple"))) << message.toStdString();
    }
    ASSERT_EQ(logged.size(), 2);
    // The log names the method the caller used, so a failure inside ExecuteFilter is recorded
    // under ExecuteFilter and not under the SQL step it runs.
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("TSmartSearchManager.ExecuteSQLFilter -- ")));
    EXPECT_TRUE(logged[1].startsWith(QStringLiteral("TSmartSearchManager.ExecuteFilter -- ")));
}

TEST(SearchManager, SearchKeyGoesToTheGeneralSearch)
{
    auto range = Search(SearchField(QStringLiteral("ID"), idtDigit), QStringLiteral("1"), stRangeDigit, QStringLiteral("2"));
    auto general = std::make_unique<TSmartSearch>();
    general->SearchItems().Add() = SearchField(QStringLiteral("Name"), idtString);
    general->SearchItems().Add() = SearchField(QStringLiteral("Code"), idtDigit);
    TSmartSearchManager manager;
    manager.SearchCollection().Add().SmartSearch = range.get();
    manager.SearchCollection().Add().SmartSearch = general.get();
    // The general search is found by its type, not its position: the range search at 0 is passed
    // over.
    EXPECT_EQ(manager.GetGeneralSearchIndex(), 1);
    // The first argument is the field within the general search, here Code, and not a place in the
    // collection, though both happen to be 1.
    manager.SetSearchKey(1, QStringLiteral("42"));
    EXPECT_EQ(general->ItemIndex(), 1);
    EXPECT_EQ(general->Value1().toString(), QStringLiteral("42"));
    EXPECT_EQ(range->Value1().toString(), QStringLiteral("1"));
    TSmartSearchManager unassigned;
    unassigned.SearchCollection().Add();
    // An item without a search is an error in the setup and throws, rather than being skipped.
    EXPECT_THROW(unassigned.GetGeneralSearchIndex(), ESearchError);
}
