#pragma once
// The mass sub-effect: many small sprites scattered on a horizontal disc
// round their object, following it as it moves and ageing over LifeTime.
// The shader moves them from five vectors; while effects are not sorted
// the effect renderer merges all instances of one definition into one
// sprite batch.

#include "render/effects/BaseEffect.h"
#include "render/effects/BaseEffectHandle.h"

#include <atomic>
#include <vector>

// Position x, y, z; size; sine and cosine of the angle; normalised age t;
// random value r.
struct MASS_PARTICLE
{
    float Position[3] = {};
    float Size = 0.0f;
    float Sine = 0.0f;
    float Cosine = 0.0f;
    float Age = 0.0f;
    float Random = 0.0f;
};
static_assert(sizeof(MASS_PARTICLE) == 32, "two four-float attributes");

struct MASS_OFFSET
{
    float Offset[3] = {};
};

// The mass handles' particles and their offsets from the owner, in
// parallel; the live records stay one block from the oldest on.
class CMassParticleBuffer
{
public:
    static constexpr int32 kInitialCapacity = 10;
    static constexpr int32 kGrowth = 4;

    CMassParticleBuffer() { Initialize(); }
    void Initialize();
    void Clear();
    void Rewind();
    void CommitParticle();
    void RemoveOldest()
    {
        ++m_First;
        --m_Live;
    }

    MASS_PARTICLE& WriteParticle() { return m_Particles[static_cast<size_t>(m_Write)]; }
    MASS_OFFSET& WriteOffset() { return m_Offsets[static_cast<size_t>(m_Write)]; }
    MASS_PARTICLE* Particles() { return m_Particles.data(); }
    MASS_OFFSET* Offsets() { return m_Offsets.data(); }
    const MASS_PARTICLE* Oldest() const { return m_Particles.data() + m_First; }
    int32 GetFirst() const { return m_First; }
    int32 GetLiveCount() const { return m_Live; }
    int32 GetCapacity() const { return m_Capacity; }
    int32 GetHighWaterMark() const { return m_HighWater; }
    int32 GetMemorySize() const;

private:
    std::vector<MASS_PARTICLE> m_Particles;
    std::vector<MASS_OFFSET> m_Offsets;
    // One write cursor serves both arrays: they always move together.
    int32 m_Write = 0;
    int32 m_First = 0;
    int32 m_Live = 0;
    int32 m_Capacity = 0;
    int32 m_HighWater = 0;
};

class CMassEffect : public CBaseEffect
{
public:
    // The shader's five vectors: velocity, scale, atlas, colour-map record, wind.
    static constexpr int32 kRecordVector = 3;

    CMassEffect();
    ~CMassEffect() override;
    int32 Read(CInOut& archive) override;
    void Reset() override;
    void ReleaseColorMapRow() override;
    void GetBounds(float minimum[3], float maximum[3]) override;
    bool SetParameter(int32 id, const void* data, uint32 bytes) override;
    bool GetParameter(int32 id, const void*& data, uint32& bytes) override;
    void Prepare() override;

    float* GetConfig() { return m_Config; }
    float* GetVelocity() { return m_Config; }
    float* GetScale() { return m_Config + 4; }
    float* GetAtlas() { return m_Config + 8; }
    float* GetColorMapRecord() { return m_Config + 4 * kRecordVector; }
    float* GetWind() { return m_Config + 16; }
    CEffectCurve& GetColorCurve() { return m_Color; }
    CEffectCurve& GetAlphaCurve() { return m_Alpha; }
    CEffectCurve& GetEmitAreaCurve() { return m_EmitArea; }

    // Set once a handle of this definition reached the live cap.
    std::atomic<bool> m_CapLogged {false};

private:
    void RequestColorMapRow();
    void FreeKindData();

    float m_Config[20] = {};
    CEffectCurve m_Color;
    CEffectCurve m_Alpha;
    CEffectCurve m_EmitArea;
};

class CMassEffectHandle : public CBaseEffectHandle
{
public:
    // A buffer stops emitting at this many live particles.
    static constexpr int32 kMaxLiveParticles = 65536;
    static constexpr int32 kMaxEmissionsPerUpdate = 100;

    CMassEffectHandle();
    int32 GetMemorySize() override;
    int32 GetType() const override { return EFFECT_HANDLE_MASS; }
    void ReleaseParticles() override { m_Buffer.Clear(); }
    void Reset() override;
    int32 Update(int32 value) override;
    int32 Draw(uint32 mask) override;

    CMassParticleBuffer& GetBuffer() { return m_Buffer; }

private:
    CMassEffect* Mass() const;

    CMassParticleBuffer m_Buffer;
};
