#pragma once
// The billboard sub-effect: one textured sprite per effect instance that
// travels along its velocity curves from the emitter's offset, turns, grows
// with its scale curve, takes colour and alpha from its colour-map row and
// faces the camera in one of three ways.

#include "platform/D3DXMath.h"
#include "render/effects/BaseEffect.h"
#include "render/effects/BaseEffectHandle.h"

struct BILLBOARD_EFFECT_PARAMS
{
    // "AtlasTilingU", "AtlasTilingV", "AtlasOffsetU", "AtlasOffsetV".
    float Atlas[4] = {0.125f, 0.125f, 0.5f, 0.5f};
    // Row in the colour map, number of rows, two unused words.
    float ColorMap[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int32 Alignment = 0;
    CEffectCurve Velocity[3];
    CEffectCurve Rotation[3];
    CEffectCurve Color;
    CEffectCurve Alpha;
    CEffectCurve Scale;
};

class CBillboardEffect : public CBaseEffect
{
public:
    ~CBillboardEffect() override;
    int32 Read(CInOut& archive) override;
    void Reset() override;
    void ReleaseColorMapRow() override;
    void GetBounds(float minimum[3], float maximum[3]) override;
    bool SetParameter(int32 id, const void* data, uint32 bytes) override;
    bool GetParameter(int32 id, const void*& data, uint32& bytes) override;
    void Prepare() override;

    BILLBOARD_EFFECT_PARAMS& GetParams() { return m_Params; }

private:
    void RequestColorMapRow();
    CEffectCurve* Curve(int32 id, bool& variance);
    void FreeKindData();

    BILLBOARD_EFFECT_PARAMS m_Params;
};

class CBillboardEffectHandle : public CBaseEffectHandle
{
public:
    CBillboardEffectHandle();
    int32 GetMemorySize() override { return static_cast<int32>(sizeof(CBillboardEffectHandle)); }
    int32 GetType() const override { return EFFECT_HANDLE_BILLBOARD; }
    void OnTransformChanged() override;
    void ReleaseParticles() override;
    void Reset() override;
    void Stop() override;
    void Start(int32 time) override;
    int32 Update(int32 value) override;
    int32 Draw(uint32 mask) override;
    void RefreshOrientation();

    // Position x, y, z; size; sine and cosine of the angle; cycle time t; random r.
    float m_Sprite[8] = {};
    D3DXMATRIX m_World;
    D3DXMATRIX m_Orientation;
    int32 m_StopRequested = 0;

private:
    CBillboardEffect* Billboard() const { return static_cast<CBillboardEffect*>(m_pDefinition); }
    void OwnerMatrix(D3DXMATRIX& out, bool withScale) const;
};
