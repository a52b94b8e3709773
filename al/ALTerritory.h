#pragma once
// The territory circles that the render side draws for the players' ground.
// The object manager owns the territory records; the layer only gets the
// circles and hands back a handle per circle, so the records never hold a
// pointer into the renderer.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <map>

// TODO: least form for the territory records (searched "territory records" and the layer's parts:
// none draws them): the circles are kept by handle; no rule gives their border lines or colours per
// owner.
class CALTerritoryLayer
{
public:
    struct SCircle {
        int32 m_Owner = -1;
        CFixedVector3 m_Position;
        int64 m_Radius = 0;
        bool m_Lingering = false;
    };

    static CALTerritoryLayer& GetInstance()
    {
        static CALTerritoryLayer s_Layer;
        return s_Layer;
    }

    // A new circle's handle; 0 for a radius of 0 or less or an invalid owner.
    int32 AddTerritoryCircle(int32 owner, const CFixedVector3& position, int64 radius)
    {
        if (radius <= 0 || owner < 0)
            return 0;
        const int32 handle = m_NextHandle++;
        m_Circles[handle] = SCircle {owner, position, radius, false};
        return handle;
    }
    void SetTerritoryCircleLingering(int32 owner, int32 handle)
    {
        auto found = m_Circles.find(handle);
        if (found != m_Circles.end() && found->second.m_Owner == owner)
            found->second.m_Lingering = true;
    }
    void RemoveTerritoryCircle(int32 owner, int32 handle)
    {
        auto found = m_Circles.find(handle);
        if (found != m_Circles.end() && found->second.m_Owner == owner)
            m_Circles.erase(found);
    }

    // The circle of a handle, or null.
    const SCircle* FindCircle(int32 handle) const
    {
        auto found = m_Circles.find(handle);
        return found != m_Circles.end() ? &found->second : nullptr;
    }
    int32 GetCircleCount() const { return static_cast<int32>(m_Circles.size()); }

private:
    int32 m_NextHandle = 1;
    std::map<int32, SCircle> m_Circles;
};
