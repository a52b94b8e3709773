// The data set's configurations of the bundled map's objects: each is named
// by the assets file, reads through the configuration manager into one
// model node whose model file exists, lists exactly the model's material
// names with the model shader and a texture that exists, carries a box that
// holds each of its model's levels (the scene grid files an object by this
// box, so a smaller one is culled while the model is still on screen), and
// the bird lists its two animations. The trees are instanced models
// instead: instancing draws mesh 0 of the file with the node's first
// material, so their file holds one mesh of one material, which the node
// lists with the vegetation shader, and the shared geometry built from it
// lies in the box too.

#include "tests/render/models/ModelsOnScreenSupport.h"

#include "platform/granny/GrannyRuntime.h"
#include "render/config/ConfigNodes.h"
#include "render/config/InstancingConfigNodes.h"
#include "render/instancing/InstancingBase.h"
#include "render/instancing/InstancingRenderObject.h"
#include "render/models/ModelObjectContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace QuorTest;

namespace
{

const char* const kBundled[] = {
    "data/graphics/buildings/warehouse_01.cfg",     "data/graphics/buildings/peasant_house_01.cfg",
    "data/graphics/buildings/peasant_house_02.cfg", "data/graphics/buildings/wheat_farm_01.cfg",
    "data/graphics/buildings/iron_smelter_01.cfg",  "data/graphics/nature/rock_01.cfg",
    "data/graphics/nature/rock_02.cfg",             "data/graphics/nature/tree_01.cfg",
    "data/graphics/nature/tree_02.cfg",             "data/graphics/units/waypost_01.cfg",
    "data/graphics/units/bird_01.cfg",              "data/graphics/ships/small_trader.cfg",
    "data/graphics/ships/warship_01.cfg",
};

// Drawn by instancing.
const char* const kInstanced[] = {"data/graphics/nature/tree_01.cfg", "data/graphics/nature/tree_02.cfg"};

bool IsInstanced(const char* file)
{
    return std::find_if(std::begin(kInstanced), std::end(kInstanced),
                        [&](const char* name) { return std::string(name) == file; }) != std::end(kInstanced);
}

// The bounding box of the ".ifo" file beside a configuration, in world units.
bool ReadIfoBox(const std::filesystem::path& configuration, float centre[3], float extent[3])
{
    std::filesystem::path info = configuration;
    info.replace_extension(".ifo");
    std::ifstream in(info);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t box = text.find("<BoundingBox>");
    if (box == std::string::npos)
        return false;
    auto read = [&](const char* element, float out[3]) {
        const size_t at = text.find(element, box);
        if (at == std::string::npos)
            return false;
        const char* axes[3] = {"<x>", "<y>", "<z>"};
        for (int32 i = 0; i < 3; ++i) {
            const size_t value = text.find(axes[i], at);
            if (value == std::string::npos)
                return false;
            out[i] = std::stof(text.substr(value + 3)) / 4096.0f;
        }
        return true;
    };
    return read("<Position>", centre) && read("<Extents>", extent);
}

class BundledConfigurationsMatchModels : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        std::filesystem::copy(std::filesystem::path(QUOR_GAME_DIR) / "data/graphics", m_Folder / "data/graphics",
                              std::filesystem::copy_options::recursive);
    }

    // One instanced-model node whose file holds one mesh of one material:
    // the node lists that material with the vegetation shader and a texture
    // that exists, and the geometry shared by the instances is the whole
    // mesh, in the boxes.
    template <typename InsideBoxes>
    void ExpectInstancedTree(CRootConfig* root, InsideBoxes&& expectInsideBoxes, float ifoLargest)
    {
        EXPECT_EQ(root->GetChildCount(CONFIG_MODEL), 0u);
        ASSERT_EQ(root->GetChildCount(CONFIG_INSTANCING_MODEL), 1u);
        auto* node = dynamic_cast<CInstancingModelConfig*>(root->GetChild(0, CONFIG_INSTANCING_MODEL));
        ASSERT_NE(node, nullptr);
        const auto* data = dynamic_cast<const CInstancingModelConfigData*>(node->m_pData);
        ASSERT_NE(data, nullptr);
        const std::filesystem::path modelFile = m_Folder / data->m_InstancingModel.GetString();
        ASSERT_TRUE(std::filesystem::exists(modelFile)) << modelFile;
        std::ifstream in(modelFile, std::ios::binary);
        const std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        granny_file* granny = GrannyReadEntireFileFromMemory(static_cast<int32>(bytes.size()), bytes.data());
        ASSERT_NE(granny, nullptr);
        const granny_file_info* info = GrannyGetFileInfo(granny);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->MeshCount, 1);
        const granny_mesh* mesh = info->Meshes[0];
        ASSERT_EQ(mesh->MaterialBindingCount, 1);
        ASSERT_NE(mesh->MaterialBindings[0].Material, nullptr);
        const std::string meshMaterial = mesh->MaterialBindings[0].Material->Name;
        const uint32 vertices = static_cast<uint32>(GrannyGetMeshVertexCount(mesh));
        const uint32 indices = static_cast<uint32>(GrannyGetMeshIndexCount(mesh));
        GrannyFreeFile(granny);

        ASSERT_EQ(data->m_Materials.size(), 1u);
        const CMaterialConfigData* material = data->GetFirstMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(meshMaterial, material->m_Name.GetString());
        EXPECT_STREQ(CInstancingModelConfigData::kShaderNames[material->m_ShaderIndex], "Vegetation");
        EXPECT_TRUE(material->m_DiffuseEnabled);
        EXPECT_NE(material->m_pShader, nullptr);
        EXPECT_TRUE(std::filesystem::exists(m_Folder / material->m_TextureNames[0].GetString()))
            << material->m_TextureNames[0].GetString();

        ASSERT_NE(node->m_pObject, nullptr);
        ASSERT_NE(data->m_pInstancingBase, nullptr);
        const INSTANCING_BUFFER* record = data->m_pInstancingBase->m_pBuffer;
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->m_pVertexBuffer, nullptr);
        EXPECT_EQ(record->m_VerticesPerInstance, vertices);
        EXPECT_EQ(record->m_IndicesPerInstance, indices);
        const float low[3] = {record->m_Center[0] - record->m_HalfExtents[0], record->m_Center[1] - record->m_HalfExtents[1],
                              record->m_Center[2] - record->m_HalfExtents[2]};
        const float high[3] = {record->m_Center[0] + record->m_HalfExtents[0],
                               record->m_Center[1] + record->m_HalfExtents[1],
                               record->m_Center[2] + record->m_HalfExtents[2]};
        expectInsideBoxes(low, high, "instanced geometry");
        EXPECT_GE(std::max({record->m_HalfExtents[0], record->m_HalfExtents[1], record->m_HalfExtents[2]}),
                  0.5f * ifoLargest);
    }
};

