#pragma once
// Tool tips: one tool tip at a time. A request names a text; the next
// update splits the text into named sections, fills the labels of the
// tool-tip dialog with them, switches its card layout to the wanted template
// and shows the dialog's frame once the show delay has passed; a hide
// request hides it after the shorter hide delay. The dialog's listener
// (menus/TooltipFrame.h) places the frame from the reference rectangle, the
// requesting window's alignment and the frame's size kept here.
//
// Requests come from GUI code and from the game while the update runs in
// the main loop: the request, the ticks and the pending flag share one lock,
// so a request from another thread is taken whole at the next update.

#include "engine/base/ZQString.h"
#include "engine/services/SingletonTemplate.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/text/TextFormat.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <atomic>
#include <map>
#include <mutex>

class CGUIWnd;
class CGUIWndFrame;
class CToolTipManager;

// The process's tool-tip manager, null while none exists.
inline CToolTipManager* g_ToolTipManager = nullptr;
// Set once the tool-tip manager has been shut down: no new one is made.
inline bool g_ToolTipManagerShutDown = false;

struct CGUIToolTipRequest
{
    uint8 m_Pending = 0;
    int32 m_TextGUID = -1;
    int32 m_Width = 0;
    RECT m_Rect{0, 0, 0, 0};
    CTextFormat m_Format;
    CGUIWnd* m_Window = nullptr;
};

class CToolTipManager : public CSingletonBase
{
public:
    static constexpr uint32 kDefaultShowDelay = 500;
    static constexpr uint32 kHideDelay = 200;
    // Template and section names are cut to this many characters.
    static constexpr size_t kMaxNameLength = 511;
    static constexpr uint32 kFixedFormatFlags = 0x4d3;
    static constexpr uint32 kCardFormatFlags = 0x493;
    static constexpr int32 kDefaultWidth = 400;
    static constexpr int32 kCardLabelHeight = 200;

    CToolTipManager();
    ~CToolTipManager() override;
    CToolTipManager(const CToolTipManager&) = delete;
    CToolTipManager& operator=(const CToolTipManager&) = delete;

    // The process's manager, made on first use; null once it was shut down.
    static CToolTipManager* GetInstance();

    // Milliseconds a request waits before its tool tip shows (the options
    // menu sets it); the hide delay is fixed.
    static void SetShowDelay(uint32 ms) { s_ShowDelay.store(ms); }
    static uint32 GetShowDelay() { return s_ShowDelay.load(); }

    // False while disabled; else the request waits for the next update. A
    // window whose tool-tip setting names a reference window in the element
    // map gets that window's screen rectangle instead of the one given.
    bool RequestToolTip(int32 textGuid, int32 width, int32 left, int32 top, int32 right, int32 bottom,
                        const CTextFormat& format, CGUIWnd* window);
    // The tool tip of the window's setting; text GUID -1 is the setting's own.
    bool ShowWindowToolTip(CGUIWnd* window, int32 textGuid);
    // A hide request: the pending request is dropped.
    void RestartTimer();
    // A hide request unless the current request belongs to a window.
    bool HideUnlessWindowTip();
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_Enabled.load() != 0; }
    // Whether the tool-tip frame is visible.
    bool IsShown() const;
    // Once a frame from the main loop.
    void Update();
    // The main loop's per-frame call.
    void Step() { Update(); }

    // The hover end of a window.
    void HideToolTip() { RestartTimer(); }
    bool IsToolTipVisible() const { return IsShown(); }

    // What the placement reads: the reference rectangle, the window whose
    // tool tip is shown (null for others) and the frame's size after the
    // content was built.
    RECT GetReferenceRect() const;
    bool GetAnchorRect(RECT& anchor) const
    {
        anchor = GetReferenceRect();
        return true;
    }
    CGUIWnd* GetToolTipWindow() const;
    // The requesting window's tool-tip alignment, 0 without window.
    int32 GetAlignment() const;
    SGUISize GetFrameSize() const;
    const char* GetToolTipWindowName() const { return m_FrameName.GetString(); }

    // The latest request as it was stored (for the placement and tests).
    CGUIToolTipRequest GetRequest() const;
    int32 GetToolTipTextGUID() const { return GetRequest().m_TextGUID; }
    const CZQString& GetTemplateName() const { return m_TemplateName; }
    const std::map<CZQString, CZQStringW>& GetSections() const { return m_Sections; }
    uint32 GetShowTick() const;
    uint32 GetHideTick() const;

    // The window goes: neither the request nor the shown tool tip keeps it,
    // and a tool tip it shows is hidden.
    void ForgetWindow(const CGUIWnd* window);

    // The text split into the template name (replaced only when the text
    // names one) and the sections; false when the text has no mark-up.
    static bool ParseSections(const CZQStringW& text, CZQString& templateName,
                              std::map<CZQString, CZQStringW>& sections);

private:
    CGUIWndFrame* GetFrame() const;
    void BuildContent(const CGUIToolTipRequest& request);

    CZQString m_FrameName;
    CZQString m_TemplateName;
    std::map<CZQString, CZQStringW> m_Sections;
    RECT m_ReferenceRect{0, 0, 0, 0};
    CGUIWnd* m_RequestingWindow = nullptr;
    uint32 m_ShowTick = 0;
    uint32 m_HideTick = 0;
    std::atomic<uint8> m_Enabled{1};
    CGUIToolTipRequest m_Request;
    SGUISize m_FrameSize{0, 0};
    mutable std::mutex m_Lock;

    static inline std::atomic<uint32> s_ShowDelay{kDefaultShowDelay};
};
