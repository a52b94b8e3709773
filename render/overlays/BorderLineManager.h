#pragma once
// The border-line manager (border-line objects), one of the render engine's managers.
//
// TODO: least form (the issue "Border lines and terrain splines"): made by
// the render engine's table and started with the base's Init; the
// border-line objects keep their five parameter words, their circles by
// value and their rebuild bit. The builder that asks the circles for their
// intensities and traces the meshes comes with that issue.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/device/RenderObject.h"
#include "render/overlays/BorderLineCircle.h"

#include <cstring>
#include <vector>

class CBorderLineRenderObject : public CRenderObject
{
public:
    static constexpr uint32 kRebuild = 0x1;

    // Appends one circle per 16-byte BORDERLINE_CIRCLE record and sets the
    // rebuild bit.
    void AddCircles(const uint8* circles, int32 k)
    {
        for (int32 i = 0; i < k; ++i) {
            BORDERLINE_CIRCLE record;
            std::memcpy(&record, circles + static_cast<size_t>(i) * sizeof(record), sizeof(record));
            m_Circles.emplace_back();
            m_Circles.back().SetCircle(record);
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