TEST_F(BundledConfigurationsMatchModels, EveryConfigurationNamesItsModelAndItsMaterials)
{
    std::ifstream in(std::filesystem::path(QUOR_GAME_DIR) / "data/config/game/Assets.xml");
    const std::string assets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(assets.empty());
    for (const char* file : kBundled) {
        SCOPED_TRACE(file);
        EXPECT_NE(assets.find(std::string("<Filename>") + file + "</Filename>"), std::string::npos);
        ASSERT_TRUE(std::filesystem::exists(m_Folder / file));
        CRootConfig* root = Root(file);
        ASSERT_TRUE(Settle(root));
        float ifoCentre[3];
        float ifoExtent[3];
        ASSERT_TRUE(ReadIfoBox(std::filesystem::path(QUOR_GAME_DIR) / file, ifoCentre, ifoExtent));
        const float ifoLargest = std::max({ifoExtent[0], ifoExtent[1], ifoExtent[2]});
        const float* centre = root->GetCenter();
        const float* extent = root->GetExtent();
        EXPECT_GE(root->GetRadius(), std::sqrt(extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2]) -
                                         1e-3f);
        // A drawn box lies inside the root's box and, within what the
        // modelled details may pass by, in the ".ifo" file's.
        auto expectInsideBoxes = [&](const float low[3], const float high[3], const std::string& what) {
            for (int32 i = 0; i < 3; ++i) {
                SCOPED_TRACE(what + " axis " + std::to_string(i) + ": the model reaches " + std::to_string(low[i]) +
                             " to " + std::to_string(high[i]));
                EXPECT_LE(centre[i] - extent[i], low[i] + 1e-3f);
                EXPECT_GE(centre[i] + extent[i], high[i] - 1e-3f);
                EXPECT_LE(ifoCentre[i] - ifoExtent[i] - 0.4f * ifoLargest, low[i]);
                EXPECT_GE(ifoCentre[i] + ifoExtent[i] + 0.4f * ifoLargest, high[i]);
            }
        };
        if (IsInstanced(file)) {
            ExpectInstancedTree(root, expectInsideBoxes, ifoLargest);
            continue;
        }
        ASSERT_EQ(root->GetChildCount(CONFIG_MODEL), 1u);
        auto* node = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
        ASSERT_NE(node, nullptr);
        const auto* data = dynamic_cast<const CModelConfigData*>(node->m_pData);
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(std::filesystem::exists(m_Folder / data->m_FileName.GetString()));
        ASSERT_NE(node->GetObject(), nullptr);
        ASSERT_EQ(node->GetObject()->ApplyLOD(), 1);
        const CModelObject* model = node->GetObject()->m_pContainer->GetLevelModel(0);
        ASSERT_NE(model, nullptr);
        // Every level's box lies inside the file's, and the radius reaches the
        // file box's corner. The model is drawn in world units: its box is the
        // size of the object's box in its ".ifo" file (in fixed point, 4096 to
        // the unit), which the modelled details may pass by a little.
        for (int32 level = 0; level < 3; ++level) {
            CModelObjectContainer* container = node->GetObject()->m_pContainer;
            if (!container->LoadLevel(level))
                continue;
            const CModelObject* levelModel = container->GetLevelModel(level);
            ASSERT_TRUE(levelModel && levelModel->IsFinished()) << level;
            ASSERT_GT(levelModel->m_Radius, 0.0f);
            const float low[3] = {levelModel->m_Center.x - levelModel->m_HalfExtents.x,
                                  levelModel->m_Center.y - levelModel->m_HalfExtents.y,
                                  levelModel->m_Center.z - levelModel->m_HalfExtents.z};
            const float high[3] = {levelModel->m_Center.x + levelModel->m_HalfExtents.x,
                                   levelModel->m_Center.y + levelModel->m_HalfExtents.y,
                                   levelModel->m_Center.z + levelModel->m_HalfExtents.z};
            expectInsideBoxes(low, high, "level " + std::to_string(level));
            const D3DXVECTOR3& half = levelModel->m_HalfExtents;
            EXPECT_GE(std::max({half.x, half.y, half.z}), 0.5f * ifoLargest) << level;
        }
        const std::vector<CZQString>& names = model->GetMaterialNames();
        ASSERT_EQ(node->GetMaterialCount(), static_cast<int32>(names.size()));
        for (int32 i = 0; i < node->GetMaterialCount(); ++i) {
            const CMaterialConfigData* material = node->GetMaterialData(i);
            ASSERT_NE(material, nullptr);
            EXPECT_STREQ(material->m_Name.GetString(), names[size_t(i)].GetString());
            EXPECT_EQ(material->m_ShaderIndex, 0);
            EXPECT_TRUE(material->m_DiffuseEnabled);
            EXPECT_NE(material->m_pShader, nullptr);
            EXPECT_TRUE(std::filesystem::exists(m_Folder / material->m_TextureNames[0].GetString()))
                << material->m_TextureNames[0].GetString();
        }
        const bool bird = std::string(file).find("bird_01") != std::string::npos;
        ASSERT_EQ(node->m_Animations.size(), bird ? 2u : 0u);
        for (CConfig* animation : node->m_Animations) {
            auto* child = dynamic_cast<CAnimationConfig*>(animation);
            ASSERT_NE(child, nullptr);
            ASSERT_NE(child->m_pAnimation, nullptr);
            EXPECT_TRUE(child->m_pAnimation->IsFinished());
        }
    }
}

