/*
 * Records what callers set for a named window and then passes it on to the loaded window. Each
 * setter writes its record under the lock and releases it before calling into the GUI, because the
 * mutex is not recursive and a call coming back here would block. The getters read only the
 * records, so they answer without a GUI too.
 */
#include "gui/managers/GUIWindowStates.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/input/MousePointer.h"
#include "gui/widgets/GUIWndLabel.h"

namespace
{
// The loaded dialog's window of the name; null without a GUI or such a window.
CGUIWnd* FindLoadedWindow(const char* name)
{
    if (name == nullptr || CGUICore::GetInstance() == nullptr)
        return nullptr;
    return GetGUIElementMap().FindWnd(name);
}
} // namespace

CGUIWindowStates& CGUIWindowStates::GetInstance()
{
    static CGUIWindowStates instance;
    return instance;
}

void CGUIWindowStates::SetVisible(const char* window, bool visible)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // A null name is recorded under the empty name, and the getters map null the same way; it
        // reaches no window.
        m_Visible[window ? window : ""] = visible;
    }
    if (CGUIWnd* loaded = FindLoadedWindow(window))
        loaded->SetVisible(visible, true, false);
}

bool CGUIWindowStates::IsVisible(const char* window) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Visible.find(window ? window : "");
    // A window that was never set counts as hidden.
    return found != m_Visible.end() && found->second;
}

void CGUIWindowStates::SetLabelTextId(const char* label, int32 textId)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Labels[label ? label : ""] = textId;
    }
    // A window of this name that is not a label fails the cast, so only the record changes.
    if (auto* loaded = dynamic_cast<CGUIWndLabel*>(FindLoadedWindow(label)))
        loaded->SetTextGUID(textId, true);
}

int32 CGUIWindowStates::GetLabelTextId(const char* label) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Labels.find(label ? label : "");
    return found != m_Labels.end() ? found->second : 0;
}

void CGUIWindowStates::SetCurrentCard(const char* layout, const char* card)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Cards[layout ? layout : ""] = card ? card : "";
    }
    if (FindLoadedWindow(layout) != nullptr)
        SetCardLayoutCard(layout, card != nullptr ? card : "");
}

// The text is returned as a copy, since the record may change once the lock is released.
std::string CGUIWindowStates::GetCurrentCard(const char* layout) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Cards.find(layout ? layout : "");
    return found != m_Cards.end() ? found->second : std::string();
}

void CGUIWindowStates::SetMousePointer(int32 pointer)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_MousePointer = pointer;
    }
    CMousePointer::Instance().SetForcedPointer(pointer);
}

int32 CGUIWindowStates::GetMousePointer() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_MousePointer;
}

// Clears the records only: loaded windows and the forced mouse pointer stay as they are.
void CGUIWindowStates::Reset()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Visible.clear();
    m_Labels.clear();
    m_Cards.clear();
    m_MousePointer = 1;
}
