#pragma once
// The rope part of the layer: ropes between two objects (boarding, towing).
// The game gets a rope id at once; the layer's update creates the rope on the
// render side and, every update, binds its ends to the current render
// objects of the objects they hang on.

#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CALImplementation;

// A rope as the caller describes it.
struct AL_ROPE_PARAMS
{
    // World position of the anchor and its point in object 1's local space.
    float m_Point1[3] = {0.0f, 0.0f, 0.0f};
    float m_Offset1[3] = {0.0f, 0.0f, 0.0f};
    // The layer's object id of the anchor object; 0 = none.
    int32 m_Object1 = 0;
    float m_Point2[3] = {0.0f, 0.0f, 0.0f};
    float m_Offset2[3] = {0.0f, 0.0f, 0.0f};
    int32 m_Object2 = 0;
    // Layer game time in ms when the throw begins.
    int32 m_StartTime = 0;
    int32 m_ThrowDuration = 0;
    int32 m_TightenDuration = 0;
};

struct AL_ROPE_COMMAND
{
    enum : int32 { CREATE, REMOVE, SET_POINT1, SET_POINT2 };
    int32 m_Kind = CREATE;
    int32 m_RopeID = 0;
    AL_ROPE_PARAMS m_Params;
};

class CALRopes
{
public:
    explicit CALRopes(CALImplementation* layer);
    CALImplementation* GetLayer() const { return m_Layer; }
    // The hand-over appends what was queued to what is still to be applied.
    void SwapQueues();
    void ApplyQueuedCommands();
    // Binds rope ends to the pooled objects and draws every rope; after the
    // pools' frame step.
    void UpdateAttachments();

    // The new rope's id at once; the rope exists on the render side after
    // the next hand-over and update. Rope ids are not given back.
    int32 CreateRope(const AL_ROPE_PARAMS& params);
    void RemoveRope(int32 ropeID);
    void SetRopePoint1(int32 ropeID, const float point[3]);
    void SetRopePoint2(int32 ropeID, const float point[3]);

    // The render id of a rope the render side knows; 0 for none.
    int32 GetRopeRenderID(int32 ropeID) const;

private:
    struct SRope
    {
        int32 m_RenderID = 0;
        int32 m_Object1 = 0;
        int32 m_Object2 = 0;
    };

    CALImplementation* m_Layer;
    CUniqueIDManager m_RopeIDs {false};
    std::vector<AL_ROPE_COMMAND> m_WriteList;
    std::vector<AL_ROPE_COMMAND> m_ApplyList;
    std::map<int32, SRope> m_Ropes;
};