// The houses shrink with damage, the waypost is drawn from the middle detail
// level on only, and the smelter's ore pile is the shared rock configuration.
TEST_F(BundledConfigurationsMatchModels, TheHousesShrinkTheWaypostHidesFarAndTheSmelterIncludesTheRock)
{
    const auto onlyTransform = [](CRootConfig* root, int32 type) -> const CZQ3DConfigData* {
        const auto* model = root->GetChildCount(CONFIG_MODEL) == 1
                                ? dynamic_cast<const CConfigTransformData*>(root->GetChild(0, CONFIG_MODEL)->m_pData)
                                : nullptr;
        if (!model || model->m_Transformer.size() != 1 || model->m_Transformer[0]->GetType() != type)
            return nullptr;
        return model->m_Transformer[0];
    };
    for (const char* house : {"data/graphics/buildings/peasant_house_01.cfg", "data/graphics/buildings/peasant_house_02.cfg"}) {
        SCOPED_TRACE(house);
        CRootConfig* root = Root(house);
        ASSERT_TRUE(Settle(root));
        const auto* damage = dynamic_cast<const CDamageTransformConfigData*>(onlyTransform(root, CONFIG_DAMAGE_TRANSFORM));
        ASSERT_NE(damage, nullptr);
        EXPECT_EQ(damage->m_StartDamage, 0);
        EXPECT_EQ(damage->m_EndDamage, 255);
        EXPECT_EQ(damage->m_StartScale, 1.0f);
        EXPECT_FLOAT_EQ(damage->m_EndScale, 0.7f);
    }
    CRootConfig* waypost = Root("data/graphics/units/waypost_01.cfg");
    ASSERT_TRUE(Settle(waypost));
    const auto* lod = dynamic_cast<const CLODTransformConfigData*>(onlyTransform(waypost, CONFIG_LOD_TRANSFORM));
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->m_MinLODLevel, 1);
    EXPECT_TRUE(lod->m_IsDistanceDependent);

    CRootConfig* smelter = Root("data/graphics/buildings/iron_smelter_01.cfg");
    ASSERT_TRUE(Settle(smelter));
    ASSERT_EQ(smelter->GetChildCount(CONFIG_FILE), 1u);
    auto* file = dynamic_cast<CFileConfig*>(smelter->GetChild(0, CONFIG_FILE));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetRoot(), nullptr);
    EXPECT_NE(std::string(file->GetRoot()->GetRootData()->m_FileName.GetString()).find("rock_01.cfg"), std::string::npos);
    EXPECT_EQ(file->GetRoot()->GetChildCount(CONFIG_MODEL), 1u);
    ASSERT_EQ(file->m_Transformers.size(), 1u);
    const auto* place = dynamic_cast<const COrientationTransformConfigData*>(file->m_Transformers[0]->m_pData);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->m_Scale, 0.5f);
    // The pile lies inside the smelter's box.
    const float* centre = smelter->GetCenter();
    const float* extent = smelter->GetExtent();
    const float* rockCentre = file->GetRoot()->GetCenter();
    const float* rockExtent = file->GetRoot()->GetExtent();
    for (int32 i = 0; i < 3; ++i) {
        const float middle = place->m_Position[i] + rockCentre[i] * place->m_Scale;
        EXPECT_LE(centre[i] - extent[i], middle - rockExtent[i] * place->m_Scale) << i;
        EXPECT_GE(centre[i] + extent[i], middle + rockExtent[i] * place->m_Scale) << i;
    }
}

