#include "gui/core/GUIElementMap.h"

#include <algorithm>

#include "gui/core/GUICore.h"

#include <string>

namespace
{
template <class T>
void Erase(CGUIElementMap::TypedMap<T>& map, const CGUIWnd* window)
{
    const auto found = map.find(window->GetAccessID());
    if (found != map.end() && found->second == window)
        map.erase(found);
}
} // namespace

CGUIElementMap::~CGUIElementMap() { CloseGUIWarningLog(); }

void CGUIElementMap::RegisterUntyped(CGUIWnd* window)
{
    if (!window)
        return;
    const std::string id = window->GetAccessID();
    m_Windows[id] = window;
    m_Buttons.erase(id);
    m_CardLayouts.erase(id);
}

void CGUIElementMap::Register(CGUIWnd* window)
{
    RegisterUntyped(window);
    if (!window)
        return;
    const std::string id = window->GetAccessID();
    // The type number picks the table; the window must be whole by now.
    switch (window->GetWidgetType()) {
    case CGUIWndButton::kWidgetType:
        m_Buttons[id] = static_cast<CGUIWndButton*>(window);
        break;
    case CGUIWndCardLayout::kWidgetType:
        m_CardLayouts[id] = static_cast<CGUIWndCardLayout*>(window);
        break;
    default:
        break;
    }
}

CGUIWndButton::CGUIWndButton(const char* accessId) : CGUIWnd(CGUIWndCreateParams(accessId), kWidgetType, true, nullptr)
{
    if (GetAccessID()[0] != '\0')
        GetGUIElementMap().Register(this);
}

CGUIWndCardLayout::CGUIWndCardLayout(const char* accessId)
    : CGUIWnd(CGUIWndCreateParams(accessId), kWidgetType, true, nullptr)
{
    if (GetAccessID()[0] != '\0')
        GetGUIElementMap().Register(this);
}

void CGUIElementMap::Unregister(CGUIWnd* window)
{
    if (!window)
        return;
    Erase(m_Windows, window);
    Erase(m_Buttons, window);
    Erase(m_CardLayouts, window);
}

CGUIWnd* CGUIElementMap::FindWnd(const char* accessId) const
{
    const auto found = m_Windows.find(accessId ? accessId : "");
    return found != m_Windows.end() ? found->second : nullptr;
}

CGUIWndButton* CGUIElementMap::GetButton(const CZQString& accessId) const
{
    CGUIWndButton* button = nullptr;
    GetElement(*this, accessId, m_Buttons, button);
    return button;
}

void CGUIElementMap::ReportMissing(const char* accessId) const
{
    // The texts are Latin-1 bytes ("\xFC" is u-umlaut).
    if (!accessId || !*accessId)
        WriteGUIWarning("Warning: Es wurde ein Leerstring als AccessID \xFC" "bergeben.\n");
    else
        WriteGUIWarning("Warning: Es wurde ein Element referenziert, das nicht gefunden werden kann (%s).\n", accessId);
    if (FindWnd(accessId))
        WriteGUIWarning("Error: Das Element %s existiert, aber es wurde ein anderer Typ erwartet.\n", accessId);
}

CGUIElementMap& GetGUIElementMap()
{
    static CGUIElementMap s_Map;
    return s_Map;
}
