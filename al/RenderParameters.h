#pragma once
// The parameters of one render object as the game hands them to the layer:
// two movement records (the render side interpolates from the second, the
// start, to the first, the target, in movement mode 2), a fill byte, a flag
// word, conditions, damage, glyph and the animation.
// Floats: render-side state, never read back by the simulation.

#include "platform/PlatformTypes.h"

class CInOut;

struct CRenderMovement
{
    // Render units (x, up, z).
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    // Quaternion x, y, z, w.
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
    // RGBA 0..1.
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Game milliseconds the record stands for.
    int32 m_Time = 0;

    bool operator==(const CRenderMovement&) const = default;
    bool Serialize(CInOut& ar);
};

// TODO: least form of the layer's parameter block: the record, the movement
// modes, the values at a time (linear between the two records, clamped at
// the target) and a stored form of every field. The layer's own
// interpolation of rotations and the copy into the render queue come with
// the abstraction layer.
struct CRenderParameters
{
    // The colour flag of the flag word: the colours apply.
    static constexpr uint32 kColourFlag = 0x80000000u;
    static constexpr int32 kMovementInterpolate = 2;

    CRenderMovement m_Movement[2];
    int32 m_MovementMode = 0;
    // Game milliseconds of the last movement change.
    int32 m_Time = 0;
    BYTE m_Fill = 0;
    uint32 m_Flags = 0;
    int32 m_SequenceID = -1;
    int32 m_SequenceStartTime = 0;
    float m_SequenceFactor = 1.0f;
    int32 m_Conditions = 0;
    uint8 m_Damage = 0;
    // 255: none.
    uint8 m_GlyphIndex = 255;
    // Game milliseconds the values are shown for.
    int32 m_RenderTime = 0;
    // A copy of the render object's id.
    int32 m_ObjectID = 0;

    void SetColour(int32 record, const float rgba[4])
    {
        for (int32 i = 0; i < 4; ++i)
            m_Movement[record].m_Colour[i] = rgba[i];
    }
    void SetColours(const float rgba[4])
    {
        SetColour(0, rgba);
        SetColour(1, rgba);
    }
    void SetRotation(int32 record, const float xyzw[4])
    {
        for (int32 i = 0; i < 4; ++i)
            m_Movement[record].m_Rotation[i] = xyzw[i];
    }
    void SetScale(int32 record, float scale) { m_Movement[record].m_Scale = scale; }

    // 1: one record; 2: the target is copied into the start and both are kept.
    void SetMovementMode(int32 mode);
    void CopyMovementInfo() { m_Movement[1] = m_Movement[0]; }
    float GetScaleAt(int32 time) const;
    void GetColorAt(int32 time, float colour[4]) const;
    void GetPositionAt(int32 time, float position[3]) const;

    bool Serialize(CInOut& ar);

    bool operator==(const CRenderParameters&) const = default;

private:
    // 0 at the start record's time, 1 at the target's time and after.
    float Weight(int32 time) const;
};
