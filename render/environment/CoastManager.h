#pragma once
// The coast manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the coasts the world commands add (type, record and
// points). Their meshes and drawing come with the environment rendering issue.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <cstring>
#include <vector>

struct SCoast
{
    int32 m_Type = 0;
    uint8 m_Record[44] = {};
    std::vector<uint8> m_Points;
};

class CCoastManager : public CManager
{
public:
    SCoast* AddCoast(int32 type, const uint8* coast, int32 count, const uint8* points)
    {
        SCoast* made = m_Coasts.Allocate();
        made->m_Type = type;
        UpdateCoast(made, coast, count, points);
        ++m_Count;
        return made;
    }
    void UpdateCoast(SCoast* target, const uint8* coast, int32 count, const uint8* points)
    {
        std::memcpy(target->m_Record, coast, sizeof(target->m_Record));
        target->m_Points.assign(points, points + static_cast<size_t>(count) * 16);
    }
    void RemoveCoast(SCoast* coast)
    {
        coast->m_Points.clear();
        m_Coasts.Free(coast);
        --m_Count;
    }
    int32 GetCoastCount() const { return m_Count; }

private:
    CFreeingObjectPool<SCoast> m_Coasts;
    int32 m_Count = 0;
};
