#pragma once
// How one render object looks at a moment, as the game hands it to the layer:
// render flags, conditions, damage, glyph, the animation sequence and up to
// two movement infos. With two, the render side glides from info 1 (at its
// time) to info 0 (at its time) over the frames between two ticks.
// Floats: render-side state, never read back by the simulation.

#include "platform/PlatformTypes.h"

#include <cstddef>

class CInOut;
class CFixedVector3;

// The quaternion blend of two rotations: q0 is negated first when the two
// point apart, then q1 * (1 - f) + q0 * f per component, not renormalised
// and f not clamped.
void BlendQuaternions(const float q1[4], const float q0[4], float f, float out[4]);

class CRenderParameters
{
public:
    // Also the stored form of one movement info: 52 bytes, no padding.
    struct MovementInfo
    {
        int32 m_Time = 0;
        float m_Position[3] = {0.0f, 0.0f, 0.0f};
        float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float m_Scale = 1.0f;
        float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};

        bool operator==(const MovementInfo&) const = default;
        bool Serialize(CInOut& ar);
    };

    // The info layer's tint: the colours of the movement infos apply.
    static constexpr uint32 kColourFlag = 0x80000000u;
    // The count with which the object glides between its two infos.
    static constexpr int32 kInterpolated = 2;
    // The stored form: 26 bytes of scalars, then 52 per movement info.
    static constexpr int32 kScalarBytes = 26;

    CRenderParameters() = default;
    CRenderParameters(const CRenderParameters&) = default;
    CRenderParameters& operator=(const CRenderParameters&) = default;
    virtual ~CRenderParameters() = default;

    uint32 m_RenderFlags = 0;
    int32 m_Conditions = 0;
    uint8 m_Damage = 0;
    // 255 (or any index outside the layer's glyph table): no glyph.
    uint8 m_GlyphIndex = 255;
    // Where getters without a time evaluate; the layer sets it to its game
    // time before it reads the parameters. Not stored.
    int32 m_CurrentTime = 0;
    int32 m_CurSequenceStartTime = 0;
    int32 m_CurSequenceID = -1;
    float m_CurSequenceSpeed = 1.0f;
    // 0: the target; 1: the start.
    MovementInfo m_MovementInfos[2];
    int32 m_MovementInfosCount = 1;
    // The handle others address this object's render object by (0: none). Not stored.
    int32 m_OwnerKey = 0;

    // Setters with an index take 0 and 1 and ignore any other.
    void SetPosition(int32 index, const float xyz[3]);
    void SetPositionFromFixed(int32 index, const CFixedVector3& position);
    void SetRotation(int32 index, const float xyzw[4]);
    void SetScale(int32 index, float scale);
    void SetColor(int32 index, float r, float g, float b, float a);
    void SetColor(int32 index, const float rgba[4]) { SetColor(index, rgba[0], rgba[1], rgba[2], rgba[3]); }
    void SetAlpha(int32 index, float alpha);
    void SetTime(int32 index, int32 time);
    void CopyMovementInfo(int32 from, int32 to);
    // Below 0 or above 2 becomes 1; 2 copies info 0 over info 1.
    void SetMovementInfosCount(int32 count);
    void SetRenderFlag(uint32 mask, bool on);
    bool HasRenderFlag(uint32 mask) const { return (m_RenderFlags & mask) != 0; }
    void SetCondition(int32 mask, bool on);
    bool HasCondition(int32 mask) const { return (m_Conditions & mask) != 0; }
    void SetOwnerKey(int32 key) { m_OwnerKey = key; }
    int32 GetOwnerKey() const { return m_OwnerKey; }

    // A negative time means the current time.
    void GetPositionAt(int32 time, float xyz[3]) const;
    void GetRotationAt(int32 time, float xyzw[4]) const;
    // At the current time.
    float GetScaleAt() const;
    void GetColorAt(float rgba[4]) const;
    // Whether the getters glide between the two infos.
    bool IsInterpolating() const;

    // Writes the binary form under the name; reads it or the element form
    // (the scalars only with withScalars).
    bool Serialize(const char* name, CInOut& ar, bool withScalars);
    // The binary form: kScalarBytes + 52 x count bytes into out (room for
    // two infos); answers the size.
    int32 WriteBinary(uint8 (&out)[kScalarBytes + 2 * 52]) const;
    // False (nothing changed) when the size does not match its count.
    bool ReadBinary(const uint8* data, int32 size);

    bool operator==(const CRenderParameters&) const = default;

private:
    // The fraction from info 1 to info 0 at the time.
    float Fraction(int32 time) const;
};

static_assert(sizeof(CRenderParameters::MovementInfo) == 52);
static_assert(offsetof(CRenderParameters::MovementInfo, m_Position) == 4);
static_assert(offsetof(CRenderParameters::MovementInfo, m_Rotation) == 16);
static_assert(offsetof(CRenderParameters::MovementInfo, m_Scale) == 32);
static_assert(offsetof(CRenderParameters::MovementInfo, m_Color) == 36);
