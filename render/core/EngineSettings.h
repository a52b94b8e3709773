#pragma once
// The render engine's record of the quality settings: each record handed in
// is validated for the back end, clamped, stored and turned into the derived
// values the managers read, with one change flag per group that changed.

#include "platform/PlatformTypes.h"
#include "render/core/RenderSettingsRecord.h"

class CRenderEngine;

// Change flags of Apply.
enum : uint32
{
    ENGINESETTINGS_SHADOWS = 0x1,
    ENGINESETTINGS_PAIR_A = 0x2,
    ENGINESETTINGS_BLOCK_B = 0x4,
    ENGINESETTINGS_BLOCK_C = 0x8,
    ENGINESETTINGS_C7 = 0x10,
    ENGINESETTINGS_C8 = 0x20,
    ENGINESETTINGS_C9 = 0x40,
    ENGINESETTINGS_SCATTERING = 0x80,
    ENGINESETTINGS_HDR = 0x100,
    ENGINESETTINGS_GLOBAL_NORMAL = 0x200,
    ENGINESETTINGS_GLOBAL_PARALLAX = 0x400,
    ENGINESETTINGS_MULTISAMPLE = 0x800,
    ENGINESETTINGS_ANISOTROPY = 0x1000,
    ENGINESETTINGS_ALPHA_TO_COVERAGE = 0x2000,
    ENGINESETTINGS_S16 = 0x4000,
    ENGINESETTINGS_C17 = 0x8000,
    ENGINESETTINGS_S22 = 0x10000,
};

struct SShadowSettings
{
    bool m_Enabled = false;
    bool m_Unused = false;
    uint32 m_Width = 0;
    uint32 m_Height = 0;
    // 2 with depth textures as shadow maps, else 1.
    int32 m_MapKind = 0;
    int32 m_Variant = 0;
    int32 m_Count = 0;
    int32 m_One = 0;
    bool m_ColourlessTarget = false;
    bool operator==(const SShadowSettings&) const = default;
};

struct SSettingsBlockB
{
    uint8 m_B0 = 0;
    uint8 m_B1 = 0;
    uint8 m_B2 = 0;
    uint8 m_B3 = 0;
    uint8 m_D = 0;
    int32 m_W = 0;
    bool operator==(const SSettingsBlockB&) const = default;
};

struct SSettingsBlockC
{
    int32 m_Width = 0;
    int32 m_Height = 0;
    uint8 m_E = 0;
    uint8 m_Zero = 0;
    bool operator==(const SSettingsBlockC&) const = default;
};

class CEngineSettings
{
public:
    static constexpr int32 kSettingCount = 22;
    // The largest value of each of the settings s0 to s21.
    static const int32 kSettingMaxima[kSettingCount];

    // The allowed value of a setting, at most requested; 0 here, the back
    // ends answer for their device.
    virtual int32 Validate(int32 index, int32 requested)
    {
        (void)index;
        (void)requested;
        return 0;
    }
    // Feature 0: depth textures as shadow maps; 1: a render target without colour.
    virtual bool IsSupported(int32 feature)
    {
        (void)feature;
        return false;
    }
    virtual ~CEngineSettings() = default;
    virtual void SetEngine(CRenderEngine* renderEngine) { m_Engine = renderEngine; }

    // Stores the record and sets the change flags (cleared first).
    void Apply(const RenderSettingsRecord& record);

    const RenderSettingsRecord& GetRecord() const { return m_Record; }
    uint32 GetChangeFlags() const { return m_ChangeFlags; }
    const SShadowSettings& GetShadowSettings() const { return m_Shadows; }
    const int32* GetPairA() const { return m_PairA; }
    // The second word of pair A.
    int32 GetTerrainRenderMode() const { return m_PairA[1]; }
    const SSettingsBlockB& GetBlockB() const { return m_BlockB; }
    const SSettingsBlockC& GetBlockC() const { return m_BlockC; }
    int32 GetC7() const { return m_C7; }
    int32 GetC8() const { return m_C8; }
    // The largest number of point lights per object a setting gives; the
    // shaders' point-light arrays hold that many.
    static constexpr int32 kMaxPointLightsPerObject = 8;
    int32 GetC9() const { return m_C9; }
    const uint8* GetC10() const { return m_C10; }
    int32 GetC11() const { return m_C11; }
    const int32* GetC17() const { return m_C17; }
    bool IsGlobalNormalEnabled() const { return m_Record.m_Settings[12] != 0; }
    bool IsGlobalParallaxEnabled() const { return m_Record.m_Settings[13] != 0; }
    int32 GetModelDetailLevel() const { return m_Record.m_Word22; }
    // -1 when not forced.
    int32 GetForcedModelDetailLevel() const { return m_Record.m_Word23; }
    // The first effect switch is never set by the settings; the second is on
    // at the two highest levels of the shading quality.
    bool IsFirstEffectSwitchOn() const { return m_BlockC.m_Zero != 0; }
    bool IsSecondEffectSwitchOn() const { return m_BlockC.m_E != 0; }
    // Scale start, scale end, distance start, distance end, then the squares
    // of the two distances.
    const float* GetDistanceScaleDefaults() const { return &m_Record.m_Floats[6]; }

protected:
    CRenderEngine* m_Engine = nullptr;
    RenderSettingsRecord m_Record;
    SShadowSettings m_Shadows;
    int32 m_PairA[2] = {};
    SSettingsBlockB m_BlockB;
    SSettingsBlockC m_BlockC;
    int32 m_C7 = 0;
    int32 m_C8 = 0;
    int32 m_C9 = 0;
    uint8 m_C10[2] = {};
    int32 m_C11 = 0;
    int32 m_C17[2] = {};
    uint32 m_ChangeFlags = 0;

private:
    void DeriveValues();
    void SetFlagWhen(bool changed, uint32 flag)
    {
        if (changed)
            m_ChangeFlags |= flag;
    }
};
