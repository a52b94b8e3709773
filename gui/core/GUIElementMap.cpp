#include "gui/core/GUIElementMap.h"

#include <algorithm>

#include "gui/core/GUICore.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
bool s_WarningsEnabled = false;
FILE* s_WarningLog = nullptr;

void CloseWarningLog()
{
    if (s_WarningLog) {
        std::fclose(s_WarningLog);
        s_WarningLog = nullptr;
    }
}

template <class T>
void Erase(CGUIElementMap::TypedMap<T>& map, const CGUIWnd* window)
{
    const auto found = map.find(window->GetAccessID());
    if (found != map.end() && found->second == window)
        map.erase(found);
}
} // namespace

CGUIElementMap::~CGUIElementMap() { CloseWarningLog(); }

void CGUIElementMap::Register(CGUIWnd* window)
{
    if (!window)
        return;
    const std::string id = window->GetAccessID();
    m_Windows[id] = window;
    m_Buttons.erase(id);
    m_CardLayouts.erase(id);
    if (auto* button = dynamic_cast<CGUIWndButton*>(window))
        m_Buttons[id] = button;
    else if (auto* cards = dynamic_cast<CGUIWndCardLayout*>(window))
        m_CardLayouts[id] = cards;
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

void SetGUIWarningsEnabled(bool enabled) { s_WarningsEnabled = enabled; }

bool AreGUIWarningsEnabled() { return s_WarningsEnabled; }

int32 WriteGUIWarning(const char* format, ...)
{
    if (!s_WarningsEnabled || !format)
        return 0;
    char buffer[500];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0)
        return 0;
    if (!s_WarningLog) {
        s_WarningLog = std::fopen("GUI_Warnings.log", "wb");
        if (!s_WarningLog)
            return -1;
    }
    // The log is a text file of the system's own line ends.
    std::string text;
    for (const char* c = buffer; *c; ++c) {
        if (*c == '\n')
            text += '\r';
        text += *c;
    }
    std::fwrite(text.data(), 1, text.size(), s_WarningLog);
    return static_cast<int32>(text.size());
}
