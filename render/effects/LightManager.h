#pragma once
// The light manager, manager 3 of the render engine: the sun, the fog and
// every point light, the point lights filed in a quad tree over the ground.
// It uploads the sun and fog constants every frame and, for an object's box,
// selects the brightest point lights, folds the others into them and uploads
// them as arrays of shader constants. It owns the ambient map, which blends
// the sun's colours by the camera's surroundings.

#include "engine/services/FreeingObjectPool.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/core/RenderCommands.h"
#include "render/device/Manager.h"
#include "render/effects/Light.h"
#include "render/effects/LightPool.h"
#include "render/effects/LightQuadTree.h"
#include "render/environment/AmbientMap.h"

#include <cstring>
#include <memory>
#include <vector>

// What the post effects take from the current lighting profile.
struct SLightingProfile
{
    float m_PostBlur = 0.0f;
    float m_MoodColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};
};

// One light selected for an object's box.
struct SLightEntry
{
    float m_Position[3] = {};
    float m_Diffuse[4] = {};
    float m_Ambient[4] = {};
    float m_Specular[4] = {};
    float m_Attenuation[3] = {};
    float m_Brightness = 0.0f;
    // Per axis, the distance from the box to the light (0 inside the box's span).
    float m_Offset[3] = {};
};
static_assert(sizeof(SLightEntry) == 88, "a light entry is 22 floats");

// An object's cached point lights, filled by SetObjectLights and reused
// while the lights, the box and the count per object stay the same.
class CLightingData
{
public:
    CLightingData() { Reset(); }
    void Reset();

    // The light manager's change counter when filled; 0 never filled.
    uint32 m_ChangeCounter = 0;
    float m_BoxMin[3];
    float m_BoxMax[3];
    int32 m_LightCount = 0;
    std::vector<D3DXVECTOR4> m_Positions;
    std::vector<D3DXVECTOR4> m_Diffuse;
    std::vector<D3DXVECTOR4> m_Ambient;
    std::vector<D3DXVECTOR4> m_Attenuations;
};

class CLightManager : public CManager
{
public:
    static constexpr float kMinPointLightBrightness = 0.05f;

    CLightManager();
    ~CLightManager() override;

    // The define "MIN_POINTLIGHT_BRIGHTNESS"; makes the ambient map once.
    int32 Init() override;
    // The sun becomes none.
    int32 Reset();
    // At the begin of every scene: the ambient map blends where the camera
    // looks and the sun takes its colours and direction; then the
    // full-bright override.
    void BeginFrame() override;
    // Once a frame: the ambient map's modifiers with the sun's colours
    // again, the full-bright override, then the sun's and the fog's constants.
    void Update() override;
    // The point lights per object on change bit 0x20 of the engine settings.
    void ApplySettings(int32* flags) override;
    void OnSettingsChanged() { ApplySettings(nullptr); }

    // "cLgtDirection", "cLgtDiffuse", "cLgtAmbient", "cLgtSpecular",
    // "cMtxLight" and "cMtxLightInv" from the sun, each only when it
    // differs; without one the colours are (0, 0, 0, 1) and
    // "cLgtAttenuation" (1, 0, 0, 0).
    void SetSunConstants();
    // "cFogColor" the colour and "cFogSEDC" (start, end, 0, 0), each only
    // when it differs.
    void SetFogConstants();

    // A light of the pool with its manager set; unregistered.
    CLight* AllocateLight();
    // A light still registered is removed first, so the tree never keeps a
    // returned light.
    void FreeLight(CLight* light);
    // 1 on success, 0 for no light, a registered light or a point light the
    // tree refuses (no range). A spot light is accepted and not registered.
    int32 AddLight(CLight* light);
    // 1 on success, 0 for no light or an unregistered one.
    int32 RemoveLight(CLight* light);

    // The selected lights of the box, at most n with their folded neighbours.
    virtual void CollectLights(const float min[3], const float max[3], std::vector<SLightEntry>& result, int32 n);
    // Fills the object's arrays when stale and uploads "cLgtPointPosition",
    // "cLgtPointDiffuse", "cLgtPointAmbient" and "cLgtPointAtt"; false when
    // nothing was uploaded (no data, no point lights per object).
    bool SetObjectLights(const float min[3], const float max[3], CLightingData* data);
    CLightingData* AllocateLightingData();
    void FreeLightingData(CLightingData* data);

    // Command 30: fog colour R, G, B, A, start and end as they come.
    struct SFog
    {
        float m_Colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float m_Start = 0.0f;
        float m_End = 1000.0f;
    };
    static_assert(sizeof(SFog) == 24, "command 30 carries six words");
    void SetFog(const uint8* words) { std::memcpy(&m_Fog, words, sizeof(m_Fog)); }
    const SFog& GetFog() const { return m_Fog; }

    CLight* GetSun() const { return m_pSun; }
    const CQuadTree<CLight>& GetTree() const { return m_Tree; }
    const CLightPool& GetLightPool() const { return m_LightPool; }
    // Every light taken and not yet returned, of every type, in the pool's order.
    const std::vector<CLight*>& GetLiveLights() const { return m_LightPool.GetLiveLights(); }
    // The registered point lights, in the live list's order.
    std::vector<CLight*> GetPointLights() const;
    uint32 GetChangeCounter() const { return m_ChangeCounter; }
    int32 GetPointLightsPerObject() const { return m_PointLightsPerObject; }
    // Switched to none, the arrays say "no light" at once: SetObjectLights
    // sets nothing then, and the shaders would keep the last object's lights.
    void SetPointLightsPerObject(int32 count);
    // Null while the manager has no ambient map.
    CAmbientMap* GetAmbientMap() const { return m_pAmbientMap.get(); }
    void SetAmbientMap(std::unique_ptr<CAmbientMap> ambientMap);
    // The current lighting profile: the ambient map's blended "BlurStrength"
    // and "MoodColor" whenever the map exists (switched on or not); none
    // without a map.
    const SLightingProfile* GetLightingProfile() const;

    // The names the older callers use.
    CLight* TakeLight() { return AllocateLight(); }
    void ReturnLight(CLight* light) { FreeLight(light); }
    int32 SwitchOn(CLight* light) { return AddLight(light); }
    int32 SwitchOff(CLight* light) { return RemoveLight(light); }
    CLight* GetDirectionalLight() const { return GetSun(); }
    uint32 GetPointLightChanges() const { return GetChangeCounter(); }

private:
    // Makes the sun white while the texture manager's full-bright switch is set.
    void ApplyFullBright();
    static SQuadVector RectMin(const CLight& light) { return {light.m_BoundsMin[0], light.m_BoundsMin[2]}; }
    static SQuadVector RectMax(const CLight& light) { return {light.m_BoundsMax[0], light.m_BoundsMax[2]}; }

    CLight* m_pSun = nullptr;
    SFog m_Fog;
    CQuadTree<CLight> m_Tree;
    int32 m_PointLightsPerObject = 0;
    uint32 m_ChangeCounter = 0;
    CFreeingObjectPool<CLightingData> m_LightingDataPool;
    CLightPool m_LightPool;
    std::unique_ptr<CAmbientMap> m_pAmbientMap;
    mutable SLightingProfile m_LightingProfile;
    // CollectLights' list, kept so an object's fill allocates nothing.
    std::vector<SLightEntry> m_Entries;
};
