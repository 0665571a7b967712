// Words of amounts against ICU's Persian spell-out, and Persian date conversion
// against ICU's Persian calendar and Qt's Jalali calendar, on the same inputs.
// Prints each peer's time per item over ours.

#include <benchmark/benchmark.h>

#include "Utility/UConvert.h"
#include "controls/SmartFaDate_NRL_UNT.h"

#include <QCalendar>
#include <QDate>

#include <unicode/calendar.h>
#include <unicode/rbnf.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Also the modulus of the index in the timed loops, so the prepared vectors must hold exactly this
// many items.
constexpr std::size_t kInputs = 4096;

// Built once on first use from a fixed seed, so both sides and repeated runs see the same amounts.
const std::vector<std::int64_t> &Amounts()
{
    static const std::vector<std::int64_t> amounts = [] {
        std::mt19937_64 random(42);
        std::vector<std::int64_t> v;
        for (std::size_t i = 0; i < kInputs; ++i) {
            std::int64_t limit = 1;
            // Draws the number of digits first, 1 to 12, and then a value below that power of ten:
            // 3 gives a limit of 1000 and a value from 0 to 999. Drawing directly below 10^12
            // would make short amounts very rare.
            for (int d = static_cast<int>(random() % 12) + 1; d > 0; --d)
                limit *= 10;
            v.push_back(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(limit)));
        }
        return v;
    }();
    return amounts;
}

const std::vector<QDate> &Dates()
{
    static const std::vector<QDate> dates = [] {
        std::mt19937 random(7);
        const QDate first(1900, 1, 1);
        // The remainder is at most span - 1, so the latest day that can be drawn is 2200-12-30.
        const int span = static_cast<int>(first.daysTo(QDate(2200, 12, 31)));
        std::vector<QDate> v;
        for (std::size_t i = 0; i < kInputs; ++i)
            v.push_back(first.addDays(random() % span));
        return v;
    }();
    return dates;
}

void Words_Ours(benchmark::State &state)
{
    std::vector<QString> texts;
    // NumberToWords takes digits as text, so they are made before the timed loop and their
    // formatting is not measured.
    for (std::int64_t n : Amounts())
        texts.push_back(QString::number(n));
    std::size_t i = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a call whose result is otherwise unused.
        benchmark::DoNotOptimize(NumberToWords(texts[i]));
        i = (i + 1) % kInputs;
    }
}

void Words_IcuSpellOut(benchmark::State &state)
{
    UErrorCode status = U_ZERO_ERROR;
    // Built outside the loop, so the cost of loading the spell-out rules is not part of the time.
    icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icu::Locale("fa"), status);
    std::size_t i = 0;
    for (auto _ : state) {
        // A new string for each pass, because format() appends to the one it is given.
        icu::UnicodeString out;
        format.format(static_cast<int64_t>(Amounts()[i]), out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % kInputs;
    }
}

// Each iteration converts one Gregorian day to Persian and one Persian date back.
// Every peer starts from its own input type: numbers for ours, QDate for Qt's,
// milliseconds for ICU's.
void Dates_Ours(benchmark::State &state)
{
    struct Ymd { std::uint16_t y, m, d; };
    std::vector<Ymd> gregorian;
    std::vector<TFaDate> persian;
    // Splitting the QDate and making the Persian dates happen here, outside the measured time.
    for (const QDate &d : Dates()) {
        gregorian.push_back({static_cast<std::uint16_t>(d.year()), static_cast<std::uint16_t>(d.month()),
                             static_cast<std::uint16_t>(d.day())});
        persian.push_back(TFaDate::CreateByGregorianDate(gregorian.back().y, gregorian.back().m, gregorian.back().d));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Ymd &g = gregorian[i];
        const TFaDate p = TFaDate::CreateByGregorianDate(g.y, g.m, g.d);
        benchmark::DoNotOptimize(p.Year() + p.Month() + p.Day());
        // Converts the stored Persian date for the same day instead of p, so the way back has its
        // own prepared input as it has for the peers.
        benchmark::DoNotOptimize(persian[i].ToGregorianDate());
        i = (i + 1) % kInputs;
    }
}

