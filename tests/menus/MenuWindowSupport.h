#pragma once
// One window of its class for every name of a menu's name table, on the
// test GUI's desktop, shown; buttons are toggle buttons, as the bundled
// dialogs make the ones whose state the menus set.

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "platform/Window.h"

#include <string>
#include <vector>

namespace QuorTest
{
struct SMenuName
{
    std::string m_Name;
    int32 m_WidgetType;
};

#define QUOR_TEST_MENU_NAMED(member, type, name) names.push_back({name, type::kWidgetType});
#define QUOR_TEST_MENU_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                       \
        names.push_back({std::string(stem) + std::to_string(n), type::kWidgetType});

inline CGUIWnd* AddMenuWindow(CGUIWndDesktop* desktop, const SMenuName& name)
{
    CGUIWnd* window = nullptr;
    switch (name.m_WidgetType) {
    case CGUIWndFrame::kWidgetType: window = new CGUIWndFrame(name.m_Name.c_str()); break;
    case CGUIWndButton::kWidgetType:
        window = new CGUIWndButton(name.m_Name.c_str());
        static_cast<CGUIWndButton*>(window)->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
        break;
    case CGUIWndCardLayout::kWidgetType: window = new CGUIWndCardLayout(name.m_Name.c_str()); break;
    case CGUIWndBoxLayout::kWidgetType: window = new CGUIWndBoxLayout(name.m_Name.c_str()); break;
    case CGUIWndProgressBar::kWidgetType: window = new CGUIWndProgressBar(name.m_Name.c_str()); break;
    case CGUIWndEditfield::kWidgetType: window = new CGUIWndEditfield(name.m_Name.c_str()); break;
    case CGUIWndCircularlyProgressBar::kWidgetType:
        window = new CGUIWndCircularlyProgressBar(name.m_Name.c_str());
        break;
    default: window = new CGUIWndLabel(name.m_Name.c_str()); break;
    }
    desktop->AddChild(window);
    window->SetVisible(true, false, true);
    return window;
}

inline void AddMenuWindows(CGUIWndDesktop* desktop, const std::vector<SMenuName>& names)
{
    for (const SMenuName& name : names)
        AddMenuWindow(desktop, name);
}

template <class T>
T* MenuWindow(const char* name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name));
}

// The posted command records of one id, in posting order.
template <class Records>
std::vector<std::vector<int32>> CommandsWithID(const Records& records, int32 id)
{
    std::vector<std::vector<int32>> out;
    for (const auto& record : records)
        if (!record.empty() && record[0] == id)
            out.push_back(record);
    return out;
}

inline bool MenuWindowShown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window && window->IsVisible();
}
// Shift down or up as the window layer's held keys see it once the key's
// message is taken from the queue.
inline void PressShiftKey(bool down)
{
    Platform::SWindowMessage key;
    key.m_Message = down ? Platform::WM_KEYDOWN : Platform::WM_KEYUP;
    key.m_WParam = Platform::VK_SHIFT;
    Platform::PostWindowMessage(key);
    Platform::SWindowMessage taken;
    Platform::PeekWindowMessage(taken, true);
}

// The number of an event of a menu's event table; -1 when it has none.
#define QUOR_TEST_MENU_EVENT_NUMBER(EVENTS, event, number)                     \
    number = -1;                                                               \
    EVENTS(QUOR_TEST_MENU_EVENT_CASE)
#define QUOR_TEST_MENU_EVENT_CASE(n, name, kinds, handler) \
    if (std::string(name) == event)                        \
        number = n;

// The menu's handler of that event number, as the GUI core sends it.
template <class Menu>
int32 SendMenuEvent(Menu& menu, int32 number, const char* event, const char* parameters, CGUIWnd* sender)
{
    CGUIListenerMessage message(event, parameters);
    message.m_EventID = Menu::kMenuID + number;
    return menu.OnListenerMessage(message, CGUIEventContext(0, 0, sender, nullptr));
}

inline void ReleaseShiftKey()
{
    if (Platform::IsKeyDown(Platform::VK_SHIFT))
        PressShiftKey(false);
}
} // namespace QuorTest
