#pragma once
// Starting external programs (the source-control client, tools). Programs are
// started directly with an argument vector, never through a shell, so text
// that reaches an argument can not turn into a second command.

#include <string>
#include <vector>

namespace Platform
{

// Splits a command-line text into words the way a Windows program's runtime
// does for its own command line: blanks separate, double quotes group, a
// backslash escapes a quote. Appends the words to argv.
void SplitCommandLine(const std::string& text, std::vector<std::string>& argv);

// Starts argv[0] (looked up in PATH when it has no "/") with argv. With wait,
// returns after the program ended; its exit status is not examined. False
// when it could not be started.
bool StartProcess(const std::vector<std::string>& argv, bool wait);

// The running program's file name without folder and extension ("Quor4" for
// ".../Quor4.exe"); empty when it can not be read.
std::string GetProgramFileStem();

} // namespace Platform
