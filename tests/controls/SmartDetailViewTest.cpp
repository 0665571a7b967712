/*
 * Checks a view that shows one column of a query's current record as a title and a value, or a
 * message in place of the value. The fixture fills a small database, opens a query on it,
 * describes the columns in a field collection and hands that to the view. The tests then move the
 * view through its index, its menu or the query and read the labels back. Since the value follows
 * the query, stepping the query changes the label without another call on the view.
 */
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDetailView_NRL_UNT.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

using namespace Tarkeen::Db;

namespace {

const QString DeniedText = QStringLiteral("\u062F\u0633\u062A\u0631\u0633\u06CC \u063A\u06CC\u0631\u0645\u062C\u0627\u0632");

// Nine columns F1..F9 over two records; field F6 is not for this user.
class DetailView : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.Create(dir.filePath(QStringLiteral("d.db")), QStringLiteral("k"));
        // The tens digit is the record and the units digit the column, so 24 can only be column F4
        // of the second record.
        connection.ExecScript(QStringLiteral("CREATE TABLE T (F1, F2, F3, F4, F5, F6, F7, F8, F9);"
                                             "INSERT INTO T VALUES (11,12,13,14,15,16,17,18,19);"
                                             "INSERT INTO T VALUES (21,22,23,24,25,26,27,28,29);"));
        query = std::make_unique<Query>(&connection);
        query->SetSQL(QStringLiteral("SELECT * FROM T"));
        query->Open();
        fields.SetDataSource(query.get());
        for (int i = 1; i <= 9; ++i) {
            TFiledCollectionItem &item = fields.FieldsCollection().Add();
            // The spaces around the title are deliberate: the label and the menu are both expected
            // to show it trimmed.
            item.Title = QStringLiteral("  \u0633\u062A\u0648\u0646 %1 ").arg(i);
            // The names are lower case while the columns are F1 to F9, so finding a column or an
            // item has to ignore case.
            item.FiledName = QStringLiteral("f%1").arg(i);
            item.AllowAccess = i != 6;
        }
        view.SetFields(&fields);
        view.Loaded();
    }
    static QString Title(int i) { return QStringLiteral("\u0633\u062A\u0648\u0646 %1 : ").arg(i); }

    // Members are destroyed in reverse order: the view goes before the fields and the query, and
    // the connection before the directory that holds its file.
    QTemporaryDir dir;
    Connection connection;
    std::unique_ptr<Query> query;
    TSmartDetailFields_NRL fields;
    TSmartDetailView_NRL view;
};

}  // namespace

TEST_F(DetailView, ItemIndexShowsThatColumnOfTheCurrentRecord)
{
    // The index counts from 0, so 3 is column F4, which holds 14 in the first record.
    view.SetItemIndex(3);
    EXPECT_EQ(view.TitleLabel()->text(), Title(4));
    EXPECT_EQ(view.ValueLabel()->text(), "14");
    EXPECT_FALSE(view.ValueLabel()->isHidden());
    EXPECT_TRUE(view.AccessDeniedLabel()->isHidden());
    query->Next();  // the value follows the record
    EXPECT_EQ(view.ValueLabel()->text(), "24");

    view.SetItemIndex(5);  // not allowed
    EXPECT_TRUE(view.ValueLabel()->isHidden());
    EXPECT_FALSE(view.AccessDeniedLabel()->isHidden());
    EXPECT_EQ(view.AccessDeniedLabel()->text(), DeniedText);

    // Persian text read right to left stays right-aligned, next to the title.
    view.resize(400, 32);
    QLabel *denied = view.AccessDeniedLabel();
    const auto [first, last] = InkColumns(denied);
    // Without any ink the positions below would mean nothing, so stop here.
    ASSERT_GE(last, 0);
    EXPECT_GT(first, denied->width() / 2) << first << ".." << last << " of " << denied->width();
    EXPECT_GE(last, denied->width() - 8);
}

TEST_F(DetailView, ChoosingFromTheMenuChecksItAndSwitchesTheField)
{
    view.SetItemIndex(0);
    ASSERT_EQ(view.Menu()->actions().size(), 9);
    EXPECT_EQ(view.Menu()->actions().at(1)->text(), QStringLiteral("\u0633\u062A\u0648\u0646 2"));
    // Action 7 stands for column F8, hence title 8 and value 18 from the first record.
    view.Menu()->actions().at(7)->trigger();
    EXPECT_EQ(view.ItemIndex(), 7);
    EXPECT_EQ(view.TitleLabel()->text(), Title(8));
    EXPECT_EQ(view.ValueLabel()->text(), "18");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(view.Menu()->actions().at(i)->isChecked(), i == 7);

    // The drop button opens the menu.
    view.show();
    QTest::mouseClick(view.DropButton(), Qt::LeftButton);
    EXPECT_TRUE(view.Menu()->isVisible());
    view.Menu()->close();
}

TEST_F(DetailView, AnIndexPastTheEndTakesARandomFieldOtherThanTheLast)
{
    std::vector<int> bounds;
    int next = 0;
    // The source captures next by reference, so the loop below decides each answer.
    view.SetRandomSource([&](int bound) {
        bounds.push_back(bound);
        return next;
    });
    // 0 and 7 are the two ends of what a bound of 8 allows. The indexes passed in, 9, 13 and 16,
    // all lie past the last position, 8.
    for (int pick : {0, 4, 7}) {
        next = pick;
        view.SetItemIndex(9 + pick);
        EXPECT_EQ(view.ItemIndex(), pick);
        EXPECT_EQ(view.TitleLabel()->text(), Title(pick + 1));
    }
    EXPECT_EQ(bounds, std::vector<int>({8, 8, 8}));  // positions 0 .. n - 2

    // With one field, that field, without asking the random source.
    TSmartDetailFields_NRL one;
    one.SetDataSource(query.get());
    TFiledCollectionItem &item = one.FieldsCollection().Add();
    item.Title = QStringLiteral("X");
    item.FiledName = QStringLiteral("F2");
    view.SetFields(&one);
    view.SetItemIndex(5);
    EXPECT_EQ(view.ItemIndex(), 0);
    EXPECT_EQ(view.Menu()->actions().size(), 1);
    EXPECT_EQ(view.ValueLabel()->text(), "12");
    EXPECT_EQ(bounds.size(), 3u);
}

TEST_F(DetailView, WithoutFieldsItSaysNotConnected)
{
    // The label for refused access also carries this message, and the value is hidden in both
    // cases.
    view.SetFields(nullptr);
    EXPECT_TRUE(view.ValueLabel()->isHidden());
    EXPECT_FALSE(view.AccessDeniedLabel()->isHidden());
    EXPECT_EQ(view.AccessDeniedLabel()->text(),
              QStringLiteral("\u062F\u0627\u062F\u0647 \u0645\u062A\u0635\u0644 \u0646\u06CC\u0633\u062A"));
    EXPECT_EQ(fields.FindFieldName(QStringLiteral("F3"))->Title.trimmed(), QStringLiteral("\u0633\u062A\u0648\u0646 3"));
    EXPECT_EQ(fields.FindFieldName(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(TFiledCollectionItem().DisplayName(), "Not Assign");
    // The parts as built: the drop button at the right edge.
    EXPECT_EQ(view.size(), QSize(120, 32));
    // The button ends at 103 + 14 = 117, three pixels short of the width of 120.
    EXPECT_EQ(view.DropButton()->geometry(), QRect(103, 2, 14, 28));
}
