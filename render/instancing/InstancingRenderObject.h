#pragma once
// One placed instance of an instanced model or a billboard cluster: what its
// configuration node writes every frame, the per-instance record the
// instancing renderer packs into its batches, and the bounds from the shared
// geometry.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

class CInstancingConfig;
class CInstancingConfigData;
class CInstancingBase;
class CLightingData;

class CInstancingRenderObject : public CCriterionRenderObject<INSTANCING_CRITERION>
{
public:
    // The fourth float of the second register of every record (171 / 255).
    static constexpr float kRecordConstant = 0.6705882f;
    static constexpr uint32 kRecordFloats = 12;

    CInstancingRenderObject();
    ~CInstancingRenderObject() override;

    int32 GetMemoryUsage() override { return static_cast<int32>(sizeof(*this)); }
    // Refreshes the colour modifier on every call (not once per frame).
    bool IsNewFrame() override;
    void GetCenter(D3DXVECTOR3& center) override;
    void GetHalfExtent(D3DXVECTOR3& extent) override;
    void GetCriterion(INSTANCING_CRITERION& key, int32 index) override;
    int32 GetCriterionCount() override { return 1; }

    // Only a changed rotation refreshes the flags and the heading.
    void SetRotation(const D3DXQUATERNION& rotation);
    void SetColor(float red, float green, float blue, float alpha);
    void UpdateFlags();
    // The world matrices and "cSingleData" of the general path.
    void ApplySingleTransform();
    // Twelve floats: position, scale, heading sine, cosine, sine, the
    // record constant, colour modifier.
    void WriteRecord(float* record) const;

    CInstancingConfigData* GetData() const;
    CInstancingBase* GetBase() const;
    // The record's box scaled and turned; false without geometry record.
    bool RotatedBounds(D3DXVECTOR3& minimum, D3DXVECTOR3& maximum) const;
    // The instance's world box: its position plus the turned record box (the
    // position alone without geometry).
    void WorldBounds(float minimum[3], float maximum[3]) const;

    CInstancingConfig* m_pConfig = nullptr;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    D3DXQUATERNION m_Rotation {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;
    float m_DamageFactor = 0.0f;
    float m_HeadingSinCos[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_SingleData[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_ColorModifier[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_VariationSelector = 0.0f;
    uint8 m_GeneralPath = 0;
    uint8 m_Transparent = 0;
    // The point lights of a draw of its own, from the light manager's pool;
    // the instancing manager returns it with the instance.
    CLightingData* m_pLightingData = nullptr;
};

class CInstancingModelRenderObject : public CInstancingRenderObject
{
public:
    // The collapsing-model effect packs the reference bytes into green and blue.
    bool IsNewFrame() override;
    // One byte of the packing: the larger of the reference and the damage
    // byte, in four steps between 0 and 255.
    static int32 CollapseStep(int32 reference, int32 damage);
};

class CInstancingBBClusterRenderObject : public CInstancingRenderObject
{
};
