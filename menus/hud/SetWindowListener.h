#pragma once
// The building placement window's listener of the in-game HUD: it turns the
// placement window's notifications into ghosts, placement checks and build
// commands. The building property reads its mode and asks it to refresh
// when a building appears.
//
// TODO: least form (issue "HUD and in-game panels"): only the mode and the
// refresh request are here; the refresh at the render layer's next game
// time, the ghost, the placement checks, the commands and the game engine's
// set of in-game listeners that owns it come with the HUD. Until that set
// exists the listener that registers itself here is the one the building
// property finds (none in a running game yet).

#include "platform/PlatformTypes.h"

class CSetWindowListener {
public:
    // The modes as the placement input counts them: none, the removal
    // tool, the farm fields and the pipette.
    static constexpr int32 kModeNone = 0;
    static constexpr int32 kModeRemove = 2;
    static constexpr int32 kModeFarmField = 6;
    static constexpr int32 kModePipette = 8;

    CSetWindowListener() { s_Current = this; }
    ~CSetWindowListener()
    {
        if (s_Current == this)
            s_Current = nullptr;
    }
    CSetWindowListener(const CSetWindowListener&) = delete;
    CSetWindowListener& operator=(const CSetWindowListener&) = delete;

    // The listener of the running HUD, or null.
    static CSetWindowListener* GetCurrent() { return s_Current; }
    int32 GetMode() const { return m_Mode; }
    void SetMode(int32 mode) { m_Mode = mode; }
    // The ghost is refreshed at the render layer's next game time.
    void RequestRefresh() { m_RefreshRequested = true; }
    bool IsRefreshRequested() const { return m_RefreshRequested; }

private:
    int32 m_Mode = kModeNone;
    bool m_RefreshRequested = false;
    static inline CSetWindowListener* s_Current = nullptr;
};
