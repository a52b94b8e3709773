#pragma once
// Text for an attached debugger. Linux has no debugger string channel, so the
// text goes to standard error, where a debugger or the terminal shows it.

namespace Platform {

// Writes the text as it is (no newline added).
void OutputDebugString(const char* text);

// Whether a debugger traces the process (the tracer line of the process
// status). Tests replace the probe with one of their own.
using DebuggerProbe = bool (*)();
bool IsDebuggerAttached();
// Installs a probe (null: the system's) and returns the previous one.
DebuggerProbe SetDebuggerProbe(DebuggerProbe probe);
// Stops in the attached debugger. Tests install a handler that only counts.
using BreakHandler = void (*)();
void BreakIntoDebugger();
BreakHandler SetBreakHandler(BreakHandler handler);

} // namespace Platform
