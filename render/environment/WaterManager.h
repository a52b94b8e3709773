#pragma once
// The water manager, manager 19 of the render engine: the ocean's settings,
// the shared water constants every water-aware shader reads, the wave
// description and the wave queries, and the pass geometry (mirror and
// oblique clipping) the ocean and lake passes share.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/environment/EnvironmentResources.h"
#include "render/environment/OceanWater.h"
#include "render/environment/WaterDescription.h"
#include "render/resources/Texture.h"

#include <cstring>
#include <memory>

class CCamera;
class CRenderTarget;
class CTexture;

// The projection with its near plane moved onto the world plane, for a
// camera with this view; unchanged when the plane passes through the eye.
D3DXMATRIX ObliqueClipProjection(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXPLANE& plane);
// The reflection and refraction targets' size: three fifths of the scene's, at least 1.
void WaterTargetSize(int32 width, int32 height, int32& targetWidth, int32& targetHeight);
// The camera's view or projection and its inverse, marked up to date; its
// view-projection and frustum are made again.
void SetCameraView(CCamera& camera, const D3DXMATRIX& view);
void SetCameraProjection(CCamera& camera, const D3DXMATRIX& projection);
// The size of the scene the engine draws: its scene target's when one is
// set, else the back buffer's; false when neither is known.
bool GetSceneTargetSize(const CRenderEngine* engine, int32& width, int32& height);
// The render targets bound now saved on the device's stack, then the target
// bound over the depth buffer and activated; 0 (and nothing saved) when a
// step fails.
int32 PushAndBindTarget(CRenderEngine* engine, CRenderTarget* target, CRenderTarget* depth);
// The target unbound and the render targets saved before it bound again.
void EndRenderToTarget(CRenderEngine* engine, CRenderTarget* target);

// The ocean's pass words: its own bit with every lake bit of the same kind.
constexpr uint32 kWaterReflectionPass = 0xF040;
constexpr uint32 kWaterRefractionPass = 0xF0020;
// Any ocean or lake reflection or refraction.
constexpr uint32 kWaterPassMask = 0xFF060;

class CWaterManager : public CManager
{
public:
    CWaterManager() { InitWaterDescription(m_WaveDescription); }

    // Gives the projected grid's textures and render targets back to the
    // texture manager and its buffers to the buffer manager, frees its two
    // arrays and empties its list of grid records; each released slot
    // becomes none, slots already none are skipped.
    static void ReleaseProjectedGridResources(CProjectedGridOcean& water);

    ~CWaterManager() override;
    // The settings from the engine settings; with water on, the eight
    // constants, the caustics texture, the render targets and the water
    // defines the settings ask for. Always 1.
    int32 Init() override;
    // The targets follow the new size of the scene.
    void OnDeviceReset() override { ResizeTargets(); }
    // The refraction and reflection passes the settings ask for.
    void PreRender() override;
    // The pass's mirrored or clipped camera and its target; 0 skips the pass.
    int32 BeginPass() override;
    // The scene camera and the targets bound before the pass come back.
    void EndPass() override;
    // While the ambient map is active its wave description replaces the manager's.
    void Update() override;
    // The shared water constants of the scene.
    void BeginFrame() override;
    // A change of the water settings releases the resources, starts again
    // and asks for the shaders to be rebuilt.
    void ApplySettings(int32* flags) override;
    void ReleaseResources();
    void ResizeTargets();
    // The refraction target made again in place at the size, bound again as
    // "cWaterRefractionMap"; null when there is none.
    CRenderTarget* RecreateRefractionTarget(int32 width, int32 height);
    // The depth texture made again at the size in the format the device's
    // depth copy gives, bound again as "cWaterDepthMap"; null when there is none.
    CTexture* RecreateDepthTexture(int32 width, int32 height);
    // The scene target's size, else the back buffer's; false when neither is known.
    bool GetSceneSize(int32& width, int32& height) const;

