#pragma once
// The cloth node and its data: the data names the cloth file and the
// simulation's and shading's parameters, the node makes its cloth through
// the cloth manager when its root is created.

#include "engine/base/ZQString.h"
#include "render/config/Config.h"
#include "render/config/TypedConfig.h"

#include <vector>

class CClothManager;
class CClothRenderObject;
class CTexture;

class CClothConfigData : public TTypedConfigData<CONFIG_CLOTH, CConfigMaterialTransformData>
{
public:
    // The cloth shaders by "m_ShaderIndex".
    static constexpr int32 kShaderCount = 4;
    static const char* const kShaderFiles[kShaderCount];
    static const char* const kShaderNames[kShaderCount];

    uint32 GetMemorySize() const override;
    void Reset() override;
    // 8 to 10: the cloth shader list, as the model node's.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    // 114 to 127: the members and the collision list (entry in the high 16 bits).
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;
    // The members, every "m_CollisionIndex" element in file order, then the
    // header and the lists; the materials are classified after a read.
    bool Serialize(CInOut& archive) override;

    CZQString m_FileName;
    uint8 m_IsDoubleSided = 0;
    uint8 m_UniqueSimulation = 0;
    float m_LocalWindDirection = 0.0f;
    float m_Gravity = 0.1f;
    float m_RippleSize = 1.0f;
    float m_RippleNormalIntensity = 1.0f;
    float m_RippleParallaxIntensity = 1.0f;
    float m_LineSize = 1.0f;
    // Positions in the root's collision list.
    std::vector<int32> m_CollisionIndex;
    // Blows against the direction the angle names.
    float m_LocalWind[3] = {0.0f, 0.0f, 0.0f};
    // The material named "line" (any case) and the last other one; -1 when none.
    int32 m_LineMaterial = -1;
    int32 m_ClothMaterial = -1;

    // A collision primitive left the root's list at the position: entries
    // equal to it go, greater ones move down.
    static void RemoveCollisionIndex(std::vector<int32>& list, int32 position);
    // Two primitives exchanged positions.
    static void SwapCollisionIndices(std::vector<int32>& list, int32 a, int32 b);

private:
    void ClassifyMaterials();
    void ComputeLocalWind();
    // The member behind 115 to 122 and its size; null for another id.
    uint8* Member(uint16 number, uint32& size);
};

class CClothConfig : public TTypedConfig<CONFIG_CLOTH, CConfigMaterialTransform>
{
public:
    int32 Reset() override;
    void Create() override;
    void Destroy() override;
    // Writes the frame's placement, colour, damage, flag words, local wind
    // and furl request into the render object.
    int32 Update(const CRenderObjectState& record) override;
    // Hands the render object to the cloth renderer after an update.
    void Render(const CRenderObjectState& state) override;
    // After 114 (the cloth file) or 116 (the simulation switch) the render
    // object is made again and the materials follow the data's list.
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;
    // 6 and 7: the render object's centre and half extents, in buffers the
    // class shares; without a render object they keep their last value.
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;

    CClothConfigData* GetDescription() const { return static_cast<CClothConfigData*>(m_pData); }
    CClothRenderObject* GetRenderObject() const { return m_pRenderObject; }
    // The texture of the glyph shaders; an empty or null name clears it.
    void SetGlyphTexture(const char* file);
    CTexture* GetGlyphTexture() const { return m_pGlyphTexture; }

    // Render flags the game sets: the local wind blows at damage up to 220,
    // the cloth furls below 201.
    static constexpr uint8 kLocalWindDamage = 220;
    static constexpr uint8 kFurlDamage = 201;
    static constexpr uint32 kLocalWindFlag = 0x20;
    static constexpr uint32 kFurlFlag = 0x40;

private:
    CClothManager* ClothManager() const;
    void CreateRenderObject();
    void ReleaseGlyphTexture();
    // The simulation has its mesh and has started.
    static bool MeshReady(const CClothRenderObject& object);

    CClothRenderObject* m_pRenderObject = nullptr;
    CTexture* m_pGlyphTexture = nullptr;
    bool m_RenderPending = false;
};
