#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

// Raised when a text is not a number or a date value cannot be encoded.
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using TSplitedString = QStringList;

// Cuts Text at every occurrence of Delimiter. Empty pieces between delimiters are
// kept; a trailing delimiter adds no piece; an empty Delimiter is never found.
TSplitedString SplitString(const QString &Text, const QString &Delimiter);

// The twelve Persian month names, Farvardin first, as TFaDate::MonthName writes them.
QStringList PersianMonthNames();

// A Persian (solar) date with a time of day. Values never change once built.
// Conversions count days, with the 33-year leap cycle, so every year converts.
class TFaDate
{
public:
    // The Persian date and the time of day of a Gregorian date-time.
    explicit TFaDate(const QDateTime &gregorianDate);
    // A "year/month/day" text; raises std::invalid_argument for fewer than three
    // pieces and EConvertError for a piece that is not a number or a day that the
    // month does not have.
    explicit TFaDate(const QString &persianDate);
    // The three numbers as given, time 00:00.
    TFaDate(std::uint16_t persianYear, std::uint16_t persianMonth, std::uint16_t persianDay);

    static TFaDate CreateByGregorianDate(const QDateTime &gregorianDate);
    static TFaDate CreateByGregorianDate(std::uint16_t gregorianYear, std::uint16_t gregorianMonth,
                                         std::uint16_t gregorianDay);
    static TFaDate CreateByPersianDate(const QString &persianDate);
    static TFaDate CreateByPersianDate(std::uint16_t persianYear, std::uint16_t persianMonth,
                                       std::uint16_t persianDay);

    std::uint16_t Year() const { return fFaYear; }
    std::uint16_t Month() const { return fFaMonth; }
    std::uint16_t Day() const { return fFaDay; }
    std::uint16_t Hour() const { return fFaHour; }
    std::uint16_t Minute() const { return fFaMinute; }
    std::uint16_t Second() const { return fFaSecond; }
    std::uint16_t MilliSecond() const { return fFaMilliSecond; }
    bool HasTime() const { return fHasTimeData; }
    QString DayName() const;
    QString DaySmallName() const;
    QString MonthName() const;

    QString ToString() const;
    QString ToString(const QString &format) const;
    QString ToDateString() const;
    QString ToTimeString() const;
    // Raises EConvertError when the value is not a real Persian date.
    QDateTime ToGregorianDate() const;
    QString GetGregorianDateString() const;
    // 1 = Saturday .. 7 = Friday; 0 for a month outside 1..12.
    std::uint16_t GetDayOfWeek() const;
    // 0 for a month outside 1..12.
    std::uint16_t GetDayOfYear() const;
    std::uint16_t GetDaysInMonth() const;

    // The calendar's rules, shared by every routine that counts Persian days.
    static bool IsPersianLeapYear(int year);
    static int PersianDaysInMonth(int year, int month);  // 0 for a month outside 1..12
    static bool IsValidPersianDate(int year, int month, int day);
    // Days since 1970-01-01 (negative before it) of a real Persian date, and back.
    static std::int64_t PersianToDayNumber(int year, int month, int day);
    static void DayNumberToPersian(std::int64_t dayNumber, int &year, int &month, int &day);
    // Month and day of day n (1..366) of a Persian year.
    static void PersianDayToMonthDay(int n, int &month, int &day);

private:
    TFaDate() = default;
    QString FormatDate(const QString &format) const;
    void ClearTime();
    void SetFromDateTime(const QDateTime &value);
    void SetFromPersianText(const QString &text);
    void SetPersianDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
    void SetGregorianDate(int year, int month, int day);

    bool fHasTimeData = false;
    std::uint16_t fFaYear = 0;
    std::uint16_t fFaMonth = 0;
    std::uint16_t fFaDay = 0;
    std::uint16_t fFaHour = 0;
    std::uint16_t fFaMinute = 0;
    std::uint16_t fFaSecond = 0;
    std::uint16_t fFaMilliSecond = 0;
};
