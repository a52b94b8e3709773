#pragma once
// The lake manager (lakes and their views), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the lakes the world commands add (record and outline)
// and the rebuild flag. Their meshes, the reflection views and their sphere
// tests come with the environment rendering issue: until then there is no view.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <cstring>
#include <vector>

struct SLake
{
    uint8 m_Record[32] = {};
    std::vector<uint8> m_Points;
};

class CLakeManager : public CManager
{
public:
    SLake* AddLake(const uint8* lake, int32 count, const uint8* points)
    {
        SLake* made = m_Lakes.Allocate();
        UpdateLake(made, lake, count, points);
        ++m_LakeCount;
        return made;
    }
    void UpdateLake(SLake* target, const uint8* lake, int32 count, const uint8* points)
    {
        std::memcpy(target->m_Record, lake, sizeof(target->m_Record));
        target->m_Points.assign(points, points + static_cast<size_t>(count) * 8);
    }
    void RemoveLake(SLake* lake)
    {
        lake->m_Points.clear();
        m_Lakes.Free(lake);
        --m_LakeCount;
    }
    int32 GetLakeCount() const { return m_LakeCount; }
    int32 GetReflectionViewCount() const { return 0; }
    bool IsSphereInReflectionView(int32 view, float radius, const float centre[3]) const
    {
        (void)view;
        (void)radius;
        (void)centre;
        return false;
    }
    bool IsSphereInRefractionView(int32 view, float radius, const float centre[3]) const
    {
        (void)view;
        (void)radius;
        (void)centre;
        return false;
    }

    bool m_RebuildRequested = false;

private:
    CFreeingObjectPool<SLake> m_Lakes;
    int32 m_LakeCount = 0;
};
