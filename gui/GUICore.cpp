/*
 * Owns the menu manager and the text engine for its lifetime and publishes itself as the process
 * instance.
 */
#include "gui/GUICore.h"

#include "gui/MenuManager.h"
#include "gui/TextEngine.h"

CGUICore* CGUICore::s_Instance = nullptr;

CGUICore::CGUICore() : m_MenuManager(new CMenuManager), m_TextEngine(new CTextEngine)
{
    s_Instance = this;
}

CGUICore::~CGUICore()
{
    // Deleted in reverse order of creation, while GetInstance still returns this core.
    delete m_TextEngine;
    delete m_MenuManager;
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
}

CGUICore* CGUICore::GetInstance()
{
    return s_Instance;
}

CMenuManager* CGUICore::GetMenuManager()
{
    return m_MenuManager;
}

CTextEngine* CGUICore::GetTextEngine()
{
    return m_TextEngine;
}
