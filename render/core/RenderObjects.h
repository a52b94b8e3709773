#pragma once
// The objects of the 3D world the game side places by render command: a
// configuration root that knows how to update and draw the object, a state
// record the commands write, and the per-frame work split into a short step
// on the render thread at submission, the update on a worker thread (the
// object is a job, and objects travel in packets) and a closing step on the
// render thread after the wait.
//
// The terrain, water and lake queries of the frame copy are least members of
// their managers until the terrain and environment rendering issues.
// The root and child property edits go to the object's configuration tree,
// and the object is prepared again before it next draws.

#include "engine/services/Job.h"
#include "platform/PlatformTypes.h"

#include <cstddef>

class CRenderEngine;
class CRootConfig;

namespace RENDERENGINE
{

// The record the commands write: its first 48 bytes are what opcode 51 sets.
// Configuration trees know it as CRenderObjectState (Config.h); there its
// colour is m_Colour, the condition bits m_Conditions, the damage
// m_StateByte and the engine's flags m_InternalState.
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

constexpr uint32 kRenderFlagOnGround = 0x1;
constexpr uint32 kRenderFlagLean = 0x2;
constexpr uint32 kRenderFlagOnWater = 0x4;
constexpr uint32 kRenderFlagHidden = 0x10;
constexpr uint32 kRenderFlagReflectionTests = 0x200;
constexpr uint32 kRenderFlagWaterTests = 0x400;
constexpr uint32 kRenderFlagMirrorOnWater = 0x800;
constexpr uint32 kRenderFlagBelowWaterLine = 0x1000;
constexpr uint32 kRenderFlagCastsShadows = 0x80;
// The render flags commands may set, and those a replacement keeps.
constexpr uint32 kSettableRenderFlags = 0xF000187Fu;
constexpr uint32 kKeptRenderFlags = 0x003E0780u;
constexpr uint32 kStateInGrid = 0x8;
constexpr uint32 kStateCascadeMask = 0x1E000;

// The bounds of an object: centre and half extents.
struct SBounds
{
    float m_Centre[3] = {0.0f, 0.0f, 0.0f};
    float m_HalfExtents[3] = {0.0f, 0.0f, 0.0f};
};

class CBaseObject
{
public:
    virtual ~CBaseObject() = default;
    // Base: the record position and (1, 1, 1).
    virtual void GetWorldBounds(SBounds& bounds) const;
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
    // Where the entry was filed in the scene grid: its bounds may move
    // while it is filed (a finished load, an animated box), and the grid
    // finds it only in the cell of this centre.
    float m_GridCentre[3] = {0.0f, 0.0f, 0.0f};
};

class CObject : public CBaseObject, public CJob
{
public:
    void GetWorldBounds(SBounds& bounds) const override;
    void SetEngine(CRenderEngine* renderEngine) override { m_pEngine = renderEngine; }
    // Gives the old configuration back and asks the configuration manager
    // for the file's; the object has none when that fails. Always 1.
    int32 SetConfig(const char* file) override;
    // The first steps of SetConfig without a new configuration; 1.
    int32 ReleaseConfig();
    void Reset() override;
    // 1 when the object is to be drawn this frame.
    virtual int32 Prepare();
    // The update on a worker thread: the configuration gets a transformed copy of the record.
    void Execute(int32 value) override;
    // The closing step on the render thread, after the batch's wait.
    virtual void FinishFrame();
    void ComputeTransform(SStateRecord& copy);
    // The hit point in the world of the ray through the screen point.
    bool PickRay(float x, float y, float hit[3]);
    // Blocks until the configuration is valid, sleeping 10 ms between tests,
    // at most timeoutMs; then the configuration manager's PreRender once.
    // False when the configuration never became valid.
    bool WaitUntilLoaded(int32 timeoutMs);
    int32 SaveConfig(const char* file);
    bool GetProperty(int32 property, uint32& length, const uint8*& data);
    bool SetRootProperty(int32 property, const uint8* value, uint32 length);
    bool GetChildProperty(int32 property, int32 kind, int32 index, uint32& length, const uint8*& data);
    bool SetChildProperty(int32 property, int32 kind, int32 index, const uint8* value, uint32 length);
    // The configuration exists, is valid and its data has loaded.
    bool IsConfigReady() const;

    CRenderEngine* m_pEngine = nullptr;
    CRootConfig* m_pConfig = nullptr;
    bool m_Ready = false;
    uint32 m_SavedConditions = 0;
    float m_SmoothedHeight = 0.0f;
    float m_SmoothedNormal[3] = {0.0f, 0.0f, 0.0f};

private:
    bool HasRootConfig() const;
};

// The quaternion q applied to v: q v q^-1.
void RotateByQuaternion(const float q[4], const float v[3], float out[3]);

} // namespace RENDERENGINE
