/*
 * Opens four list forms on a database filled by the test and compares their column titles with
 * fixed Persian texts. Each block opens a form in list mode, activates it and hands its grid to
 * Check, which reads the titles once from the visible-columns model and once from a prepared
 * report. Check then puts a filter, a sort and a re-query on the grid's query and compares again,
 * so a title lost in a reload fails as well. Fill runs once, before the first form opens.
 */
#include "BaseDataTestSupport.h"

#include <algorithm>

#include "controls/SmartDBGrid_NRL_UNT.h"
#include "forms/Account_Info_List_UNT.h"
#include "forms/ChequeAverage_List_UNT.h"
#include "forms/DepositPrint_List_UNT.h"
#include "forms/Indorse_List_UNT.h"
#include "platform/db/Query.h"
#include "platform/report/ReportEngine.h"

namespace {

// The titles of the grid's visible columns, in the order the user sees them.
QStringList ScreenTitles(const TSmartDBGrid_NRL &Grid)
{
    const TGridVisibleColumnsModel visible(Grid);
    QStringList titles;
    for (int c = 0; c < visible.columnCount(); ++c)
        titles << visible.headerData(c, Qt::Horizontal).toString();
    return titles;
}

// The column titles of the grid's print-out, from the first column's side of the page.
QStringList PrintedTitles(const TSmartDBGrid_NRL &Grid)
{
    const Tarkeen::PreparedReport report = Grid.PrepareList();
    // These pointers refer to items owned by report, which stays alive until the function returns.
    std::vector<const Tarkeen::PreparedItem *> titles;
    // A report without pages gives an empty list, which then fails against the expected titles;
    // front() must not be called on an empty container.
    if (report.pages.empty())
        return {};
    // Reading the first page alone keeps titles that are repeated on later pages from being
    // counted again.
    for (const Tarkeen::PreparedItem &item : report.pages.front().items)
        if (item.object->name.startsWith(QLatin1String("Title")))
            titles.push_back(&item);
    // Right to left: the first column stands at the right.
    std::sort(titles.begin(), titles.end(), [](auto *a, auto *b) { return a->rect.right() > b->rect.right(); });
    QStringList texts;
    for (const auto *t : titles)
        texts << t->text;
    return texts;
}

class ListColumns : public BaseDataDatabase
{
protected:
    // Puts one row into the table of each list, so every grid has something to show, sort and
    // print.
    void Fill()
    {
        Shell(QStringLiteral(
            "INSERT INTO Indorse (ID, IsLegal, BankName, Account, Name, NationalCode, IDNumber, FatherName, BrithDay, Tel, "
            "Address) VALUES (1, 0, 'ملت ونک', '0101-45', 'علی کریمی', '0012345678', '12', 'حسن', '1360/01/01', '021', 'تهران');"
            "INSERT INTO Account_Info (ID, Name, AccountType, Account, Branch) VALUES (4, 'Mellat', 'Current', '0101-22', 'Vanak');"
            "INSERT INTO DepositCheques (ChequeID, ChequeDate, BankName, BankBranch, BankAccount, Serial, Price, IsSleep) "
            "VALUES (7, '1403/05/01', 'ملت', 'مرکزی', '0101-55', '330011', 987654321000000, 0);"
            "INSERT INTO ChequeAverage (ChequeID, ChequeDate, Comment, DayNum, Price) VALUES (3, '1403/01/11', 'first', 0, "
            "10000000000);"));
    }
    // Checks the grid's titles on screen and on paper, then again after a search (a
    // filter), a sort and a re-query.
    void Check(TSmartDBGrid_NRL &Grid, const QStringList &Expected)
    {
        EXPECT_EQ(ScreenTitles(Grid), Expected);
        EXPECT_EQ(PrintedTitles(Grid), Expected);
        Tarkeen::Db::Query *query = Grid.DataSet();
        // A failed ASSERT leaves only Check, so the calling block still goes on to close its form.
        ASSERT_NE(query, nullptr);
        // The filter accepts every record: the query goes through its filtering while the rows
        // stay the same.
        query->SetFilter([](const Tarkeen::Db::Record &) { return true; });
        // Sorts by the query's last field, whichever that is; ColumnOfField turns its name into
        // the column number.
        Grid.SortByColumn(Grid.ColumnOfField(query->FieldNames().constLast()), Qt::DescendingOrder);
        query->Requery();
        EXPECT_EQ(ScreenTitles(Grid), Expected) << "after a search, a sort and a re-query";
        EXPECT_EQ(PrintedTitles(Grid), Expected) << "after a search, a sort and a re-query";
        // Only the list's own columns are offered in the column chooser.
        for (int c = 0; c < query->FieldCount(); ++c)
            if (!Grid.IsListColumn(c))
                EXPECT_TRUE(Grid.isColumnHidden(c)) << query->FieldNames().at(c).toStdString();
        // An empty function takes the filter off again before the form closes.
        query->SetFilter({});
    }
};

}  // namespace

// Each list shows the columns its description names, with their Persian titles, on
// screen and in its print-out, through searches and re-queries.
TEST_F(ListColumns, EachListShowsItsOwnColumnsWithTheirTitles)
{
    Fill();
    {
        // Names the list in a failure, which would otherwise point only at a line in the shared
        // Check.
        SCOPED_TRACE("endorsements");
        TIndorse_List_FRM form;
        form.init(fmList, QString());
        Activate(form);
        Check(*form.Indorse_GRD, {QStringLiteral("کد"), QStringLiteral("نام بانک و شعبه"), QStringLiteral("شماره حساب"),
                                  QStringLiteral("نام صاحب حساب")});
        form.close();
    }
    {
        SCOPED_TRACE("accounts");
        TAccount_Info_List_FRM form;
        form.init(fmList, QString());
        Activate(form);
        Check(*form.Account_Info_GRD, {QStringLiteral("کد"), QStringLiteral("نام حساب"), QStringLiteral("نوع حساب"),
                                       QStringLiteral("شماره حساب"), QStringLiteral("شعبه")});
        form.close();
    }
    {
        SCOPED_TRACE("cheque deposit slips");
        TDepositPrint_List_FRM form;
        // Both file questions get an empty path before init, so no dialog can hold up the test.
        form.AskWorkbookFile = [] { return QString(); };
        form.AskTemplateFile = [] { return QString(); };
        form.init(fmList, QString());
        Activate(form);
        Check(*form.DepositPrint_GRD,
              {QStringLiteral("کد"), QStringLiteral("تاریخ چک"), QStringLiteral("شماره چک"), QStringLiteral("نام بانک"),
               QStringLiteral("نام شعبه"), QStringLiteral("شماره حساب"), QStringLiteral("مبلغ")});
        form.close();
    }
    {
        SCOPED_TRACE("average due date");
        TChequeAverage_List_FRM form;
        form.init(fmList, QString());
        Activate(form);
        // Unlike the other three lists, this one has no code column and begins with the due date.
        Check(*form.ChequeAverage_GRD, {QStringLiteral("تاریخ سررسید"), QStringLiteral("توضیحات"), QStringLiteral("مبلغ"),
                                        QStringLiteral("تعداد روز"), QStringLiteral("ضریب مبلغ"), QStringLiteral("سود")});
        form.close();
    }
}
