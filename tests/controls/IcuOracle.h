/*
 * Supplies tests with expected values computed by ICU instead of by the code under test. SpellOut
 * turns integers into words, and PlainEnglish and NormalisePersian level out spelling differences
 * so that two texts can be compared. PersianCalendar converts between QDate and Persian year,
 * month and day. Both classes throw from their constructor when ICU cannot provide the service, so
 * no comparison runs against an unusable oracle.
 */
#pragma once

// ICU as an independent oracle for the Persian calendar and for words of numbers.

#include <QDate>
#include <QString>
#include <QStringList>

#include <unicode/calendar.h>
#include <unicode/numfmt.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include <ostream>

// Readable texts in test failures.
#ifndef TARKEEN_TEST_QSTRING_PRINTTO
#define TARKEEN_TEST_QSTRING_PRINTTO
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
#endif

namespace IcuOracle {

inline QString ToQString(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

class SpellOut
{
public:
    explicit SpellOut(const char *locale) : format_(icu::URBNF_SPELLOUT, icu::Locale(locale), status_)
    {
        if (U_FAILURE(status_))
            throw std::runtime_error("ICU spell-out unavailable");
    }
    QString operator()(std::int64_t value)
    {
        icu::UnicodeString out;
        format_.format(static_cast<int64_t>(value), out);
        return ToQString(out);
    }

private:
    // Must stay declared before format_: members are initialised in this order, and the
    // constructor of format_ reports its result here.
    UErrorCode status_ = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat format_;
};

// ICU writes the Persian yeh and keheh where our texts keep the Arabic letters,
// and "صد" for one hundred where we write "يکصد"; nothing else is mapped.
// English words in ICU's form: lower case, no "and", no commas.
inline QString PlainEnglish(QString words)
{
    words = words.toLower().remove(QLatin1Char(','));
    QStringList kept;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (word != QLatin1String("and"))
            kept.append(word);
    return kept.join(QLatin1Char(' '));
}

inline QString NormalisePersian(QString text)
{
    text.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9));
    // Runs after the letter mapping, because the pattern is spelt with the Persian letters and
    // would miss text that still holds the Arabic ones.
    text.replace(QStringLiteral(u"یکصد"), QStringLiteral(u"صد"));
    return text;
}

struct PersianDate
{
    int year, month, day;
    bool operator==(const PersianDate &) const = default;
};

// ICU's Persian calendar ("@calendar=persian") on UTC days.
class PersianCalendar
{
public:
    PersianCalendar()
    {
        UErrorCode status = U_ZERO_ERROR;
        calendar_.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"),
                                                      icu::Locale("fa_IR@calendar=persian"), status));
        // ICU can fall back to another calendar without reporting a failure, so the type is
        // checked as well.
        if (U_FAILURE(status) || calendar_->getType() != std::string_view("persian"))
            throw std::runtime_error("ICU Persian calendar unavailable");
    }
    PersianDate FromGregorian(const QDate &date)
    {
        UErrorCode status = U_ZERO_ERROR;
        // Noon keeps the instant well inside the UTC day. The day after the epoch gives 86400000 +
        // 43200000 = 129600000.
        calendar_->setTime(static_cast<UDate>(date.toJulianDay() - kUnixJulianDay) * 86400000.0 + 43200000.0,
                           status);
        PersianDate result{calendar_->get(UCAL_EXTENDED_YEAR, status), calendar_->get(UCAL_MONTH, status) + 1,
                           calendar_->get(UCAL_DATE, status)};
        if (U_FAILURE(status))
            throw std::runtime_error("ICU calendar failed");
        return result;
    }
    QDate ToGregorian(const PersianDate &date)
    {
        UErrorCode status = U_ZERO_ERROR;
        // Drops the fields of an earlier call, milliseconds included, which set() below would
        // leave in place.
        calendar_->clear();
        calendar_->set(date.year, date.month - 1, date.day, 12, 0, 0);
        const UDate millis = calendar_->getTime(status);
        if (U_FAILURE(status))
            throw std::runtime_error("ICU calendar failed");
        // Days before 1970 need floor, not truncation: noon on the day before the epoch is -0.5
        // days and has to give -1, not 0.
        return QDate::fromJulianDay(static_cast<qint64>(std::floor(millis / 86400000.0)) + kUnixJulianDay);
    }

private:
    static constexpr qint64 kUnixJulianDay = 2440588;
    std::unique_ptr<icu::Calendar> calendar_;
};

}  // namespace IcuOracle
