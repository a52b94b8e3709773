#pragma once
// The light manager, manager 3 of the render engine: its light pool, the
// point lights, the directional light, the global light parameters and the
// ambient map.
//
// TODO: least form (effects, render-object configurations, lights and
// streets): the pool, switching lights on and off with the change counter,
// the parameter words and the ambient map. The point lights are kept in a
// list instead of the tree filed by bounds, and the lighting profiles and
// the light passes come with that issue.

#include "platform/PlatformTypes.h"
#include "render/core/RenderCommands.h"
#include "render/device/Manager.h"
#include "render/environment/AmbientMap.h"

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

class CLightManager;

// The render engine's record of a placed light. The pool resets a record
// with ResetLight when it hands it out.
class CLight
{
public:
    enum ELightType : int32
    {
        LT_POINT = 0,
        LT_DIRECTIONAL = 1,
        LT_SPOT = 2,
    };
    // Bit 0: the light is in the manager's set; bit 1: the bounds are stale.
    static constexpr uint32 kFlagInSet = 0x1;
    static constexpr uint32 kFlagBoundsStale = 0x2;

    CLight() { ResetLight(); }

    // The description's values by name; the record's layout is the light file's.
    static constexpr size_t kThetaOffset = 80;
    static constexpr size_t kFalloffOffset = 88;
    static constexpr size_t kBoundOffset = 92;
    const float* GetPosition() const { return m_Description.m_Position; }
    float GetDescriptionFloat(size_t offset) const
    {
        float value = 0.0f;
        std::memcpy(&value, reinterpret_cast<const uint8*>(&m_Description) + offset, sizeof(value));
        return value;
    }
    // A spot light's full opening angle in radians.
    float GetSpotAngle() const { return GetDescriptionFloat(kThetaOffset); }
    // A sun bound to the camera turns with it.
    bool IsBoundToCamera() const { return m_Description.m_BoundToCamera != 0; }
    bool IsLit() const { return (m_Flags & kFlagInSet) != 0; }

    void ResetLight();
    // Copies the description, normalises its direction and marks the bounds stale.
    CLight* SetLightDescription(const SLightDescription& description);
    // The distance at which the light's brightness over its attenuation
    // falls to 0.05; 0 where it reaches nowhere.
    void ComputeLightRange();
    // Position -/+ range, only after a change.
    void UpdateLightBounds();

    CLightManager* m_pManager;
    uint32 m_Flags;
    SLightDescription m_Description;
    float m_BoundsMin[3];
    float m_BoundsMax[3];
};

// A node of the lights' spatial tree: its rectangle (x0, z0, x1, z1) and
// four children, null when empty.
struct SLightTreeNode
{
    float m_Rect[4] = {};
    SLightTreeNode* m_Children[4] = {};
};

// What the post effects take from the current lighting profile.
struct SLightingProfile
{
    float m_PostBlur = 0.0f;
    float m_MoodColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};
};

class CLightManager : public CManager
{
public:
    // The current lighting profile: the ambient map's blended "BlurStrength"
    // and "MoodColor" whenever the map exists (switched on or not); none
    // without a map.
    const SLightingProfile* GetLightingProfile() const;

    // TODO: least form (the issue "Effects, render-object configurations,
    // lights and streets"): the lights filed by bounds in a tree come with
    // that issue; until then there is no tree (null root, no nodes).
    const SLightTreeNode* GetTreeRoot() const { return m_pTreeRoot; }
    int32 GetTreeNodeCount() const { return m_TreeNodeCount; }
    int32 GetTreeDepth() const { return m_TreeDepth; }
    void SetTree(const SLightTreeNode* root, int32 nodeCount, int32 depth)
    {
        m_pTreeRoot = root;
        m_TreeNodeCount = nodeCount;
        m_TreeDepth = depth;
    }

    ~CLightManager() override;

    // Makes the ambient map once.
    int32 Init() override;
    // At the begin of every scene: the ambient map blends where the camera
    // looks, and the sun takes its colours and direction.
    // TODO: least form (the issue "The scene's lights and shadows and the
    // sea"): that issue's light manager keeps these ambient-map steps.
    void BeginFrame() override;
    // Once a frame: the ambient map's modifiers with the sun's colours again,
    // then the sun's and the fog's constants for the shaders.
    // TODO: least form (the issue "The scene's lights and shadows and the
    // sea"): the full-bright switch of the frame's update comes with that
    // issue, which keeps the ambient-map steps.
    void Update() override;
    // "cLgtDirection", "cLgtDiffuse", "cLgtAmbient", "cLgtSpecular",
    // "cMtxLight" and "cMtxLightInv" from the directional light, each only
    // when it differs; without one the colours are (0, 0, 0, 1) and
    // "cLgtAttenuation" (1, 0, 0, 0).
    void SetSunConstants();

    // A light of the pool with its manager set; unlit.
    CLight* TakeLight();
    void ReturnLight(CLight* light);
    // 1 when the light changed, 0 otherwise.
    int32 SwitchOn(CLight* light);
    int32 SwitchOff(CLight* light);

    CLight* GetDirectionalLight() const { return m_pDirectionalLight; }
    // TODO: least form (the issue "Effects, render-object configurations,
    // lights and streets"): the live list of the light pool, every light
    // taken and not yet returned (a returned light's place taking the last
    // one), of every type; the pool itself comes with that issue.
    const std::vector<CLight*>& GetLiveLights() const { return m_LiveLights; }
    const std::vector<CLight*>& GetPointLights() const { return m_PointLights; }
    uint32 GetPointLightChanges() const { return m_PointLightChanges; }
    // Null while the manager has no ambient map.
    CAmbientMap* GetAmbientMap() const { return m_pAmbientMap.get(); }
    void SetAmbientMap(std::unique_ptr<CAmbientMap> ambientMap);

    // The fog of command 30: its six words are these floats as they come.
    struct SFog
    {
        float m_Colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float m_Start = 0.0f;
        float m_End = 1000.0f;
    };
    static_assert(sizeof(SFog) == 24, "command 30 carries six words");
    // The command's 24 bytes.
    void SetFog(const uint8* words) { std::memcpy(&m_Fog, words, sizeof(m_Fog)); }
    const SFog& GetFog() const { return m_Fog; }
    // "cFogColor" the colour and "cFogSEDC" (start, end, 0, 0), each only
    // when it differs.
    void SetFogConstants();

private:
    std::deque<CLight> m_Store;
    std::vector<CLight*> m_Free;
    std::vector<CLight*> m_PointLights;
    std::vector<CLight*> m_LiveLights;
    CLight* m_pDirectionalLight = nullptr;
    uint32 m_PointLightChanges = 0;
    std::unique_ptr<CAmbientMap> m_pAmbientMap;
    const SLightTreeNode* m_pTreeRoot = nullptr;
    int32 m_TreeNodeCount = 0;
    int32 m_TreeDepth = 0;
    mutable SLightingProfile m_LightingProfile;
    SFog m_Fog;
};
