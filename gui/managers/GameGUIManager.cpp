/*
 * Hides shown windows and brings them back by path. Paths are stored instead of pointers, so a
 * window destroyed in between is simply not found again.
 */
#include "gui/managers/GameGUIManager.h"

#include "gui/core/GUIElementMap.h"

#include <algorithm>

namespace
{
CGameGUIManager* s_Manager = nullptr;
}

void CGameGUIManager::HideAll(bool topLevelOnly, bool remember)
{
    // The null test lets the loop pass a parent that does not exist. Only the direct parent is
    // asked, so a grandchild of a kept window can still be hidden.
    const auto kept = [this](const CGUIWnd* window) {
        return window != nullptr &&
               std::find(m_NeverHidden.begin(), m_NeverHidden.end(), window->GetAccessID()) != m_NeverHidden.end();
    };
    // Hiding changes no path: the index is walked as it stands.
    const CGUIElementMap::WindowTable paths = GetGUIElementMap().GetPathTable();
    for (const auto& [path, window] : paths) {
        if (window == nullptr || kept(window) || kept(window->GetParent()) || !window->IsVisible(false))
            continue;
        // With topLevelOnly, "menu" is hidden itself while "menu/list" is passed over.
        if (topLevelOnly && path.find('/') != std::string::npos)
            continue;
        window->SetVisible(false, false, true);
        // Windows already hidden were skipped above, so ShowRemembered does not open them.
        if (remember)
            m_Remembered.push_back(path);
    }
}

void CGameGUIManager::KeepVisible(const char* accessId)
{
    const std::string text(accessId != nullptr ? accessId : "");
    if (std::find(m_NeverHidden.begin(), m_NeverHidden.end(), text) == m_NeverHidden.end())
        m_NeverHidden.push_back(text);
}

bool CGameGUIManager::ShowRemembered()
{
    for (const std::string& path : m_Remembered) {
        if (CGUIWnd* window = GetGUIElementMap().FindElement(path.c_str()))
            window->SetVisible(true, true, false);
    }
    m_Remembered.clear();
    return true;
}

void CGameGUIManager::RememberWindow(const char* path)
{
    const std::string text(path != nullptr ? path : "");
    if (std::find(m_Remembered.begin(), m_Remembered.end(), text) == m_Remembered.end())
        m_Remembered.push_back(text);
}

// Creation takes no lock. After DeleteGameGUIManager the next call makes an empty manager, and
// pointers obtained earlier must not be used.
CGameGUIManager* GetGameGUIManager()
{
    if (s_Manager == nullptr)
        s_Manager = new CGameGUIManager;
    return s_Manager;
}

void DeleteGameGUIManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}
