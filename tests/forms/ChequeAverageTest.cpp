/*
 * Tests the averaging of a list of cheques in two layers: the pure arithmetic in the ChequeAverage
 * namespace, then the list form, its entry dialog and the printed output. The form tests share a
 * fixture that writes rows straight into the ChequeAverage table, opens the form with a reference
 * date and a rate, and drives it by keys and clicks. Results are read back from the grid, the
 * label, the table or a PDF, and compared with literals, ICU's Persian calendar or an external
 * Python script. Rows written directly must precede the form or be followed by a Requery, and F2
 * must calculate before F8 prints.
 */
#include "BaseDataTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "Utility/Report_FRM_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "controls/IcuOracle.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "forms/ChequeAverage_Calc.h"
#include "forms/ChequeAverage_Get_UNT.h"
#include "forms/ChequeAverage_List_UNT.h"
#include "platform/ReportTestSupport.h"
#include "platform/db/Query.h"
#include "platform/report/ReportPreview.h"

using ChequeAverage::Wide;

namespace {

// Turns a Wide into decimal text so that expectations compare strings and a failure prints
// readable numbers. Expected values beyond 64 bits can then be written as string literals, which
// no integer literal could hold.
QString WideText(Wide v)
{
    // Zero needs its own branch: the digit loop below stops at 0 at once and would return an empty
    // text.
    if (v == 0)
        return QStringLiteral("0");
    QString text;
    const bool negative = v < 0;
    // Digits come off the low end and are put in front, so 120 builds "0", "20", "120". The sign
    // is removed first because the remainder of a negative number is negative and would give
    // characters below '0'.
    for (Wide a = negative ? -v : v; a > 0; a /= 10)
        text.prepend(QChar(u'0' + int(a % 10)));
    return negative ? QLatin1Char('-') + text : text;
}

}  // namespace

// ---- The arithmetic on its own

TEST(ChequeAverageCalc, RoundingTakesTiesToEven)
{
    // The pairs around a half show which neighbour wins: 21/2 = 10.5 goes down to 10 and 23/2 =
    // 11.5 goes up to 12, and the same holds with the signs turned. 10/3 and 11/3 are no ties and
    // go to the nearest whole number. A negative denominator must give the same result as a
    // negative numerator. For 2^100 / 3 the remainder is 1, so plain truncating division already
    // yields the rounded value.
    const struct
    {
        Wide Numerator, Denominator, Expected;
    } cases[] = {{21, 2, 10},  {23, 2, 12},  {-21, 2, -10}, {-23, 2, -12}, {25, 2, 12},  {27, 2, 14},
                 {1, 2, 0},    {-1, 2, 0},   {3, 2, 2},     {-3, 2, -2},   {10, 3, 3},   {11, 3, 4},
                 {-11, 3, -4}, {21, -2, -10}, {0, 7, 0},    {Wide(1) << 100, 3, (Wide(1) << 100) / 3}};
    for (const auto &c : cases)
        EXPECT_EQ(WideText(ChequeAverage::DivideRoundHalfEven(c.Numerator, c.Denominator)), WideText(c.Expected))
            << WideText(c.Numerator).toStdString() << "/" << WideText(c.Denominator).toStdString();
}

// Pins the units of the two products. Prices are in ten-thousandths of a Rial and rates in
// hundredths of a percent, so the profit is price × days × rate / 300,000, the divisor being 30
// days × 100 percent × 100 hundredths. For 3,000,000 Rials that is 30,000,000,000 × 30 × 200 /
// 300,000 = 600,000,000, or 60,000 Rials.
TEST(ChequeAverageCalc, FactorsAndProfitsAreExactPastSixtyFourBits)
{
    constexpr qint64 maxRaw = std::numeric_limits<qint64>::max();  // 922,337,203,685,477.5807 Rials
    const struct
    {
        // Factor and Profit are kept as text because the large cases do not fit into 64 bits. With
        // the biggest price and rate the product before the division is about 3.4 × 10^37, which
        // takes 125 bits, so an additional multiplier in the formula could overflow even a 128-bit
        // type.
        qint64 PriceRaw, Days, Rate;
        QString Factor, Profit;
    } cases[] = {
        // 3,000,000 Rials, 30 days, 2 %: 90,000,000 and 60,000.
        {30000000000, 30, 200, QStringLiteral("900000000000"), QStringLiteral("600000000")},
        {30000000000, -30, 200, QStringLiteral("-900000000000"), QStringLiteral("-600000000")},
        // 1 Rial 1 day at 1 %: 1/3000 Rial = 3.3333 ten-thousandths, rounded to 3.
        {10000, 1, 100, QStringLiteral("10000"), QStringLiteral("3")},
        // Ties in the fourth decimal: 0.5, 1.5, 2.5 and -2.5 ten-thousandths.
        {1, 1, 150000, QStringLiteral("1"), QStringLiteral("0")},
        {1, 3, 150000, QStringLiteral("3"), QStringLiteral("2")},
        {1, 5, 150000, QStringLiteral("5"), QStringLiteral("2")},
        {1, -5, 150000, QStringLiteral("-5"), QStringLiteral("-2")},
        // The largest amount over a century of days at the largest rate the edit takes.
        {maxRaw, 36524, 99999999999999, QStringLiteral("336874440274083831574868"),
         QStringLiteral("112291480091360154276821753053895")},
        {-maxRaw, 3652425, 175, QStringLiteral("-33687674611709304526881975"),
         QStringLiteral("-19651143523497094307348")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WideText(ChequeAverage::PriceFactor(c.PriceRaw, c.Days)), c.Factor);
        EXPECT_EQ(WideText(ChequeAverage::Profit(c.PriceRaw, c.Days, c.Rate)), c.Profit);
    }
}

