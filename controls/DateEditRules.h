#pragma once

// The date edit's key rules as pure functions on its text, selection and part
// numbers, so the widget and the tests drive the same rules.

#include <QString>
#include <optional>

#include "controls/Sharing_UNT.h"

enum TDateParts { Day, Month, Year, Century };

struct TDateEditState {
    QString text;
    int selStart = 0;
    int selLength = 0;
    int day = 0;
    int month = 0;
    int year = 0;  // last two digits
    int century = 0;
};

// The part under a selection start: 0-1 century, 2-4 year, 5-7 month, 8 on day.
TDateParts PartAt(int selStart);
// Selection start of a part's two characters.
int PartStart(TDateParts part);
int PartNumber(const TDateEditState &state, TDateParts part);

// Writing one part back; each clamps to its range and places the caret.
void SetDayText(TDateEditState &state, QString s);
void SetMonthText(TDateEditState &state, QString s);
void SetYearText(TDateEditState &state, QString s);
void SetCenturyText(TDateEditState &state, QString s);
// Writes a part back with two digits; a one-digit century gets the first digit of
// today's Persian year in front.
void NormalizePart(TDateEditState &state, TDateParts part);

// Virtual keys the edit reacts to.
enum TDateKey { dkLeft, dkRight, dkUp, dkDown, dkDelete, dkHome, dkEnd, dkTab, dkOther };

struct TDateKeyDownResult {
    TDateEditState state;
    bool swallowed = false;
    std::optional<TDateParts> leftPart;  // the part a Left or Right move left
};
TDateKeyDownResult DateEditKeyDown(const TDateEditState &state, TDateKey key, bool ctrlAlone);

struct TDateCharResult {
    TDateEditState state;
    bool accepted = false;
};
// One typed character. Persian and Arabic-Indic digits count as ASCII digits. A
// refused character leaves text and numbers exactly as they were.
TDateCharResult DateEditChar(const TDateEditState &state, QChar ch);

// After a key: past the day the month is selected, at the month's end the year.
TDateEditState DateEditKeyUp(const TDateEditState &state);

// Reads the four numbers of a "yyyy/mm/dd" text; false when a piece is not a number.
bool ReadDateParts(const QString &text, TDateEditState &state);

struct TDateValidation {
    bool valid = false;
    QString message;  // empty: invalid without a message, or valid
};
// The date edit's validation rules for a calendar and optional bounds. A text
// without the "yyyy/mm/dd" digits is invalid.
TDateValidation ValidateDateText(const QString &text, TCalendarType calendar, const QString &minDate,
                                 const QString &maxDate);
