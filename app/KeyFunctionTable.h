#pragma once
// The key bindings: five key layouts with one active; a binding ties a key
// definition to a key function name such as "KD_SHOW_CONSOLE" or to a console line.
//
// TODO: least form for the main control (issue "Key functions and key
// layouts"): the layouts are not read; Clear and LoadKeyMap record what they
// are given, no key is bound and no action key fires.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CKeyFunctionTable
{
public:
    // Whether the action key bound to the function fires in that mode.
    bool IsActionKeyActive(const char* functionName, int32 mode) const
    {
        (void)functionName;
        (void)mode;
        return false;
    }
    // Empties one layout, or all five with the index 5.
    void Clear(int32 layout) { m_Cleared.push_back(layout); }
    // Loads a key map file into a layout; false while maps are not read.
    bool LoadKeyMap(const char* fileName, int32 layout)
    {
        m_LoadedMaps.push_back(std::string(fileName ? fileName : "") + "@" + std::to_string(layout));
        return false;
    }
    std::vector<int32> m_Cleared;
    std::vector<std::string> m_LoadedMaps;
};