// The average is the sum of amount × days divided by the sum of amounts: 1M at 10 days and 3M at
// 30 days give 100M / 4M = 25. Ties go to the even day, so 10.5 becomes 10 and 11.5 becomes 12. A
// sum of amounts equal to zero must give 0 days instead of a division by zero, whether the list is
// empty, holds zeros or cancels out.
TEST(ChequeAverageCalc, TheAverageIsWeightedByAmountAndZeroWithoutAmounts)
{
    using R = ChequeAverage::Row;
    const struct
    {
        // The last case adds two maximum amounts, which already exceeds qint64, so both sums have
        // to be formed in the wider type. Equal weights give (36524 + 3) / 2 = 18263.5, and the
        // tie goes to the even 18264.
        QList<R> Rows;
        qint64 Days;
    } cases[] = {
        {{{30000000000, 30}}, 30},
        {{{10000000000, 10}, {30000000000, 30}}, 25},
        {{{10000000000, 10}, {10000000000, 11}}, 10},
        {{{10000000000, 11}, {10000000000, 12}}, 12},
        {{{10000000000, -10}, {10000000000, -11}}, -10},
        {{{10000000000, -11}, {10000000000, -12}}, -12},
        {{}, 0},
        {{{0, 40}, {0, 7}}, 0},
        {{{10000000000, 40}, {-10000000000, 7}}, 0},  // amounts adding up to zero
        {{{std::numeric_limits<qint64>::max(), 36524}, {std::numeric_limits<qint64>::max(), 3}}, 18264},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WideText(ChequeAverage::AverageDays(c.Rows)), WideText(c.Days));
}

// A rate is turned into whole hundredths without rounding: "1.75" is 175, and a group separator is
// accepted, so "1,250.5" is 125050. A third decimal, as in "1.755", is refused, because hundredths
// could not hold it exactly. An empty text gives nullopt and "0" gives 0, so callers can tell a
// missing rate from a zero one.
TEST(ChequeAverageCalc, RatesTakeAtMostTwoDecimals)
{
    EXPECT_EQ(ChequeAverage::RateHundredths(QStringLiteral("2")), 200);
    EXPECT_EQ(ChequeAverage::RateHundredths(QStringLiteral("1.75")), 175);
    EXPECT_EQ(ChequeAverage::RateHundredths(QStringLiteral("1,250.5")), 125050);
    EXPECT_EQ(ChequeAverage::RateHundredths(QStringLiteral("0")), 0);
    EXPECT_EQ(ChequeAverage::RateHundredths(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(ChequeAverage::RateHundredths(QStringLiteral("1.755")), std::nullopt);
    EXPECT_EQ(ChequeAverage::RateHundredths(QStringLiteral("abc")), std::nullopt);
}

// The text is compared to the last blank, including the leading one and the two before the hyphen.
// The day count is grouped in thousands and keeps a minus sign, unlike the negative amounts in the
// grid, which stand in brackets.
TEST(ChequeAverageCalc, TheLabelReadsDaysThenTheDateInBrackets)
{
    EXPECT_EQ(ChequeAverage::AverageLabel(30, QStringLiteral("1403/02/01")),
              QStringLiteral(" راس : 30 روز  - [1403/02/01]"));
    EXPECT_EQ(ChequeAverage::AverageLabel(-1234, QStringLiteral("1399/11/09")),
              QStringLiteral(" راس : -1,234 روز  - [1399/11/09]"));
}

// ---- The form

namespace {

// These two are compared with the balloon text character by character. They are spelled with the
// Arabic yeh, while some other messages in these tests use the Persian one. The two look alike in
// many fonts but differ as code points, so retyping a message can break the match.
const QString kEmptyList = QStringLiteral("ليست چک هاي انتخابي خالي مي باشد");
const QString kOutOfDate = QStringLiteral("اطلاعات تغيير کرده، محاسبه راس گيري را مجدد انجام دهيد");

// Splits year/month/day. QStringList::value returns an empty string for a part that is absent, so
// a short text gives zeros in place of an index error.
IcuOracle::PersianDate ParseDate(const QString &Text)
{
    const QStringList parts = Text.split(QLatin1Char('/'));
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
}

// Pads to four and two digits, as the form writes its dates. Without the zeros 1403/2/1 would not
// match 1403/02/01.
QString DateText(const IcuOracle::PersianDate &d)
{
    return QStringLiteral("%1/%2/%3").arg(d.year, 4, 10, QLatin1Char('0')).arg(d.month, 2, 10, QLatin1Char('0')).arg(d.day, 2, 10, QLatin1Char('0'));
}

// The date Days after Reference, by ICU's Persian calendar.
QString IcuAddDays(const QString &Reference, qint64 Days)
{
    IcuOracle::PersianCalendar calendar;
    return DateText(calendar.FromGregorian(calendar.ToGregorian(ParseDate(Reference)).addDays(Days)));
}

// The signed count from Reference to Date: 10 from 1403/01/01 to 1403/01/11, and negative for a
// date before the reference. Both dates go through the Gregorian calendar, so leap years on the
// Persian side are settled by ICU.
qint64 IcuDaysBetween(const QString &Reference, const QString &Date)
{
    IcuOracle::PersianCalendar calendar;
    return calendar.ToGregorian(ParseDate(Reference)).daysTo(calendar.ToGregorian(ParseDate(Date)));
}

// One row to be inserted by Add. The date is stored as given, which lets a test choose its text
// freely.
struct TCheque
{
    QString Date;
    QString Price;  // as the amount is typed
    QString Comment;
};

// Fixture for the form tests, on top of the database one. It adds the row, form and report helpers
// and keeps the report handler that was in place when the fixture was constructed, so that a test
// may replace it.
class ChequeAverageForm : public BaseDataDatabase
{
protected:
    void TearDown() override
    {
        // The handler is a global, and the one set by RecordReports captures this fixture. It has
        // to be put back before the fixture goes away, or the next report would call into a
        // destroyed object.
        OpenReportHandler = m_handler;
        BaseDataDatabase::TearDown();
    }
    // Inserts one row behind the form's back. The amount is parsed as the application parses it
    // and stored in ten-thousandths, so "1000000" becomes 10000000000. DayNum starts at 0, and a
    // later non-zero value shows that a calculation wrote it. An open form does not see the row
    // until its data set is queried again.
    void Add(const TCheque &c)
    {
        const auto raw = Tarkeen::Db::Currency::Parse(c.Price);
        ASSERT_TRUE(raw) << c.Price.toStdString();
        Shell(QStringLiteral("INSERT INTO ChequeAverage (ChequeID, ChequeDate, Comment, DayNum, Price) VALUES (0, '%1', '%2', 0, %3);")
                  .arg(c.Date, c.Comment)
                  .arg(raw->Raw()));
    }
    // The form shown as the main window shows it, with the reference date and rate set by the user.
    void Show(TChequeAverage_List_FRM &Form, const QString &Reference, const QString &Rate)
    {
        // The form is initialised and activated before the edits are touched, so focus changes and
        // key events reach a live window. The rate is typed over the selected content, which
        // replaces what the edit held; with an empty Rate no key is sent. Focus ends in the grid,
        // from where the tests press their function keys.
        Form.init(fmList, QString());
        Activate(Form);
        Form.Date_EDT->SetText(Reference);
        Form.Profit_EDT->setFocus();
        Form.Profit_EDT->selectAll();
        QTest::keyClicks(Form.Profit_EDT, Rate);
        Form.ChequeAverage_GRD->setFocus();
    }
    // Records the report requests instead of opening reports.
    void RecordReports()
    {
        // The lambda captures this, so it depends on TearDown to put the former handler back. The
        // requests gather across the loop of a test and have to be cleared where a count starts
        // anew.
        OpenReportHandler = [this](const TDockReportRequest &r) { Requests << r; };
    }
    // Has a Python script compute the expected figures from the stored rows. It reads DayNum from
    // the table, so it must run after the calculation has written the day counts; those are
    // checked against ICU separately. If the script fails to start or prints no JSON, the result
    // is an empty object, which the caller has to test for.
    QJsonObject Oracle(const QString &Rate)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TARKEEN_FIXTURES_DIR "/chequeaverage/oracle.py"), Rate});
        p.write(Shell(QStringLiteral("SELECT ID, Price, DayNum FROM ChequeAverage ORDER BY ID;")).toUtf8());
        // Closing the channel gives the script its end of input. A script that reads to the end
        // would otherwise wait until the timeout of 30 seconds.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // Reads the text as displayed, with grouping and brackets, and finds the column by field name,
    // so a change in column order does not disturb the tests.
    QString Cell(TSmartDBGrid_NRL *Grid, int Row, const QString &Field)
    {
        return Grid->model()->index(Row, Grid->ColumnOfField(Field)).data().toString();
    }
    QString Footer(TSmartDBGrid_NRL *Grid, const QString &Field) { return Grid->FooterText(Grid->ColumnOfField(Field)); }

    QList<TDockReportRequest> Requests;
    // Initialised when the fixture is constructed, hence before a test body can call
    // RecordReports.
    std::function<void(const TDockReportRequest &)> m_handler = OpenReportHandler;
};

}  // namespace

