#pragma once
// A running script module of the AI engine: its object and island are the
// context of every native call it makes.
//
// TODO: least form (issue "AI control engine, AI modules, module engines and
// the native dispatcher with its first families"): only the context that the
// native dispatcher's property branch reads; the executor, the module's
// strings, its events and its savegame come with that issue.

#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class CKIModule {
public:
    // The module's own object; 0 for none.
    int32 m_HID = 0;
    // The module's island; -1 means the island of its object.
    int32 m_IslandID = -1;
    // Set by a native call that makes the module wait; -1 waits without a
    // time limit, until the object wakes its waiting modules.
    bool m_bWaiting = false;
    int32 m_WaitTime = 0;
    // The module's strings by id; a native call gets a name as its id.
    // TODO: filled by the script loader (issue "AI control engine, AI
    // modules, module engines and the native dispatcher with its first
    // families").
    std::vector<std::string> m_Strings;
    // The module's integer variables by reference id; a native call that
    // takes a reference writes through it.
    // TODO: least form: the executor keeps its variables with the script
    // state (issue "AI control engine, AI modules, module engines and the
    // native dispatcher with its first families"); here only those a caller
    // put in are known.
    std::map<int32, int32> m_Variables;
    // Writes the variable of a reference; false (nothing written) for a
    // reference the module does not hold.
    bool WriteVariable(int32 reference, int32 value)
    {
        const auto found = m_Variables.find(reference);
        if (found == m_Variables.end())
            return false;
        found->second = value;
        return true;
    }
    // The string of an id; null for an id the module does not hold.
    const char* GetString(int32 id) const
    {
        return id >= 0 && id < static_cast<int32>(m_Strings.size()) ? m_Strings[id].c_str() : nullptr;
    }
};
