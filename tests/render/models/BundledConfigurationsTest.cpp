// The data set's configurations of the bundled map's objects: each is named
// by the assets file, reads through the configuration manager into one
// model node whose model file exists, lists exactly the model's material
// names with the model shader and a texture that exists, and the bird lists
// its two animations.

#include "tests/render/models/ModelsOnScreenSupport.h"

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
    "data/graphics/units/bird_01.cfg",
};

class BundledConfigurationsMatchModels : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        std::filesystem::copy(std::filesystem::path(QUOR_GAME_DIR) / "data/graphics", m_Folder / "data/graphics",
                              std::filesystem::copy_options::recursive);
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

} // namespace
