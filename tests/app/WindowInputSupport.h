#pragma once
// Input injected into the program's main window as the window layer queues
// it from the system: a key, a mouse move or button, a wheel turn, typed text.

#include "app/MainFrame.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "platform/Window.h"

#include <string>

namespace QuorTest
{

inline void InjectWindowInput(Platform::EInputEvent kind, int32 button, int32 x, int32 y, int32 wheel = 0,
                              uint32 scancode = 0, const std::u16string& text = u"")
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    event.m_Wheel = wheel;
    event.m_Scancode = scancode;
    event.m_Text = text;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

// A key pressed and let go (USB HID usage), with the text it types if any.
inline void PressWindowKey(uint32 scancode, const std::u16string& text = u"")
{
    using Platform::EInputEvent;
    InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, scancode);
    if (!text.empty())
        InjectWindowInput(EInputEvent::Text, 0, 0, 0, 0, 0, text);
    InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, scancode);
}

// A GUI point of a window (screen GUI units) in the window's client pixels.
inline POINT GUIPointToPixel(CGUIWnd& window, int32 guiX, int32 guiY)
{
    const RECT gui = window.GetScreenRect(false);
    const RECT pixels = window.GetPixelRect();
    const auto scale = [](int32 value, int32 from0, int32 from1, int32 to0, int32 to1) {
        return from1 == from0 ? to0 : to0 + static_cast<int32>((value - from0) * int64(to1 - to0) / (from1 - from0));
    };
    return POINT{scale(guiX, gui.left, gui.right, pixels.left, pixels.right),
                 scale(guiY, gui.top, gui.bottom, pixels.top, pixels.bottom)};
}

// A left click at a client position, the pointer moved there first.
inline void ClickWindowAt(int32 x, int32 y)
{
    using namespace Platform;
    InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
    InjectWindowInput(EInputEvent::MouseButtonDown, kMouseLeft, x, y);
    InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, x, y);
}

// A left click on the middle of the named window when it is shown with its
// parents; false when there is no such window.
inline bool ClickShownWindow(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr || !window->IsVisible(true))
        return false;
    const RECT r = window->GetPixelRect();
    ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

} // namespace QuorTest
