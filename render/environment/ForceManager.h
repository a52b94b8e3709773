#pragma once
// The force manager, manager 5 of the render engine: the global wind with a
// slowly turning storm, the wind texture, and the two maps the force
// renderer fills in passes of their own (the dynamic-waves map that
// disturbs the water and the force map of the units seen from above, spent
// on the visible ground through a trapezoidal projection). Cloth asks it
// for the wind's displacement at a point.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/resources/Texture.h"

class CRenderTarget;
class CTexture;

// The force passes: the dynamic-waves map and the force map.
constexpr uint32 kDynamicWavesPass = 0x80;
constexpr uint32 kForceMapPass = 0x100;

// The camera's footprint on the ground: for the four edges of the view
// volume (upper left, upper right, lower left, lower right in clip space)
// the near end and the far end, in world space, cut at the ground and, for
// a camera higher than 20, at the height 20.
struct ForceFootprint
{
    D3DXVECTOR3 Near[4];
    D3DXVECTOR3 Far[4];
};
ForceFootprint ComputeForceFootprint(const D3DXMATRIX& inverseViewProjection, float cameraHeight);

// The view straight down from (0, 100, 0), world z up the map.
D3DXMATRIX ForceView();

// The transform that maps the trapezoid fitted around the footprint (seen
// through the force view) onto [-1, 1]²; the identity when the footprint
// has no extent along its centre line or no width.
D3DXMATRIX ForceTrapezoid(const ForceFootprint& footprint, const D3DXMATRIX& forceView, float cameraDirectionY);

class CForceManager : public CManager
{
public:
    ~CForceManager() override;
    // The maps, the defines and the constants the settings ask for. Always 1.
    int32 Init() override;
    int32 Release() override;
    // The wind, the storm and the force projection of the frame.
    void Update() override { UpdateWind(); }
    // The camera's force space and the passes of the two maps.
    void PreRender() override { PrepareForces(); }
    int32 BeginPass() override;
    void EndPass() override;
    // A change of the forces' settings rebuilds the maps and asks for the
    // shaders to be rebuilt.
    void ApplySettings(int32* flags) override;

    void UpdateWind();
    void PrepareForces();
    // Command 164: stores the words, then starts again. The start reads the
    // engine settings, which overwrite the words when the engine has them.
    void SetParameters(const uint8* words);

    // The wind's displacement for cloth at the point: (x, 0, z).
    D3DXVECTOR3 GetWindOffset(const D3DXVECTOR3& position) const;
    // The cloth's name for the same query.
    D3DXVECTOR3 GetWindAt(const D3DXVECTOR3& position) const { return GetWindOffset(position); }

    int32 GetMapWidth() const { return static_cast<int32>(m_Parameters[0]); }
    int32 GetMapHeight() const { return static_cast<int32>(m_Parameters[1]); }
    bool AreDynamicWavesOn() const { return (m_Parameters[2] & 0xFFu) != 0; }
    bool AreForcesOn() const { return (m_Parameters[2] & 0xFF00u) != 0; }
    CRenderTarget* GetDynamicWavesMap() const { return m_pDynamicWaves; }
    CRenderTarget* GetForceMap() const { return m_pForceMap; }
    CTexture* GetWindTexture() const { return m_pWindTexture; }
    const float* GetWind() const { return m_Wind; }
    const float* GetStorm() const { return m_Storm; }
    const D3DXMATRIX& GetForceViewProjection() const { return m_ForceViewProjection; }
    const D3DXMATRIX& GetForceTextureProjection() const { return m_ForceTextureProjection; }
    const D3DXMATRIX& GetForceSpace() const { return m_ForceSpace; }
    // The frames in which the ocean's wave texture was brought up to date.
    int32 GetOceanWaveUpdates() const { return m_OceanWaveUpdates; }

    // Map width, map height, then the dynamic-waves byte and the forces byte.
    uint32 m_Parameters[3] = {};
    // "Wind" x and z, WindFactor1, WindFactor2.
    float m_Wind[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Drift x and z (the wind accumulated), the storm direction x and z.
    float m_Storm[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    void ReadEngineSettings();
    void ReleaseMaps();
    CRenderTarget* CreateMap(int32 width, int32 height);
    void SetDefine(const char* name, bool on);
    // The projected-grid ocean's wave texture follows the dynamic-waves map;
    // the frames that update it are counted.
    void UpdateOceanWaveTexture();
    bool IsWaterShown() const;
    // Binds the map and clears it to the colour; false when a step fails.
    bool BeginMap(CRenderTarget* map, uint32 colour);
    void EndMap(CRenderTarget* map);

    CRenderTarget* m_pDynamicWaves = nullptr;
    CRenderTarget* m_pForceMap = nullptr;
    CTexture* m_pWindTexture = nullptr;
    // The force map as the texture the shaders sample.
    CRenderTargetAsTexture m_ForceMapTexture;
    D3DXMATRIX m_ForceViewProjection;
    D3DXMATRIX m_ForceTextureProjection;
    D3DXMATRIX m_ForceSpace;
    int32 m_OceanWaveUpdates = 0;
    enum EConstant
    {
        FORCE_SPACE,
        FORCE_VP,
        FORCE_VPP,
        STORM,
        WIND,
        WIND_MAP,
        FORCE_MAP,
        CONSTANT_COUNT
    };
    int32 m_Constants[CONSTANT_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
};