    // After a terrain change the ocean is rebuilt.
    void OnTerrainChanged()
    {
        ++m_TerrainChanges;
        MarkOceanForRebuild();
    }
    // Sets the projected-grid ocean's rebuild flag when that ocean exists.
    void MarkOceanForRebuild()
    {
        if (m_pOcean)
            m_pOcean->MarkForRebuild();
    }
    // Command 150: stores the three words, then starts again. The start reads
    // the engine settings, which overwrite the words when the engine has them.
    void SetWaterSettings(const uint8* words);
    // Command 151: the manager's waves and the projected-grid ocean's.
    void SetWaveParameters(const uint8* parameters);
    // The height and normal of the ocean object of the water kind at (x, z);
    // 0 and (0, 1, 0) while there is none.
    float GetWaveHeight(float x, float z) const;
    void GetWaveNormal(float x, float z, float normal[3]) const;
    // The sum of the two wave-height values (amplitude and lift): the
    // render objects' water line is a quarter of it.
    float GetWaveHeightSum() const { return m_WaveDescription.WaveHeight[0] + m_WaveDescription.WaveHeight[1]; }
    // The ocean object of kind 0 or 1; null while the settings ask for the other or none.
    CProjectedGridOcean* GetProjectedGridOcean() const { return m_pOcean.get(); }
    CChunkWater* GetChunkWater() const { return m_pChunkWater.get(); }
    // The value last set for "cWaterDepth".
    const float* GetWaterDepth() const { return m_WaterDepth; }
    const float* GetWaterDepthConstant() const { return m_WaterDepth; }
    // (0, 0, 0, 0), written to "cWaterDepth" when it differs.
    void ClearWaterDepthConstant();
    const float* GetWaterColour() const { return m_WaterColour; }
    const WaterDescription& GetWaveDescription() const { return m_WaveDescription; }

    bool IsWaterOn() const { return (m_Settings[0] & 0xFFu) != 0; }
    bool IsReflectionOn() const { return (m_Settings[0] & 0xFF00u) != 0; }
    bool IsRefractionOn() const { return (m_Settings[0] & 0xFF0000u) != 0; }
    bool AreCausticsOn() const { return (m_Settings[0] & 0xFF000000u) != 0; }
    bool IsBackBufferRefraction() const { return (m_Settings[1] & 0xFFu) != 0; }
    int32 GetWaterKind() const { return static_cast<int32>(m_Settings[2]); }
    bool UsesRefractionMap() const { return IsRefractionOn() && !IsBackBufferRefraction(); }
    CTexture* GetCausticsTexture() const { return m_pCaustics; }
    CRenderTarget* GetReflectionTarget() const { return m_pReflection; }
    CRenderTarget* GetRefractionTarget() const { return m_pRefraction; }
    CRenderTarget* GetPassDepthBuffer() const { return m_pPassDepth; }
    CRenderTarget* GetSceneDepthTarget() const { return m_pSceneDepth; }
    CTexture* GetDepthTexture() const { return m_pDepthTexture; }

    uint32 m_Settings[3] = {};
    WaterDescription m_WaveDescription;
    int32 m_TerrainChanges = 0;
    // The value last given to "cWaterDepth".
    float m_WaterDepth[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    // The three words from the engine settings, when the engine has them.
    void ReadEngineSettings();
    void WriteVector(int32 index, const float* value);

    // Binds the target over the pass depth buffer after saving the targets
    // bound now, and clears it; 0 when any step fails.
    int32 BeginRenderToTarget(CRenderTarget* target);
    // A render texture under a new unique name; null when none was made.
    CRenderTarget* CreateTarget(int32 width, int32 height, int32 colourFormat, int32 depthFormat, uint32 flags);
    void DestroyTarget(CRenderTarget*& target);
    bool CreateDepthTexture(int32 width, int32 height);
    void SetDefine(const char* name, bool on);
    // Back-buffer mode: the scene copies and the caustics for the shaders.
    void BindSceneTextures();

    CTexture* m_pCaustics = nullptr;
    CRenderTarget* m_pReflection = nullptr;
    CRenderTarget* m_pRefraction = nullptr;
    CRenderTarget* m_pPassDepth = nullptr;
    CRenderTarget* m_pSceneDepth = nullptr;
    CTexture* m_pDepthTexture = nullptr;
    std::unique_ptr<CProjectedGridOcean> m_pOcean;
    std::unique_ptr<CChunkWater> m_pChunkWater;
    // The refraction target as the texture the shaders sample.
    CRenderTargetAsTexture m_RefractionTexture;
    D3DXMATRIX m_SavedView;
    D3DXMATRIX m_SavedProjection;
    enum EConstant
    {
        WATER_COLOR,
        WATER_COLOR_UNLIGHTED,
        WATER_LIGHT_DIRECTION,
        WATER_CAUSTIC,
        WATER_SPECULAR,
        WATER_REFRACTION_MAP,
        WATER_DEPTH_MAP,
        WATER_CAUSTIC_MAP,
        CONSTANT_COUNT
    };
    int32 m_Constants[CONSTANT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float m_WaterColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
