#pragma once
// An input overlay that takes every click except those on the windows it
// lets through: the direct children of its first exempt window, the listed
// windows (by access id, found at hit time) and what they own. The game lays
// one over the screen while a player may only use a few buttons.

#include "gui/core/GUIWnd.h"

#include <map>
#include <string>
#include <vector>

class CGUIWndFilterFrame : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 0;
    static constexpr int32 kNotifyWheelDown = 390;
    static constexpr int32 kNotifyWheelUp = 391;

    CGUIWndFilterFrame(const CGUIWndCreateParams& settings, CGUIWnd* firstExempt, CGUIWnd* secondExempt);

    // Lists the name once; a window registered under it (and its scroll
    // bars, the same way) gets the input-blocked state.
    void AddExemptElement(const char* name, bool block);
    void RemoveExemptElement(const char* name);
    void ClearExemptElements();
    const std::vector<std::string>& GetExemptElements() const { return m_ExemptNames; }

    // True when the frame takes the click, false when it goes to the window below.
    bool HitTest(const POINT& point) override;
    bool OnLeftClick(const POINT& point) override;
    bool OnMiddleClick(const POINT& point) override;
    bool OnRightClick(const POINT& point) override;
    bool OnMouseMove(const POINT& point) override;
    bool OnMouseWheelUp() override;
    bool OnMouseWheelDown() override;
    void SetVisible(bool show, bool notify = true, bool force = false) override;

    // --- Switches ------------------------------------------------------------------
    void SetWatchWindows(CGUIWnd* first, CGUIWnd* second)
    {
        m_Watch[0] = first;
        m_Watch[1] = second;
    }
    void SetAutoAdd(bool on) { m_AutoAdd = on; }
    void SetFirstWindowNotExempt(bool on) { m_FirstNotExempt = on; }
    void SetSecondWindowNotExempt(bool on) { m_SecondNotExempt = on; }
    void SetWatchOff(bool on) { m_WatchOff = on; }
    void SetStratmapRuleOff(bool on) { m_StratmapRuleOff = on; }
    void SetStratmapBlock(bool block) { m_StratmapBlock = block ? 1 : 0; }
    void SetSwallowWheel(bool on) { m_SwallowWheel = on ? 1 : 0; }
    void SetHideOnClick(bool on) { m_HideOnClick = on ? 1 : 0; }

private:
    bool IsListed(const char* name) const;
    // One pass over the list: whether a listed window is the hit one or owns it.
    bool ListPasses(const CGUIWnd* hit) const;
    void HideIfWanted();

    CGUIWnd* m_FirstExempt = nullptr;
    CGUIWnd* m_SecondExempt = nullptr;
    CGUIWnd* m_Watch[2] = {nullptr, nullptr};
    bool m_AutoAdd = false;
    std::vector<std::string> m_ExemptNames;
    std::map<std::string, size_t> m_ExemptPositions;
    bool m_FirstNotExempt = true;
    bool m_SecondNotExempt = true;
    bool m_WatchOff = true;
    bool m_StratmapRuleOff = true;
    uint8 m_StratmapBlock = 0;
    uint8 m_SwallowWheel = 0;
    uint8 m_HideOnClick = 0;
};
