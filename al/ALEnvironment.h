#pragma once
// The environment part of the abstraction layer as far as the world's
// overlays need it: the list of tile areas whose fog and ground must be
// redrawn, and the display flag of cut scenes.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

// TODO: the layer is reached through the abstraction layer's instance and
// its queued commands once the layer exists; here it keeps the refresh list
// the world hands it and nothing draws from it yet.
class CALEnvironment {
public:
    static CALEnvironment& GetInstance()
    {
        static CALEnvironment s_Environment;
        return s_Environment;
    }

    void AddRefreshRect(const RECT& tiles) { m_RefreshRects.push_back(tiles); }
    // Empties the list and asks for a full refresh.
    void ResetRefreshList()
    {
        m_RefreshRects.clear();
        m_FullRefreshDue = true;
    }
    void SetCutsceneFlag(bool value) { m_CutsceneFlag = value; }

    const std::vector<RECT>& GetRefreshRects() const { return m_RefreshRects; }
    bool IsFullRefreshDue() const { return m_FullRefreshDue; }
    bool GetCutsceneFlag() const { return m_CutsceneFlag; }
    void ClearForTests()
    {
        m_RefreshRects.clear();
        m_FullRefreshDue = false;
        m_CutsceneFlag = false;
    }

private:
    std::vector<RECT> m_RefreshRects;
    bool m_FullRefreshDue = false;
    bool m_CutsceneFlag = false;
};
