#pragma once
// The objects of the 3D world the game side places by render command: a
// configuration root that knows how to update and draw the object, a state
// record the commands write, and the per-frame work split into a short step
// on the render thread at submission, the update on a worker thread (the
// object is a job, and objects travel in packets) and a closing step on the
// render thread after the wait.
//
// TODO: least form (render objects): the state record, the bases and the
// batch's three calls; the configuration binding, world bounds, the frame
// copy with ground and water, the transform, picking, properties and the
// configuration root's drawing are missing.

#include "engine/services/Job.h"
#include "platform/PlatformTypes.h"

#include <cstddef>

class CRenderEngine;
class CRootConfig;

namespace RENDERENGINE
{

// The record the commands write: its first 48 bytes are what opcode 51 sets.
struct SStateRecord
{
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
    uint32 m_RenderFlags = 0;
    uint32 m_Colour = 0xFFFFFFFFu;
    uint32 m_Conditions = 0;
    uint8 m_StateByte = 0;
    uint8 m_Padding0[3] = {};
    uint8 m_RandomByte = 0;
    uint8 m_Padding1[3] = {};
    uint32 m_InternalState = 0;
    // The batch the object was last submitted in: once per frame only, so two
    // workers never update one object at once.
    uint32 m_SubmittedBatch = 0;
};
static_assert(offsetof(SStateRecord, m_RenderFlags) == 32, "state record layout");
static_assert(offsetof(SStateRecord, m_StateByte) == 44, "state record layout");
static_assert(offsetof(SStateRecord, m_RandomByte) == 48, "state record layout");
static_assert(offsetof(SStateRecord, m_InternalState) == 52, "state record layout");

constexpr uint32 kRenderFlagHidden = 0x10;
constexpr uint32 kRenderFlagCastsShadows = 0x80;
constexpr uint32 kStateInGrid = 0x8;
constexpr uint32 kStateCascadeMask = 0x1E000;

class CBaseObject
{
public:
    virtual ~CBaseObject() = default;
    virtual void SetEngine(CRenderEngine* renderEngine) { (void)renderEngine; }
    virtual int32 SetConfig(const char* file)
    {
        (void)file;
        return 1;
    }
    // The record's reset values.
    virtual void Reset();

    SStateRecord* m_pState = nullptr;
    // The pooled-object group of a pooled entry; null for a plain object.
    void* m_pGroup = nullptr;
};

class CObject : public CBaseObject, public CJob
{
public:
    void SetEngine(CRenderEngine* renderEngine) override { m_pEngine = renderEngine; }
    // 1 when the object is to be drawn this frame.
    virtual int32 Prepare();
    // The update on a worker thread.
    void Execute(int32 value) override { (void)value; }
    // The closing step on the render thread, after the batch's wait.
    virtual void FinishFrame();

    CRenderEngine* m_pEngine = nullptr;
    CRootConfig* m_pConfig = nullptr;
    bool m_Ready = false;
    uint32 m_SavedConditions = 0;
};

} // namespace RENDERENGINE
