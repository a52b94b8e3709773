/*
 * Keeps a table of window names with their last sampled visibility. Refresh samples the GUI into
 * it, while IsShown answers from it and adds names it has not met.
 */
#include "app/WindowShownRecord.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

#include <vector>

CWindowShownRecord::CWindowShownRecord()
{
    for (const char* name : {"STRATEGYMAP", "ENDGAME_SCREEN", "DIPLOMACYMENU", "OBJECTMENU_MARKETPLACE",
                             "OBJECTMENU_WAREHOUSE", "CINEMASCOPE"})
        m_Shown[name] = false;
}

void CWindowShownRecord::Refresh()
{
    std::vector<std::string> names;
    {
        // Held only while the names are copied, so IsShown never waits for the window lookups
        // below.
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const auto& entry : m_Shown)
            names.push_back(entry.first);
    }
    std::map<std::string, bool> shown;
    const bool haveGUI = CGUICore::GetInstance() != nullptr;
    for (const std::string& name : names) {
        const CGUIWnd* window = haveGUI ? GetGUIElementMap().FindWnd(name.c_str()) : nullptr;
        shown[name] = window != nullptr && window->IsVisible(true);
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    // Only sampled names are written; one that IsShown adds between the two locked sections keeps
    // its false until the next refresh.
    for (const auto& [name, visible] : shown)
        m_Shown[name] = visible;
}

bool CWindowShownRecord::IsShown(const char* name)
{
    if (name == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_Lock);
    // try_emplace: a new name is read at the next refresh.
    return m_Shown.try_emplace(name, false).first->second;
}
