/*
 * Sends debug text to stderr and answers whether a tracer is attached, by reading the process
 * status. Both the probe and the break action can be swapped through a global pointer, where null
 * selects the system version.
 */
#include "platform/DebugOutput.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>

namespace Platform {

void OutputDebugString(const char* text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

namespace {

bool SystemDebuggerProbe()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // For "TracerPid:\t1234", offset 10 skips the prefix and atoi the tab, giving 1234; 0 means no
    // tracer. An unreadable file yields false.
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    return false;
}

void SystemBreak()
{
    // Without a debugger or a SIGTRAP handler, this signal ends the process.
    std::raise(SIGTRAP);
}

DebuggerProbe g_DebuggerProbe = nullptr;
BreakHandler g_BreakHandler = nullptr;

} // namespace

bool IsDebuggerAttached()
{
    DebuggerProbe probe = g_DebuggerProbe;
    return probe ? probe() : SystemDebuggerProbe();
}

DebuggerProbe SetDebuggerProbe(DebuggerProbe probe)
{
    DebuggerProbe previous = g_DebuggerProbe;
    g_DebuggerProbe = probe;
    return previous;
}

void BreakIntoDebugger()
{
    BreakHandler handler = g_BreakHandler;
    if (handler)
        handler();
    else
        SystemBreak();
}

BreakHandler SetBreakHandler(BreakHandler handler)
{
    BreakHandler previous = g_BreakHandler;
    g_BreakHandler = handler;
    return previous;
}

} // namespace Platform
