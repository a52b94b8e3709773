#pragma once
// Wall-clock bounds of the tests that run the program, for the test
// programs and the programs they start.

#include <chrono>
#include <cstdlib>

// A wall-clock bound on a whole run of the program: it only catches a hang,
// so it must hold on a loaded machine. The seconds are those of an idle
// machine; QUOR_TEST_TIME_FACTOR (a whole number, default 4) scales them for
// a machine that many times slower, and sanitized code runs two to three
// times slower again.
inline int TestTimeFactor()
{
    const char* text = std::getenv("QUOR_TEST_TIME_FACTOR");
    const int factor = text != nullptr ? std::atoi(text) : 0;
    return factor >= 1 && factor <= 100 ? factor : 4;
}

// How many times an idle machine's time a bound allows.
inline int RunBoundFactor()
{
#if defined(QUOR_SANITIZED)
    return 2 * TestTimeFactor();
#else
    return TestTimeFactor();
#endif
}

inline std::chrono::seconds RunBound(int seconds)
{
    return std::chrono::seconds(seconds * RunBoundFactor());
}
