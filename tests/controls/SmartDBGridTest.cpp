/*
 * Runs a data grid on an encrypted database and checks what it shows, sums, sorts, exports and
 * prints against outside answers: the sqlcipher shell, Python's csv module, ICU dates and the
 * pixels of grabbed pictures. The Grid fixture fills a table of 40 cheques, opens a query on it
 * and shows the grid in an active window. Grid and query share the current record, the sort and
 * the filter, so a case may act on one and read the other. Pending events are processed before
 * geometry or pictures are read. Cases outside the fixture cover CSV quoting, the sharing of
 * widths and which cells are measured.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <numeric>

#include "ControlTestSupport.h"
#include "support/WaitFor.h"
#include "IcuOracle.h"
#include "platform/ReportTestSupport.h"
#include "platform/report/GridPrinter.h"
#include "platform/report/ReportRender.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/report/ReportPreview.h"

using namespace Tarkeen::Db;

namespace {

// Connection and the sqlcipher shell open the same file, so both must be given this one key.
const QString Key = QStringLiteral("grid-test-key");

// Persian payees with both yeh and kaf forms, a comma, a quote and a would-be formula.
const QStringList Payees = {
    QStringLiteral("\u0639\u0644\u064A \u06A9\u0631\u06CC\u0645\u06CC"),
    QStringLiteral("\u0634\u0631\u06A9\u062A \u0633\u0647\u0627\u0645\u064A, \u062A\u0647\u0631\u0627\u0646"),
    QStringLiteral("\u0628\u0627\u0646\u06A9 \"\u0645\u0644\u062A\""),
    QStringLiteral("=1+2"),
};

// The rows of a CSV file as Python's csv module reads them.
QJsonArray CsvRows(const QString &csv)
{
    // The utf-8-sig codec drops a byte order mark if there is one, and newline='' leaves line ends
    // inside quoted fields to the csv module. If Python fails to run, the output is empty and so
    // is the array, which the callers' row counts then catch.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import csv, json, sys\n"
                                                       "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                                       "    print(json.dumps(list(csv.reader(f))))\n"),
                  csv});
    python.waitForFinished(30000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Each case gets its own database, query, window and grid. Rows are inserted with IDs 1 to 40, so
// before any sort or filter record r holds ID r + 1.
class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("grid.db"));
        connection.Create(path, Key);
        connection.ExecScript(QStringLiteral(
            "CREATE TABLE Cheques (ID INTEGER PRIMARY KEY, Payee TEXT, Amount INTEGER, Rate REAL);"));
        // Since 41 is prime, (i * 37) % 41 differs for every i from 1 to 40, so the amounts are
        // distinct and out of ID order. They also exceed 32 bits: row 1 holds 37 * 1000003 +
        // 2500000000 = 2537000111. Every seventh amount is NULL, five in all. The rates are
        // multiples of 0.25, which a double holds exactly.
        for (int i = 1; i <= 40; ++i)
            connection.Exec(QStringLiteral("INSERT INTO Cheques VALUES (?, ?, ?, ?)"),
                            {i, Payees.at(i % Payees.size()),
                             i % 7 == 0 ? QVariant() : QVariant(qint64(1000003) * ((i * 37) % 41) + 2500000000LL),
                             0.25 * i});
        query = std::make_unique<Query>(&connection);
        query->SetSQL(QStringLiteral("SELECT ID, Payee, Amount, Rate FROM Cheques"));
        query->Open();
        window = ActiveWindow(600, 400);
        grid = new TSmartDBGrid_NRL(window.get());
        grid->setGeometry(0, 0, 600, 400);
        // The query is already open here, so the grid gets its columns at once.
        grid->SetDataSet(query.get());
        grid->show();
        QApplication::processEvents();
    }

    // The sqlcipher shell's answer, an oracle apart from our dataset layer.
    QString Shell(const QString &sql) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
        // The key has to be given before the first statement that reads the encrypted file.
        p.write(QStringLiteral("PRAGMA key='%1';\n%2\n").arg(Key, sql).toUtf8());
        // End of input makes the shell finish; otherwise the wait below would run to its time
        // limit.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        // Only the last non-empty line counts as the answer, so the SQL must bring its whole
        // result into one line. No output at all gives an empty string, which is also how a NULL
        // value comes out.
        QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last().trimmed();
    }

    QList<int> Ids() const
    {
        QList<int> ids;
        for (int r = 0; r < query->RecordCount(); ++r)
            ids << query->Value(r, 0).toInt();
        return ids;
    }

    // The grid's sort marks in order, as "Field+" (ascending) or "Field-".
    QString Marks() const
    {
        QStringList marks;
        for (const TGridSortMark &m : grid->SortMarks())
            marks << m.FieldName + (m.Ascending ? '+' : '-');
        return marks.join(',');
    }

    // Members are destroyed from the bottom up: the window with its grid goes before the query,
    // the query before its connection, and the directory last, when the database file is no longer
    // in use.
    QTemporaryDir dir;
    QString path;
    Connection connection;
    std::unique_ptr<Query> query;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its parent, so it is not deleted here.
    TSmartDBGrid_NRL *grid = nullptr;
};

}  // namespace

TEST_F(Grid, FooterSumsEqualTheDatabaseSum)
{
    const int amount = grid->ColumnOfField(QStringLiteral("Amount"));
    grid->SetFooter(QStringLiteral("Amount"), fvtSum);
    grid->SetFooter(QStringLiteral("Rate"), fvtSum);
    grid->SetFooter(QStringLiteral("ID"), fvtCount);
    const QString sqlSum = Shell(QStringLiteral("SELECT SUM(Amount) FROM Cheques;"));
    // An empty answer would mean that the shell did not run, and the comparisons below would say
    // nothing about the grid.
    ASSERT_FALSE(sqlSum.isEmpty());
    EXPECT_EQ(QString::number(grid->FooterSum(amount).toLongLong()), sqlSum);
    // The footer shows the sum with thousand separators, which have to be removed before it can be
    // compared with the shell's digits.
    EXPECT_EQ(StripThousandSeparators(grid->FooterText(amount)), sqlSum);
    // Fractions are shown with two decimals. The rates add up to 0.25 * 820, so the text is
    // "205.00".
    EXPECT_EQ(grid->FooterText(grid->ColumnOfField(QStringLiteral("Rate"))),
              QString::number(Shell(QStringLiteral("SELECT SUM(Rate) FROM Cheques;")).toDouble(), 'f', 2));
    // Column 0 is ID; its footer counts records and does not add up the numbers.
    EXPECT_EQ(grid->FooterText(0), "40");

    // Over the filtered records only, as shown.
    query->SetFilter([](const Record &r) { return r.FieldByName(QStringLiteral("ID")).AsInteger() > 20; });
    EXPECT_EQ(QString::number(grid->FooterSum(amount).toLongLong()),
              Shell(QStringLiteral("SELECT SUM(Amount) FROM Cheques WHERE ID > 20;")));
}

TEST_F(Grid, AmountColumnsShowSumAndExportAsAmounts)
{
    connection.ExecScript(QStringLiteral("CREATE TABLE Bills (ID INTEGER PRIMARY KEY, Price CURRENCY);"));
    // Currency keeps ten-thousandths, so "0.0001" is the smallest step, a raw 1. Next to
    // 100000000000000 it would be lost in a double, which makes any floating-point sum show up.
    // The null pointer stands for a NULL price.
    const char *amounts[] = {"12500.25", "-3000.5", "0.0001", "100000000000000", "7", nullptr};
    for (int i = 0; i < 6; ++i)
        connection.Exec(QStringLiteral("INSERT INTO Bills VALUES (?, ?)"),
                        {i + 1, amounts[i] ? QVariant(*Currency::Parse(QLatin1String(amounts[i]))) : QVariant()});
    Query bills(&connection);
    bills.SetSQL(QStringLiteral("SELECT ID, Price, Price * 3 AS Triple FROM Bills ORDER BY ID"));
    // An SQL expression has no declared column type, so Triple has to be named as an amount; Price
    // gets its kind from the table.
    bills.SetAmountFields({QStringLiteral("Triple")});
    bills.Open();
    grid->SetDataSet(&bills);
    grid->SetFooter(QStringLiteral("Price"), fvtSum);
    grid->SetFooter(QStringLiteral("Triple"), fvtSum);

    // The shell gives ten-thousandths, as the columns hold them.
    auto amount = [](const QString &raw) { return raw.isEmpty() ? QString() : Currency::FromRaw(raw.toLongLong()).ToDisplayString(); };
    EXPECT_EQ(grid->FooterText(1), amount(Shell(QStringLiteral("SELECT SUM(Price) FROM Bills;"))));
    EXPECT_EQ(grid->FooterText(2), amount(Shell(QStringLiteral("SELECT SUM(Price * 3) FROM Bills;"))));
    // The prices add up to 100,000,000,009,506.7501, and three times that is this text. Its raw
    // value, about 3 * 10^18, still fits in 64 bits.
    EXPECT_EQ(grid->FooterText(2), QStringLiteral("300,000,000,028,520.2503"));
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("37,500.75"));

    const QString csv = dir.filePath(QStringLiteral("bills.csv"));
    ASSERT_TRUE(grid->ExportToCsv(csv));
    const QJsonArray rows = CsvRows(csv);
    // One title row and six bills, so rows.at(id) is the bill with that ID.
    ASSERT_EQ(rows.size(), 7);
    for (int id = 1; id <= 6; ++id) {
        const QJsonArray row = rows.at(id).toArray();
        // Bill 2 is negative, so this also shows that the leading minus of an amount is not taken
        // for the start of a formula. The NULL price of bill 6 comes out as an empty field.
        EXPECT_EQ(row.at(1).toString(), amount(Shell(QStringLiteral("SELECT Price FROM Bills WHERE ID = %1;").arg(id)))) << id;
        EXPECT_EQ(row.at(2).toString(), amount(Shell(QStringLiteral("SELECT Price * 3 FROM Bills WHERE ID = %1;").arg(id)))) << id;
    }
    // The bills query dies at the end of this scope while the grid lives on, so the grid is given
    // back the fixture's query first.
    grid->SetDataSet(query.get());
}

TEST_F(Grid, FooterCellsFollowTheColumnsWhileScrollingAndResizing)
{
    grid->SetFooter(QStringLiteral("Amount"), fvtSum);
    ASSERT_TRUE(grid->Footer()->isVisible());
    // Below the cells, as wide as them.
    EXPECT_EQ(grid->Footer()->geometry().top(), grid->viewport()->geometry().bottom() + 1);
    EXPECT_EQ(grid->Footer()->width(), grid->viewport()->width());
    const int amount = grid->ColumnOfField(QStringLiteral("Amount"));
    // Two columns of 500 and 400 pixels exceed the 600-pixel grid, so there is something to
    // scroll.
    grid->setColumnWidth(amount, 500);
    grid->setColumnWidth(1, 400);
    // Lets the scroll bar take its new range; half of a stale maximum would not move the view as
    // intended.
    QApplication::processEvents();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    for (int c = 0; c < 4; ++c) {
        const QRect cell = grid->FooterCellRect(c);
        EXPECT_EQ(cell.left(), grid->columnViewportPosition(c));
        EXPECT_EQ(cell.width(), grid->columnWidth(c));
        // The same x as the column's title.
        EXPECT_EQ(grid->Footer()->mapTo(grid, cell.topLeft()).x(),
                  grid->horizontalHeader()->mapTo(grid, QPoint(grid->horizontalHeader()->sectionViewportPosition(c), 0)).x());
    }
}

TEST_F(Grid, ClickingATitleTogglesTheLocalSort)
{
    QHeaderView *header = grid->horizontalHeader();
    const int amount = grid->ColumnOfField(QStringLiteral("Amount"));
    // The position is worked out anew for each click. The middle of the title is used because a
    // press near its edge would start a resize.
    auto click = [&] {
        const int x = header->sectionViewportPosition(amount) + header->sectionSize(amount) / 2;
        // Apart enough not to make a double click.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2),
                          QApplication::doubleClickInterval() + 50);
    };
    const auto amounts = [&] {
        QList<qint64> v;
        for (int r = 0; r < query->RecordCount(); ++r)
            v << query->Value(r, amount).toLongLong();
        return v;
    };
    click();
    EXPECT_EQ(query->Sort(), "[Amount] ASC");
    // A NULL amount reads as 0, below every real amount, so the order holds only if NULLs come
    // first ascending and last descending.
    QList<qint64> v = amounts();
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_EQ(Marks(), "Amount+");
    click();
    EXPECT_EQ(query->Sort(), "[Amount] DESC");
    v = amounts();
    EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend()));
    EXPECT_EQ(Marks(), "Amount-");

    // Turning sorting off also removes the sort in force and its marks, and later clicks on titles
    // have no effect.
    grid->SetSortEnabled(false);
    EXPECT_EQ(query->Sort(), "");
    EXPECT_EQ(Marks(), "");
    click();
    EXPECT_EQ(query->Sort(), "");
}

TEST_F(Grid, CtrlClickedTitlesSortOnSeveralKeysInMarkingOrder)
{
    // Goods with repeated names and prices, and missing prices.
    connection.ExecScript(QStringLiteral("CREATE TABLE Goods (ID INTEGER PRIMARY KEY, Name TEXT, Price INTEGER);"));
    const QStringList names = {"pear", "apple", "kiwi"};
    // Rows i and i + 12 have the same name and, unless one of them is NULL, the same price: rows 1
    // and 13 are both apple at 300. Such ties make the second key and the stability of the sort
    // visible. Every fifth price is missing.
    for (int i = 1; i <= 24; ++i)
        connection.Exec(QStringLiteral("INSERT INTO Goods VALUES (?, ?, ?)"),
                        {i, names.at(i % 3), i % 5 == 0 ? QVariant() : QVariant((i * 7) % 4 * 100)});
    Query goods(&connection);
    goods.SetSQL(QStringLiteral("SELECT ID, Name, Price FROM Goods"));
    goods.Open();
    grid->SetDataSet(&goods);
    // Declared after the goods query, so it runs before that query is destroyed, even when an
    // assertion leaves the case early.
    const auto restore = qScopeGuard([&] { grid->SetDataSet(query.get()); });
    QApplication::processEvents();

    QHeaderView *header = grid->horizontalHeader();
    const int name = grid->ColumnOfField(QStringLiteral("Name"));
    const int price = grid->ColumnOfField(QStringLiteral("Price"));
    auto click = [&](int column, Qt::KeyboardModifiers modifiers) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, QPoint(x, header->height() / 2),
                          QApplication::doubleClickInterval() + 50);
        QTest::mouseMove(grid->viewport(), QPoint(5, 5));  // no hovered title in the pictures below
        QApplication::processEvents();
    };
    // Joined with commas, as group_concat does, so the two orders compare as one string.
    const auto ids = [&] {
        QStringList v;
        for (int r = 0; r < goods.RecordCount(); ++r)
            v << goods.Value(r, 0).toString();
        return v.join(',');
    };
    // The database's own order; ties keep the read order, as the grid's stable sort does.
    const auto ordered = [&](const QString &orderBy) {
        return Shell(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM Goods ORDER BY %1, ID);").arg(orderBy));
    };
    // Grabs a single title, so a change in one column's marker can be told from the rest of the
    // header.
    const auto title = [&](int column) {
        return header->viewport()->grab(QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                                              header->height())).toImage();
    };
    // Pictures without a mark, kept as the state that clearing the sort must bring back.
    const QImage plainName = title(name), plainId = title(0);

    click(name, Qt::NoModifier);
    EXPECT_EQ(Marks(), "Name+");
    const QImage nameAlone = title(name);
    EXPECT_NE(nameAlone, plainName);
    click(price, Qt::ControlModifier);
    EXPECT_EQ(Marks(), "Name+,Price+");
    EXPECT_EQ(ids(), ordered("Name, Price"));
    const QImage priceUp = title(price);
    EXPECT_NE(title(name), nameAlone) << "a numbered mark when several";
    click(price, Qt::ControlModifier);
    EXPECT_EQ(Marks(), "Name+,Price-");
    EXPECT_EQ(ids(), ordered("Name, Price DESC"));
    EXPECT_NE(title(price), priceUp) << "the down marker";
    // Ctrl on a title that is already a key flips its direction and leaves its place, so Name is
    // still the first key.
    click(name, Qt::ControlModifier);
    EXPECT_EQ(Marks(), "Name-,Price-");
    EXPECT_EQ(ids(), ordered("Name DESC, Price DESC"));
    // A title that is no sort key must not change while others are marked.
    EXPECT_EQ(title(0), plainId);

    // A plain click sorts by that column alone, toggling its direction.
    click(price, Qt::NoModifier);
    EXPECT_EQ(Marks(), "Price+");
    EXPECT_EQ(ids(), ordered("Price"));
    click(name, Qt::ControlModifier);
    EXPECT_EQ(Marks(), "Price+,Name+");
    EXPECT_EQ(ids(), ordered("Price, Name"));

    // The caller owns the menu that is built here. Its entries are found by object name, which
    // does not depend on the displayed text.
    std::unique_ptr<QMenu> menu(grid->BuildCornerMenu());
    menu->findChild<QAction *>(QStringLiteral("DisableSort"))->trigger();
    EXPECT_EQ(Marks(), "");
    EXPECT_EQ(goods.Sort(), "");
    EXPECT_EQ(ids(), ordered("ID"));
    QApplication::processEvents();
    EXPECT_EQ(title(name), plainName);
    click(name, Qt::ControlModifier);
    EXPECT_EQ(Marks(), "");
}

TEST_F(Grid, MultiSelectMarksSurviveNavigationAndSorting)
{
    grid->SetMultiSelect(true);
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    // Space acts on the current record. From record 0, two steps down lead to record 2, so the
    // second Space marks ID 3 and leaves record 1 unmarked between them.
    query->First();
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(query->RecNo(), 2);
    QTest::keyClick(grid, Qt::Key_Space);
    // None of these keys may add or drop a mark, although each may move the current record.
    for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_Up})
        QTest::keyClick(grid, k);
    EXPECT_EQ(grid->MarkedCount(), 2);
    EXPECT_TRUE(grid->RowMarked(0));
    EXPECT_FALSE(grid->RowMarked(1));
    EXPECT_TRUE(grid->RowMarked(2));

    // The marks stay with their records, IDs 1 and 3, through a sort.
    grid->SortByColumn(0, Qt::DescendingOrder);
    QList<int> marked;
    for (int r = 0; r < query->RecordCount(); ++r)
        if (grid->RowMarked(r))
            marked << query->Value(r, 0).toInt();
    EXPECT_EQ(marked, QList<int>({3, 1}));

    // Space again unmarks; a click on the indicator marks.
    query->Last();
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(grid->RowMarked(query->RecordCount() - 1));
    QHeaderView *indicator = grid->verticalHeader();
    query->First();
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {},
                      QPoint(indicator->width() / 2, indicator->sectionViewportPosition(0) + 3));
    EXPECT_TRUE(grid->RowMarked(0));

    // Reading the data again forgets marks of the old rows.
    query->Open();
    EXPECT_EQ(grid->MarkedCount(), 0);
}

TEST_F(Grid, TypingSearchesTheCurrentColumnIncrementally)
{
    grid->setFocus();
    // The search runs in the ID column. Had the second key begun a new search, it would have
    // landed on 5; ID 35 shows that the two keys were joined.
    query->First();
    TypeKeys(grid, QStringLiteral("3"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    TypeKeys(grid, QStringLiteral("5"));  // "35"
    EXPECT_EQ(query->FieldByName(QStringLiteral("ID")).AsInteger(), 35);
    // Ctrl+F opens the find dialog.
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    auto *find = grid->findChild<QDialog *>(QStringLiteral("GridFindDialog"));
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->isVisible());
    find->close();
}

TEST_F(Grid, ArrowKeysHandTheFocusToTheAroundControls)
{
    auto *below = new QPushButton(window.get());
    below->show();
    // With a control set for leaving downwards, Down hands over the focus. Without one, Down moves
    // to the next record, as the multi-select case relies on.
    grid->AfterFocusControls().ButtonControl = below;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(below->hasFocus());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);  // no top control: the grid keeps the focus
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(Grid, TheCornerMenusSortBoxStandsAtTheStartOfItsLineAndTurnsSortingOff)
{
    std::unique_ptr<QMenu> menu(grid->BuildCornerMenu());
    // popup() returns at once, unlike exec(), so the case can go on while the menu is open.
    menu->popup(grid->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    auto *box = menu->findChild<QCheckBox *>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    // The box stands for turning sorting off, so it is unchecked while sorting is allowed.
    EXPECT_FALSE(box->isChecked());
    // Right to left: the box is in the right half of the menu, where the texts start.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    EXPECT_GT(box->mapTo(menu.get(), indicator.center()).x(), menu->width() / 2);
    // Sorts first, so there is a sort for the click on the box to clear.
    grid->SortByColumn(0, Qt::DescendingOrder);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    EXPECT_FALSE(grid->SortEnabled());
    EXPECT_EQ(query->Sort(), "");
}

TEST_F(Grid, CornerMenuHoldsEveryItem)
{
    // Builds a new menu on each call, since the entries depend on the print options at the time of
    // building.
    auto names = [&] {
        std::unique_ptr<QMenu> menu(grid->BuildCornerMenu());
        QStringList result;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                result << a->objectName();
        return result;
    };
    const QStringList all = {"VisibleColumns", "Copy",        "SelectAll",      "Deselect", "Export",
                             "Search",         "DisableSort", "OptimizeWidths", "PrintList"};
    EXPECT_EQ(names(), all);
    TGridPrintOption noPrint;
    noPrint.PrintInPopupMenu = false;
    grid->SetPrintOptions(noPrint);
    // Printing is the last entry, so the menu without it is the same list shortened by one.
    EXPECT_EQ(names(), all.mid(0, all.size() - 1));

    // The visible-columns submenu hides a column.
    std::unique_ptr<QMenu> menu(grid->BuildCornerMenu());
    QMenu *columns = menu->actions().first()->menu();
    ASSERT_EQ(columns->actions().size(), 4);
    // Entry 3 belongs to Rate, the fourth column. Clearing its check mark hides the column at
    // once, without the menu being shown.
    columns->actions().at(3)->setChecked(false);
    EXPECT_TRUE(grid->isColumnHidden(3));

    // The corner button opens the menu rather than selecting everything.
    auto *corner = grid->findChild<QAbstractButton *>(QStringLiteral("GridCorner"));
    ASSERT_TRUE(corner);
    corner->click();
    // The corner button makes a menu of its own, so it is looked for among the visible top-level
    // windows. The menu built above is never shown and cannot be mistaken for it.
    QMenu *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            shown = m;
    ASSERT_TRUE(shown);
    shown->close();
}

TEST_F(Grid, CornerMenuCommandsWork)
{
    grid->SetMultiSelect(true);
    std::unique_ptr<QMenu> menu(grid->BuildCornerMenu());
    auto action = [&](const char *name) { return menu->findChild<QAction *>(QString::fromLatin1(name)); };
    action("SelectAll")->trigger();
    EXPECT_EQ(grid->MarkedCount(), 40);
    action("Deselect")->trigger();
    EXPECT_EQ(grid->MarkedCount(), 0);

    // Record numbers start at 0, so this is ID 2, whose payee is Payees.at(2 % 4). The copied row
    // is split at tabs and its second field is Payee.
    query->SetRecNo(1);
    action("Copy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().split('\t').value(1), Payees.at(2));

    action("Search")->trigger();
    auto *find = grid->findChild<QDialog *>(QStringLiteral("GridFindDialog"));
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->isVisible());
    find->close();
    // Goes back to the first record, so the next match after it is ID 2.
    query->SetRecNo(0);
    EXPECT_TRUE(grid->FindNext(QStringLiteral("\u0628\u0627\u0646\u06A9")));
    EXPECT_EQ(query->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    // A text that is not found is reported by the return value.
    EXPECT_FALSE(grid->FindNext(QStringLiteral("nothing like this")));

    grid->SortByColumn(0, Qt::DescendingOrder);
    action("DisableSort")->trigger();
    EXPECT_FALSE(grid->SortEnabled());
    EXPECT_EQ(query->Sort(), "");

    // The preview comes back while it is still open. The QPointer becomes null if the dialog is
    // deleted, so it does not dangle.
    QPointer<QDialog> preview = grid->PrintList();
    ASSERT_TRUE(preview);
    auto *reportPreview = qobject_cast<Tarkeen::ReportPreview *>(preview.data());
    ASSERT_TRUE(reportPreview);
    EXPECT_GE(reportPreview->pageCount(), 1);
    preview->close();
}

TEST_F(Grid, ExportIsReadBackByPythonWithThePersianIntact)
{
    grid->setColumnHidden(3, true);
    // The export follows the screen: Rate is hidden and left out, and the rest come in visual
    // order as Amount, ID, Payee. The checks below use these positions, while query->Value still
    // counts by the query's own fields.
    grid->horizontalHeader()->moveSection(2, 0);  // Amount first
    const QString csv = dir.filePath(QStringLiteral("list.csv"));
    // Replaces the question for a file name, so that triggering the export does not wait for a
    // user.
    grid->AskExportFile = [&] { return csv; };
    std::unique_ptr<QMenu> menu(grid->BuildCornerMenu());
    menu->findChild<QAction *>(QStringLiteral("Export"))->trigger();

    const QJsonArray rows = CsvRows(csv);
    // One row of titles and 40 records.
    ASSERT_EQ(rows.size(), 41);
    EXPECT_EQ(rows.at(0).toArray().size(), 3);
    EXPECT_EQ(rows.at(0).toArray().at(0).toString(), "Amount");
    for (int i = 1; i <= 40; ++i) {
        const QJsonArray row = rows.at(i).toArray();
        const QString payee = Payees.at(i % Payees.size());
        // A text that would start a formula is kept as text.
        EXPECT_EQ(row.at(2).toString(), payee.startsWith('=') ? "'" + payee : payee);
        EXPECT_EQ(row.at(1).toString(), QString::number(i));
        // A NULL amount becomes an empty field, not a zero.
        EXPECT_EQ(row.at(0).toString(), query->Value(i - 1, 2).isNull() ? QString() : query->Value(i - 1, 2).toString());
    }
}

TEST_F(Grid, ColumnLayoutIsSavedAndRestored)
{
    QHeaderView *header = grid->horizontalHeader();
    // Moves ID from the first place to the last, so the visual order becomes Payee, Amount, Rate,
    // ID. Logical column numbers stay as they were, which is why the checks go by visualIndex.
    header->moveSection(0, 3);
    grid->setColumnWidth(1, 123);
    grid->setColumnHidden(2, true);
    const QByteArray state = grid->SaveLayout();

    TSmartDBGrid_NRL other(window.get());
    other.SetDataSet(query.get());
    other.resize(600, 400);
    ASSERT_TRUE(other.RestoreLayout(state));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(other.horizontalHeader()->visualIndex(c), header->visualIndex(c));
    EXPECT_EQ(other.columnWidth(1), 123);
    EXPECT_TRUE(other.isColumnHidden(2));
    // Bytes that are no saved layout are refused with false.
    EXPECT_FALSE(other.RestoreLayout(QByteArray("garbage")));
}

TEST_F(Grid, LayoutSurvivesRequeriesAndWaitsForTheColumnsWhenRestoredEarly)
{
    QHeaderView *header = grid->horizontalHeader();
    header->moveSection(0, 3);
    grid->setColumnWidth(1, 2 * grid->columnWidth(1));
    grid->setColumnHidden(2, true);
    // What the user arranged, taken before any step, as the measure for all of them.
    QList<int> order, widths;
    for (int c = 0; c < 4; ++c) {
        order << header->visualIndex(c);
        widths << grid->columnWidth(c);
    }
    const QByteArray state = grid->SaveLayout();

    struct Step {
        const char *name;
        std::function<void()> run;
    };
    // The steps build on each other. The filter comes last because it stays in force and changes
    // the number of rows.
    const Step steps[] = {
        {"requery", [&] { query->Requery(); }},
        {"close and open", [&] { query->Close(); query->Open(); }},
        {"filter", [&] { query->SetFilter([](const Record &r) { return r.FieldByName(QStringLiteral("ID")).AsInteger() > 20; }); }},
    };
    for (const Step &step : steps) {
        step.run();
        QApplication::processEvents();
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(header->visualIndex(c), order.at(c)) << step.name << " column " << c;
        // The widened column keeps its share of the room the rows now leave (not the fitted one).
        const double ratio = double(grid->columnWidth(1)) / grid->columnWidth(0);
        // The columns may be scaled to a new room, so the ratio of two widths is compared, within
        // 15 percent, and not the pixels.
        EXPECT_NEAR(ratio, double(widths.at(1)) / widths.at(0), 0.15 * widths.at(1) / widths.at(0)) << step.name;
        EXPECT_TRUE(grid->isColumnHidden(2)) << step.name;
    }

    // A layout read before the list opens is kept until the grid has its columns.
    TSmartDBGrid_NRL early(window.get());
    early.resize(grid->size());
    // Accepted although there are no columns yet to apply it to.
    EXPECT_TRUE(early.RestoreLayout(state));
    // Saving while the layout is still waiting returns the same bytes, so a list that is closed
    // before it ever opened does not lose its layout.
    EXPECT_EQ(early.SaveLayout(), state);
    early.SetDataSet(query.get());
    // The restored widths count as the user's own, so the first fitting does not replace them.
    EXPECT_TRUE(early.HasUserWidths());
    EXPECT_TRUE(early.isColumnHidden(2));
    EXPECT_EQ(early.horizontalHeader()->visualIndex(0), 3);
}

// A list that names its columns shows only those, with their titles and in their order,
// through every re-query, sort, filter and reset, and a layout saved before it named them
// (every column shown) cannot bring the others back.
TEST_F(Grid, DeclaredColumnsStayTheOnlyOnesThroughEveryReset)
{
    // Saved before any column is named, so it describes all four fields as visible.
    const QByteArray everyColumn = grid->SaveLayout();
    // Walks the header in visual order and skips hidden columns, which gives the titles as a user
    // sees them.
    auto shown = [&] {
        QStringList titles;
        const QHeaderView *header = grid->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!grid->isColumnHidden(logical))
                titles << grid->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return titles;
    };
    const QStringList expected{QStringLiteral("مبلغ"), QStringLiteral("در وجه")};
    // Named before the query has columns, as a form does while it is built.
    query->Close();
    // Amount is named first although the query has Payee before it, so the order of the titles
    // shows whose order is used.
    grid->SetColumns({{QStringLiteral("Amount"), expected.at(0)}, {QStringLiteral("Payee"), expected.at(1)}});
    query->Open();
    QApplication::processEvents();
    EXPECT_EQ(shown(), expected);
    const int payeeWidth = grid->columnWidth(1);
    struct Step {
        const char *name;
        std::function<void()> run;
    };
    // Each step works on what the ones before it left. The old layout comes last because it brings
    // its own order and widths, which the strict checks could not accept.
    const Step steps[] = {
        {"requery", [&] { query->Requery(); }},
        {"sort", [&] { grid->SortByColumn(0, Qt::DescendingOrder); }},
        {"filter", [&] { query->SetFilter([](const Record &r) { return r.FieldByName(QStringLiteral("ID")).AsInteger() > 20; }); }},
        {"close and open", [&] { query->Close(); query->Open(); }},
        {"old layout restored", [&] { grid->RestoreLayout(everyColumn); }},
    };
    for (const Step &step : steps) {
        step.run();
        QApplication::processEvents();
        const bool restored = std::string(step.name) == "old layout restored";
        QStringList titles = shown();
        if (restored)  // the restored layout keeps its own order
            std::sort(titles.begin(), titles.end(), [&](const QString &a, const QString &b) {
                return expected.indexOf(a) < expected.indexOf(b);
            });
        EXPECT_EQ(titles, expected) << step.name;
        // Left out after the old layout is restored, since that layout carries a width of its own
        // for the column.
        if (!restored)
            EXPECT_NEAR(grid->columnWidth(1), payeeWidth, 2) << step.name;
    }
    // The chooser offers the list's columns only; the print-out carries them alone.
    std::unique_ptr<QMenu> menu(grid->BuildCornerMenu());
    QMenu *chooser = menu->findChild<QAction *>(QStringLiteral("VisibleColumns"))->menu();
    QStringList offered;
    for (QAction *a : chooser->actions())
        offered << a->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("در وجه"), QStringLiteral("مبلغ")}));
    // The model that leaves out hidden columns must report the two named ones and nothing more.
    const TGridVisibleColumnsModel visible(*grid);
    ASSERT_EQ(visible.columnCount(), 2);
    for (int c = 0; c < 2; ++c)  // in the restored layout's order
        EXPECT_TRUE(expected.contains(visible.headerData(c, Qt::Horizontal).toString())) << c;
}

TEST_F(Grid, ReadOnlyRightToLeftAndFitted)
{
    EXPECT_EQ(grid->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    int total = 0;
    for (int c = 0; c < 4; ++c)
        total += grid->columnWidth(c);
    // Fitted columns fill the viewport exactly, without a gap or a need to scroll.
    EXPECT_EQ(total, grid->viewport()->width());
    EXPECT_EQ(grid->model()->headerData(0, Qt::Vertical).toInt(), 1);  // record numbers
    // Double-clicking a title's edge fits the column to its contents.
    grid->setColumnWidth(0, 300);
    // Sends the header's own signal directly, which avoids having to hit the narrow resize edge
    // with the mouse.
    emit grid->horizontalHeader()->sectionHandleDoubleClicked(0);
    EXPECT_LT(grid->columnWidth(0), 300);
}

TEST_F(Grid, AnEmptyListSaysSo)
{
    // Counts the pixels that differ from the bottom-right corner, which is taken as background.
    // The count only has to tell text from an empty area and one picture from another.
    const auto inked = [&] {
        const QImage image = grid->viewport()->grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != background;
        return count;
    };
    // Rejects every record: the query stays open with its columns but has no rows to show.
    query->SetFilter([](const Record &) { return false; });
    const int withText = inked();
    EXPECT_GT(withText, 50);
    // A list that names its own text shows that one instead.
    const QImage standard = grid->viewport()->grab().toImage();
    grid->SetEmptyListText(TSmartDBGrid_NRL::NoDataText());
    EXPECT_NE(grid->viewport()->grab().toImage(), standard);
    // Naming the standard text explicitly must give the same picture as setting no text at all.
    grid->SetEmptyListText(TSmartDBGrid_NRL::EmptyListText());
    EXPECT_EQ(grid->viewport()->grab().toImage(), standard);
    // An empty filter brings all rows back. The grid lines are switched off so that they do not
    // add to the count.
    query->SetFilter({});
    grid->setShowGrid(false);
    // Rows instead of the text: a different picture.
    EXPECT_NE(inked(), withText);
    EXPECT_FALSE(grid->grab().isNull());  // the corner with its drop sign paints too
}

TEST_F(Grid, StyleColoursOnLoadEnterAndExit)
{
    TSmartSettingManager_NRL manager;
    TGridStyle style;
    style.SelectorColor = RGBColor(10, 20, 30);
    style.SelectorColorText = RGBColor(200, 200, 0);
    style.EvenRowColor = RGBColor(240, 240, 250);
    style.OddRowColor = RGBColor(255, 255, 255);
    manager.SetGridStyle(style);
    grid->SetSettingManager(&manager);
    // Setting the manager and applying its style are separate steps: the colours are checked only
    // after Loaded has run.
    grid->Loaded();
    EXPECT_EQ(grid->palette().color(QPalette::Highlight), ToQColor(style.SelectorColor));
    EXPECT_EQ(grid->EvenRowColor(), style.EvenRowColor);
    grid->DoEnter();
    // On entry the row colour is blended twice: first with the selector colour, then that result
    // with a light grey. The order matters, since each blend starts from the previous result.
    EXPECT_EQ(grid->EvenRowColor(),
              BlendColor(BlendColor(style.EvenRowColor, style.SelectorColor, true), RGBColor(235, 235, 235), true));
    EXPECT_EQ(grid->palette().color(QPalette::AlternateBase), ToQColor(grid->EvenRowColor()));
    grid->DoExit();
    // Leaving must bring back the exact style colours; blending again from the tinted ones would
    // make them drift with each visit.
    EXPECT_EQ(grid->EvenRowColor(), style.EvenRowColor);
    EXPECT_EQ(grid->OddRowColor(), style.OddRowColor);

    // The selection colours are shared by every grid.
    TSmartDBGrid_NRL other(window.get());
    EXPECT_EQ(other.palette().color(QPalette::Highlight), ToQColor(style.SelectorColor));
    // Puts the system colours back. Being shared, the style's colours would otherwise reach the
    // grids of later cases.
    grid->SetSelectorColor(clHighlight);
    grid->SetSelectorColorText(clHighlightText);
    EXPECT_EQ(other.palette().color(QPalette::Highlight), ToQColor(clHighlight));
    EXPECT_EQ(other.palette().color(QPalette::HighlightedText), ToQColor(clHighlightText));
}

TEST(GridCsv, FieldsAreQuotedAndFormulasDisarmed)
{
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    // The apostrophe makes a spreadsheet take the field as text, and the disarmed field is quoted
    // as well.
    EXPECT_EQ(CsvField("=SUM(A1)"), "\"'=SUM(A1)\"");
    // A leading minus is no danger when the whole field is a number, so it stays bare. "-3,000.5"
    // is a number too and is quoted only for its comma, while "-3,00" is not grouped in threes and
    // is treated as text.
    EXPECT_EQ(CsvField("-12.5"), "-12.5");
    EXPECT_EQ(CsvField("-3,000.5"), "\"-3,000.5\"");
    EXPECT_EQ(CsvField("-3,00"), "\"'-3,00\"");
    EXPECT_EQ(CsvField("@x"), "\"'@x\"");
}

namespace {

// The rightmost dark pixel of a picture within the columns [left, right] and rows [top, bottom].
int RightmostInk(const QImage &image, int left, int right, int top, int bottom)
{
    // Stays -1 when no dark pixel is found, which callers must rule out before comparing. The
    // bounds are cut to the picture, so a range that reaches outside it does no harm.
    int last = -1;
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
            if (image.pixelColor(x, y).lightness() < 100)
                last = std::max(last, x);
    return last;
}

}  // namespace

TEST_F(Grid, MarkedRowsShowAMarkInTheirIndicatorCellsOnly)
{
    // Comes before the first picture, so whatever it changes in the indicator is not counted as a
    // mark.
    grid->SetMultiSelect(true);
    QApplication::processEvents();
    QHeaderView *indicator = grid->verticalHeader();
    const QImage before = indicator->viewport()->grab().toImage();
    const QList<int> marked = {0, 2, 5};
    for (int row : marked)
        grid->SetRowMarked(row, true);
    QApplication::processEvents();
    const QImage after = indicator->viewport()->grab().toImage();
    ASSERT_EQ(before.size(), after.size());
    for (int row = 0; row < 8; ++row) {
        const int top = indicator->sectionViewportPosition(row);
        int changed = 0;
        // Compares the two pictures only within the row's own strip, and stops at the picture's
        // end in case the last row is cut off.
        for (int y = top; y < top + indicator->sectionSize(row) && y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y);
        // More than a few changed pixels make a mark, while a row without one must be identical to
        // the last pixel.
        if (marked.contains(row))
            EXPECT_GT(changed, 4) << "row " << row << " has no mark";
        else
            EXPECT_EQ(changed, 0) << "row " << row << " changed";
    }
}

TEST_F(Grid, FooterValuesLineUpWithTheColumnsValues)
{
    const int amount = grid->ColumnOfField(QStringLiteral("Amount"));
    const int id = grid->ColumnOfField(QStringLiteral("ID"));
    grid->SetFooter(QStringLiteral("Amount"), fvtSum);
    grid->SetFooter(QStringLiteral("ID"), fvtCount);
    // A selected row has other colours, which would disturb the search for dark pixels in the
    // first rows.
    query->SetRecNo(30);  // no selected row among the first ones
    QApplication::processEvents();
    const QImage image = grid->grab().toImage();
    // Header and footer shift the parts of the grid, so viewport and footer positions are first
    // brought into the coordinates of the one picture.
    const QPoint viewport = grid->viewport()->mapTo(grid, QPoint(0, 0));
    const QPoint footer = grid->Footer()->mapTo(grid, QPoint(0, 0));
    for (int column : {amount, id}) {
        SCOPED_TRACE(column);
        const int left = viewport.x() + grid->columnViewportPosition(column);
        const int right = left + grid->columnWidth(column) - 2;  // not the grid line
        // Searches the topmost four rows; the rightmost ink among them is where the column's
        // values end.
        const int values = RightmostInk(image, left, right, viewport.y(), viewport.y() + grid->rowHeight(0) * 4);
        const int sum = RightmostInk(image, left, right, footer.y() + 2, footer.y() + grid->Footer()->height() - 2);
        ASSERT_GE(values, 0);
        ASSERT_GE(sum, 0);
        // Two pixels are allowed because digits differ in shape and do not all end at the same
        // distance from the edge.
        EXPECT_LE(std::abs(values - sum), 2);
        EXPECT_GT(sum, left + grid->columnWidth(column) / 2);  // at the right, as the values
    }
}

TEST(GridFit, WidthsFillTheRoomByContents)
{
    struct Case {
        QList<int> wanted;
        int available;
        QList<int> expected;
    } cases[] = {
        // Room to spare: shared in proportion.
        {{50, 100, 50}, 400, {100, 200, 100}},
        // Too narrow: the short columns keep their contents, the long ones share the rest.
        {{30, 300, 40, 200}, 330, {30, 130, 40, 130}},
        {{30, 300, 40}, 200, {30, 130, 40}},
        // Never below the minimum.
        {{5, 500}, 100, {10, 90}},
    };
    for (const Case &c : cases) {
        const QList<int> widths = FitWidths(c.wanted, c.available, 10);
        EXPECT_EQ(widths, c.expected);
        // The widths add up to the room exactly, so rounding leaves no gap and no overflow.
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.available);
    }
    EXPECT_TRUE(FitWidths({}, 100, 10).isEmpty());
}

// Counts what fitting asks of a column: the rows whose size it measured.
class MeasuredRows : public QStyledItemDelegate
{
public:
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only notes the row and then answers as the standard delegate does, so watching a column
        // does not change its width.
        rows << index.row();
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint is const in the base class. A row is listed once for each time it
    // is measured.
    mutable QList<int> rows;
};

TEST(GridFitting, APictureColumnIsNeverMeasuredAndStaysHidden)
{
    QTemporaryDir dir;
    Connection connection;
    connection.Create(dir.filePath(QStringLiteral("pictures.db")), Key);
    connection.ExecScript(QStringLiteral("CREATE TABLE Templates (ID INTEGER PRIMARY KEY, Name TEXT, Picture BLOB);"));
    // Pictures of 5 MB whose bytes look like text to a measurer that would read them.
    const QByteArray picture = QByteArray("\xff\xd8\xff\xe0") + QByteArray(5 * 1024 * 1024, 'W');
    for (int i = 1; i <= 3; ++i)
        connection.Exec(QStringLiteral("INSERT INTO Templates VALUES (?, ?, ?)"), {i, Payees.at(i), picture});
    // Also as an untyped expression column, which tells its kind by its values.
    for (const QString &sql : {QStringLiteral("SELECT ID, Name, Picture FROM Templates"),
                               QStringLiteral("SELECT ID, Name, CAST(Picture AS BLOB) AS Picture FROM Templates")}) {
        SCOPED_TRACE(sql.toStdString());
        Query query(&connection);
        query.SetSQL(sql);
        query.Open();
        auto window = ActiveWindow(600, 400);
        TSmartDBGrid_NRL grid(window.get());
        grid.setGeometry(0, 0, 600, 400);
        MeasuredRows pictures, names;
        // Set before the data, so that the very first fitting is recorded too.
        grid.setItemDelegateForColumn(2, &pictures);
        grid.setItemDelegateForColumn(1, &names);
        grid.SetDataSet(&query);  // fitted while every column still shows
        grid.setColumnHidden(2, true);
        grid.show();
        // From here each way of fitting is used in turn: all columns, the menu's optimising and a
        // double click on the edge of a title.
        grid.FitColumns();
        grid.OptimizeColumnWidths();
        emit grid.horizontalHeader()->sectionHandleDoubleClicked(1);
        QApplication::processEvents();
        EXPECT_TRUE(pictures.rows.isEmpty());
        // Shows that the watching works at all; without it an empty list for the pictures would
        // prove nothing.
        EXPECT_FALSE(names.rows.isEmpty());
        EXPECT_TRUE(grid.isColumnHidden(2));
        EXPECT_TRUE(grid.isVisible());
        EXPECT_EQ(grid.model()->rowCount(), 3);
    }
}

// A list that declares its columns never measures another, not even while the first
// reading of its data set gives the header its sections and resizes the view.
TEST(GridFitting, AColumnOutsideTheListIsNeverMeasured)
{
    // Has no connection: OpenRows fills it from memory with field names, types and rows.
    Query query;
    auto window = ActiveWindow(600, 400);
    TSmartDBGrid_NRL grid(window.get());
    grid.setGeometry(0, 0, 600, 400);
    MeasuredRows names, others;
    grid.setItemDelegateForColumn(1, &names);
    grid.setItemDelegateForColumn(2, &others);
    // The columns are named while the query is still closed, so the grid knows which fields to
    // leave out before their sections exist.
    grid.SetColumns({{QStringLiteral("ID"), QStringLiteral("کد")}, {QStringLiteral("Name"), QStringLiteral("نام")}});
    grid.SetDataSet(&query);
    grid.show();
    QApplication::processEvents();
    // The grid is already visible, so this first reading creates the sections in a live view. Note
    // holds the longest text and would be the widest column if it were measured.
    query.OpenRows({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Note")},
                   {QStringLiteral("INTEGER"), QStringLiteral("TEXT"), QStringLiteral("TEXT")},
                   {{1, Payees.at(1), QString(80, QLatin1Char('W'))}, {2, Payees.at(2), QString(80, QLatin1Char('W'))}});
    grid.FitColumns();
    grid.OptimizeColumnWidths();
    QApplication::processEvents();
    EXPECT_TRUE(others.rows.isEmpty());
    EXPECT_FALSE(names.rows.isEmpty());
    EXPECT_TRUE(grid.isColumnHidden(2));
}

TEST(GridFitting, ALongListIsMeasuredOnABoundedSampleThatFindsALongTextDeepInIt)
{
    QList<QVariantList> rows;
    constexpr int kRows = 20000;
    for (int i = 0; i < kRows; ++i)
        rows << QVariantList{i, QStringLiteral("x")};
    const QString wide(60, QLatin1Char('W'));
    // Rows 8000 to 11999, a fifth of the list. Rows spread evenly over the list are bound to meet
    // some of them, while a sample from the top or the end would not.
    for (int i = kRows * 2 / 5; i < kRows * 3 / 5; ++i)
        rows[i][1] = wide;  // wide payees in the middle only, far past the first screens
    Query query;
    query.OpenRows({QStringLiteral("ID"), QStringLiteral("Payee")}, {QStringLiteral("INTEGER"), QStringLiteral("TEXT")}, rows);
    auto window = ActiveWindow(600, 400);
    TSmartDBGrid_NRL grid(window.get());
    MeasuredRows payees;
    grid.setItemDelegateForColumn(1, &payees);
    grid.SetDataSet(&query);
    grid.show();
    // Forgets what the first fitting measured, so the limit applies to the single call below.
    payees.rows.clear();
    // Called through the base class because QTableView makes its override protected. The call is
    // virtual, so the grid's own version still runs.
    const int hint = static_cast<QAbstractItemView &>(grid).sizeHintForColumn(1);
    EXPECT_LE(payees.rows.size(), 100);
    EXPECT_GE(hint, grid.fontMetrics().horizontalAdvance(wide));
}

TEST_F(Grid, FittingKeepsThePayeeWholeWhileOtherColumnsHaveRoom)
{
    const int payee = grid->ColumnOfField(QStringLiteral("Payee"));
    // The payees' width, as the corner menu's optimise item finds it.
    TSmartDBGrid_NRL probe(window.get());
    probe.SetDataSet(query.get());
    probe.OptimizeColumnWidths();
    const int contents = probe.columnWidth(payee);
    // Room for the whole payee column and 300 pixels for the other three, so nothing forces the
    // payee to be cut.
    grid->resize(grid->verticalHeader()->width() + contents + 300, 300);
    QApplication::processEvents();
    EXPECT_GE(grid->columnWidth(payee), contents);
    // A width the user chose keeps its share when the grid is resized.
    grid->setColumnWidth(0, 150);
    const auto share = [&] { return grid->columnWidth(0) / double(grid->viewport()->width()); };
    // The share is taken from the sum of the four widths, since after the manual change they need
    // not add up to the viewport.
    const double before = 150.0 / (grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2) + grid->columnWidth(3));
    grid->resize(grid->width() + 100, 300);
    QApplication::processEvents();
    EXPECT_NEAR(share(), before, 0.02);
}

TEST_F(Grid, FindDialogHasALabelledFieldWithTheFocusAndEnterFindsTheNext)
{
    query->SetRecNo(0);
    QDialog *dialog = grid->ShowFindDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("FindText"));
    ASSERT_TRUE(edit);
    // The focus can arrive some time after the window becomes active, so it is waited for and not
    // read once.
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == edit; }));
    auto *label = dialog->findChild<QLabel *>(QStringLiteral("FindLabel"));
    ASSERT_TRUE(label);
    // As the label's buddy, the field gets the focus through the label's shortcut key, and
    // assistive tools can name it.
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_FALSE(label->text().isEmpty());
    TypeKeys(edit, QStringLiteral("\u0628\u0627\u0646\u06A9"));  // rows 2, 6, 10, ...
    // Each Return looks on from the record after the current one, so the same text leads to ID 2
    // and then to ID 6.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(query->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(query->FieldByName(QStringLiteral("ID")).AsInteger(), 6);
    dialog->close();
}

TEST_F(Grid, CornerMenuOpensInsideTheFormAndOnTheScreen)
{
    // Leaves 5 pixels between the window and the right edge of the screen, so a menu that grew to
    // the right would run off it.
    window->move(QGuiApplication::primaryScreen()->availableGeometry().right() - window->width() - 5, 50);
    QApplication::processEvents();
    grid->ShowCornerMenu();
    QMenu *menu = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            menu = m;
    ASSERT_TRUE(menu);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(menu->geometry())) << menu->geometry().x() << "," << menu->geometry().width();
    // Right-to-left: the menu's right edge at the grid's corner, growing into the grid.
    EXPECT_LE(menu->geometry().right(), grid->mapToGlobal(QPoint(grid->width(), 0)).x());
    menu->close();
}

TEST_F(Grid, PrintedListCarriesHeaderDatePagesInsideThePrintableArea)
{
    // The hook is static and would go on changing the lists printed by later cases, so it is
    // cleared however this one ends.
    const auto restore = qScopeGuard([] { TSmartDBGrid_NRL::BeforePrintList = {}; });
    TSmartDBGrid_NRL::BeforePrintList = [](Tarkeen::GridPrintOptions &o) { o.headerText = QStringLiteral("Acme Trading"); };
    // Brings the list to 160 rows, enough for more than one page, so that header and foot are
    // checked on a following page too.
    for (int i = 41; i <= 160; ++i)
        connection.Exec(QStringLiteral("INSERT INTO Cheques VALUES (?, ?, ?, ?)"), {i, Payees.at(i % 4), i, 0.5});
    // The query read its rows in SetUp and has to be opened again to see the added ones.
    query->Open();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(Tarkeen::ExportPdf(grid->PrepareList(), pdf));
    const int pages = ReportTest::PdfPageCount(pdf);
    ASSERT_GE(pages, 2);
    const auto words = ReportTest::PdfWords(pdf);
    IcuOracle::PersianCalendar icu;
    const IcuOracle::PersianDate today = icu.FromGregorian(QDate::currentDate());
    // Today's Persian date comes from ICU and not from the code under test, padded to match the
    // printed form.
    const QString date = QStringLiteral("%1/%2/%3").arg(today.year).arg(today.month, 2, 10, QLatin1Char('0')).arg(today.day, 2, 10, QLatin1Char('0'));
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        // Each flag turns true once any word of the page fits, so every page must carry all four
        // by itself.
        bool header = false, dated = false, number = false, count = false;
        for (const auto &w : words) {
            if (w.page != page)
                continue;
            // Positions are in millimetres on an A4 page of 210 by 297, measured from the top
            // left. The header must start in the top 30, the date and page numbers below 267.
            header |= w.text == QLatin1String("Acme") && w.top < 30;
            dated |= w.text == date && w.top > 297 - 30;
            // "صفحه N از M" at the foot: the digits as words of their own.
            number |= w.text == QString::number(page) && w.top > 297 - 30;
            count |= w.text == QString::number(pages) && w.top > 297 - 30;
            // Inside the 10 mm margins every printer can print in.
            EXPECT_GE(w.left, 10 - 0.5) << w.text.toStdString();
            EXPECT_LE(w.right, 210 - 10 + 0.5) << w.text.toStdString();
            EXPECT_GE(w.top, 10 - 0.5) << w.text.toStdString();
            EXPECT_LE(w.bottom, 297 - 10 + 0.5) << w.text.toStdString();
        }
        EXPECT_TRUE(header);
        EXPECT_TRUE(dated);
        EXPECT_TRUE(number);
        EXPECT_TRUE(count);
    }
}