// A model node's box holds its model and what its animations sweep; a bone
// outside the skeleton reads nothing.
TEST_F(BundledConfigurationsMatchModels, AModelNodesBoxHoldsItsAnimationsAndForeignBonesReadNothing)
{
    CRootConfig* root = Root("data/graphics/units/bird_01.cfg");
    ASSERT_TRUE(Settle(root));
    auto* node = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
    ASSERT_TRUE(node && node->GetObject());
    ASSERT_EQ(node->GetObject()->ApplyLOD(), 1);
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(node->GetProperty(6, size, value));
    ASSERT_EQ(size, 12u);
    float centre[3];
    std::memcpy(centre, value, 12);
    ASSERT_TRUE(node->GetProperty(7, size, value));
    float half[3];
    std::memcpy(half, value, 12);
    D3DXVECTOR3 modelCentre;
    D3DXVECTOR3 modelHalf;
    float radius = 0.0f;
    node->GetObject()->ComputeBounds(modelCentre, modelHalf, radius);
    const float* mc = &modelCentre.x;
    const float* mh = &modelHalf.x;
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_LE(centre[i] - half[i], mc[i] - mh[i] + 1e-4f) << i;
        EXPECT_GE(centre[i] + half[i], mc[i] + mh[i] - 1e-4f) << i;
    }
    EXPECT_FALSE(node->GetProperty(89 | (0xFF << 24), size, value)) << "bone 255";
    EXPECT_FALSE(node->GetProperty(89 | (0x7F << 16), size, value)) << "skeleton 127";
}

} // namespace
