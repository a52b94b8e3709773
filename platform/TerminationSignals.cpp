#include "platform/TerminationSignals.h"

#include <signal.h>

#include <atomic>
#include <cstring>

namespace Platform
{

namespace
{

// SIGHUP: the terminal the program runs in went away.
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> s_Noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler stores without a lock");

void OnTerminationSignal(int signalNumber)
{
    s_Noted.store(signalNumber);
    // The next one of either kind finds the default action and ends the
    // process at once (sigaction is safe in a handler).
    struct sigaction standard;
    std::memset(&standard, 0, sizeof(standard));
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int other : kTerminationSignals)
        sigaction(other, &standard, nullptr);
}

} // namespace

void InstallTerminationSignals()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &OnTerminationSignal;
    // Reads and waits in progress carry on.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kTerminationSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (int signalNumber : kTerminationSignals)
        sigaction(signalNumber, &action, nullptr);
}

int TakeTerminationSignal()
{
    return s_Noted.exchange(0);
}

} // namespace Platform
