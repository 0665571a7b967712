#pragma once

#include <QDateTime>
#include <QString>

// Today's Persian date and time as text, and arithmetic on "yyyy/mm/dd" date texts.
// Date texts that are not real dates raise EConvertError (controls/SmartFaDate_NRL_UNT.h).

QString GetTodayPersianDate(const QString &Separator);
QString GetTodayPersianLongDate();
QString GetCurrentTimeText(const QString &Separator);
QString GetTodayDayName();
// Long weekday name, 1 = Saturday .. 7 = Friday (Monday written "دوشنبه"); empty otherwise.
QString PersianWeekdayName(int dayOfWeek);
QString DateTimeToPersianDate(const QDateTime &Value);

QString GetPersianYear(const QString &Date);
QString GetPersianMonth(const QString &Date);
QString GetPersianDay(const QString &Date);

QString AddPersianMonths(const QString &Date, int Months);
QString AddPersianDays(const QString &Date, int Days);
// Whole days from Date2 to Date1; an empty Date2 stands for today.
int PersianDaysBetween(const QString &Date1, const QString &Date2);
QString GetDueDateText(const QString &DueDate);

int CountSubstring(const QString &SubStr, const QString &Text);
bool TryNormalizePersianDate(const QString &Text, QString &Normalized);
QString NormalizePersianDate(const QString &Text);
