#include "gui/managers/GameGUIManager.h"

#include "gui/core/GUIElementMap.h"

#include <algorithm>

namespace
{
CGameGUIManager* s_Manager = nullptr;
}

bool CGameGUIManager::ShowRemembered()
{
    // TODO: the windows are found by name until the element map has its index
    // by path (issue "GUI window base, element map, warning log, window events…").
    for (const std::string& path : m_Remembered) {
        if (CGUIWnd* window = GetGUIElementMap().FindWnd(path.c_str()))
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
