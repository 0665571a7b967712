/*
 * Drives a Persian calendar control through its calls and through simulated mouse and key events,
 * and compares the outcome with ICU, QDate and literal dates. The Calendar fixture points the
 * control at a folder of holiday data, builds and shows it, and collects the text of its messages,
 * so a case can also tell whether a date was refused. Several cases first call SetDayOnGrid to fix
 * the month shown, then read cells, the selected date or the events fired. Expected dates are
 * yyyy/mm/dd text with leading zeros, so they compare as plain strings. The last case stands apart
 * from the fixture and checks the bounds of a colour table.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QtTest/QTest>

#include "IcuOracle.h"
#include "controls/ControlMessages.h"
#include "controls/SmartCalendar_NRL_UNT.h"
#include "controls/ReadableColours.h"

namespace {

// Pads month and day to two digits, so Date(1403, 1, 5) gives "1403/01/05". With a four-digit year
// the month and day always start at position 5, which the holiday lookup below relies on.
QString Date(int y, int m, int d)
{
    return QStringLiteral("%1/%2/%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

class Calendar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes
        // away. The folder is set before the calendar is built, so the holidays are in place
        // however early it reads them.
        SetControlMessageHook([this](TControlMessageKind, const QString &m) { messages << m; });
        SetOffDaysFolder(QStringLiteral(TARKEEN_FIXTURES_DIR "/calendar"));
        cal = std::make_unique<TSmartCalendar_NRL>();
        cal->show();
    }
    void TearDown() override
    {
        // The calendar goes first, while the hook and the folder it was built with are still set.
        cal.reset();
        SetOffDaysFolder(QString());
        SetControlMessageHook({});
    }
    // Message texts in the order they were raised; an empty list means that nothing was refused.
    QStringList messages;
    std::unique_ptr<TSmartCalendar_NRL> cal;
    IcuOracle::PersianCalendar icu;
};

}  // namespace

TEST_F(Calendar, GridsAgreeWithIcuAndQDate)
{
    const QStringList extra = cal->OffDays();
    ASSERT_EQ(extra.size(), 4);  // the blank line is no holiday
    // Month and day of the holidays that return every year, matched against the date text without
    // its year.
    const QStringList fixed = {"01/01", "01/02", "01/03", "01/04", "01/12", "01/13", "03/14", "03/15", "11/22", "12/29"};
    const TAppearance &a = cal->Appearance();
    const struct { int year, month; } months[] = {{1403, 1}, {1403, 12}, {1404, 1}, {1404, 12}, {1408, 7}, {1403, 2}};
    for (const auto &m : months) {
        SCOPED_TRACE(Date(m.year, m.month, 1).toStdString());
        cal->SetDayOnGrid(Date(m.year, m.month, 1));
        const QDate first = icu.ToGregorian({m.year, m.month, 1});
        // Qt numbers Monday 1 to Sunday 7, so Saturday gives (6 + 1) % 7 = 0 and Friday gives 6.
        // Farvardin 1, 1403 is a Wednesday: (3 + 1) % 7 = 4.
        int column = (first.dayOfWeek() + 1) % 7;  // Saturday is column 0
        EXPECT_EQ(cal->WeekdayIndex(Date(m.year, m.month, 1)), column);
        // The number of days of the previous month before day 1. A month that starts on Saturday
        // gets a whole row of them, never none, so day 1 then stands in the second week.
        const int w = column == 0 ? 7 : column;
        for (int cell = 1; cell <= 42; ++cell) {
            // The day cells fill rows 1 to 6 from column 0. With w = 4, cell 5 is day 1 of the
            // month, at row 1, column 4.
            const int row = (cell - 1) / 7 + 1, col = (cell - 1) % 7;
            const QDate day = first.addDays(cell - 1 - w);
            const IcuOracle::PersianDate p = icu.FromGregorian(day);
            EXPECT_EQ(cal->Grid()->Cell(col, row), QString::number(p.day)) << cell;
            EXPECT_EQ(cal->Grid()->CellDate(col, row), p.day) << cell;
            // Days of the adjacent months are grey even when they are holidays, so the off-day
            // check runs only inside the month shown. Comparing months is enough, as 42 days
            // cannot reach the same month of another year.
            TColor expected = a.DisableColor();
            if (p.month == m.month) {
                const QString text = Date(p.year, p.month, p.day);
                const bool off = day.dayOfWeek() == Qt::Friday || fixed.contains(text.mid(5)) || extra.contains(text);
                expected = off ? a.OffDayColor() : a.EnableColor();
            }
            EXPECT_EQ(cal->Grid()->CellColor(col, row), expected) << cell;
        }
    }
    // The painted grid shows the colours: Farvardin 26 of the fixture, a plain day, a grey day.
    cal->SetDayOnGrid(QStringLiteral("1403/01/10"));
    const QImage painted = cal->Grid()->grab().toImage();
    // Reads one pixel in from the bottom-left corner, to get the cell's background and not its
    // digits.
    const auto colourAt = [&](int col, int row) {
        const QRect r = cal->Grid()->CellRect(col, row);
        return painted.pixelColor(r.left() + 1, r.bottom() - 1);
    };
    // Farvardin 1403 starts in column 4: day 26 is in row 5, column 1; day 27 next to it.
    ASSERT_EQ(cal->Grid()->Cell(1, 5), QStringLiteral("26"));
    // An off day is the usual cell with its number in a readable shade of the off-day colour.
    EXPECT_EQ(colourAt(1, 5), ToQColor(a.EnableColor()));
    EXPECT_EQ(colourAt(2, 5), ToQColor(a.EnableColor()));
    const QRect offCell = cal->Grid()->CellRect(1, 5);
    int reddish = 0;
    for (int y = offCell.top(); y <= offCell.bottom(); ++y)
        for (int x = offCell.left(); x <= offCell.right(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            // The first condition wants a clear red: (200, 70, 70) passes since 200 > 180, while
            // any grey fails. The contrast limit drops the pale pixels at the edges of the digits,
            // so only strokes that can be read are counted.
            if (c.red() > 2 * c.green() + 40 && ContrastRatio(c, ToQColor(a.EnableColor())) >= 4.5)
                ++reddish;
        }
    EXPECT_GT(reddish, 4);
    EXPECT_EQ(colourAt(0, 1), ToQColor(a.DisableColor()));
    // The leap Esfand of 1403 has 30 days and is seen before Farvardin 1404.
    cal->SetDayOnGrid(QStringLiteral("1404/01/01"));
    // Farvardin 1, 1404 is a Friday in column 6, so the day before it is in column 5 of the same
    // row.
    EXPECT_EQ(cal->Grid()->Cell(cal->WeekdayIndex(QStringLiteral("1404/01/01")) - 1, 1), QStringLiteral("30"));
    // A holiday of the fixture in an adjacent month stays grey.
    cal->SetDayOnGrid(QStringLiteral("1403/12/01"));
    EXPECT_EQ(cal->YearMonthLabel()->text(), QStringLiteral(u"اسفند / 1403"));
    // The date is an off day in its own right. It falls in cell 30 + 5 + 4 = 39 of the Esfand 1403
    // grid, which the loop above expected to be grey.
    EXPECT_TRUE(cal->IsOffDay(QStringLiteral("1404/01/05")));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Calendar, NavigationKeepsOrClampsTheDay)
{
    // Esfand has 30 days in 1403 and 29 in 1404. So 1404/12/29 is a last day and moves to the
    // 31st, while 1403/12/29 is not and stays on the 29th.
    struct Case { const char *from; bool next; const char *to; } cases[] = {
        {"1403/06/31", true, "1403/07/30"},  // the last day stays the last day
        {"1403/07/15", true, "1403/08/15"},
        {"1404/12/29", true, "1405/01/31"},
        {"1403/12/30", true, "1404/01/31"},
        {"1403/12/29", true, "1404/01/29"},
        {"1404/01/31", false, "1403/12/30"},
        {"1403/07/30", false, "1403/06/31"},
        {"1409/01/05", false, "1408/12/05"},
    };
    for (const Case &k : cases) {
        // Each case sets its own starting date, so the result of one move does not carry into the
        // next.
        cal->SetDayOnGrid(QString::fromLatin1(k.from));
        k.next ? cal->NextMonth() : cal->PriorMonth();
        EXPECT_EQ(cal->SelectDate(), QString::fromLatin1(k.to)) << k.from;
    }
    // A popup choice of a month or year without that day clamps to its last day.
    cal->SetDayOnGrid(QStringLiteral("1403/01/31"));
    cal->ChooseMonth(7);
    EXPECT_EQ(cal->SelectDate(), QStringLiteral("1403/07/30"));
    cal->SetDayOnGrid(QStringLiteral("1403/12/30"));
    // Only the year changes here: the month stays Esfand, and day 30 is cut to 29 because 1404 has
    // no 30th.
    cal->ChooseYear(1404);
    EXPECT_EQ(cal->SelectDate(), QStringLiteral("1404/12/29"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Calendar, ClicksReportTheDateEvenInAdjacentMonths)
{
    QStringList clicked;
    cal->OnItemClick = [&](QObject *, const QString &y, const QString &m, const QString &d) {
        clicked << y + QLatin1Char('/') + m + QLatin1Char('/') + d;
    };
    cal->SetDayOnGrid(QStringLiteral("1403/01/10"));
    TMyStringGrid *grid = cal->Grid();
    // Cell 1 holds Esfand 26 of 1402.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 1).center());
    EXPECT_EQ(clicked, QStringList{QStringLiteral("1402/12/26")});
    // The click also turned the grid to the month of the clicked day, so cell positions worked out
    // for Farvardin 1403 no longer hold after it.
    EXPECT_EQ(cal->ShownMonth(), 12);
    EXPECT_EQ(cal->ShownYear(), 1402);
    EXPECT_EQ(cal->SelectDate(), QStringLiteral("1402/12/26"));
    // The keys move the cell the same way: Left goes to the next day (right to left).
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(clicked.last(), QStringLiteral("1402/12/27"));
    // The today button is shown only away from today.
    EXPECT_TRUE(cal->TodayButton()->isVisibleTo(cal.get()));
    QTest::mouseClick(cal->TodayButton(), Qt::LeftButton);
    EXPECT_EQ(cal->SelectDate(), cal->Today());
    EXPECT_FALSE(cal->TodayButton()->isVisibleTo(cal.get()));
}

TEST_F(Calendar, CheckDateAndDayCounts)
{
    // On success CheckDate rewrites its argument in the padded form; on failure it returns false
    // and raises exactly one message, which names the part that is wrong.
    struct Case { const char *in; bool ok; const char *out; const char16_t *message; } cases[] = {
        {"1403/1/5", true, "1403/01/05", nullptr},
        {"1404/12/30", false, "", u".ماه اسفند فقط در سالهاي كبيسه 30 روزه است"},
        {"1403/07/31", false, "", u".روز اشتباه وارد شده است"},
        {"1403/13/01", false, "", u".ماه اشتباه وارد شده است"},
        {"14x3/01/01", false, "", u".سال اشتباه وارد شده است"},
        {"1403/01/aa", false, "", u".تاريخ اشتباه وارد شده است"},
    };
    for (const Case &k : cases) {
        messages.clear();
        // A named variable, because CheckDate writes the normalised date back into it.
        QString d = QString::fromLatin1(k.in);
        EXPECT_EQ(cal->CheckDate(d), k.ok) << k.in;
        if (k.ok)
            EXPECT_EQ(d, QString::fromLatin1(k.out));
        else
            EXPECT_EQ(messages, QStringList{QString::fromUtf16(k.message)}) << k.in;
    }
    messages.clear();
    // Four characters are below the minimum of six, so the result is an empty string along with a
    // message.
    EXPECT_EQ(cal->StrTo10CharFormat(QStringLiteral("14/1")), QString());
    EXPECT_EQ(messages, QStringList{QStringLiteral(u".طول رشته بايد حداقل برابر 6 باشد")});

    // Dec counts the days strictly between two dates: 10 - 1 - 1 = 8. It is negative when the
    // first date is the earlier one, and neighbouring days give 0.
    EXPECT_EQ(cal->Dec(QStringLiteral("1403/01/10"), QStringLiteral("1403/01/01")), 8);
    EXPECT_EQ(cal->Dec(QStringLiteral("1403/01/01"), QStringLiteral("1403/01/10")), -8);
    EXPECT_EQ(cal->Dec(QStringLiteral("1403/01/02"), QStringLiteral("1403/01/01")), 0);
    // Day counts across years follow the real calendar, checked against ICU.
    const struct { int y1, m1, d1, y2, m2, d2; } spans[] = {
        {1404, 1, 1, 1403, 1, 1}, {1408, 7, 16, 1300, 1, 26}, {1420, 12, 29, 1399, 12, 30}};
    for (const auto &s : spans) {
        // One less than the distance, as Dec leaves out both ends. From 1403/01/01 to 1404/01/01
        // there are 366 days, so 365 is expected.
        const qint64 days = icu.ToGregorian({s.y2, s.m2, s.d2}).daysTo(icu.ToGregorian({s.y1, s.m1, s.d1}));
        EXPECT_EQ(cal->Dec(Date(s.y1, s.m1, s.d1), Date(s.y2, s.m2, s.d2)), days - 1);
    }
    // Work days leave out the fixture's holidays between the dates.
    EXPECT_EQ(cal->WorkDays(QStringLiteral("1403/01/30"), QStringLiteral("1403/01/20")), 9 - 1);
    QString from, to;
    // The overlap runs from the 10th to the 20th and is returned through from and to. The result
    // counts as Dec(from, to) does: nine days between, negative because from is the earlier date.
    EXPECT_EQ(cal->Intersect(QStringLiteral("1403/01/20"), QStringLiteral("1403/01/01"), QStringLiteral("1403/01/10"),
                             QStringLiteral("1403/02/01"), from, to),
              -9);
    EXPECT_EQ(from, QStringLiteral("1403/01/10"));
    EXPECT_EQ(to, QStringLiteral("1403/01/20"));
    EXPECT_EQ(cal->WhatDayIsIt(QStringLiteral("1403/01/06")), QStringLiteral(u"دو شنبه"));
    EXPECT_EQ(SCalendar::ToFarsiDate(QStringLiteral("2024/3/20")), QStringLiteral("1403/01/01"));
    messages.clear();
    // A date that cannot be read gives -1 together with one message.
    EXPECT_EQ(cal->Dec(QStringLiteral("1403/13/01"), QStringLiteral("1403/01/01")), -1);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(Calendar, SelectionEventsNameThePartsThatChanged)
{
    cal->SetDayOnGrid(QStringLiteral("1403/01/10"));
    // Selects the starting date before any handler is set, so the events below come only from the
    // later changes.
    cal->SetSelectDate(QStringLiteral("1403/01/10"));
    QStringList events;
    cal->OnChange = [&](QObject *) { events << QStringLiteral("change"); };
    cal->OnChangeDay = [&](QObject *) { events << QStringLiteral("day"); };
    cal->OnChangeMonth = [&](QObject *) { events << QStringLiteral("month"); };
    cal->OnChangeYear = [&](QObject *) { events << QStringLiteral("year"); };
    cal->SetSelectDate(QStringLiteral("1403/01/10"));
    EXPECT_TRUE(events.isEmpty());
    // Only the parts that differ are reported, after one general change event. The second step
    // goes from 1403/02/10 to 1404/02/11, so day and year fire and month does not.
    cal->SetSelectDate(QStringLiteral("1403/02/10"));
    EXPECT_EQ(events, (QStringList{"change", "month"}));
    events.clear();
    cal->SetSelectDate(QStringLiteral("1404/02/11"));
    EXPECT_EQ(events, (QStringList{"change", "day", "year"}));
    EXPECT_EQ(cal->SelectedDateLabel()->text(), QStringLiteral("1404/02/11"));

    // A double click takes only days of the month shown.
    QStringList chosen;
    cal->OnItemDbClick = [&](QObject *, const QString &y, const QString &m, const QString &d) {
        chosen << y + QLatin1Char('/') + m + QLatin1Char('/') + d;
    };
    cal->SetDayOnGrid(QStringLiteral("1403/01/10"));
    TMyStringGrid *grid = cal->Grid();
    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(5, 1).center());  // Farvardin 2
    EXPECT_EQ(chosen, QStringList{QStringLiteral("1403/01/02")});
    EXPECT_EQ(cal->SelectDate(), QStringLiteral("1403/01/02"));
}

TEST_F(Calendar, GridIsNoTabStopAndWritesInTheCalendarsFont)
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *own = new TSmartCalendar_NRL(&window);
    auto *after = new QLineEdit(&window);
    // Puts the calendar between the two edits in the tab chain, so Tab from the first must pass
    // over the calendar and its grid to reach the last.
    QWidget::setTabOrder(before, own);
    QWidget::setTabOrder(own, after);
    window.show();
    QApplication::setActiveWindow(&window);
    // A widget has the focus only in an active window, so without this wait the focus checks would
    // fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    QTest::mouseClick(own->Grid(), Qt::LeftButton, {}, own->Grid()->CellRect(3, 3).center());
    EXPECT_TRUE(own->Grid()->hasFocus());

    const auto picture = [&] { return own->Grid()->grab().toImage(); };
    // Taken after the click has given the grid the focus, so all pictures share the same focus
    // state and can differ only through the font.
    const QImage shown = picture();
    QFont gridFont = own->Grid()->font();
    gridFont.setPointSize(24);
    own->Grid()->setFont(gridFont);
    EXPECT_EQ(picture(), shown);
    QFont calendarFont = own->font();
    calendarFont.setPointSize(24);
    own->setFont(calendarFont);
    EXPECT_NE(picture(), shown);
}

TEST(ColorTable, OutsideTheTableNothingIsStored)
{
    TColor2DOpenArray a;
    a.SetColCount(2);
    a.SetRowCount(3);
    // Column 1, row 2 is the last valid place in a table of two columns and three rows. Column 2
    // is outside: the write is dropped and reading it gives the largest 32-bit value.
    a.SetItem(1, 2, 42);
    a.SetItem(2, 0, 7);
    EXPECT_EQ(a.GetItem(1, 2), 42);
    EXPECT_EQ(a.GetItem(2, 0), std::numeric_limits<std::int32_t>::max());
    // Growing the table must leave each stored colour at its own column and row.
    a.SetColCount(3);
    EXPECT_EQ(a.GetItem(1, 2), 42);
}
