#pragma once
// Tooltips: the manager that shows the tooltip of the window under the
// mouse. The tool-tip dialog's listener, which places the tool-tip window,
// is menus/TooltipFrame.h's.
//
// TODO: least form (issue "The remaining GUI widgets and services"): the
// manager records the window and text GUID it is asked to show and whether
// it shows one; no tooltip window is drawn. The anchor is the shown window's
// own rectangle and the tool-tip window is the dialog's frame.

#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

class CGUIWnd;
class CToolTipManager;

// The process's tooltip manager, null while none exists.
inline CToolTipManager* g_ToolTipManager = nullptr;
// Set once the tooltip manager has been shut down.
inline bool g_ToolTipManagerShutDown = false;

class CToolTipManager
{
public:
    // The per-frame step.
    void Step() {}
    // The tool tip of the window's setting; text GUID -1 is the window's own.
    void ShowWindowToolTip(CGUIWnd* window, int32 textGuid)
    {
        m_Window = window;
        m_TextGUID = textGuid;
        m_Visible = window != nullptr;
        ++m_ShowCount;
    }
    void HideToolTip()
    {
        m_Window = nullptr;
        m_Visible = false;
    }
    bool IsToolTipVisible() const { return m_Visible; }
    CGUIWnd* GetToolTipWindow() const { return m_Window; }
    int32 GetToolTipTextGUID() const { return m_TextGUID; }
    int32 GetShowCount() const { return m_ShowCount; }
    // The rectangle the tool tip is placed beside; false (and the output
    // untouched) while none is shown.
    bool GetAnchorRect(RECT& anchor) const
    {
        if (m_Window == nullptr)
            return false;
        anchor = m_Window->GetRect(false);
        return true;
    }
    // The window that shows the tool tip.
    const char* GetToolTipWindowName() const { return "TOOLTIP_FRAME"; }
    // The window goes: a tool tip shown for it ends.
    void ForgetWindow(const CGUIWnd* window)
    {
        if (m_Window == window)
            HideToolTip();
    }

private:
    CGUIWnd* m_Window = nullptr;
    int32 m_TextGUID = -1;
    int32 m_ShowCount = 0;
    bool m_Visible = false;
};