// Compares the form with two independent sources: ICU for the day counts and label date, the
// Python script for the amounts, average, factors, profits and sums. The cases cover ties in the
// average, dates before the reference, leap days in both calendars, very large amounts and rates
// with decimals.
TEST_F(ChequeAverageForm, TheCalculationAgreesWithAnIndependentComputation)
{
    constexpr auto M = "922,337,203,685,477";  // the largest whole amount an amount holds
    const struct
    {
        const char *Name;
        QString Reference, Rate;
        QList<TCheque> Cheques;
    } cases[] = {
        {"one cheque of 3M at 30 days", "1403/01/01", "2", {{"1403/01/31", "3,000,000", "a"}}},
        {"1M at 10 and 3M at 30", "1403/01/01", "2", {{"1403/01/11", "1000000", "a"}, {"1403/01/31", "3000000", "b"}}},
        {"due before the reference", "1403/05/20", "3", {{"1403/05/05", "2500000", "late"}, {"1403/05/25", "500000", ""}}},
        {"10.5 days gives 10", "1403/01/01", "1", {{"1403/01/11", "1000000", ""}, {"1403/01/12", "1000000", ""}}},
        {"11.5 days gives 12", "1403/01/01", "1", {{"1403/01/12", "1000000", ""}, {"1403/01/13", "1000000", ""}}},
        {"-10.5 days gives -10", "1403/02/01", "1", {{"1403/01/22", "1000000", ""}, {"1403/01/21", "1000000", ""}}},
        {"across 1403/12/30", "1403/12/25", "2", {{"1404/01/05", "7000000", ""}, {"1403/12/30", "1000000", ""}}},
        {"across 29 February 2024", "1402/12/01", "2", {{"1402/12/20", "4000000", ""}, {"1403/01/15", "1234567", ""}}},
        {"amounts near 10^15 over long spans", "1403/01/01", "99.99",
         {{"1503/01/01", M, "x"}, {"1413/06/15", M, "y"}, {"1402/01/01", "999,999,999,999", "z"}}},
        {"a rate with two decimals", "1403/03/01", "1.75",
         {{"1403/03/08", "1,234,567", ""}, {"1403/04/19", "7,654,321.5", ""}, {"1403/02/27", "333", ""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one database, so the table is emptied first. The rows are then added
        // before the form is constructed, and it finds them when it opens.
        Shell(QStringLiteral("DELETE FROM ChequeAverage;"));
        for (const TCheque &cheque : c.Cheques)
            Add(cheque);
        TChequeAverage_List_FRM form;
        Show(form, c.Reference, c.Rate);
        // F2 runs the calculation. Its visible sign is the average label; if that is missing, the
        // number of messages shown so far is printed as a hint that a check stopped it.
        Key(Qt::Key_F2);
        ASSERT_TRUE(form.Average_LBL->isVisible()) << presenter.Shown.size();
        EXPECT_FALSE(form.ChangeList());

        // Stored day counts: ICU's Persian calendar.
        const QStringList stored = Shell(QStringLiteral("SELECT ChequeDate || '|' || DayNum FROM ChequeAverage ORDER BY ID;"))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(stored.size(), c.Cheques.size());
        // Section 0 of the line is the due date and section 1 the stored count, so every stored
        // row is checked against its own date and does not depend on the order of the cases'
        // lists.
        for (const QString &line : stored)
            EXPECT_EQ(line.section(QLatin1Char('|'), 1).toLongLong(), IcuDaysBetween(c.Reference, line.section(QLatin1Char('|'), 0, 0)))
                << line.toStdString();

        // The label, every row's cells and the footers: the oracle's.
        const QJsonObject oracle = Oracle(c.Rate);
        // An empty object means that the script gave nothing usable. Stopping here avoids a long
        // list of misleading mismatches against empty texts.
        ASSERT_FALSE(oracle.isEmpty());
        const qint64 average = oracle.value(QStringLiteral("average")).toInteger();
        // The label is assembled here from its parts and not through ChequeAverage::AverageLabel,
        // so an error in that function would still show. The blank after the day word and the one
        // before the hyphen together make the double blank.
        EXPECT_EQ(form.Average_LBL->text(), QStringLiteral(" راس : ") + oracle.value(QStringLiteral("average_text")).toString() +
                                                QStringLiteral(" روز ") + QStringLiteral(" - ") + QLatin1Char('[') +
                                                IcuAddDays(c.Reference, average) + QLatin1Char(']'));
        TSmartDBGrid_NRL *grid = form.ChequeAverage_GRD;
        Tarkeen::Db::Query *q = grid->DataSet();
        ASSERT_EQ(q->RecordCount(), c.Cheques.size());
        for (int row = 0; row < q->RecordCount(); ++row) {
            // Rows are matched by ID because the grid orders them by due date, while the script
            // received them in ID order.
            const QString id = q->Value(row, q->FieldIndex(QStringLiteral("ID"))).toString();
            const QJsonObject expected = oracle.value(QStringLiteral("rows")).toObject().value(id).toObject();
            EXPECT_EQ(Cell(grid, row, QStringLiteral("Price")), expected.value(QStringLiteral("price_text")).toString());
            EXPECT_EQ(Cell(grid, row, QStringLiteral("DayNum")), expected.value(QStringLiteral("days_text")).toString());
            EXPECT_EQ(Cell(grid, row, QStringLiteral("PriceFactor")), expected.value(QStringLiteral("factor_text")).toString());
            EXPECT_EQ(Cell(grid, row, QStringLiteral("Profit")), expected.value(QStringLiteral("profit_text")).toString());
            // Exactly, not only as shown.
            const QVariant profit = q->Value(row, q->FieldIndex(QStringLiteral("Profit")));
            // The displayed cell is rounded to whole Rials, so a small error would go unseen
            // there. The raw value in ten-thousandths must match too.
            EXPECT_EQ(WideText(*Tarkeen::Db::ExactAmountRaw(profit)), expected.value(QStringLiteral("profit")).toString());
            const QVariant factor = q->Value(row, q->FieldIndex(QStringLiteral("PriceFactor")));
            EXPECT_EQ(WideText(*Tarkeen::Db::ExactAmountRaw(factor)), expected.value(QStringLiteral("factor")).toString());
        }
        const QJsonObject sums = oracle.value(QStringLiteral("sums")).toObject();
        EXPECT_EQ(Footer(grid, QStringLiteral("Price")), sums.value(QStringLiteral("price_text")).toString());
        EXPECT_EQ(Footer(grid, QStringLiteral("DayNum")), sums.value(QStringLiteral("days_text")).toString());
        EXPECT_EQ(Footer(grid, QStringLiteral("PriceFactor")), sums.value(QStringLiteral("factor_text")).toString());
        EXPECT_EQ(Footer(grid, QStringLiteral("Profit")), sums.value(QStringLiteral("profit_text")).toString());
        // The same exact check for the footers. A sum built from rounded cells could still look
        // right as text, but would differ in its ten-thousandths.
        EXPECT_EQ(WideText(*Tarkeen::Db::ExactAmountRaw(grid->FooterSum(grid->ColumnOfField(QStringLiteral("PriceFactor"))))),
                  sums.value(QStringLiteral("factor")).toString());
        EXPECT_EQ(WideText(*Tarkeen::Db::ExactAmountRaw(grid->FooterSum(grid->ColumnOfField(QStringLiteral("Profit"))))),
                  sums.value(QStringLiteral("profit")).toString());
        presenter.Answer(mrNo);  // keep the rows on closing; the next case empties them
        form.close();
    }
}

// Uses figures that can be checked by hand. 1402/12/15 lies 15 days before the reference, as that
// year's last month has 29 days, so 1M gives a factor of -15M and a profit of 1M × 2 % × 15 / 30 =
// 10,000, also negative.
TEST_F(ChequeAverageForm, TheExamplesShowTheirFiguresAndNegativesInBrackets)
{
    Add({QStringLiteral("1403/01/31"), QStringLiteral("3000000"), QString()});
    Add({QStringLiteral("1402/12/15"), QStringLiteral("1000000"), QString()});
    TChequeAverage_List_FRM form;
    Show(form, QStringLiteral("1403/01/01"), QStringLiteral("2"));
    Key(Qt::Key_F2);
    TSmartDBGrid_NRL *grid = form.ChequeAverage_GRD;
    // Rows by due date: the earlier cheque first.
    EXPECT_EQ(Cell(grid, 0, QStringLiteral("DayNum")), QStringLiteral("-15"));
    // Negative amounts are shown in brackets, whereas the day count above keeps its minus sign.
    EXPECT_EQ(Cell(grid, 0, QStringLiteral("PriceFactor")), QStringLiteral("(15,000,000)"));
    EXPECT_EQ(Cell(grid, 0, QStringLiteral("Profit")), QStringLiteral("(10,000)"));
    EXPECT_EQ(Cell(grid, 1, QStringLiteral("PriceFactor")), QStringLiteral("90,000,000"));
    EXPECT_EQ(Cell(grid, 1, QStringLiteral("Profit")), QStringLiteral("60,000"));
    // (90M - 15M) / 4M = 18.75 days.
    EXPECT_EQ(form.Average_LBL->text(), QStringLiteral(" راس : 19 روز  - [1403/01/20]"));
}

// Walks through five ways of changing the input and demands the same of each: the label
// disappears, ChangeList turns true, and F8 is refused until F2 has run again. A new way of
// changing the list or its parameters belongs in the table below.
TEST_F(ChequeAverageForm, EveryChangeHidesTheResultAndOnlyACalculationAllowsPrinting)
{
    RecordReports();
    const struct
    {
        const char *Name;
        std::function<void(TChequeAverage_List_FRM &)> Change;
    } changes[] = {
        {"rate",
         [](TChequeAverage_List_FRM &f) {
             f.Profit_EDT->setFocus();
             QTest::keyClick(f.Profit_EDT, Qt::Key_5);
         }},
        {"reference date", [](TChequeAverage_List_FRM &f) { f.Date_EDT->SetText(QStringLiteral("1403/01/02")); }},
        {"add",
         [this](TChequeAverage_List_FRM &f) {
             // The step is set up before F4 is pressed, since it is what fills and saves the
             // dialog that F4 opens. Ran is checked afterwards, so a dialog that never appeared is
             // reported as such.
             ModalStep fill([](QWidget &w) {
                 auto &dialog = static_cast<TChequeAverage_Get_FRM &>(w);
                 dialog.ChequeDate_EDT->SetText(QStringLiteral("1403/02/10"));
                 dialog.Price_EDT->setFocus();
                 QTest::keyClicks(dialog.Price_EDT, QStringLiteral("2000000"));
                 dialog.Save_BTN->click();
             });
             f.ChequeAverage_GRD->setFocus();
             Key(Qt::Key_F4);
             EXPECT_TRUE(fill.Ran());
         }},
        {"delete",
         [this](TChequeAverage_List_FRM &f) {
             // The answer is placed before the key press, because the question is asked while F6
             // is being handled. The same goes for Ctrl+F6 below.
             presenter.Answer(mrYes);
             f.ChequeAverage_GRD->setFocus();
             Key(Qt::Key_F6);
         }},
        {"delete all",
         [this](TChequeAverage_List_FRM &f) {
             presenter.Answer(mrYes);
             f.ChequeAverage_GRD->setFocus();
             Key(Qt::Key_F6, Qt::ControlModifier);
         }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.Name);
        Shell(QStringLiteral("DELETE FROM ChequeAverage;"));
        Add({QStringLiteral("1403/01/11"), QStringLiteral("1000000"), QString()});
        Add({QStringLiteral("1403/01/31"), QStringLiteral("3000000"), QString()});
        TChequeAverage_List_FRM form;
        Show(form, QStringLiteral("1403/01/01"), QStringLiteral("2"));
        // Requests belongs to the fixture and still holds the entries of the previous change. The
        // counts 1, 2 and 3 below are valid only from an empty list.
        Requests.clear();
        Key(Qt::Key_F2);
        ASSERT_TRUE(form.Average_LBL->isVisible());
        Key(Qt::Key_F8);
        ASSERT_EQ(Requests.size(), 1);
        EXPECT_EQ(Requests[0].Mode, ormPerview);

        // Counted before and after, so the add and delete cases prove that the table itself
        // changed by one row and not just the state of the form.
        const int rowsBefore = Shell(QStringLiteral("SELECT count(*) FROM ChequeAverage;")).trimmed().toInt();
        c.Change(form);
        EXPECT_FALSE(form.Average_LBL->isVisible());
        EXPECT_TRUE(form.ChangeList());
        const int rowsAfter = Shell(QStringLiteral("SELECT count(*) FROM ChequeAverage;")).trimmed().toInt();
        if (QLatin1String(c.Name) == QLatin1String("add"))
            EXPECT_EQ(rowsAfter, rowsBefore + 1);
        if (QLatin1String(c.Name) == QLatin1String("delete"))
            EXPECT_EQ(rowsAfter, rowsBefore - 1);
        // Reached by "delete all"; a single delete leaves one of the two rows.
        if (rowsAfter == 0) {
            // An emptied list refuses printing at its own check; a new cheque keeps the result out of date.
            EXPECT_FALSE(form.Perview_BTN->isEnabled());
            Add({QStringLiteral("1403/01/11"), QStringLiteral("1000000"), QString()});
            // The new row was written past the form, so the data set is read again and the footer
            // buttons are then set from it. Without this, the print key would meet the check for
            // an empty list and not the one for an outdated result.
            form.ChequeAverage_GRD->DataSet()->Requery();
            form.SetEnableButton(form.Footer_PNL, form.ChequeAverage_GRD->DataSet());
        }

        // Clears the confirmations shown during the change, so that the balloons read below come
        // from the attempt to print.
        presenter.Shown.clear();
        Activate(form);  // a closed dialog hands the activation back to the list
        form.ChequeAverage_GRD->setFocus();
        Key(Qt::Key_F8);
        EXPECT_EQ(Requests.size(), 1) << "an out-of-date result is not printed";
        ASSERT_EQ(Balloons(), QStringList{kOutOfDate});
        // The balloon points at the calculate button and the focus moves there, which leads the
        // user to the step that is needed.
        EXPECT_EQ(presenter.Shown.last().Balloon.Control.data(), static_cast<QWidget *>(form.Calc_BTN));
        EXPECT_EQ(QApplication::focusWidget(), form.Calc_BTN);

        // Calculating again lifts the block without reopening the form.
        Key(Qt::Key_F2);
        EXPECT_TRUE(form.Average_LBL->isVisible());
        Key(Qt::Key_F8);
        ASSERT_EQ(Requests.size(), 2);
        // Ctrl held opens the designer.
        Key(Qt::Key_F8, Qt::ControlModifier);
        ASSERT_EQ(Requests.size(), 3);
        EXPECT_EQ(Requests[2].Mode, ormDesign);
        presenter.Answer(mrNo);
        form.close();
    }
}

// Shows which check answers for which fault, and on which control. A calculation that is refused
// must leave the label hidden and the stored rows unchanged.
TEST_F(ChequeAverageForm, ChecksRunInOrderBeforeCalculatingAndPrinting)
{
    RecordReports();
    TChequeAverage_List_FRM form;
    Show(form, QStringLiteral("1403/01/01"), QString());
    // An empty list: the balloon on the grid, which takes the focus.
    form.Calc_BTN->click();
    ASSERT_EQ(Balloons(), QStringList{kEmptyList});
    EXPECT_EQ(presenter.Shown.last().Balloon.Control.data(), static_cast<QWidget *>(form.ChequeAverage_GRD));
    EXPECT_EQ(QApplication::focusWidget(), form.ChequeAverage_GRD);

    // With a cheque, an empty and then a zero rate: "ميزان سود" on the rate edit.
    Add({QStringLiteral("1403/01/11"), QStringLiteral("1000000"), QString()});
    // Add wrote to the table directly; until the data set is read again the form would still
    // report an empty list.
    form.ChequeAverage_GRD->DataSet()->Requery();
    // An empty and a zero rate are different inputs for RateHundredths, nullopt and 0, but the
    // form must refuse both with the same field name.
    for (const QString &rate : {QString(), QStringLiteral("0")}) {
        form.Profit_EDT->setText(rate);
        presenter.Shown.clear();
        form.Calc_BTN->click();
        ASSERT_EQ(Balloons().size(), 1);
        EXPECT_TRUE(Balloons().first().contains(QStringLiteral("ميزان سود")));
        EXPECT_EQ(presenter.Shown.last().Balloon.Control.data(), static_cast<QWidget *>(form.Profit_EDT));
        EXPECT_FALSE(form.Average_LBL->isVisible());
    }
    // A reference date that is not a date comes first, with the date edit's own message.
    form.Profit_EDT->setText(QStringLiteral("2"));
    // Month 13 and day 40 do not exist. The list has a row and the rate is valid by now, so the
    // reference date alone can stop the calculation.
    form.Date_EDT->SetText(QStringLiteral("1403/13/40"));
    presenter.Shown.clear();
    form.Calc_BTN->click();
    EXPECT_FALSE(Balloons().contains(kEmptyList));
    EXPECT_FALSE(form.Average_LBL->isVisible());
    // The 0 is the value Add stored. The row is ten days after 1403/01/01, so a calculation that
    // ran would have left another number.
    EXPECT_EQ(Shell(QStringLiteral("SELECT DayNum FROM ChequeAverage;")), QStringLiteral("0\n"));
    EXPECT_TRUE(Requests.isEmpty());
}

// One row that cannot be converted must stop the whole calculation with a single message, and the
// good row must not be updated either.
TEST_F(ChequeAverageForm, ARowWhoseDateCannotBeConvertedStopsTheCalculation)
{
    // A day the calendar lacks, an empty text and a text that is no date at all: each
    // gets the message naming the row's date and amount, never the unhandled-error box.
    for (const QString &bad : {QStringLiteral("1403/14/01"), QStringLiteral("1403/13/01"), QString(),
                               QStringLiteral("abc")}) {
        SCOPED_TRACE(bad.toStdString());
        Shell(QStringLiteral("DELETE FROM ChequeAverage;"));
        Add({QStringLiteral("1403/01/11"), QStringLiteral("1000000"), QString()});
        Add({QStringLiteral("1403/02/01"), QStringLiteral("2500000"), QString()});
        // 77 serves as a marker. The good row would get 10 days, so a partial write would appear
        // as 10 beside 77 in the check at the end.
        Shell(QStringLiteral("UPDATE ChequeAverage SET DayNum = 77;"));
        // The bad text is put in afterwards and matched on the second cheque's date, so the first
        // row stays valid.
        Shell(QStringLiteral("UPDATE ChequeAverage SET ChequeDate = '%1' WHERE ChequeDate = '1403/02/01';").arg(bad));
        TChequeAverage_List_FRM form;
        Show(form, QStringLiteral("1403/01/01"), QStringLiteral("2"));
        presenter.Shown.clear();
        Key(Qt::Key_F2);
        ASSERT_EQ(presenter.Shown.size(), 1);
        const QString content = presenter.Shown[0].Request.Content;
        // The bad text is expected inside double quotes, which keeps the empty one recognisable as
        // "".
        EXPECT_TRUE(content.contains(QStringLiteral("\"%1\"").arg(bad))) << content.toStdString();
        EXPECT_TRUE(content.contains(QStringLiteral("2,500,000"))) << content.toStdString();
        EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("محاسبه راس گیری"));
        EXPECT_FALSE(form.Average_LBL->isVisible());
        EXPECT_TRUE(form.ChangeList());
        // Nothing is written from a calculation that did not finish.
        EXPECT_EQ(Shell(QStringLiteral("SELECT group_concat(DayNum) FROM ChequeAverage;")), QStringLiteral("77,77\n"));
        form.close();
    }
}

// Follows one dialog from its opening state through two refused saves to a successful one. It
// stays open after a refusal, with nothing written, and closes after saving.
TEST_F(ChequeAverageForm, TheDialogAddsACheckedChequeAndRefusesAnEmptyOrZeroAmount)
{
    TChequeAverage_Get_FRM dialog;
    dialog.init(QString());
    Activate(dialog);
    EXPECT_EQ(dialog.ChequeDate_EDT->Text(), GetTodayPersianDate(QStringLiteral("/")));
    EXPECT_EQ(QApplication::focusWidget(), dialog.ChequeDate_EDT);
    for (const QString &amount : {QString(), QStringLiteral("0")}) {
        // Both values must be refused with a balloon that names the amount field. The messages are
        // cleared in each pass so that exactly one is counted.
        dialog.Price_EDT->setText(amount);
        presenter.Shown.clear();
        dialog.Save_BTN->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(Balloons().size(), 1);
        EXPECT_TRUE(Balloons().first().contains(QStringLiteral("مبلغ چک")));
    }
    EXPECT_EQ(Shell(QStringLiteral("SELECT count(*) FROM ChequeAverage;")), QStringLiteral("0\n"));

    // The remaining time of the due date.
    dialog.ChequeDate_EDT->SetText(QStringLiteral("1403/02/10"));
    presenter.Shown.clear();
    dialog.CalcRemainDate_BTN->click();
    ASSERT_EQ(presenter.Shown.size(), 1);
    EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("موعد سررسيد"));
    // The expected text is computed by the same helper and not written out, because the time
    // remaining until a date changes with the current day.
    EXPECT_EQ(presenter.Shown[0].Request.Content, GetDueDateText(QStringLiteral("1403/02/10")));

    // Text that looks like markup must reach the table unchanged, as the stored row shows.
    dialog.Comment_EDT->setText(QStringLiteral("<b>x</b>"));
    dialog.Price_EDT->setFocus();
    // The loop above left "0" in the edit. Selecting it lets the typed digits replace it.
    dialog.Price_EDT->selectAll();
    QTest::keyClicks(dialog.Price_EDT, QStringLiteral("1234567"));
    // F3 saves as the button does. The stored amount is in ten-thousandths, 1234567 × 10000 =
    // 12345670000, and DayNum is 0 because the dialog does not calculate.
    Key(Qt::Key_F3);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(Shell(QStringLiteral("SELECT ChequeID, ChequeDate, Comment, DayNum, Price FROM ChequeAverage;")),
              QStringLiteral("0|1403/02/10|<b>x</b>|0|12345670000\n"));
}

// The question on closing is tied to there being rows. The first form has its own scope, so it is
// gone before rows are added for the next part.
TEST_F(ChequeAverageForm, ClosingAsksOnlyWithRowsAndYesEmptiesTheList)
{
    {
        TChequeAverage_List_FRM form;
        Show(form, QStringLiteral("1403/01/01"), QStringLiteral("2"));
        presenter.Shown.clear();
        form.close();
        EXPECT_TRUE(presenter.Shown.isEmpty()) << "an empty list gets no question";
    }
    Add({QStringLiteral("1403/01/11"), QStringLiteral("1000000"), QString()});
    Add({QStringLiteral("1403/01/31"), QStringLiteral("3000000"), QString()});
    // The order matters: "no" leaves both rows in place for the second pass, whereas "yes" first
    // would leave an empty list and therefore no question.
    for (const int answer : {mrNo, mrYes}) {
        TChequeAverage_List_FRM form;
        Show(form, QStringLiteral("1403/01/01"), QStringLiteral("2"));
        presenter.Shown.clear();
        presenter.Answer(answer);
        form.ChequeAverage_GRD->setFocus();
        Key(Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        ASSERT_EQ(presenter.Shown.size(), 1);
        EXPECT_EQ(presenter.Shown[0].Request.Instruction, QStringLiteral("سوال"));
        EXPECT_EQ(presenter.Shown[0].Request.Content, QStringLiteral("مایل به حذف اطلاعات چک های ثبت شده هستید؟"));
        EXPECT_EQ(Shell(QStringLiteral("SELECT count(*) FROM ChequeAverage;")),
                  answer == mrNo ? QStringLiteral("2\n") : QStringLiteral("0\n"));
    }
}

// Checks the finished PDF by the position of its words. RecordReports is not used here, since the
// test needs a report that is really produced.
TEST_F(ChequeAverageForm, TheReportPrintsTheLinesAndTheRowsInTheGridsOrder)
{
    Add({QStringLiteral("1403/01/11"), QStringLiteral("1000000"), QStringLiteral("first")});
    Add({QStringLiteral("1403/01/31"), QStringLiteral("3000000"), QStringLiteral("second")});
    Add({QStringLiteral("1402/12/15"), QStringLiteral("700000"), QStringLiteral("third")});
    QTemporaryDir out;
    ReportSteps report;
    // The path is set before F8, and the directory is declared before the objects that use it, so
    // it is removed after they are destroyed.
    report.Pdf = out.filePath(QStringLiteral("average.pdf"));
    TChequeAverage_List_FRM form;
    Show(form, QStringLiteral("1403/01/01"), QStringLiteral("2.5"));
    Key(Qt::Key_F2);
    // The grid sorted by amount, largest first: the report follows.
    form.ChequeAverage_GRD->SortByColumn(form.ChequeAverage_GRD->ColumnOfField(QStringLiteral("Price")), Qt::DescendingOrder);
    Key(Qt::Key_F8);
    ASSERT_EQ(report.Steps, QStringList{QStringLiteral("preview")});
    ASSERT_EQ(ReportTest::PdfPageCount(report.Pdf), 1);
    const QString text = ReportTest::PdfText(report.Pdf);
    for (const QString &line : {QStringLiteral("1403/01/01"), QStringLiteral("2.5")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
    // The extraction gives one yeh for both forms.
    EXPECT_TRUE(IcuOracle::NormalisePersian(text).contains(IcuOracle::NormalisePersian(QStringLiteral("راس گيري چک"))))
        << text.toStdString();
    // (30 × 3M + 10 × 1M - 15 × 0.7M) / 4.7M = 19.04 days.
    EXPECT_TRUE(text.contains(QStringLiteral("1403/01/20"))) << text.toStdString();

    // The lambda below returns pointers into this vector, and they are kept in firstRow until the
    // sums are checked, so the vector must not change in the meantime.
    const auto words = ReportTest::PdfWords(report.Pdf);
    // The extraction keeps typographic ligatures ("ﬁ" in "first"): words are compared folded.
    // The word on the line at Top, or the first one below Top.
    auto word = [&](const QString &value, double top, bool below = false) -> const ReportTest::PdfWord * {
        // With below set, it takes the first match in extraction order whose top is larger;
        // otherwise the top must agree within 1.0, which allows for small differences along a
        // line. A word that is not found gives nullptr, which callers must check before use.
        const auto w = std::find_if(words.begin(), words.end(), [&](const auto &w) {
            return w.text.normalized(QString::NormalizationForm_KC) == value && (below ? w.top > top : std::abs(w.top - top) < 1.0);
        });
        return w == words.end() ? nullptr : &*w;
    };
    // Each row's values on one line, from right to left in the columns' order, the lines
    // in the grid's order.
    const QStringList rows[] = {
        {QStringLiteral("1403/01/31"), QStringLiteral("second"), QStringLiteral("3,000,000"), QStringLiteral("30"),
         QStringLiteral("90,000,000"), QStringLiteral("75,000")},
        {QStringLiteral("1403/01/11"), QStringLiteral("first"), QStringLiteral("1,000,000"), QStringLiteral("10"),
         QStringLiteral("10,000,000"), QStringLiteral("8,333")},  // whole Rials, as the list shows them
        {QStringLiteral("1402/12/15"), QStringLiteral("third"), QStringLiteral("700,000"), QStringLiteral("-15"),
         QStringLiteral("(10,500,000)"), QStringLiteral("(8,750)")},  // negatives in brackets, as in the list
    };
    // The lower edge of the search, moved down row by row. A row that is printed out of order lies
    // above it and is not found.
    double previous = 0;
    std::vector<const ReportTest::PdfWord *> firstRow;
    for (int r = 0; r < 3; ++r) {
        // The due date identifies the row. None of the three equals the reference date or the
        // average date, so those printed dates cannot be taken for a row.
        const ReportTest::PdfWord *date = word(rows[r].first(), previous, true);
        ASSERT_NE(date, nullptr) << rows[r].first().toStdString() << "\n" << text.toStdString();
        // The row number stands right of the date.
        const ReportTest::PdfWord *line = word(QString::number(r + 1), date->top);
        ASSERT_NE(line, nullptr) << r + 1;
        // Starts at the left edge of the row number and moves to each value's left edge in turn.
        // Requiring the next value to end before it proves the right-to-left order and that the
        // words do not overlap.
        double left = line->left;
        for (const QString &value : rows[r]) {
            const ReportTest::PdfWord *w = word(value, date->top);
            ASSERT_NE(w, nullptr) << value.toStdString() << " not on the line of " << rows[r].first().toStdString();
            EXPECT_LT(w->right, left) << value.toStdString();
            left = w->left;
            if (r == 0)
                firstRow.push_back(w);
        }
        // Goes slightly past the current line, so the next search cannot match it again.
        previous = date->top + 1.0;
    }
    // The sums under the rows, each under its column (the amounts are right-aligned).
    const QString sums[] = {QStringLiteral("4,700,000"), QStringLiteral("25"), QStringLiteral("89,500,000"), QStringLiteral("74,583")};
    for (int i = 0; i < 4; ++i) {
        const ReportTest::PdfWord *sum = word(sums[i], previous, true);
        ASSERT_NE(sum, nullptr) << sums[i].toStdString() << "\n" << text.toStdString();
        // The first row holds date, comment, price, days, factor and profit in that order. The
        // sums begin with the price, hence the shift by two.
        EXPECT_NEAR(sum->right, firstRow.at(i + 2)->right, 1.0) << sums[i].toStdString();
    }
    presenter.Answer(mrNo);
}

// Prints through the grid's own corner menu and not the form's report. The title must appear on
// the preview window and in the PDF's properties, the company data on the page.
TEST_F(ChequeAverageForm, TheGridPrintOutCarriesTheTitleAndTheCompanyHeader)
{
    // The header comes from the Info table. It is emptied first, so the inserted company is the
    // one row there.
    Shell(QStringLiteral("DELETE FROM Info; INSERT INTO Info (Name, Tel, Address) VALUES ('Acme Trading', '021-555', 'Tehran Azadi');"));
    Add({QStringLiteral("1403/01/11"), QStringLiteral("1000000"), QStringLiteral("first")});
    TChequeAverage_List_FRM form;
    Show(form, QStringLiteral("1403/01/01"), QStringLiteral("2"));
    Key(Qt::Key_F2);
    QMenu *menu = form.ChequeAverage_GRD->BuildCornerMenu();
    QAction *print = nullptr;
    // The entry is found by its caption, so its place in the menu may change but its text may not.
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("چاپ لیست"))
            print = a;
    ASSERT_NE(print, nullptr);
    print->trigger();
    // The preview is looked up as a child of the form, so the form must still exist while it is in
    // use.
    auto *preview = form.findChild<Tarkeen::ReportPreview *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), ChequeAverageTitle);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("list.pdf"));
    // Exported while the preview is open; the file is examined after it has been closed.
    preview->exportTo(Tarkeen::ReportExportFormat::Pdf, pdf);
    preview->close();
    delete menu;
    // pdfinfo reports the document's properties, which the text extraction below does not cover.
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(ChequeAverageTitle));
    const QString text = ReportTest::PdfText(pdf);
    // For 1M at 10 days the factor is 10M and the profit 1M × 2 % × 10 / 30 = 6,666.67, shown as
    // 6,667.
    for (const QString &expected : {QStringLiteral("Acme Trading"), QStringLiteral("Tehran Azadi"), QStringLiteral("1,000,000"),
                                    QStringLiteral("10,000,000"), QStringLiteral("6,667")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    presenter.Answer(mrNo);
}
