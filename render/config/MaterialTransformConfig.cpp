// The material lists of the nodes that draw meshes, kept in step with the
// materials their model files name.

#include "render/config/Config.h"

#include "engine/base/ZQString.h"
#include "render/config/ConfigManager.h"
#include "render/config/ModelConfig.h"
#include "render/core/RenderEngine.h"
#include "render/models/ModelManager.h"
#include "render/models/ModelObject.h"
#include "render/models/VertexFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
const char kDefaultDiffuse[] = "tools/tirvakdata/default_diff.png";

// The model file's description through the model manager; null when it
// does not load.
const granny_file_info* ModelInfo(const CConfigMaterialTransformData* data, const char* file)
{
    CRenderEngine* engine = data ? data->m_pEngine : nullptr;
    auto* models = engine ? dynamic_cast<CModelManager*>(engine->GetManager(MANAGER_MODEL)) : nullptr;
    // A missing manager, an empty name and a file that does not load all end as null, which
    // callers take as no description to work from.
    const CModelObject* model = models && file && file[0] != '\0' ? models->GetModel(file, 0) : nullptr;
    return model ? model->GetFileInfo() : nullptr;
}

// SetProperty takes raw bytes, and a material refuses a colour shorter than 16 of them, so the
// four floats go in as one array.
bool SetColour(CZQ3DConfigData& material, int32 id, float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    return material.SetProperty(id, reinterpret_cast<const uint8*>(colour), sizeof(colour));
}
} // namespace

void CConfigMaterialTransformData::AppendMaterialData(CZQ3DConfigData* material, CConfigMaterialTransformData* data)
{
    if (!material || !data)
        return;
    // Taken before the append, so it equals the new entry's position: with three materials held,
    // the new one gets 3.
    material->m_Index = static_cast<int32>(data->m_Materials.size());
    data->m_Materials.push_back(material);
}

bool CConfigMaterialTransformData::RemoveMaterialData(CConfigMaterialTransformData* data, uint32 i)
{
    return data && data->RemoveDataChild(data->m_Materials, i);
}

// Makes one material in memory and appends it. Without a vertexFormat it stays as Prepare left it;
// with one it also gets the name, colours and default diffuse texture. When the manager or the
// material is missing, the list stays as it was.
void CConfigMaterialTransformData::AddDefaultMaterial(CConfigMaterialTransformData* data, const CZQString* vertexFormat,
                                                      const CZQString& name)
{
    CConfigManager* manager = data ? data->m_pManager : nullptr;
    auto* material = manager ? dynamic_cast<CMaterialConfigData*>(manager->CreateConfigData(CONFIG_MATERIAL, data))
                             : nullptr;
    if (!material)
        return;
    material->Prepare();
    material->m_Loaded = 1;
    if (vertexFormat) {
        material->SetProperty(90, reinterpret_cast<const uint8*>(name.GetString()),
                              static_cast<uint32>(std::strlen(name.GetString()) + 1));
        SetColour(*material, 94, 0.5f, 0.5f, 0.5f, 0.5f);
        SetColour(*material, 95, 1.0f, 1.0f, 1.0f, 1.0f);
        SetColour(*material, 96, 0.0f, 0.0f, 0.0f, 0.0f);
        SetColour(*material, 97, 0.0f, 0.0f, 0.0f, 0.0f);
        const uint8 on = 1;
        material->SetProperty(105, &on, 1);
        material->SetProperty(99, reinterpret_cast<const uint8*>(kDefaultDiffuse), sizeof(kDefaultDiffuse));
        const float alpha = 1.0f;
        // Property 98 writes one alpha into all four colours, so it has to follow them: the
        // ambient colour, set with alpha 0.5 above, ends as 0.5, 0.5, 0.5, 1.
        material->SetProperty(98, reinterpret_cast<const uint8*>(&alpha), sizeof(alpha));
        // Written straight to the field because a material ignores writes to property 92. The
        // shader is built again afterwards, since the build that property 105 started ran without
        // this format code.
        material->m_VertexFormat = *vertexFormat;
        material->BuildShader();
    }
    AppendMaterialData(material, data);
}

// The old list is released before the file is looked at, so a file that does not load or has no
// meshes leaves no materials. SyncMaterialsWithModel, by contrast, keeps the list when the file
// does not load.
void CConfigMaterialTransformData::RebuildMaterialsFromModel(CConfigMaterialTransformData* data, const char* file)
{
    if (!data)
        return;
    data->ReleaseDataChildren(data->m_Materials);
    const granny_file_info* info = ModelInfo(data, file);
    if (!info || info->MeshCount <= 0)
        return;
    std::vector<CZQString> names;
    GetModelMaterialNames(info, names);
    CZQString code;
    GetModelVertexFormatCode(info, code);
    for (const CZQString& name : names)
        AddDefaultMaterial(data, &code, name);
}

