#pragma once
// One placed cloth (a sail, a flag, a banner): its transform, colour, damage
// and furl animation. The cloth node that owns it writes them every frame;
// the cloth manager gives it its simulation; the cloth renderer updates its
// world matrix and draws it by its owner's materials.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

class CClothConfig;
class CClothSimulation;

class CClothRenderObject : public CCriterionRenderObject<CLOTH_CRITERION>
{
public:
    static constexpr uint32 kTransformChanged = 0x2;
    static constexpr uint32 kLocalWind = 0x4;
    enum EFurlState : int32
    {
        FURL_SET = 0,
        FURL_FURLED = 1,
        FURL_SETTING = 2,
        FURL_FURLING = 3
    };
    static constexpr uint32 kFurlMs = 2000;
    static constexpr uint32 kSetMs = 800;

    CClothRenderObject() { Defaults(); }
    ~CClothRenderObject() override;

    int32 GetMemoryUsage() override { return 164; }
    int32 Reset() override;
    void GetCenter(D3DXVECTOR3& center) override;
    void GetHalfExtent(D3DXVECTOR3& extent) override;
    float GetRadius() override;
    void GetCriterion(CLOTH_CRITERION& key, int32 index) override;
    int32 GetCriterionCount() override;
    // 0 for null; otherwise the simulation is kept.
    int32 SetSimulation(CClothSimulation* simulation);

    void SetPosition(const float position[3]);
    void SetRotation(const D3DXQUATERNION& rotation);
    void SetScale(float scale);
    void SetColour(uint32 argb) { Colour = argb; }
    void SetDamage(uint8 damage) { Damage = damage; }
    void SetLocalWind(bool on);
    // Starts furling or setting; a reversal part-way continues from the
    // mirrored point of the other animation.
    void SetFurled(bool furled);
    int32 GetFurlState() const { return FurlState; }
    CClothSimulation* GetSimulation() const { return Simulation; }
    CClothConfig* GetOwner() const { return Owner; }
    void SetOwner(CClothConfig* owner) { Owner = owner; }
    int32 GetDrawLevel() const { return DrawLevel; }
    void SetDrawLevel(int32 level) { DrawLevel = level; }
    const D3DXMATRIX& GetWorld() const { return World; }

    // The frame's furl step, then World from the transform (scaled towards
    // the furl axis while not fully set).
    void UpdateWorldMatrix();
    // "cMtxWorld", "cMtxWorldInv" and "cMtxWorldViewProj" of one draw; the
    // furl's second scaling goes into these only, not into World.
    void SetDrawConstants();
    // "cObjectColor" and "cObjectDamage".
    void SetMaterialConstants();

    // The scaling by s at right angles to the axis through the origin.
    static D3DXMATRIX FurlMatrix(const float axis[3], float s);
    // (h, 1 - 0.3h, g, 0.8h) with g = damage / 255 and h = 4g / (3g + 1).
    static D3DXVECTOR4 DamageVector(uint8 damage);

    CClothConfig* Owner = nullptr;
    CClothSimulation* Simulation = nullptr;
    float Position[3] = {0.0f, 0.0f, 0.0f};
    D3DXQUATERNION Rotation {0.0f, 0.0f, 0.0f, 1.0f};
    float Scale = 1.0f;
    uint32 Colour = 0xFFFFFFFFu;
    uint8 Damage = 0;
    D3DXMATRIX World;
    uint32 Flags = 3;
    int32 DrawLevel = 0;
    int32 FurlState = FURL_SET;
    uint32 FurlStart = 0;
    float FurlFactor = 1.0f;

private:
    void Defaults();
    uint32 Now() const;
    D3DXMATRIX Affine() const;
    // The mesh's furl axis; null without simulation, mesh or axis.
    const float* FurlAxis() const;
};
