#pragma once
// The loose-data flag: set by the program start when loose files are preferred
// or an expected archive failed to mount. While it is set, files that normally
// carry an archive signature are written without one and read without the
// check, so a developer's hand-edited data keeps working.

// Process-wide, false at start; written only by the program start (and tests).
extern bool g_bLooseDataFlag;

// Whether the game's data may differ from the shipped archives: the loose-data
// flag under the name the game set-up and the profiles read. While it holds,
// no achievements are allowed and no profile is offered or stored online.
inline bool IsDataModified()
{
    return g_bLooseDataFlag;
}
