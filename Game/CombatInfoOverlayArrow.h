#pragma once
// A connection arrow: a symbol in the 3-D scene from one game object to
// another, in one of three colours. The game side aims it (its two end
// points, taken from the objects); the render side turns it into a render
// object of its colour's configuration, sends the end points when they
// changed and draws it for the frame.

#include "platform/PlatformTypes.h"

class CALImplementation;

struct ConnectionArrow
{
    enum EKind : int32 { KIND_GREEN = 0, KIND_RED = 1, KIND_WHITE = 2 };
    // The render object's messages (pushed data of kind 5).
    static constexpr int32 kMessagePositions = 249;
    static constexpr int32 kMessageVariant = 251;
    static constexpr int32 kMessageRestart = 167;

    explicit ConnectionArrow(int32 kind = KIND_GREEN) : m_Kind(kind) {}

    // The render-object configuration of a kind (any kind but 0 and 1 is white).
    static const char* ConfigurationOf(int32 kind);

    // Stores the target; only when both objects exist are their positions
    // taken as the end points and the arrow marked dirty.
    void SetEndpoints(int32 sourceHID, int32 targetHID);
    // Once per rendered frame: creates the render object on first use, sends
    // the end points while dirty (once more in the frame after creation) and
    // draws it. Without a layer nothing happens; without a writer queue the
    // commands are dropped but the id is still taken.
    void UpdateRenderObject(CALImplementation* layer);
    // The render object goes (38) and its id back to the layer.
    void Release(CALImplementation* layer);

    int32 m_TargetHID = 0;
    bool m_Dirty = false;
    float m_Start[3] = {};
    float m_End[3] = {};
    int32 m_RenderId = -1;
    int32 m_Kind = KIND_GREEN;
};