// Matches the list to names by position and returns the number of changes. A name that differs is
// overwritten in place, which keeps the material's colours, textures and shader. With names A, B,
// C and a list of A, X, the X becomes B, C is appended and the result is 2.
int32 CConfigMaterialTransformData::SyncMaterialNames(CConfigMaterialTransformData* data,
                                                      const std::vector<CZQString>& names,
                                                      const CZQString& vertexFormat)
{
    if (!data)
        return 0;
    const size_t n = names.size();
    const size_t m = data->m_Materials.size();
    int32 changes = 0;
    for (size_t i = 0; i < std::min(n, m); ++i) {
        auto* material = dynamic_cast<CMaterialConfigData*>(data->m_Materials[i]);
        if (material && std::strcmp(material->m_Name.GetString(), names[i].GetString()) != 0) {
            material->m_Name = names[i];
            ++changes;
        }
    }
    for (size_t i = m; i < n; ++i) {
        AddDefaultMaterial(data, &vertexFormat, names[i]);
        ++changes;
    }
    // Removal runs from the end so that the remaining indices stay valid: with five materials and
    // three names it removes 4, then 3.
    for (size_t i = m; i-- > n;) {
        RemoveMaterialData(data, static_cast<uint32>(i));
        ++changes;
    }
    return changes;
}

int32 CConfigMaterialTransformData::SyncMaterialsWithModel(const char* file, CConfigMaterialTransformData* data)
{
    const granny_file_info* info = ModelInfo(data, file);
    if (!info)
        return 0;
    std::vector<CZQString> names;
    GetModelMaterialNames(info, names);
    CZQString code;
    GetModelVertexFormatCode(info, code);
    return SyncMaterialNames(data, names, code);
}

int32 CConfigMaterialTransformData::UpdateMaterialVertexFormats(const char* file, CConfigMaterialTransformData* data)
{
    // A null data also ends at the test below, because ModelInfo gives null for it, so the loop
    // can use data without a test of its own.
    const granny_file_info* info = ModelInfo(data, file);
    if (!info)
        return 0;
    CZQString code;
    GetModelVertexFormatCode(info, code);
    int32 changed = 0;
    for (CZQ3DConfigData* node : data->m_Materials) {
        auto* material = dynamic_cast<CMaterialConfigData*>(node);
        if (!material || std::strcmp(material->m_VertexFormat.GetString(), code.GetString()) == 0)
            continue;
        // The format code is one of the shader's defines, so a material whose code changes needs
        // its shader built again.
        material->m_VertexFormat = code;
        material->BuildShader();
        ++changed;
    }
    return changed;
}

void CConfigMaterialTransform::RecreateMaterials(CConfigMaterialTransform* node)
{
    const auto* data = node ? dynamic_cast<const CConfigMaterialTransformData*>(node->m_pData) : nullptr;
    if (!data)
        return;
    ReleaseChildConfigs(node->m_Materials, node);
    CreateChildConfigs(node, data->m_Materials, node->m_Materials);
    CreateConfigs(node->m_Materials);
}

bool CConfigMaterialTransform::AddMaterial(CConfigMaterialTransform* node)
{
    auto* data = node ? dynamic_cast<CConfigMaterialTransformData*>(node->m_pData) : nullptr;
    CConfigManager* manager = data ? data->m_pManager : nullptr;
    CConfig* child = manager ? manager->AddChildConfig(CONFIG_MATERIAL, node) : nullptr;
    if (!child)
        return false;
    // A child without data could not be put in the data list, so it goes back to the manager and
    // neither list changes.
    if (!child->m_pData) {
        manager->ReleaseConfig(child);
        return false;
    }
    CConfigMaterialTransformData::AppendMaterialData(child->m_pData, data);
    // The new data hangs under the node's data, which is where its BuildShader asks for shader
    // files.
    child->m_pData->m_pParent = data;
    node->m_Materials.push_back(child);
    node->m_Materials.shrink_to_fit();
    return true;
}

bool CConfigMaterialTransform::RemoveMaterial(CConfigMaterialTransform* node, uint32 i)
{
    auto* data = node ? dynamic_cast<CConfigMaterialTransformData*>(node->m_pData) : nullptr;
    if (!data || i >= node->m_Materials.size())
        return false;
    // The runtime node reads its data while it is released: it goes first.
    CConfig* child = node->m_Materials[i];
    node->m_Materials.erase(node->m_Materials.begin() + i);
    node->m_Materials.shrink_to_fit();
    if (CConfigManager* manager = data->m_pManager)
        manager->ReleaseConfig(child);
    CConfigMaterialTransformData::RemoveMaterialData(data, i);
    return true;
}
