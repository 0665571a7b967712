/*
 * Tests the date edit, from single keystrokes up to its drop-down calendar, together with free
 * functions for key handling, validation and words. The edit holds a text of four parts (century,
 * year, month, day) and the matching numbers beside it; many checks are about the two staying in
 * step or, for refused input, staying as they were. Month names live in a process-wide object that
 * edits and style managers write to, so the fixture resets it after each test. The drop-down
 * calendar works in Persian dates even when the edit shows Gregorian ones, and the picked day is
 * converted on its way back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest/QTest>

#include "ControlTestSupport.h"
#include "IcuOracle.h"
#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/Message_NRL_UNT.h"
#include "controls/ProcessDateNames.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartFaDate_NRL_UNT.h"

namespace {

// A date edit on a shown window with the focus, and a second edit to leave to.
class DateEditFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 100);
        edit = new TSmartDateEdit_NRL(&window);
        other = new QLineEdit(&window);
        other->move(0, 50);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Each test starts from this date with the focus in the edit; entering it selects the day,
        // so typed digits go there first.
        edit->SetText(QStringLiteral("1403/01/05"));
        edit->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Balloons are top-level windows of their own and the month names are shared, so both
        // would leak into the next test.
        CloseBalloons();
        TProcessDateNames::Instance().Reset();
    }

    // Keys: digits and other characters are typed; "<" Left, ">" Right, "^" Ctrl+Up,
    // "v" Ctrl+Down.
    void Type(const QString &keys)
    {
        // The four command characters cannot be typed as text through this helper. Other
        // characters come with an unknown key code, so the edit has to read the event's text; "\b"
        // goes that way too and arrives as a character, not as the Backspace key.
        for (const QChar c : keys) {
            if (c == QLatin1Char('<'))
                QTest::keyClick(edit, Qt::Key_Left);
            else if (c == QLatin1Char('>'))
                QTest::keyClick(edit, Qt::Key_Right);
            else if (c == QLatin1Char('^'))
                QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
            else if (c == QLatin1Char('v'))
                QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // selectionStart() is -1 without a selection, so the caret position stands in for it.
    int SelStart() const { return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition(); }

    // Declared before the window, so the beep hook outlasts the edit, which goes when the window
    // deletes its children.
    BeepRecorder beeps;
    QWidget window;
    TSmartDateEdit_NRL *edit = nullptr;
    QLineEdit *other = nullptr;
};

}  // namespace

TEST_F(DateEditFixture, KeyRules)
{
    // The parts stand at 0, 2, 5 and 8 in the full text: century, year, month, day. A selStart of
    // 9 with length 0 means a half-typed day with the caret behind it.
    struct Case {
        const char *start;
        const char16_t *keys;
        const char *text;
        int selStart, selLength;
        int day, month, year;
    } cases[] = {
        // Typing runs day, month, year; a full part moves on to the next.
        {"1403/01/05", u"25", "1403/01/25", 5, 2, 25, 1, 1403},
        {"1403/01/05", u"2503", "1403/03/25", 2, 2, 25, 3, 1403},
        // Day 45 is refused at its second digit.
        {"1403/01/05", u"45", "1403/01/4", 9, 0, 4, 1, 1403},
        // "00" cannot be typed for the day or the month; a lone 0 becomes 01.
        {"1403/01/05", u"00", "1403/01/0", 9, 0, 0, 1, 1403},
        {"1403/01/05", u"00<", "1403/01/01", 5, 2, 1, 1, 1403},
        {"1403/01/05", u"<00", "1403/0/05", 6, 0, 5, 0, 1403},
        {"1403/01/05", u"<00>", "1403/01/05", 8, 2, 5, 1, 1403},
        {"1403/01/05", u"<13", "1403/1/05", 6, 0, 5, 1, 1403},
        // A third year digit is refused and leaves the year as it was.
        {"1403/01/05", u"<<045", "1404/01/05", 4, 0, 5, 1, 1404},
        {"1403/01/05", u"<<04567", "1404/01/05", 4, 0, 5, 1, 1404},
        // Persian and Arabic-Indic digits are digits.
        {"1403/01/05", u"۲۵۰۳", "1403/03/25", 2, 2, 25, 3, 1403},
        {"1403/01/05", u"٢٥", "1403/01/25", 5, 2, 25, 1, 1403},
        // Letters, blanks, punctuation and backspace are refused.
        {"1403/01/05", u"a /-\b", "1403/01/05", 8, 2, 5, 1, 1403},
        // Ctrl+Up and Ctrl+Down step without wrapping; nothing on the year.
        {"1403/01/31", u"^", "1403/01/31", 8, 2, 31, 1, 1403},
        {"1403/01/01", u"v", "1403/01/01", 8, 2, 1, 1, 1403},
        {"1403/01/05", u"^^v", "1403/01/06", 8, 2, 6, 1, 1403},
        {"1403/12/05", u"<^", "1403/12/05", 5, 2, 5, 12, 1403},
        {"1403/01/05", u"<<^", "1403/01/05", 2, 2, 5, 1, 1403},
        // A one-digit century gets the first digit of today's Persian year.
        {"1403/01/05", u"<<<4>", "1403/01/05", 2, 2, 5, 1, 1403},
        {"1403/01/05", u"<<<<", "1403/01/05", 0, 2, 5, 1, 1403},
        {"1403/01/05", u"<<<>>>>", "1403/01/05", 8, 2, 5, 1, 1403},
    };
    // For "2503", 25 fills the day and moves to the month, 03 fills the month and moves to the
    // year, which ends selected at 2. For "<13", the 1 shortens the month to one digit and the 3
    // is refused, since there is no month 13; the caret stays at 6.
    for (const Case &k : cases) {
        SCOPED_TRACE(QString::fromUtf16(k.keys).toStdString());
        edit->SetText(QString::fromLatin1(k.start));
        edit->SelectDay();
        Type(QString::fromUtf16(k.keys));
        EXPECT_EQ(edit->Text(), QString::fromLatin1(k.text));
        EXPECT_EQ(SelStart(), k.selStart);
        EXPECT_EQ(edit->selectedText().size(), k.selLength);
        // The numbers are checked apart from the text because a half-typed part has one too:
        // "1403/01/0" goes with day 0.
        EXPECT_EQ(edit->GetDay(), k.day);
        EXPECT_EQ(edit->GetMonth(), k.month);
        EXPECT_EQ(edit->GetYear(), k.year);
    }
}

TEST_F(DateEditFixture, NoWayInButTheKeys)
{
    // A well-formed date, so that a paste that got through would change the text rather than be
    // refused for its form.
    QApplication::clipboard()->setText(QStringLiteral("1999/09/09"));
    // The selection clipboard exists only on some platforms, such as X11; the middle click further
    // down pastes from it.
    if (QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(QStringLiteral("1999/09/09"), QClipboard::Selection);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {Qt::Key_V, Qt::ControlModifier},   {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_X, Qt::ControlModifier},   {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Z, Qt::ControlModifier},   {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Delete, Qt::NoModifier},   {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_Backspace, Qt::ControlModifier}, {Qt::Key_K, Qt::ControlModifier},
        {Qt::Key_Home, Qt::NoModifier},     {Qt::Key_End, Qt::NoModifier},
    };
    edit->SelectDay();
    Type(QStringLiteral("07"));  // something to undo
    const QString before = edit->Text();
    ASSERT_EQ(before, QStringLiteral("1403/01/07"));
    // The same paste reaches a plain edit.
    QTest::keyClick(other, Qt::Key_V, Qt::ControlModifier);
    // Shows that the clipboard and the key work here; otherwise the refusals below would pass for
    // the wrong reason.
    ASSERT_EQ(other->text(), QStringLiteral("1999/09/09"));
    for (const auto &k : keys) {
        edit->SelectDay();
        QTest::keyClick(edit, k.key, k.mods);
        EXPECT_EQ(edit->Text(), before) << QKeySequence(k.key | k.mods).toString().toStdString();
    }
    // The selection's middle-click paste.
    QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(20, 10));
    EXPECT_EQ(edit->Text(), before);
    // A drop.
    QMimeData mime;
    mime.setText(QStringLiteral("1999/09/09"));
    QDragEnterEvent enter(QPoint(20, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Sent although the drag was refused: the edit has to ignore the drop on its own account.
    QDropEvent drop(QPointF(20, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    EXPECT_EQ(edit->Text(), before);
    // An input method's commit.
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("1999"));
    QApplication::sendEvent(edit, &ime);
    EXPECT_EQ(edit->Text(), before);
    // No context menu offers Paste.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 10), edit->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(edit, &menu);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(edit->Text(), before);
}

// Calls DateEditChar directly with a state and no widget. The function returns a new state, so a
// refusal must hand back the old text and numbers and not merely set accepted to false.
TEST(DateEditRules, RefusedCharacterLeavesTheNumbers)
{
    // The whole text is there and nothing is selected: the edit cannot take a
    // character, so the day must not turn into 15.
    TDateEditState s{QStringLiteral("1403/01/01"), 8, 0, 1, 1, 3, 14};
    const TDateCharResult r = DateEditChar(s, QLatin1Char('5'));
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.state.day, 1);
    EXPECT_EQ(r.state.text, s.text);
    // A refused second year digit leaves the year.
    s = {QStringLiteral("1404/01/01"), 4, 0, 1, 1, 4, 14};
    // Year here is the last two digits, 4 of 1404; the century 14 is held apart.
    EXPECT_EQ(DateEditChar(s, QLatin1Char('5')).state.year, 4);
}

TEST(DateValidation, RulesAndMessages)
{
    // Expected messages are spelled out in full, with the mix of Arabic and Persian letters the
    // library writes, since the comparison is exact.
    const QString nonLeapEsfand = QStringLiteral(u"در سال هاي غير کبيسه اسفند ماه بيش از 29 روز نمي تواند باشد");
    const QString secondHalf = QStringLiteral(u"نيمه دوم سال شمسي کمتر 30 روز مي باشد");
    const QString monthDays = QStringLiteral(u"تعداد روز در ماه تعیین شده مجاز نیست");
    const QString february = QStringLiteral(u"در سال هاي غير کبيسه فبریه بيش از 28 روز نمي تواند باشد");
    const QString upper = QStringLiteral(u"تاريخ وارده نمي تواند از 1403/06/31 بزرگتر باشد");
    const QString lower = QStringLiteral(u"تاريخ وارده نمي تواند از 1403/01/10 کوچکتر باشد");
    // An empty min or max sets no limit, and a limit is itself allowed: 1403/06/31 passes with
    // that same date as max. The message may be empty for an invalid date, as with month 00 or 13.
    struct Case {
        const char *text;
        TCalendarType type;
        const char *min, *max;
        bool valid;
        QString message;
    } cases[] = {
        {"1403/07/31", ctSolar, "", "", false, secondHalf},
        {"1403/12/30", ctSolar, "", "", true, {}},
        {"1404/12/30", ctSolar, "", "", false, nonLeapEsfand},
        {"1400/01/01", ctSolar, "", "", true, {}},
        {"1403/07/01", ctSolar, "", "1403/06/31", false, upper},
        {"1403/06/31", ctSolar, "", "1403/06/31", true, {}},
        {"1403/01/09", ctSolar, "1403/01/10", "", false, lower},
        {"1403/00/05", ctSolar, "", "", false, {}},
        {"1403/13/05", ctSolar, "", "", false, {}},
        // Texts that do not read as a date never validate.
        {"1403/1/05", ctSolar, "", "", false, {}},
        {"14a3/01/05", ctSolar, "", "", false, {}},
        {"", ctSolar, "", "", false, {}},
        {"2023/02/29", ctGregorian, "", "", false, february},
        {"2024/02/29", ctGregorian, "", "", true, {}},
        {"2024/04/31", ctGregorian, "", "", false, monthDays},
        {"2024/01/00", ctGregorian, "", "", false, monthDays},
        {"2000/01/01", ctGregorian, "", "", false, {}},
        {"2024/00/10", ctGregorian, "", "", false, {}},
        {"2024/13/10", ctGregorian, "", "", false, {}},
    };
    for (const Case &k : cases) {
        // The Gregorian rows read the same text form under other rules: February 29 passes in 2024
        // and fails in 2023, and day 00 gets a message where month 00 gets none.
        const auto v = ValidateDateText(QString::fromLatin1(k.text), k.type, QString::fromLatin1(k.min),
                                        QString::fromLatin1(k.max));
        EXPECT_EQ(v.valid, k.valid) << k.text;
        EXPECT_EQ(v.message, k.message) << k.text;
    }
}

TEST_F(DateEditFixture, InvalidDateShowsTheBalloonAndLeavingReportsChanges)
{
    int changes = 0;
    edit->OnEditValueChange = [&](QObject *) { ++changes; };
    edit->SetMaxDate(QStringLiteral("1403/06/31"));
    edit->SetText(QStringLiteral("1403/07/01"));
    // Checking an invalid date does more than return false: one beep and one balloon must have
    // come of it.
    EXPECT_FALSE(edit->IsValid());
    EXPECT_EQ(beeps.count, 1);
    auto balloons = OpenBalloons();
    ASSERT_EQ(balloons.size(), 1);
    EXPECT_EQ(balloons.at(0)->Title(), QStringLiteral(u"تاريخ نامعتبر"));
    EXPECT_EQ(balloons.at(0)->Text(), QStringLiteral(u"تاريخ وارده نمي تواند از 1403/06/31 بزرگتر باشد"));
    CloseBalloons();

    // Leaving with an invalid date reports nothing; with a new valid one, one change.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(changes, 0);
    edit->setFocus();
    QApplication::processEvents();
    // Entering selected the day, so 20 goes to the day and 06 to the month: 1403/06/20, inside the
    // maximum again.
    Type(QStringLiteral("2006"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->Text(), QStringLiteral("1403/06/20"));
    EXPECT_EQ(changes, 1);
    // A lone digit left in a part is written back on exit.
    edit->setFocus();
    QApplication::processEvents();
    // The 3 replaces the selected 20 and leaves "1403/06/3"; leaving pads it to 03, and this
    // counts as a second change.
    Type(QStringLiteral("3"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->Text(), QStringLiteral("1403/06/03"));
    EXPECT_EQ(changes, 2);
}

TEST_F(DateEditFixture, SwitchingCalendarsAgreesWithIcu)
{
    IcuOracle::PersianCalendar icu;
    for (const IcuOracle::PersianDate d : {IcuOracle::PersianDate{1403, 5, 20}, IcuOracle::PersianDate{1408, 12, 29},
                                           IcuOracle::PersianDate{1408, 1, 1}}) {
        const QString persian = QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month, 2, 10, QLatin1Char('0'))
                                    .arg(d.day, 2, 10, QLatin1Char('0'));
        const QString gregorian = icu.ToGregorian(d).toString(QStringLiteral("yyyy/MM/dd"));
        edit->SetText(persian);
        // Two settings act independently: the calendar type decides what Text() shows, the result
        // type what Value() returns. Each is switched alone, to see that the other does not move.
        edit->SetCalendarResultType(ctGregorian);
        EXPECT_EQ(edit->Value(), gregorian);
        edit->SetCalendarType(ctGregorian);
        EXPECT_EQ(edit->Text(), gregorian);
        EXPECT_EQ(edit->Button()->toolTip(), QStringLiteral(u"نمایش تاریخ شمسی"));
        EXPECT_EQ(edit->Value(), gregorian);
        edit->SetCalendarResultType(ctSolar);
        EXPECT_EQ(edit->Value(), persian);
        edit->SetCalendarType(ctSolar);
        EXPECT_EQ(edit->Text(), persian);
        EXPECT_EQ(edit->Button()->toolTip(), QStringLiteral(u"نمایش تاریخ میلادی"));
    }
    edit->SetCalendarType(ctGregorian);
    // The type is set before the text, so the text is read as a Gregorian date.
    edit->SetText(QStringLiteral("2024/03/20"));
    edit->SetCalendarResultType(ctSolar);
    EXPECT_EQ(edit->Value(), QStringLiteral("1403/01/01"));
    edit->SetText(QStringLiteral("2023/02/30"));
    // February 30 has no Persian counterpart, so Value() returns a phrase in place of a date;
    // callers cannot take each result for a date.
    EXPECT_EQ(edit->Value(), QStringLiteral(u"ورودی صحیح نیست"));
}

TEST_F(DateEditFixture, WordsUseTheSharedNames)
{
    edit->SetText(QStringLiteral("1403/01/05"));
    const QString words = SpellSolarDate(QStringLiteral("1403/01/05"), PersianMonthNames());
    // The leading space lets the weekday be put in front without a separator, as the next checks
    // do.
    ASSERT_TRUE(words.startsWith(QLatin1Char(' ')));
    EXPECT_EQ(edit->Alphabetic(false), words);
    EXPECT_EQ(edit->Alphabetic(true), QStringLiteral(u"يكشنبه") + words);
    edit->SetText(QStringLiteral("1403/01/06"));
    EXPECT_TRUE(edit->Alphabetic(true).startsWith(QStringLiteral(u"دو شنبه ")));

    // A style manager with twelve Solar names replaces them for every date edit.
    TSmartSettingManager_NRL manager;
    QStringList names = PersianMonthNames();
    names[0] = QStringLiteral(u"حمل");
    manager.DateEdit().SolarMonthNames = names;
    manager.DateEdit().CalendarButton = true;
    manager.DateEdit().GregorianMonthNames = {QStringLiteral("one")};  // not twelve: ignored
    edit->SetSettingManager(&manager);
    edit->Loaded();
    EXPECT_TRUE(edit->CalendarButton());
    // Has no manager of its own; it gets the new month name through the shared names alone.
    TSmartDateEdit_NRL second;
    second.SetText(QStringLiteral("1403/01/05"));
    EXPECT_EQ(second.Alphabetic(false), SpellSolarDate(QStringLiteral("1403/01/05"), names));
    // The one-name Gregorian list was dropped, so the English names still stand.
    EXPECT_EQ(TProcessDateNames::Instance().LongMonthNames().at(0), QStringLiteral("January"));

    // A Gregorian edit writes English names into the shared names.
    TProcessDateNames::Instance().SetLongMonthNames(QStringList(12, QStringLiteral("x")));
    second.SetCalendarType(ctGregorian);
    second.SetText(QStringLiteral("2024/03/20"));
    EXPECT_EQ(second.Alphabetic(true), QStringLiteral("Wednesday 20 March 2024"));
    EXPECT_EQ(second.Alphabetic(false), QStringLiteral("20 March 2024"));
    // The shared names were filled with x beforehand, so finding March proves that the edit wrote
    // them itself.
    EXPECT_EQ(TProcessDateNames::Instance().LongMonthNames().at(2), QStringLiteral("March"));
}

TEST_F(DateEditFixture, DropDownCalendarTakesTheClickedDay)
{
    edit->SetCalendarButton(true);
    edit->SetText(QStringLiteral("1403/01/05"));
    int buttonClicks = 0;
    edit->OnButtonClick = [&](QObject *) { ++buttonClicks; };
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(buttonClicks, 1);
    ASSERT_TRUE(edit->DropDownForm()->isVisible());
    TSmartCalendar_NRL *cal = edit->Calendar();
    EXPECT_EQ(cal->SelectDate(), QStringLiteral("1403/01/05"));
    // Farvardin 1403 starts on Wednesday (column 4): day 20 stands in row 4, column 2.
    TMyStringGrid *grid = cal->Grid();
    // Cell takes the column first. Saturday is column 0, so row 1 holds days 1 to 3 in columns 4
    // to 6, row 2 starts at 4, row 3 at 11 and row 4 at 18; column 2 of row 4 is day 20.
    ASSERT_EQ(grid->Cell(2, 4), QStringLiteral("20"));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(2, 4).center());
    EXPECT_EQ(edit->Text(), QStringLiteral("1403/01/20"));
    EXPECT_EQ(edit->GetDay(), 20);
    EXPECT_FALSE(edit->DropDownForm()->isVisible());

    // The button toggles; Escape and F4 close; a Gregorian edit takes the same day.
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->DropDownForm()->isVisible());
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_FALSE(edit->DropDownForm()->isVisible());
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    ASSERT_TRUE(edit->DropDownForm()->isVisible());
    QTest::keyClick(grid, Qt::Key_F4);
    EXPECT_FALSE(edit->DropDownForm()->isVisible());
    edit->SetCalendarType(ctGregorian);
    // 1403/01/01 is 2024/03/20, and 19 days on is 2024/04/08.
    EXPECT_EQ(edit->Text(), QStringLiteral("2024/04/08"));
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    // The calendar keeps to Persian dates while the edit shows Gregorian ones; the next cell,
    // 1403/01/21, comes back as 2024/04/09.
    EXPECT_EQ(cal->SelectDate(), QStringLiteral("1403/01/20"));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(3, 4).center());
    EXPECT_EQ(edit->Text(), QStringLiteral("2024/04/09"));
}

TEST_F(DateEditFixture, MouseSelectsPartsAndShowsTheDateAsHint)
{
    // Asks the edit for its caret rectangle, which saves the test from knowing font widths. It
    // moves the caret, so a point has to be taken before the selection that a test depends on.
    const auto pointAt = [&](int position) {
        edit->setCursorPosition(position);
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    };
    edit->SelectDay();
    Type(QStringLiteral("3"));
    ASSERT_EQ(edit->Text(), QStringLiteral("1403/01/3"));
    // A click elsewhere writes the part that was being typed back, then selects the clicked part.
    const QPoint month = pointAt(6);
    // pointAt() has moved the caret into the month; the day is selected again so that it is the
    // part the click leaves.
    edit->SelectDay();
    QTest::mouseClick(edit, Qt::LeftButton, {}, month);
    EXPECT_EQ(edit->Text(), QStringLiteral("1403/01/03"));
    EXPECT_EQ(edit->selectionStart(), 5);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("01"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, pointAt(1));
    EXPECT_EQ(edit->selectionStart(), 0);

    QTest::mouseMove(edit, pointAt(3));
    EXPECT_EQ(edit->toolTip(), QStringLiteral(u"جمعه 03 فروردين سال 1403"));
    // For an invalid date the mouse brings up the balloon with the reason.
    edit->SetText(QStringLiteral("1403/07/31"));
    QTest::mouseMove(edit, pointAt(4));
    ASSERT_EQ(OpenBalloons().size(), 1);
    EXPECT_EQ(OpenBalloons().at(0)->Text(), QStringLiteral(u"نيمه دوم سال شمسي کمتر 30 روز مي باشد"));
    // Text that cannot be read keeps the numbers and never validates.
    edit->SetText(QStringLiteral("14x3/01/05"));
    EXPECT_FALSE(edit->IsValid());
    EXPECT_EQ(edit->GetYear(), 1403);
    // 31 comes from the text set before; the 05 of the unreadable text was not taken over.
    EXPECT_EQ(edit->GetDay(), 31);
}

TEST_F(DateEditFixture, ColoursFollowTheStyleManager)
{
    TSmartSettingManager_NRL manager;
    manager.EditStyle().Color = RGBColor(1, 2, 3);
    manager.EditStyle().FocusedColor = RGBColor(4, 5, 6);
    manager.EditStyle().DisableColor = RGBColor(7, 8, 9);
    edit->SetSettingManager(&manager);
    other->setFocus();
    QApplication::processEvents();
    const auto base = [&] { return edit->palette().color(QPalette::Base); };
    EXPECT_EQ(base(), ToQColor(RGBColor(1, 2, 3)));
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(base(), ToQColor(RGBColor(4, 5, 6)));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("05"));
    // Disabled while it has the focus, so the disabled colour has to replace the focused one.
    edit->SetEnabled(false);
    EXPECT_EQ(base(), ToQColor(RGBColor(7, 8, 9)));
    EXPECT_FALSE(edit->Button()->isEnabled());
}

TEST_F(DateEditFixture, KeyboardOpensMovesPicksAndCloses)
{
    edit->SetCalendarButton(true);
    TMyStringGrid *grid = edit->Calendar()->Grid();
    // Each row: the keys pressed after Alt+Down, the text afterwards and whether still open.
    // Farvardin 1403: day 5 is a Sunday; Left moves to the next day in a right-to-left week.
    const struct {
        const char *name;
        std::vector<Qt::Key> keys;
        const char *text;
        bool open;
    } rows[] = {
        {"arrows only move", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Down}, "1403/01/05", true},
        {"Enter picks the moved-to day", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Down, Qt::Key_Return}, "1403/01/14", false},
        // Saturday the 4th, then up into the last days of Esfand 1402.
        {"Right and Up go back", {Qt::Key_Right, Qt::Key_Up, Qt::Key_Enter}, "1402/12/26", false},
        {"Esc closes without a change", {Qt::Key_Left, Qt::Key_Escape}, "1403/01/05", false},
    };
    // Two steps left from day 5 give 7 and one row down adds a week: 14. Right gives 4 and up
    // takes off 7; Esfand 1402 has 29 days, so the result is 1402/12/26. The text changes on Enter
    // and not on the arrows.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        edit->SetText(QStringLiteral("1403/01/05"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(edit->DropDownForm()->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), grid);
        for (Qt::Key key : row.keys)
            QTest::keyClick(grid, key);
        EXPECT_EQ(edit->Text(), QString::fromLatin1(row.text));
        EXPECT_EQ(edit->DropDownForm()->isVisible(), row.open);
        // The first row leaves the calendar open; closing it lets the next Alt+Down start from a
        // closed one.
        edit->CloseDropDown();
    }
    // Without the drop-down button Alt+Down opens nothing.
    edit->SetCalendarButton(false);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(edit->DropDownForm()->isVisible());
}

TEST_F(DateEditFixture, DropDownOpensTowardTheFormAndStaysOnTheScreen)
{
    edit->SetCalendarButton(true);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Leaves 20 pixels to the right of the window, and the next line puts the edit at the window's
    // right end, so a drop-down growing to the right would soon run off the screen.
    window.move(screen.right() - window.width() - 20, 10);
    edit->move(window.width() - edit->width(), 0);
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QWidget *drop = edit->DropDownForm();
    ASSERT_TRUE(drop->isVisible());
    EXPECT_TRUE(screen.contains(drop->frameGeometry()));
    // Its right edge at the edit's right edge: it grows to the left, into the form.
    EXPECT_EQ(drop->geometry().right(), edit->mapToGlobal(QPoint(edit->width() - 1, 0)).x());
    EXPECT_TRUE(drop->testAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu));
    // The whole calendar, each time it opens.
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        EXPECT_EQ(drop->size(), QSize(273, 236));
        // Inside its one-pixel frame.
        EXPECT_EQ(edit->Calendar()->geometry(), drop->rect().adjusted(1, 1, -1, -1));
        EXPECT_TRUE(drop->rect().contains(edit->Calendar()->TodayButton()->mapTo(drop, QPoint(69, 23))));
        edit->CloseDropDown();
        QApplication::processEvents();
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(drop->isVisible());
    }
    edit->CloseDropDown();
}
