/*
 * Runs two kinds of instanced scene node, one that draws a model file and one that draws a list of
 * camera-facing billboards, with the saved data behind each. The data classes hold the settings,
 * read and write them through an archive and answer numbered properties; the node classes hold the
 * object that the instancing manager hands out. A property write passes through the base class
 * first, and the node then replaces or refreshes its instance so that it follows the changed data.
 * The data also points at a shared instancing base, which has to be told when the model name or
 * the billboard list changes.
 */
#include "render/config/InstancingConfigNodes.h"

#include "engine/base/InOut.h"
#include "render/config/ConfigManager.h"
#include "render/config/ModelConfig.h"
#include "render/config/ObjectBoundsProperty.h"
#include "render/core/RenderObjects.h"
#include "render/instancing/InstancingManager.h"
#include "render/instancing/InstancingModel.h"
#include "render/instancing/InstancingRenderObject.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

// Entry i here and entry i of kShaderNames describe the same choice, so both tables change
// together. Materials save the chosen index as a number, so moving an entry would give saved
// materials another shader; index 3, for example, is the collapsing model in both.
const char* const CInstancingModelConfigData::kShaderFiles[kShaderCount] = {
    "data/system/shaders/fx/instancing_model_wind.fx",      "data/system/shaders/fx/instancing_grass.fx",
    "data/system/shaders/fx/instancing_vegetation.fx",      "data/system/shaders/fx/instancing_collapsing_model.fx",
    "data/system/shaders/fx/instancing_cutout.fx",          "data/system/shaders/fx/instancing_model.fx",
    "data/system/shaders/fx/instancing_model_water.fx",     "data/system/shaders/fx/instancing_dirt_model.fx",
};
const char* const CInstancingModelConfigData::kShaderNames[kShaderCount] = {
    "Model Wind", "Grass", "Vegetation", "Collapsing Model", "Cutout", "Model", "Model Water", "Dirt Model",
};

namespace
{

// Copies count floats out of a raw property value. A null value or one that is too short returns
// false and leaves out untouched; three floats need 12 bytes, and bytes beyond those are ignored.
bool ReadFloats(const uint8* value, uint32 size, float* out, uint32 count)
{
    if (!value || size < count * sizeof(float))
        return false;
    std::memcpy(out, value, count * sizeof(float));
    return true;
}
} // namespace

// Instanced model data.

uint32 CInstancingModelConfigData::GetMemorySize() const
{
    return CInstancingConfigData::GetMemorySize() + sizeof(m_InstancingModel) + sizeof(m_bObjectAlphaRef) +
           static_cast<uint32>(std::strlen(m_InstancingModel.GetString()));
}

void CInstancingModelConfigData::Reset()
{
    m_InstancingModel = CZQString();
    m_bObjectAlphaRef = 0;
    CInstancingConfigData::Reset();
}

bool CInstancingModelConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_InstancingModel", m_InstancingModel, CInOut::OPTIONAL);
    archive.SerializeIntViaText("m_bObjectAlphaRef", m_bObjectAlphaRef, CInOut::OPTIONAL);
    return CInstancingConfigData::Serialize(archive);
}

bool CInstancingModelConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    const uint16 number = PropertyNumber(id);
    if (number >= 8 && number <= 10)
        return AnswerShaderChoice(id, kShaderFiles, kShaderNames, kShaderCount, size, data);
    if (number == 136) {
        size = static_cast<uint32>(std::strlen(m_InstancingModel.GetString()) + 1);
        data = reinterpret_cast<const uint8*>(m_InstancingModel.GetString());
        return true;
    }
    if (number == 137) {
        size = 4;
        data = reinterpret_cast<const uint8*>(&m_bObjectAlphaRef);
        return true;
    }
    return CInstancingConfigData::GetProperty(id, size, data);
}

