/*
 * Applies the key, typing and validation rules of a "yyyy/mm/dd" edit to a plain state value. The
 * text and the four part numbers describe the same date twice, so each change has to update both;
 * the Set...Text functions and DateEditChar do this. DateEditKeyDown tidies the current part
 * before it moves or steps, DateEditChar puts in one digit, and DateEditKeyUp then moves on to the
 * next part. While typing, only the range of each part is checked; whether the day exists in its
 * month is left to ValidateDateText.
 */
#include "controls/DateEditRules.h"

#include <QDateTime>
#include <QRegularExpression>

#include "controls/EditRules.h"
#include "controls/SmartFaDate_NRL_UNT.h"

namespace {

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::optional<int> Number(const QString &s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void Select(TDateEditState &state, TDateParts part)
{
    state.selStart = PartStart(part);
    state.selLength = 2;
}

void Caret(TDateEditState &state, int at)
{
    state.selStart = at;
    state.selLength = 0;
}

int &NumberOf(TDateEditState &state, TDateParts part)
{
    switch (part) {
    case Day: return state.day;
    case Month: return state.month;
    case Year: return state.year;
    case Century: break;
    }
    return state.century;
}

int MaxOf(TDateParts part)
{
    // The widest range of a part, whatever the month: day 31 can be typed in any month.
    return part == Day ? 31 : part == Month ? 12 : 99;
}

}  // namespace

TDateParts PartAt(int selStart)
{
    // The separator positions 4 and 7 count with the part before them, where the caret stands
    // after that part's last digit.
    if (selStart <= 1)
        return Century;
    if (selStart <= 4)
        return Year;
    if (selStart <= 7)
        return Month;
    return Day;
}

int PartStart(TDateParts part)
{
    // Indexed by TDateParts in its declared order, as are the toLeft and toRight tables;
    // reordering the enum breaks all three.
    static const int starts[] = {8, 5, 2, 0};
    return starts[part];
}

int PartNumber(const TDateEditState &state, TDateParts part)
{
    // The cast only lets NumberOf serve reading as well; nothing is written through it.
    return NumberOf(const_cast<TDateEditState &>(state), part);
}

void SetDayText(TDateEditState &state, QString s)
{
    // A text that is not a number leaves the state untouched, here and in the other three setters.
    const auto n = Number(s);
    if (!n)
        return;
    if (s.size() == 1)
        s.prepend(QLatin1Char('0'));
    if (*n >= 32)
        s = QStringLiteral("31");
    else if (*n <= 0)
        s = QStringLiteral("01");
    state.day = s.toInt();
    state.text = state.text.left(8) + s;
    Caret(state, 8);
}

void SetMonthText(TDateEditState &state, QString s)
{
    const auto n = Number(s);
    if (!n)
        return;
    if (s.size() == 1)
        s.prepend(QLatin1Char('0'));
    if (*n > 12)
        s = QStringLiteral("12");
    else if (*n < 1)
        s = QStringLiteral("01");
    state.month = s.toInt();
    // Starting at 6 skips the first separator at 4 and still finds the second one when the month
    // has a single digit, as in "1390/1/07".
    const int slash = state.text.indexOf(QLatin1Char('/'), 6);
    // A text that lost its second separator gets it back with the day's number.
    const QString tail = slash >= 0 ? state.text.mid(slash, 3) : QLatin1Char('/') + TwoDigits(state.day);
    state.text = state.text.left(5) + s + tail;
    Caret(state, 5);
}

void SetYearText(TDateEditState &state, QString s)
{
    const auto n = Number(s);
    if (!n)
        return;
    if (*n >= 100)
        s = QStringLiteral("99");
    else if (*n <= 0)
        s = QStringLiteral("00");
    else
        s = TwoDigits(*n);  // one digit would shift the separators
    state.year = s.toInt();
    const int slash = state.text.indexOf(QLatin1Char('/'));
    // Six characters keep "/mm/dd" as it stands; without any separator the tail is rebuilt from
    // the numbers.
    const QString tail = slash >= 0 ? state.text.mid(slash, 6)
                                    : QLatin1Char('/') + TwoDigits(state.month) + QLatin1Char('/') + TwoDigits(state.day);
    state.text = state.text.left(2) + s + tail;
    Caret(state, 2);
}

void SetCenturyText(TDateEditState &state, QString s)
{
    const auto n = Number(s);
    if (!n)
        return;
    if (*n >= 100)
        s = QStringLiteral("99");
    else if (*n < 10)
        s = QStringLiteral("10");
    state.century = s.toInt();
    // Unlike the other setters this one rebuilds the whole text, so the year, month and day
    // numbers must already be right.
    state.text = s + TwoDigits(state.year) + QLatin1Char('/') + TwoDigits(state.month) + QLatin1Char('/') +
                 TwoDigits(state.day);
    Caret(state, 0);
}

void NormalizePart(TDateEditState &state, TDateParts part)
{
    QString s = QString::number(PartNumber(state, part));
    if (s.size() == 1) {
        // A century needs a real leading digit rather than a zero: in a year beginning with 1, a
        // typed 3 becomes 13.
        if (part == Century)
            s.prepend(TFaDate(QDateTime::currentDateTime()).ToDateString().left(1));
        else
            s.prepend(QLatin1Char('0'));
    }
    switch (part) {
    case Day:
        SetDayText(state, s == QLatin1String("00") ? QStringLiteral("01") : s);
        break;
    case Month:
        SetMonthText(state, s == QLatin1String("00") ? QStringLiteral("01") : s);
        break;
    case Year:
        SetYearText(state, s);
        break;
    case Century:
        SetCenturyText(state, s);
        break;
    }
}

TDateKeyDownResult DateEditKeyDown(const TDateEditState &state, TDateKey key, bool ctrlAlone)
{
    TDateKeyDownResult r{state, false, std::nullopt};
    TDateEditState &s = r.state;
    // Must be read before NormalizePart, which moves the caret to the start of the part.
    const TDateParts current = PartAt(state.selStart);
    const bool step = ctrlAlone && (key == dkUp || key == dkDown);
    if (key == dkLeft || key == dkRight || step)
        NormalizePart(s, current);
    if (key == dkLeft) {
        // Looked up by the current part: day goes to month, month to year, year to century, and
        // century stays.
        static const TDateParts toLeft[] = {Month, Year, Century, Century};
        Select(s, toLeft[current]);
        r.leftPart = current;
    } else if (key == dkRight) {
        static const TDateParts toRight[] = {Day, Day, Month, Year};
        Select(s, toRight[current]);
        r.leftPart = current;
    } else if (step) {
        // Steps stop at the ends and carry nothing over: day 31 plus one stays 31, and day 1 minus
        // one stays 1. On the year or century a step only tidies and selects the part.
        const int delta = key == dkUp ? 1 : -1;
        if (current == Day)
            SetDayText(s, QString::number(s.day + delta));
        else if (current == Month)
            SetMonthText(s, QString::number(s.month + delta));
        Select(s, current);
    }
    switch (key) {
    case dkLeft: case dkRight: case dkDelete: case dkHome: case dkEnd:
        // Delete is swallowed whatever the modifiers, so it cannot take out a digit or a
        // separator.
        r.swallowed = true;
        break;
    case dkUp: case dkDown: case dkTab:
        r.swallowed = ctrlAlone;
        break;
    case dkOther:
        break;
    }
    return r;
}

TDateCharResult DateEditChar(const TDateEditState &state, QChar typed)
{
    TDateCharResult refused{state, false};
    if (typed == QChar(13))
        return refused;  // Enter: swallowed
    const QChar ch = NormalizeDigits(QString(typed)).at(0);
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    // Of the characters that are not digits, only control characters other than backspace are
    // accepted, with the state unchanged because there is nothing to insert.
    if (!digit)
        return {state, typed.category() == QChar::Other_Control && typed != QChar(8)};

    const int caret = state.selStart;
    // Refuses a digit on a separator or past the end. At 2 it needs a selection, so the year is
    // begun by typing over it.
    if (caret == 4 || caret == 7 || caret > 9 || (caret == 2 && state.selLength == 0))
        return refused;
    // The edit holds at most ten characters.
    if (state.text.size() - state.selLength + 1 > 10)
        return refused;

    TDateEditState next = state;
    const TDateParts part = PartAt(caret);
    int &number = NumberOf(next, part);
    const int d = ch.digitValue();
    const bool wholePart = state.selLength == 2 && caret == PartStart(part);
    // With the whole part selected the number starts afresh, otherwise the digit is appended.
    // Typing 1 over the month of "1390/05/07" gives month 1 and "1390/1/07" with the caret at 6; a
    // 2 then makes 12, while a 3 would make 13 and be refused.
    number = wholePart ? d : number * 10 + d;
    if (number > MaxOf(part))
        return refused;
    // Blocks "00" as a day or month at its second digit; a first zero is still allowed, for 01 to
    // 09.
    if (d == 0 && number == 0 && ((part == Day && caret == 9) || (part == Month && caret == 6)))
        return refused;
    next.text = state.text.left(caret) + ch + state.text.mid(caret + state.selLength);
    Caret(next, caret + 1);
    return {next, true};
}

TDateEditState DateEditKeyUp(const TDateEditState &state)
{
    TDateEditState s = state;
    // Typing the day's second digit leaves the caret at 10 and the month's leaves it at 7, so
    // entry runs from day to month to year.
    if (s.selStart > 9)
        Select(s, Month);
    else if (s.selStart == 7)
        Select(s, Year);
    return s;
}

bool ReadDateParts(const QString &text, TDateEditState &state)
{
    const TSplitedString pieces = SplitString(text, QStringLiteral("/"));
    if (pieces.size() < 3 || pieces.at(0).size() < 2)
        return false;
    const auto day = Number(pieces.at(2));
    const auto month = Number(pieces.at(1));
    // The first piece is read from both ends: "1390" gives year 90 and century 13.
    const auto year = Number(pieces.at(0).right(2));
    const auto century = Number(pieces.at(0).left(2));
    if (!day || !month || !year || !century)
        return false;
    // Written only after all four pieces have parsed, so a failed read leaves the caller's state
    // as it was.
    state.day = *day;
    state.month = *month;
    state.year = *year;
    state.century = *century;
    return true;
}

TDateValidation ValidateDateText(const QString &text, TCalendarType calendar, const QString &minDate,
                                 const QString &maxDate)
{
    static const QRegularExpression layout(QStringLiteral("^([0-9]{4})/([0-9]{2})/([0-9]{2})$"));
    const auto m = layout.match(text);
    if (!m.hasMatch())
        return {};
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const auto bounds = [&]() -> std::optional<TDateValidation> {
        // Comparing as text matches date order because the layout check has fixed the width and
        // the leading zeros; the bounds must be written the same way.
        if (!maxDate.isEmpty() && text > maxDate)
            return TDateValidation{false, QStringLiteral(u"تاريخ وارده نمي تواند از ") + maxDate +
                                              QStringLiteral(u" بزرگتر باشد")};
        if (!minDate.isEmpty() && text < minDate)
            return TDateValidation{false, QStringLiteral(u"تاريخ وارده نمي تواند از ") + minDate +
                                              QStringLiteral(u" کوچکتر باشد")};
        return std::nullopt;
    };
    if (calendar == ctSolar) {
        // The calendar checks come before the bounds, so an impossible day gets its own message
        // even when it is also out of range.
        if (month > 6 && day > 30)
            return {false, QStringLiteral(u"نيمه دوم سال شمسي کمتر 30 روز مي باشد")};
        if (month == 12 && day == 30 && !TFaDate::IsPersianLeapYear(year))
            return {false, QStringLiteral(u"در سال هاي غير کبيسه اسفند ماه بيش از 29 روز نمي تواند باشد")};
        if (auto b = bounds())
            return *b;
        // A month or day outside the calendar is no date, even if typed through Text.
        return {day >= 1 && day <= 31 && month >= 1 && month <= 12 && year / 100 != 0, {}};
    }
    // February has 29 here so that 29 February reaches the leap year check and its own message,
    // while the 30th is already stopped by this table.
    static const int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month >= 1 && month <= 12 && (day < 1 || day > lengths[month - 1]))
        return {false, QStringLiteral(u"تعداد روز در ماه تعیین شده مجاز نیست")};
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return {false, QStringLiteral(u"در سال هاي غير کبيسه فبریه بيش از 28 روز نمي تواند باشد")};
    if (auto b = bounds())
        return *b;
    return {day != 0 && month >= 1 && month <= 12 && year % 100 != 0 && year / 100 != 0, {}};
}
