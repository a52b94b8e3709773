#pragma once
// The game engine's side of the minimap.
//
// TODO: least form for the game engine core: the back pointer. Pings, marks
// and the overlays come with the information menus subsystem.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <vector>

class CGameEngine;

class CMiniMapWrapper
{
public:
    explicit CMiniMapWrapper(CGameEngine* gameEngine) : m_GameEngine(gameEngine) {}
    CGameEngine* GetGameEngine() const { return m_GameEngine; }

    // The twisters the minimap shows, by HID in the order they came up.
    // TODO: least form for the disasters: the list is kept; drawing the
    // twisters on the minimap comes with the information menus.
    void AddTwister(int32 hid)
    {
        if (std::find(m_Twisters.begin(), m_Twisters.end(), hid) == m_Twisters.end())
            m_Twisters.push_back(hid);
    }
    void RemoveTwister(int32 hid) { std::erase(m_Twisters, hid); }
    const std::vector<int32>& GetTwisters() const { return m_Twisters; }
    // A ping at a position; flag 0 is a plain ping.
    // TODO: least form: the pings are kept; drawing them on the minimap comes
    // with the information menus.
    void AddPing(const CFixedVector3& position, int32 flag) { m_Pings.push_back({position, flag}); }
    struct SPing {
        CFixedVector3 m_Position;
        int32 m_Flag = 0;
    };
    const std::vector<SPing>& GetPings() const { return m_Pings; }
    void ClearPings() { m_Pings.clear(); }

private:
    CGameEngine* m_GameEngine;
    std::vector<int32> m_Twisters;
    std::vector<SPing> m_Pings;
};
