#pragma once
// The parameters of one render object as the game hands them to the layer:
// two movement records (the render side interpolates from the first to the
// second in movement mode 2), a fill byte, a flag word and the animation.
// Floats: render-side state, never read back by the simulation.
//
// TODO: least form for the info layer's pooled icons: the record only. The
// layer's own parameter block with its interpolation, GetPositionAt and the
// copy into the render queue come with the abstraction layer.

#include "platform/PlatformTypes.h"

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
};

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

    bool operator==(const CRenderParameters&) const = default;
};
