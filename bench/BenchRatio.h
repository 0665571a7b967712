#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Initializes the library so that the repetitions of all benchmarks run in a mixed order;
// the command line's own options still apply.
inline void InitializeInterleaved(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
}

// Prints the usual console report and keeps each run's real time, so a benchmark can
// print the ratio of its runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "median")
                medians[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    // The median over the repetitions of the benchmark whose name begins with Prefix;
    // 0 when it had none.
    double MedianOf(const std::string &Prefix) const
    {
        for (const auto &[name, time] : medians)
            if (name.rfind(Prefix, 0) == 0)
                return time;
        return 0;
    }
    // The time of the first run whose name begins with Prefix; 0 when none ran.
    double TimeOf(const std::string &Prefix) const
    {
        for (const auto &[name, time] : times)
            if (name.rfind(Prefix, 0) == 0)
                return time;
        return 0;
    }
    std::map<std::string, double> times;
    std::map<std::string, double> medians;
};