bool CInstancingModelConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    if (PropertyNumber(id) == 136) {
        if (!value || size == 0)
            return false;
        // The value may come without a terminating zero, so it is bounded by size first; c_str
        // then cuts it at the first zero it holds. Six bytes holding a.gr2 and a zero give a
        // five-character name.
        m_InstancingModel = CZQString(std::string(reinterpret_cast<const char*>(value), size).c_str());
        // The shared base may be absent or of another kind; the cast then gives null and only this
        // data takes the new name.
        if (auto* model = dynamic_cast<CInstancingModel*>(m_pInstancingBase))
            model->SetFileName(m_InstancingModel.GetString());
        RebuildMaterialsFromModel(this, m_InstancingModel.GetString());
        return true;
    }
    if (PropertyNumber(id) == 137) {
        if (!value || size < 4)
            return false;
        std::memcpy(&m_bObjectAlphaRef, value, 4);
        return true;
    }
    return CInstancingConfigData::SetProperty(id, value, size);
}

// Instanced model node.

int32 CInstancingModelConfig::Reset()
{
    m_ReferenceBytes = 0;
    return CInstancingConfig::Reset();
}

void CInstancingModelConfig::Create()
{
    CConfigMaterialTransform::Create();
    const auto* data = dynamic_cast<const CInstancingModelConfigData*>(m_pData);
    CInstancingManager* manager = InstancingManager();
    if (!data || !manager)
        return;
    // Create can run again on a live node: the instance already held is released first, since the
    // assignment below would otherwise lose the node's pointer to it.
    if (m_pObject)
        manager->ReleaseInstance(m_pObject);
    m_pObject = manager->CreateInstance(this, data->m_InstancingModel.GetString());
}

int32 CInstancingModelConfig::Update(const CRenderObjectState& record)
{
    const auto* data = dynamic_cast<const CInstancingModelConfigData*>(m_pData);
    const CInstancingManager* manager = InstancingManager();
    if (data && data->m_bObjectAlphaRef && manager && manager->GetGrassFade() == 0.0f) {
        // This path skips the base Update, so the pending bit is cleared here; left set from an
        // earlier frame it would still mark the node for drawing.
        m_InstancingFlags &= ~kRenderPending;
        return 1;
    }
    return CInstancingConfig::Update(record);
}

bool CInstancingModelConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number == 6 || number == 7)
        return AnswerObjectBounds(m_pObject, number, length, data);
    return CInstancingConfig::GetProperty(property, length, data);
}

// Property 138 is kept by the node and does not go on to the base. The other numbers go to the
// base first, and an accepted 136 then replaces the instance and the runtime materials.
bool CInstancingModelConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number == 138) {
        if (!value || length < 4)
            return false;
        std::memcpy(&m_ReferenceBytes, value, 4);
        return true;
    }
    const bool result = CInstancingConfig::SetProperty(property, value, length);
    if (number != 136 || !result)
        return result;
    const auto* data = dynamic_cast<const CInstancingModelConfigData*>(m_pData);
    CInstancingManager* manager = InstancingManager();
    if (data && manager) {
        if (m_pObject)
            manager->ReleaseInstance(m_pObject);
        m_pObject = manager->CreateInstance(this, data->m_InstancingModel.GetString());
    }
    // The data's material list was replaced along with the file name, so the runtime materials are
    // made again from it before the instance is refreshed.
    RecreateMaterials(this);
    if (data && data->m_pInstancingBase && manager)
        manager->RefreshInstance(this);
    return true;
}

// Billboard cluster data.

uint32 CInstancingBBClusterConfigData::GetMemorySize() const
{
    return CInstancingConfigData::GetMemorySize() + sizeof(m_Billboards) +
           static_cast<uint32>(m_Billboards.capacity() * sizeof(INSTANCING_BILLBOARD));
}

void CInstancingBBClusterConfigData::Reset()
{
    // clear alone keeps the vector's storage; shrink_to_fit asks for it to be given back.
    m_Billboards.clear();
    m_Billboards.shrink_to_fit();
    CInstancingConfigData::Reset();
}

