#pragma once
// The key bindings: five key layouts with one active; a binding ties a key
// definition to a key function name such as "KD_SHOW_CONSOLE" or to a console line.
//
// TODO: least form for the main control (issue "Developer console and key
// bindings", key layouts): one layout of "NAME=KEY" lines is read; the
// layouts' modes are not kept and no action key fires.

#include "gui/input/KeyDef.h"
#include "platform/PlatformTypes.h"

#include <fstream>
#include <map>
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
    void Clear(int32 layout)
    {
        m_Cleared.push_back(layout);
        m_ActionKeys.clear();
    }
    // Reads the "NAME=KEY" lines of a key map file; false when it cannot be read.
    bool LoadKeyMap(const char* fileName, int32 layout)
    {
        m_LoadedMaps.push_back(std::string(fileName ? fileName : "") + "@" + std::to_string(layout));
        std::ifstream file(fileName ? fileName : "");
        if (!file)
            return false;
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t equals = line.find('=');
            if (equals == std::string::npos || equals == 0)
                continue;
            CKeyDef key;
            if (CKeyDef::ParseKeyText(CZQString(line.substr(equals + 1).c_str()), key) && key.GetKeyCount() > 0)
                m_ActionKeys[line.substr(0, equals)] = key;
        }
        return true;
    }
    // The key bound to an action ("KD_ESCAPE"); false when none is bound.
    bool GetActionKeyDef(const char* action, CKeyDef& key) const
    {
        const auto found = m_ActionKeys.find(action ? action : "");
        if (found == m_ActionKeys.end())
            return false;
        key = found->second;
        return true;
    }
    void BindAction(const std::string& action, const CKeyDef& key) { m_ActionKeys[action] = key; }
    // Set while the console's bindings run a key the camera may move by.
    bool m_CameraKeys = false;
    std::vector<int32> m_Cleared;
    std::vector<std::string> m_LoadedMaps;

private:
    std::map<std::string, CKeyDef> m_ActionKeys;
};
