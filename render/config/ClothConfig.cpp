#include "render/config/ClothConfig.h"

#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/config/ModelConfig.h"
#include "render/core/RenderEngine.h"

#include <cmath>
#include <cstring>
#include <strings.h>

// Data.

uint32 CClothConfigData::GetMemorySize() const
{
    return sizeof(CClothConfigData) + static_cast<uint32>(m_FileName.GetLengthWithTerminator()) + SumDataMemorySize(m_Transformer) +
           SumDataMemorySize(m_Materials);
}

void CClothConfigData::Reset()
{
    m_FileName = CZQString();
    m_IsDoubleSided = 0;
    m_UniqueSimulation = 0;
    m_LocalWindDirection = 0.0f;
    m_Gravity = 0.1f;
    m_RippleSize = m_RippleNormalIntensity = m_RippleParallaxIntensity = m_LineSize = 1.0f;
    m_CollisionIndex.clear();
    m_LocalWind[0] = m_LocalWind[1] = m_LocalWind[2] = 0.0f;
    m_LineMaterial = m_ClothMaterial = -1;
    CConfigMaterialTransformData::Reset();
}

bool CClothConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_FileName", m_FileName, CInOut::OPTIONAL);
    archive.SerializeBool("m_IsDoubleSided", m_IsDoubleSided, CInOut::OPTIONAL);
    archive.SerializeBool("m_UniqueSimulation", m_UniqueSimulation, CInOut::OPTIONAL);
    archive.SerializeFloat("m_LocalWindDirection", m_LocalWindDirection, CInOut::OPTIONAL);
    archive.SerializeFloat("m_Gravity", m_Gravity, CInOut::OPTIONAL);
    archive.SerializeFloat("m_RippleNormalIntensity", m_RippleNormalIntensity, CInOut::OPTIONAL);
    archive.SerializeFloat("m_RippleParallaxIntensity", m_RippleParallaxIntensity, CInOut::OPTIONAL);
    archive.SerializeFloat("m_RippleSize", m_RippleSize, CInOut::OPTIONAL);
    archive.SerializeFloat("m_LineSize", m_LineSize, CInOut::OPTIONAL);
    if (archive.IsReading()) {
        ForEachChildElement(archive, [&](const CZQString& name) {
            int32 index = 0;
            if (std::strcmp(name.GetString(), "m_CollisionIndex") == 0 &&
                archive.SerializeIntText(archive.GetCurrentNode(), index))
                m_CollisionIndex.push_back(index);
            return true;
        });
    } else {
        for (int32 index : m_CollisionIndex)
            archive.SerializeInt("m_CollisionIndex", index);
    }
    const float d = m_LocalWindDirection + 3.1415927f;
    m_LocalWind[0] = std::sin(d);
    m_LocalWind[1] = 0.0f;
    m_LocalWind[2] = std::cos(d);
    if (!CConfigMaterialTransformData::Serialize(archive))
        return false;
    if (archive.IsReading())
        ClassifyMaterials();
    return true;
}

void CClothConfigData::ClassifyMaterials()
{
    m_LineMaterial = m_ClothMaterial = -1;
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        const auto* material = dynamic_cast<const CMaterialConfigData*>(m_Materials[i]);
        if (material && strcasecmp(material->m_Name.GetString(), "line") == 0)
            m_LineMaterial = int32(i);
        else
            m_ClothMaterial = int32(i);
    }
}

// Node.

CClothManager* CClothConfig::ClothManager() const
{
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    return engine ? dynamic_cast<CClothManager*>(engine->GetManager(MANAGER_CLOTH)) : nullptr;
}

int32 CClothConfig::Reset()
{
    m_pRenderObject = nullptr;
    return CConfigMaterialTransform::Reset();
}

void CClothConfig::Create()
{
    CConfigMaterialTransform::Create();
    CClothManager* manager = ClothManager();
    CClothConfigData* description = GetDescription();
    m_pRenderObject = manager && description ? manager->CreateRenderObject(this, description->m_UniqueSimulation != 0)
                                             : nullptr;
    if (m_pRenderObject)
        m_pRenderObject->SetOwner(this);
}

void CClothConfig::Destroy()
{
    CConfigMaterialTransform::Destroy();
    if (CClothManager* manager = ClothManager())
        manager->ReleaseRenderObject(m_pRenderObject);
    m_pRenderObject = nullptr;
}
