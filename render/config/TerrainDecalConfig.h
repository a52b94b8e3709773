#pragma once
// The terrain decal node and its data: a textured quad of the node's size,
// placed by the node's transforms and projected onto the terrain by the
// terrain decal manager, coloured and faded every frame.

#include "render/config/Config.h"
#include "render/config/TypedConfig.h"

class CTerrainDecalManager;
class CTerrainDecalRenderObject;

class CTerrainDecalConfigData : public TTypedConfigData<CONFIG_TERRAINDECAL, CConfigMaterialTransformData>
{
public:
    static constexpr int32 kShaderCount = 1;
    static const char* const kShaderFiles[kShaderCount];
    static const char* const kShaderNames[kShaderCount];

    void Reset() override;
    // The size and the texture rectangle, then the base content.
    bool Serialize(CInOut& archive) override;
    // A decal without materials gets a new default one first.
    void Prepare() override;
    // 147 the half size, 148 the texture rectangle.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    float m_Extend[2] = {0.5f, 0.5f};
    float m_TexCoords[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

class CTerrainDecalConfig : public TTypedConfig<CONFIG_TERRAINDECAL, CConfigMaterialTransform>
{
public:
    // Bit 3 of the state's render flags: the object is fading out.
    static constexpr uint32 kFadingOut = 0x8;

    uint32 GetMemorySize() const override
    {
        return sizeof(CTerrainDecalConfig) + SumConfigMemorySize(m_Transformers) + SumConfigMemorySize(m_Materials);
    }
    int32 Reset() override;
    void Create() override;
    void Destroy() override;
    // The transforms; a changed placement marks the geometry; the colour
    // and the fade.
    int32 Update(const CRenderObjectState& record) override;
    // The geometry when marked, then the decal to the decal renderer.
    void Render(const CRenderObjectState& state) override;
    // 6 and 7 the box around the placed corners.
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    // 147, 148 and 166 make the decal again.
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;

    // The four corners of the last placement, x y z each.
    void ComputeCorners(float corners[12]) const;
    void RebuildGeometry();

    CTerrainDecalRenderObject* m_pDecal = nullptr;
    bool m_RenderPending = false;
    bool m_GeometryDirty = false;
    float m_LastPosition[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    float m_LastRotation[4] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    float m_LastScale = -3.4028235e38f;
    // Geometry rebuilds since creation.
    int32 m_GeometryBuilds = 0;

private:
    CTerrainDecalManager* DecalManager() const;
    void CreateDecal();
    void ReleaseDecal();
    void ForgetPlacement();
};
