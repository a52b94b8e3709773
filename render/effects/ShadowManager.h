#pragma once
// The shadow manager (manager 6): renders the sun's shadow into one map cut
// into up to four cascades, gives the shaders the matrices and the map to
// look the shadow up, tells the renderers which cascades an object reaches
// and blurs the map for the variance filter.

#include "render/core/EngineSettings.h"
#include "render/device/Manager.h"
#include "render/effects/ShadowFitting.h"
#include "render/resources/Texture.h"

class CCamera;
class CConstantsCache;
class CLight;
class CRenderTarget;
class CShader;
class CTexture;
class CTextureManager;
class CVertexBuffer;

using SHADOW_SETTINGS = SShadowSettings;

class CShadowManager : public CManager
{
public:
    static constexpr uint32 kFirstCascade = 0x2000;
    // The cascades a sphere reaches are not known.
    static constexpr uint32 kCascadesUnknown = 0xFFFFFFFFu;
    // The pass kinds of the four cascades' records, by record position.
    static constexpr uint32 kCascadePass = 0x2;
    static constexpr const char* kBlurShader = "data/system/shaders/fx/ShadowBlur.fx";
    static constexpr int32 kDebugTextureSize = 200;

    CShadowManager() = default;
    ~CShadowManager() override;

    int32 Init() override;
    int32 Release() override;
    void PreRender() override;
    void PostRender() override;
    int32 BeginPass() override;
    void EndPass() override;
    void BeginFrame() override;
    // Change bit 0x1 of the engine settings: the block again and Init.
    void ApplySettings(int32* flags) override;
    void OnSettingsChanged(int32* flags) { ApplySettings(flags); }

    // Render command 163: the 32-byte block, then Init (which reads the
    // engine settings' block again).
    void SetShadowSettings(const uint8* block);
    void SetSettings(const uint8* block) { SetShadowSettings(block); }

    // Bits 0 to 2: one, two or four cascades rendered this frame.
    uint32 GetFlags() const { return m_Flags; }
    // The bits 1, 2 and 4 the receivers choose their shadow technique by.
    virtual uint32 GetFilterFlags() const { return m_Flags & 7u; }
    // 0 one cascade, 1 two, 2 four.
    int32 GetCascadeLayout() const { return m_ShadowMode; }
    int32 GetShadowMode() const { return GetCascadeLayout(); }
    int32 GetCurrentCascade() const { return m_CurrentCascade; }
    virtual bool IsEnabled() const { return m_ShadowSettings.m_Enabled; }
    // The cascade bits 0x2000 to 0x10000 the sphere reaches.
    virtual uint32 GetCascadeMask(const float centre[3], float radius) const;

    const SHADOW_SETTINGS& GetShadowSettings() const { return m_ShadowSettings; }
    const SShadowFitState& GetFit() const { return m_Fit; }
    const std::vector<SHADOW_CASCADE>& GetCascades() const { return m_Fit.cascades; }
    CRenderTarget* GetShadowMap() const { return m_pShadowMap; }
    CRenderTarget* GetBlurTexture() const { return m_pBlurTexture; }
    CRenderTarget* GetDebugTexture() const { return m_pDebugTexture; }
    CTexture* GetMatrixTexture() const { return m_pMatrixTexture; }
    int32 GetPassCounter() const { return m_PassCounter; }
    int32 GetBlurDraws() const { return m_BlurDraws; }
    // Whether view and sun are close enough to parallel for the wedges.
    bool PreferWedgeCascades() const;

    // The 32-byte block as it stands (what command 163 last carried or the
    // engine settings gave).
    SHADOW_SETTINGS m_ShadowSettings;

protected:
    enum EConstant
    {
        CONSTANT_VP0,
        CONSTANT_VPP0 = CONSTANT_VP0 + 4,
        CONSTANT_VPD = CONSTANT_VPP0 + 4,
        CONSTANT_SHADOW_MAP,
        CONSTANT_MATRIX_MAP,
        CONSTANT_SELECT,
        CONSTANT_ARRAY_VPP,
        CONSTANT_BIAS,
        CONSTANT_COUNT
    };

    void ReleaseResources();
    void RegisterConstants();
    void UpdateDefines();
    void UpdateShadowConstants();
    void BlurShadowMap(CRenderTarget* target, CRenderTarget* source, int32 pass);
    // Binds the target after saving the viewport and the bound targets;
    // everything saved is given back when it refuses.
    bool PushTarget(CRenderTarget* target);
    void PopTarget(CRenderTarget* target);
    void BindShadowMap(CRenderTarget* map);
    SShadowFitInput MakeFitInput() const;
    CConstantsCache* Constants() const;
    CTextureManager* Textures() const;

    uint32 m_Flags = 0;
    // The cascade layout: 0 one cascade, 1 two, 2 four.
    int32 m_ShadowMode = 0;
    CCamera* m_pCamera = nullptr;
    CLight* m_pSun = nullptr;
    int32 m_Constants[CONSTANT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    SShadowFitState m_Fit;
    CRenderTarget* m_pShadowMap = nullptr;
    CRenderTarget* m_pDebugTexture = nullptr;
    CRenderTarget* m_pBlurTexture = nullptr;
    CTexture* m_pMatrixTexture = nullptr;
    CShader* m_pBlurShader = nullptr;
    CVertexBuffer* m_pQuad = nullptr;
    CRenderTargetAsTexture m_MapTexture;
    CRenderTargetAsTexture m_SourceTexture;
    int32 m_PassCounter = 0;
    int32 m_CurrentCascade = 0;
    int32 m_BlurDraws = 0;
};
