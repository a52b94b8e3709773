#pragma once
// A running arrow: a textured ribbon along an arc from an origin to a
// target, with a head at its tip (or at both ends). It grows from the
// origin to the target over the definition's LifeTime after a start, and
// can retract into the target or fade out over LifeTime again.

#include "render/effects/BaseEffectHandle.h"

#include <vector>

class CArrowEffect;
class CBufferManager;
class CIndexBuffer;
class CVertexBuffer;

struct ARROW_VERTEX
{
    float Position[3];
    float U;
    float V;
    float Unused[3];
};
static_assert(sizeof(ARROW_VERTEX) == 32, "arrow vertex: 32 bytes");

class CArrowEffectHandle : public CBaseEffectHandle
{
public:
    enum EArrowState : uint32
    {
        ARROW_RETRACTING = 1,
        ARROW_FADING = 2,
        ARROW_BOTH_HEADS = 4,
        ARROW_DIRTY = 8,
        ARROW_REBUILD = 16,
    };
    // The messages of pushed data (the first 32-bit word).
    enum EMessage : int32
    {
        MESSAGE_RESTART = 167,
        MESSAGE_POSITIONS = 249,
        MESSAGE_BOTH_HEADS = 250,
        MESSAGE_ONE_HEAD = 251,
        MESSAGE_RETRACT = 252,
        MESSAGE_FADE = 253,
    };
    static constexpr int32 kSegments = 20;

    CArrowEffectHandle();
    ~CArrowEffectHandle() override = default;

    int32 GetMemorySize() override;
    int32 GetType() const override { return EFFECT_HANDLE_ARROW; }
    // Gives the buffers back before the handle returns to its pool.
    void ReleaseParticles() override;
    void Reset() override;
    void Stop() override;
    void Start(int32 time) override;
    int32 Update(int32 value) override;
    int32 Draw(uint32 mask) override;
    void ReceiveData(const void* data, uint32 bytes) override;

    // The drawn index and vertex counts of the current geometry.
    uint32 GetIndexCount() const;
    uint32 GetVertexCount() const;
    const std::vector<ARROW_VERTEX>& GetVertices() const { return m_Vertices; }
    bool HasBuffers() const { return m_pVertexBuffer && m_pIndexBuffer; }

    std::vector<ARROW_VERTEX> m_Vertices;
    // The triangle list written with the vertices.
    std::vector<uint16> m_Indices;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    int32 m_HeadVertices = 0;
    int32 m_SegmentCount = 0;
    int32 m_DrawnSamples = 0;
    float m_Origin[3] = {10.0f, 0.0f, 10.0f};
    float m_Target[3] = {10.0f, 0.0f, -10.0f};
    float m_Length = 0.0f;
    float m_Width = 0.0f;
    float m_Side[3] = {1.0f, 0.0f, 0.0f};
    float m_Progress = 0.0f;
    float m_Fade = 0.0f;
    uint32 m_ArrowState = ARROW_BOTH_HEADS;

private:
    CArrowEffect* Arrow() const;
    CBufferManager* Buffers() const;
    void ReleaseBuffers();
    bool CreateBuffers();
    // f: the grown share, 0..1.
    void BuildGeometry(float grown);
    void WriteBuffers();
    void Arc(float distance, float height, const float direction[3], float out[3]) const;
};
