#pragma once
// The river manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the rivers the world commands add (record and
// points). Their meshes and drawing come with the environment rendering issue.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <cstring>
#include <vector>

struct SRiver
{
    uint8 m_Record[16] = {};
    std::vector<uint8> m_Points;
};

class CRiverManager : public CManager
{
public:
    SRiver* AddRiver(const uint8* river, int32 count, const uint8* points)
    {
        SRiver* made = m_Rivers.Allocate();
        UpdateRiver(made, river, count, points);
        ++m_Count;
        return made;
    }
    void UpdateRiver(SRiver* target, const uint8* river, int32 count, const uint8* points)
    {
        std::memcpy(target->m_Record, river, sizeof(target->m_Record));
        target->m_Points.assign(points, points + static_cast<size_t>(count) * 24);
    }
    void RemoveRiver(SRiver* river)
    {
        river->m_Points.clear();
        m_Rivers.Free(river);
        --m_Count;
    }
    int32 GetRiverCount() const { return m_Count; }

private:
    CFreeingObjectPool<SRiver> m_Rivers;
    int32 m_Count = 0;
};
