#pragma once
// The benchmark programs' common measuring: a case runs a few repetitions,
// each timing a whole batch of operations, and prints min / median / max per
// operation (or throughput) and, where a peer was measured in the same run,
// the peer's median and the ratio of the medians ours / peer. The machine
// may be shared: the medians count, the spread shows the noise.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

namespace Bench {

struct SFigures {
    double m_Min = 0;
    double m_Median = 0;
    double m_Max = 0;
};

// Repetitions per case; QUOR_BENCH_REPS overrides (at least 1).
inline int Repetitions()
{
    const char* text = std::getenv("QUOR_BENCH_REPS");
    const int reps = text ? std::atoi(text) : 7;
    return reps < 1 ? 1 : reps;
}

// The clock: wall time, or with QUOR_BENCH_CPU=1 the process's CPU time
// (user and system), which a machine loaded by other work disturbs less.
inline double Now()
{
    static const bool cpu = [] {
        const char* text = std::getenv("QUOR_BENCH_CPU");
        return text && std::atoi(text) != 0;
    }();
    if (cpu) {
        timespec time {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Seconds(double since)
{
    return Now() - since;
}

inline SFigures Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    SFigures figures;
    figures.m_Min = samples.front();
    figures.m_Max = samples.back();
    figures.m_Median = samples[samples.size() / 2];
    return figures;
}

// run() performs one batch and answers how many operations it did; the
// figures are nanoseconds per operation. setup() runs untimed before each batch.
template <class TSetup, class TRun>
SFigures TimePerOp(TSetup&& setup, TRun&& run)
{
    std::vector<double> samples;
    for (int rep = 0; rep < Repetitions(); ++rep) {
        setup();
        const double start = Now();
        const double ops = static_cast<double>(run());
        samples.push_back(Seconds(start) * 1e9 / (ops > 0 ? ops : 1));
    }
    return Summarise(samples);
}

template <class TRun>
SFigures TimePerOp(TRun&& run)
{
    return TimePerOp([] {}, run);
}

// run() processes one batch and answers its bytes; the figures are MB/s
// (10^6 bytes), min and max swapped so that min is the slowest.
template <class TSetup, class TRun>
SFigures Throughput(TSetup&& setup, TRun&& run)
{
    std::vector<double> samples;
    for (int rep = 0; rep < Repetitions(); ++rep) {
        setup();
        const double start = Now();
        const double bytes = static_cast<double>(run());
        const double seconds = Seconds(start);
        samples.push_back(bytes / 1e6 / (seconds > 0 ? seconds : 1e-9));
    }
    return Summarise(samples);
}

template <class TRun>
SFigures Throughput(TRun&& run)
{
    return Throughput([] {}, run);
}

inline void PrintLine(const std::string& name, const char* unit, const SFigures& ours)
{
    std::printf("%-58s %-6s min %10.2f  median %10.2f  max %10.2f\n", name.c_str(), unit, ours.m_Min, ours.m_Median,
                ours.m_Max);
}

// A peer's median and the ratio of the medians ours / peer.
inline void PrintPeer(const char* unit, const SFigures& ours, const std::string& peer, const SFigures& theirs)
{
    std::printf("%-58s %-6s median %10.2f  ratio %.2f\n", ("  peer " + peer).c_str(), unit, theirs.m_Median,
                theirs.m_Median > 0 ? ours.m_Median / theirs.m_Median : 0.0);
}

// Ours, then the peer's median and the ratio of the medians ours / peer.
inline void PrintLine(const std::string& name, const char* unit, const SFigures& ours, const std::string& peer,
                      const SFigures& theirs)
{
    PrintLine(name, unit, ours);
    PrintPeer(unit, ours, peer, theirs);
}

// A time per operation (a ratio above 1: slower than the peer).
inline void PrintTime(const std::string& name, const SFigures& ours) { PrintLine(name, "ns/op", ours); }
inline void PrintTime(const std::string& name, const SFigures& ours, const std::string& peer, const SFigures& theirs)
{
    PrintLine(name, "ns/op", ours, peer, theirs);
}

// A throughput (a ratio above 1: faster than the peer).
inline void PrintRate(const std::string& name, const SFigures& ours) { PrintLine(name, "MB/s", ours); }
inline void PrintRate(const std::string& name, const SFigures& ours, const std::string& peer, const SFigures& theirs)
{
    PrintLine(name, "MB/s", ours, peer, theirs);
}

inline void Heading(const char* title)
{
    std::printf("\n== %s ==\n", title);
    std::fflush(stdout);
}

// One row of the goals table tools/bench.sh prints at the end: the goal, the
// figure of this run, the bound or the peer's figure, met or not met.
inline void Goal(const std::string& goal, const std::string& figure, const std::string& bound, bool met)
{
    std::printf("GOAL\t%s\t%s\t%s\t%s\n", goal.c_str(), figure.c_str(), bound.c_str(), met ? "met" : "not met");
    std::fflush(stdout);
}

// A number with the given decimals and unit, for a goal's figure or bound.
inline std::string Figure(double value, int decimals, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return text;
}

// Whether a program's arguments name the case; no arguments name them all.
inline bool Wanted(int argc, char** argv, const char* name)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == name)
            return true;
    return false;
}

// Keeps a value alive so the compiler cannot drop the work that made it.
template <class T>
inline void Keep(const T& value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

} // namespace Bench