bool CInstancingBBClusterConfigData::Serialize(CInOut& archive)
{
    static const char* const kNames[8] = {"m_BBPosX", "m_BBPosY", "m_BBPosZ", "m_BBSize",
                                          "m_BBTexX", "m_BBTexY", "m_BBTexZ", "m_BBTexW"};
    int32 count = static_cast<int32>(m_Billboards.size());
    archive.SerializeIntViaText("m_BBClusterSize", count, CInOut::OPTIONAL);
    // Lists a billboard's eight floats in the same order as kNames, so that one index pairs an
    // element name with its field: index 3 is m_BBSize with m_Size, and index 4 is m_BBTexX with
    // m_TexRect[0]. Reading and writing share it, which keeps both directions in step.
    const auto fields = [](INSTANCING_BILLBOARD& b) {
        return std::array<float*, 8> {&b.m_Position[0], &b.m_Position[1], &b.m_Position[2], &b.m_Size,
                                      &b.m_TexRect[0],  &b.m_TexRect[1],  &b.m_TexRect[2],  &b.m_TexRect[3]};
    };
    if (archive.IsReading()) {
        m_Billboards.clear();
        // The count from the file sizes nothing: the list grows billboard by
        // billboard (a missing element keeps the default), up to what one
        // cluster's 16-bit indices can address.
        const size_t wanted = count > 0 ? std::min<size_t>(static_cast<size_t>(count), kMaxBillboards) : 0;
        // A count of -3 gives no billboards, and 20000 is cut to 16384, which is 65536 / 4.
        for (size_t i = 0; i < wanted; ++i) {
            INSTANCING_BILLBOARD billboard;
            const auto targets = fields(billboard);
            for (int32 f = 0; f < 8; ++f)
                archive.SerializeFloat(IndexedElementName(kNames[f], i).c_str(), *targets[size_t(f)], CInOut::OPTIONAL);
            m_Billboards.push_back(billboard);
        }
    } else {
        for (size_t i = 0; i < m_Billboards.size(); ++i) {
            const auto sources = fields(m_Billboards[i]);
            for (int32 f = 0; f < 8; ++f)
                archive.SerializeFloat(IndexedElementName(kNames[f], i).c_str(), *sources[size_t(f)]);
        }
    }
    return CInstancingConfigData::Serialize(archive);
}

bool CInstancingBBClusterConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    const uint16 number = PropertyNumber(id);
    if (number >= 8 && number <= 10) {
        static const char* const files[1] = {kShaderFile};
        static const char* const names[1] = {"Billboard"};
        static const int32 s_Count = 1;
        return AnswerShaderChoice(id, files, names, s_Count, size, data);
    }
    if (number == 139) {
        // The answer is a pointer, so the count needs storage that outlives the call; the next
        // count query on this data overwrites it.
        m_CountScratch = static_cast<int32>(m_Billboards.size());
        size = 4;
        data = reinterpret_cast<const uint8*>(&m_CountScratch);
        return true;
    }
    if (number == 140 || number == 141 || number == 143 || number == 145) {
        size = 0;
        data = nullptr;
        return true;
    }
    if (number == 142 || number == 144 || number == 146) {
        const size_t i = PropertyIndex(id);
        // An index past the list also returns true, with size 0 and a null pointer, so callers
        // have to test the data and not just the result; CInstancingBBClusterConfig::GetProperty
        // does so for 142.
        size = 0;
        data = nullptr;
        if (i >= m_Billboards.size())
            return true;
        const INSTANCING_BILLBOARD& billboard = m_Billboards[i];
        const float* field = number == 142 ? billboard.m_Position : number == 144 ? &billboard.m_Size : billboard.m_TexRect;
        size = static_cast<uint32>((number == 142 ? 3 : number == 144 ? 1 : 4) * sizeof(float));
        data = reinterpret_cast<const uint8*>(field);
        return true;
    }
    return CInstancingConfigData::GetProperty(id, size, data);
}

void CInstancingBBClusterConfigData::Prepare()
{
    // The default material goes in before the base Prepare, so that the base finds it in the list.
    // It comes from no archive, hence it is prepared and marked loaded by hand.
    if (m_Materials.empty() && m_pManager) {
        auto* material = dynamic_cast<CMaterialConfigData*>(m_pManager->CreateConfigData(CONFIG_MATERIAL, this));
        if (material) {
            material->Prepare();
            material->m_Loaded = 1;
            AppendMaterialData(material, this);
        }
    }
    CInstancingConfigData::Prepare();
}

