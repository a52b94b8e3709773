#pragma once
// The cloth node and its data: the data names the cloth file and the
// simulation's and shading's parameters, the node makes its cloth through
// the cloth manager when its root is created.
//
// TODO: least form (the configuration node types issue): the members, their
// file form and the classification of the materials are complete; the
// properties and the editor's operations on the collision list come with
// that issue. Writing the placement into the render object each frame comes
// with the issue "Cloth in motion", which makes the render objects.

#include "engine/base/ZQString.h"
#include "render/config/Config.h"
#include "render/config/TypedConfig.h"

#include <vector>

class CClothManager;
class CClothRenderObject;

class CClothConfigData : public TTypedConfigData<CONFIG_CLOTH, CConfigMaterialTransformData>
{
public:
    uint32 GetMemorySize() const override;
    void Reset() override;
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

private:
    void ClassifyMaterials();
};

class CClothConfig : public TTypedConfig<CONFIG_CLOTH, CConfigMaterialTransform>
{
public:
    int32 Reset() override;
    void Create() override;
    void Destroy() override;

    CClothConfigData* GetDescription() const { return static_cast<CClothConfigData*>(m_pData); }
    CClothRenderObject* GetRenderObject() const { return m_pRenderObject; }

private:
    CClothManager* ClothManager() const;

    CClothRenderObject* m_pRenderObject = nullptr;
};
