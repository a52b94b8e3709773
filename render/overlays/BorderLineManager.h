#pragma once
// The border-line manager (border-line objects), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the border-line objects keep their five parameter words, their
// circles and their rebuild bit. Their meshes come with the issue
// "Border lines and terrain splines".

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/device/RenderObject.h"

#include <cstring>
#include <vector>

struct CBorderLineCircle
{
    float m_Centre[2] = {0.0f, 0.0f};
    float m_Radius = 0.0f;
    float m_Falloff = 0.0f;
    float m_Inner = 0.0f;
    float m_Outer = 0.0f;
    float m_InverseWidth = 0.0f;
};

class CBorderLineRenderObject : public CRenderObject
{
public:
    static constexpr uint32 kRebuild = 0x1;

    // Appends the k 16-byte circles {centre x, centre z, radius, falloff}
    // and sets the rebuild bit.
    void AddCircles(const uint8* circles, int32 k)
    {
        for (int32 i = 0; i < k; ++i) {
            float record[4];
            std::memcpy(record, circles + static_cast<size_t>(i) * 16, sizeof(record));
            CBorderLineCircle circle;
            circle.m_Centre[0] = record[0];
            circle.m_Centre[1] = record[1];
            circle.m_Radius = record[2];
            circle.m_Falloff = record[3] > 0.01f ? record[3] : 0.01f;
            circle.m_Inner = (1.0f - circle.m_Falloff) * circle.m_Radius;
            circle.m_Outer = (1.0f + circle.m_Falloff) * circle.m_Radius;
            const float width = circle.m_Outer - circle.m_Inner;
            circle.m_InverseWidth = width != 0.0f ? 1.0f / width : 0.0f;
            m_Circles.push_back(circle);
        }
        m_Flags |= kRebuild;
    }

    uint32 m_Parameters[5] = {};
    std::vector<CBorderLineCircle> m_Circles;
    uint32 m_Flags = 0;
};

class CBorderLineManager : public CManager
{
public:
    CBorderLineRenderObject* TakeObject(const uint8* parameters)
    {
        CBorderLineRenderObject* object = m_Pool.Allocate();
        std::memcpy(object->m_Parameters, parameters, sizeof(object->m_Parameters));
        object->m_Circles.clear();
        object->m_Flags = 0;
        object->engine = engine;
        ++m_Live;
        return object;
    }
    void ReturnObject(CBorderLineRenderObject* object)
    {
        object->m_Circles.clear();
        m_Pool.Free(object);
        --m_Live;
    }
    int32 GetLiveObjects() const { return m_Live; }

private:
    CFreeingObjectPool<CBorderLineRenderObject> m_Pool;
    int32 m_Live = 0;
};
