#pragma once
// The rope manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; its ropes keep the parameters, start time, points and the
// objects they are attached to. Their simulation and the placement from the
// attached objects come with the models, animation, cloth and collision issue.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/device/RenderObject.h"

#include <cstring>
#include <vector>

namespace RENDERENGINE
{
class CObject;
}

class CRopeRenderObject : public CRenderObject
{
public:
    // Words 0-5 and 7-8 are stored; word 6 is a start offset in ms.
    void Set(const uint8* parameters, int32 totalTime, const float start[3], const float end[3])
    {
        uint32 words[9];
        std::memcpy(words, parameters, sizeof(words));
        for (int32 i = 0; i < 9; ++i)
            if (i != 6)
                m_Parameters[i] = words[i];
        int32 offset = 0;
        std::memcpy(&offset, &words[6], 4);
        m_StartTime = static_cast<int32>(static_cast<uint32>(totalTime) + static_cast<uint32>(offset));
        std::memcpy(m_Start, start, sizeof(m_Start));
        std::memcpy(m_End, end, sizeof(m_End));
    }

    uint32 m_Parameters[9] = {};
    int32 m_StartTime = 0;
    float m_Start[3] = {0.0f, 0.0f, 0.0f};
    float m_End[3] = {0.0f, 0.0f, 0.0f};
    RENDERENGINE::CObject* m_pStartObject = nullptr;
    RENDERENGINE::CObject* m_pEndObject = nullptr;
};

class CRopeManager : public CManager
{
public:
    ~CRopeManager() override
    {
        for (CRopeRenderObject* rope : m_Ropes)
            m_Pool.Free(rope);
    }
    // The rope manager owns its ropes.
    CRopeRenderObject* CreateRope()
    {
        CRopeRenderObject* rope = m_Pool.Allocate();
        rope->engine = engine;
        m_Ropes.push_back(rope);
        return rope;
    }
    const std::vector<CRopeRenderObject*>& GetRopes() const { return m_Ropes; }

private:
    CFreeingObjectPool<CRopeRenderObject> m_Pool;
    std::vector<CRopeRenderObject*> m_Ropes;
};