void Dates_IcuPersian(benchmark::State &state)
{
    UErrorCode status = U_ZERO_ERROR;
    // createInstance takes ownership of the time zone. UTC has no clock changes, so a day is
    // always 86,400,000 ms, as the arithmetic below assumes.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("UTC"), icu::Locale("fa_IR@calendar=persian"), status));
    std::vector<UDate> millis;
    std::vector<int> fields;
    for (const QDate &d : Dates()) {
        // 2440588 is the Julian day of 1970-01-01, and the last term moves the time to noon, away
        // from the day boundary. 1970-01-02 gives 86,400,000 + 43,200,000 = 129,600,000.
        millis.push_back(static_cast<UDate>(d.toJulianDay() - 2440588) * 86400000.0 + 43200000.0);
        calendar->setTime(millis.back(), status);
        // Packs the date into one number, with ICU's month counted from 0. Day 5 of the first
        // month of 1402 is 14020005, which the loop splits again into 1402, 0 and 5.
        fields.push_back(calendar->get(UCAL_EXTENDED_YEAR, status) * 10000 + calendar->get(UCAL_MONTH, status) * 100 +
                         calendar->get(UCAL_DATE, status));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        calendar->setTime(millis[i], status);
        benchmark::DoNotOptimize(calendar->get(UCAL_EXTENDED_YEAR, status) + calendar->get(UCAL_MONTH, status) +
                                 calendar->get(UCAL_DATE, status));
        // Drops the fields left by setTime, so the next time is computed from the six values set
        // below.
        calendar->clear();
        calendar->set(fields[i] / 10000, fields[i] / 100 % 100, fields[i] % 100, 12, 0, 0);
        // set() only records the fields; getTime() is what makes ICU do the conversion.
        benchmark::DoNotOptimize(calendar->getTime(status));
        i = (i + 1) % kInputs;
    }
}

void Dates_QtJalali(benchmark::State &state)
{
    const QCalendar jalali(QCalendar::System::Jalali);
    // Qt can be built without this calendar. The run is then marked as an error, the reporter
    // leaves it out, and main prints no ratio for it.
    if (!jalali.isValid()) {
        state.SkipWithError("Qt has no Jalali calendar");
        return;
    }
    std::vector<QCalendar::YearMonthDay> parts;
    for (const QDate &d : Dates())
        parts.push_back(jalali.partsFromDate(d));
    std::size_t i = 0;
    for (auto _ : state) {
        const QCalendar::YearMonthDay p = jalali.partsFromDate(Dates()[i]);
        benchmark::DoNotOptimize(p.year + p.month + p.day);
        benchmark::DoNotOptimize(jalali.dateFromParts(parts[i]));
        i = (i + 1) % kInputs;
    }
}

// The function names become the report names that main looks up, so a renamed benchmark needs the
// same change there.
BENCHMARK(Words_Ours);
BENCHMARK(Words_IcuSpellOut);
BENCHMARK(Dates_Ours);
BENCHMARK(Dates_IcuPersian);
BENCHMARK(Dates_QtJalali);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregates and failed runs are left out. When a benchmark is repeated under the same
        // name, the last run replaces the earlier ones.
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char *peer, const char *ours) {
        // A benchmark excluded by a command-line filter has no entry, and its ratio is skipped.
        // With 300 ns for the peer and 100 ns for ours, the line shows 3.00.
        const auto p = reporter.times.find(peer), o = reporter.times.find(ours);
        if (p != reporter.times.end() && o != reporter.times.end() && o->second > 0)
            std::printf("%-18s / %-10s = %6.2f  (above 1: ours is faster)\n", peer, ours, p->second / o->second);
    };
    std::printf("\nRatios of time per item, peer over ours:\n");
    ratio("Words_IcuSpellOut", "Words_Ours");
    ratio("Dates_IcuPersian", "Dates_Ours");
    ratio("Dates_QtJalali", "Dates_Ours");
    benchmark::Shutdown();
    return 0;
}
