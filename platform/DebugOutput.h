#pragma once
// Text for an attached debugger. Linux has no debugger string channel, so the
// text goes to standard error, where a debugger or the terminal shows it.

namespace Platform {

// Writes the text as it is (no newline added).
void OutputDebugString(const char* text);

} // namespace Platform
