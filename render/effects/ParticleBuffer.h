#pragma once
// The live particles of one particle system: two arrays in parallel, the
// drawn records and the simulation records, with the live particles as one
// contiguous run from the oldest on. Particles die in birth order, so the
// run only moves forward; when its end reaches the arrays' end the arrays
// grow to twice the high-water mark or the run moves back to the start.

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

// Handed to the shader as two four-float attributes.
struct PARTICLE_VERTEX
{
    float Position[3] = {};
    float Size = 0.0f;
    float Sine = 0.0f;
    float Cosine = 0.0f;
    // 0 at birth, 1 at the end of the particle's life.
    float Age = 0.0f;
    float WindWeight = 0.0f;
};

struct PARTICLE_STATE
{
    // Emitter space.
    float Start[3] = {};
    // The emitter's world matrix at the particle's birth.
    float Birth[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                       0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float BaseAngle = 0.0f;
    float Seed = 0.0f;
};

static_assert(sizeof(PARTICLE_VERTEX) == 32, "two four-float attributes");
static_assert(sizeof(PARTICLE_STATE) == 84, "21 floats");

class CParticleBuffer
{
public:
    static constexpr int32 kInitialCapacity = 10;

    // growth: the arrays grow to growth x the high-water mark (2 for
    // particle handles, 4 for mass effects).
    explicit CParticleBuffer(int32 growth = 2);

    void Initialize();
    // Empties both arrays, then Initialize.
    void Clear();
    // First live and live count 0, cursors to the start; capacity and
    // high-water mark stay.
    void Rewind();
    // After a new particle was written at the insert cursors.
    void CommitParticle();
    // Drops the oldest live particle.
    void RemoveOldest()
    {
        ++m_FirstLive;
        --m_LiveCount;
    }

    PARTICLE_VERTEX& InsertVertex() { return m_Vertices[static_cast<size_t>(m_VertexInsert)]; }
    PARTICLE_STATE& InsertState() { return m_States[static_cast<size_t>(m_StateInsert)]; }
    PARTICLE_VERTEX* Vertices() { return m_Vertices.data(); }
    PARTICLE_STATE* States() { return m_States.data(); }
    const PARTICLE_VERTEX* FirstLiveVertex() const { return m_Vertices.data() + m_FirstLive; }

    int32 GetFirstLive() const { return m_FirstLive; }
    int32 GetLiveCount() const { return m_LiveCount; }
    int32 GetCapacity() const { return m_Capacity; }
    int32 GetHighWaterMark() const { return m_HighWater; }
    int32 GetInsertIndex() const { return m_VertexInsert; }
    // The buffer's own size plus the bytes of both arrays.
    int32 GetMemorySize() const;

    // The iteration cursors of a simulation step.
    int32 m_VertexCursor = 0;
    int32 m_StateCursor = 0;
    // Set by the handle that simulated a shared buffer this frame.
    bool m_Simulated = false;

private:
    void ResetCursors();

    std::vector<PARTICLE_VERTEX> m_Vertices;
    std::vector<PARTICLE_STATE> m_States;
    int32 m_VertexInsert = 0;
    int32 m_StateInsert = 0;
    int32 m_FirstLive = 0;
    int32 m_LiveCount = 0;
    int32 m_Capacity = 0;
    int32 m_HighWater = 0;
    int32 m_Growth = 2;
};