void CInstancingBBClusterConfigData::RebuildShared()
{
    if (m_pInstancingBase)
        m_pInstancingBase->BuildBuffers();
}

bool CInstancingBBClusterConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    const uint16 number = PropertyNumber(id);
    if (number < 140 || number > 146)
        return CInstancingConfigData::SetProperty(id, value, size);
    const size_t i = PropertyIndex(id);
    if (number == 140) {
        INSTANCING_BILLBOARD billboard;
        if (!ReadFloats(value, size, billboard.m_Position, 3))
            return false;
        // At the limit the append is refused: 16384 billboards of four corners use indices 0 to
        // 65535, and one more would not fit in 16 bits.
        if (m_Billboards.size() >= kMaxBillboards)
            return false;
        m_Billboards.push_back(billboard);
        RebuildShared();
        return true;
    }
    // A write to 142 is taken and changes nothing; 143 is the number that moves a billboard.
    if (number == 142)
        return true;
    // Tested before the value is, so an index past the list succeeds without any change even when
    // the value is null or short.
    if (i >= m_Billboards.size())
        return true;
    INSTANCING_BILLBOARD& billboard = m_Billboards[i];
    float v[4];
    switch (number) {
    case 141:
        // Later billboards move down one place: after removing index 1 of four, the former index 2
        // is index 1. The reference taken above is not used after this.
        m_Billboards.erase(m_Billboards.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    case 143:
        if (!ReadFloats(value, size, v, 3))
            return false;
        for (int32 k = 0; k < 3; ++k)
            billboard.m_Position[k] += v[k];
        break;
    case 144:
        if (!ReadFloats(value, size, v, 1))
            return false;
        billboard.m_Size = v[0];
        break;
    case 145:
        if (!ReadFloats(value, size, v, 1))
            return false;
        billboard.m_Size *= v[0];
        break;
    default:
        if (!ReadFloats(value, size, v, 4))
            return false;
        std::memcpy(billboard.m_TexRect, v, sizeof(v));
        break;
    }
    RebuildShared();
    return true;
}

// Billboard cluster node.

void CInstancingBBClusterConfig::Create()
{
    CConfigMaterialTransform::Create();
    auto* data = dynamic_cast<CInstancingBBClusterConfigData*>(m_pData);
    CInstancingManager* manager = InstancingManager();
    if (!data || !manager)
        return;
    if (m_pObject)
        manager->ReleaseInstance(m_pObject);
    m_pObject = manager->CreateInstance(this, &data->m_Billboards);
}

bool CInstancingBBClusterConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number == 6 || number == 7)
        return AnswerObjectBounds(m_pObject, number, length, data);
    if (!CInstancingConfig::GetProperty(property, length, data))
        return false;
    if (number == 142 && data && length >= 3 * sizeof(float)) {
        // The answer can point into the billboard list itself, so the position is copied before it
        // is transformed and the list keeps its local values. The copy lives in the node, and the
        // next 142 query overwrites it.
        std::memcpy(m_Point, data, sizeof(m_Point));
        LocalToWorld(m_Point, this);
        length = sizeof(m_Point);
        data = reinterpret_cast<const uint8*>(m_Point);
    }
    return true;
}

bool CInstancingBBClusterConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    float move[3];
    // The move is brought into the node's own frame before the data adds it to a position. value
    // then points at the local copy, which lives until the base call returns; a value that is too
    // short is passed on unchanged for the data to judge.
    if (number == 143 && ReadFloats(value, length, move, 3)) {
        WorldToLocal(this, move, true);
        value = reinterpret_cast<const uint8*>(move);
        length = sizeof(move);
    }
    if (!CInstancingConfig::SetProperty(property, value, length))
        return false;
    const auto* data = GetInstancingData();
    if (number >= 140 && number <= 146 && data && data->m_pInstancingBase)
        if (CInstancingManager* manager = InstancingManager())
            manager->RefreshInstance(this);
    return true;
}
