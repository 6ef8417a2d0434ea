#pragma once
// What the write benches share: timing a phase, keeping our time beside SQLite's, printing the
// table of phases, and ending the run with a message when anything fails.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

using BenchClock = std::chrono::steady_clock;

inline double secondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

template <typename F>
double timed(F&& work) {
    const auto start = BenchClock::now();
    work();
    return secondsSince(start);
}

[[noreturn]] inline void benchFail(const std::string& bench, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", bench.c_str(), what.c_str());
    std::exit(1);
}

struct Phase {
    const char* name;
    double jet = 0, sqlite = 0;
};

inline void printPhases(std::initializer_list<Phase> phases, int nameWidth) {
    std::printf("%-*s %10s %10s %8s\n", nameWidth, "phase", "jet s", "sqlite s", "ratio");
    for (const Phase& p : phases)
        std::printf("%-*s %10.3f %10.3f %8.2f\n", nameWidth, p.name, p.jet, p.sqlite, p.sqlite > 0 ? p.jet / p.sqlite : 0.0);
}
