/*
 * Tests material config nodes: which textures they load, how their properties read and write, how
 * a model's material list is synchronised, and which shader defines and shader choices they offer.
 * The texture tests run in a small world whose texture manager only counts references, so a leak
 * or a double release shows up as a wrong count or a reported failure. Data flows from the
 * settings record through Prepare or OnLoaded into the material's texture slots, and back to the
 * counter on Reset or release. Tests that need no textures use the plain config world instead.
 */
#include "render/config/ModelConfig.h"
#include "render/core/EngineSettings.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/TextureManager.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace QuorTest;

namespace
{
// Hands out one token per file name and counts the references held.
class CCountingTextures : public CTextureManager
{
public:
    CTexture* LoadTexture(const char* file) override
    {
        // The first request for a name inserts a zero count, which is then raised to 1. An entry
        // stays in the map after its count falls back to 0.
        ++m_References[file];
        return Token(file);
    }
    int32 ReleaseTexture(CTexture* texture) override
    {
        // The texture is found by comparing tokens, since the caller passes no name. The answer is
        // 1 only when the last reference goes. A name whose count is already 0 does not match, so
        // releasing it once too often ends in the failure below.
        for (auto& [name, count] : m_References)
            if (Token(name) == texture && count > 0)
                return --count == 0 ? 1 : 0;
        ADD_FAILURE() << "a texture released that was not held";
        return 0;
    }
    int32 Held() const
    {
        int32 all = 0;
        for (const auto& [name, count] : m_References)
            all += count;
        return all;
    }
    int32 Held(const std::string& name) const
    {
        // Looks the name up without inserting it, so a file that was not requested reads as 0.
        const auto found = m_References.find(name);
        return found == m_References.end() ? 0 : found->second;
    }

private:
    // Never drawn: the address only tells the names apart.
    CTexture* Token(const std::string& name)
    {
        // Nodes of a std::map do not move when others are inserted, so a name's address stays the
        // same for the life of this manager and can serve as its identity.
        return reinterpret_cast<CTexture*>(&m_Tokens[name]);
    }
    std::map<std::string, int32> m_References;
    std::map<std::string, char> m_Tokens;
};

// A config world with the counting texture manager and a settings object plugged into its engine.
// The extra textures pointer lets a test read the counts directly.
struct SMaterialWorld
{
    SMaterialWorld()
    {
        textures = new CCountingTextures;
        world.engine.m_Managers[MANAGER_TEXTURE] = textures;
        world.engine.m_pSettings = &settings;
    }
    // Members are destroyed in reverse order, so settings goes before world. Clearing the engine's
    // pointer first keeps the world's teardown from reaching a settings object that is already
    // gone.
    ~SMaterialWorld() { world.engine.m_pSettings = nullptr; }
    // Edits a copy of the current record, so settings other than entries 12 (normal) and 13
    // (parallax) keep their values. A material does not react until its next Prepare or OnLoaded.
    void Switches(bool normal, bool parallax)
    {
        RenderSettingsRecord record = settings.GetRecord();
        record.m_Settings[12] = normal ? 1 : 0;
        record.m_Settings[13] = parallax ? 1 : 0;
        settings.Apply(record);
    }

    SConfigWorld world;
    CAnySettings settings;
    CCountingTextures* textures = nullptr;
};

// The position in this list is the texture slot, so the order matters to the slot strings the
// tests expect.
const char* const kSlots[] = {"diffuse.png", "normal.png", "environment.png", "height.png", "mask.png", "ripples.png"};

// Only fills in the names and loads nothing. The caller has to prepare the material and later
// release it through the config manager.
CMaterialConfigData* MaterialWithSixTextures(SMaterialWorld& w)
{
    auto* material = static_cast<CMaterialConfigData*>(w.world.manager->CreateConfigData(CONFIG_MATERIAL, nullptr));
    for (int32 slot = 0; slot < CMaterialConfigData::kTextureSlots; ++slot)
        material->m_TextureNames[slot] = kSlots[slot];
    return material;
}

// Gives one character per slot in slot order, '1' for a loaded texture. "101010" therefore means
// that slots 0, 2 and 4 are loaded.
std::string Loaded(const CMaterialConfigData& material)
{
    std::string slots;
    for (CTexture* texture : material.m_pTextures)
        slots += texture ? '1' : '0';
    return slots;
}
} // namespace

TEST(MaterialNode, TexturesFollowTheSettingsSwitchesAndEveryReferenceIsGivenBack)
{
    struct SCase
    {
        bool m_Normal;
        bool m_Parallax;
        const char* m_Slots;
    };
    // Slots 0, 2 and 4 load whatever the switches say. Slot 1 needs the normal switch, slot 3
    // needs parallax, and slot 5 loads when either is on. With normal alone that gives slots 0, 1,
    // 2, 4 and 5, hence "111011".
    const SCase cases[] = {
        {false, false, "101010"},
        {true, false, "111011"},
        {false, true, "101111"},
        {true, true, "111111"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_Normal ? "normal " : "") + (c.m_Parallax ? "parallax" : ""));
        SMaterialWorld w;
        w.Switches(c.m_Normal, c.m_Parallax);
        CMaterialConfigData* material = MaterialWithSixTextures(w);
        material->Prepare();
        EXPECT_EQ(Loaded(*material), c.m_Slots);
        // A second preparation takes no second reference.
        material->Prepare();
        // The number of references must equal the number of loaded slots. For "101010" that is 3,
        // and a Prepare that loaded again without checking would make it 6.
        EXPECT_EQ(w.textures->Held(), static_cast<int32>(std::count(c.m_Slots, c.m_Slots + 6, '1')));
        // Replacing a texture gives the old one back.
        const char other[] = "other.png";
        // Property 99 is the file name of slot 0. The size includes the terminating zero, and the
        // swap happens within the call, without another Prepare.
        EXPECT_TRUE(material->SetProperty(99, reinterpret_cast<const uint8*>(other), sizeof(other)));
        EXPECT_EQ(w.textures->Held("diffuse.png"), 0);
        EXPECT_EQ(w.textures->Held("other.png"), 1);
        material->Reset();
        EXPECT_EQ(Loaded(*material), "000000");
        EXPECT_EQ(w.textures->Held(), 0) << "Reset gives back every reference";
        // The slots are already empty here, so this release must not give anything back again. The
        // counting manager would report it.
        w.world.manager->ReleaseData(material);
    }
}

TEST(MaterialNode, ASettingsChangeLoadsAndReleasesTheOptionalSlots)
{
    SMaterialWorld w;
    w.Switches(false, false);
    CMaterialConfigData* material = MaterialWithSixTextures(w);
    material->Prepare();
    ASSERT_EQ(Loaded(*material), "101010");
    w.Switches(true, false);
    // Applying settings alone moves no textures. The material picks the change up in OnLoaded,
    // which loads newly wanted slots and releases those no longer wanted.
    material->OnLoaded();
    EXPECT_EQ(Loaded(*material), "111011");
    w.Switches(true, true);
    material->OnLoaded();
    EXPECT_EQ(Loaded(*material), "111111");
    // Slot 5 was already loaded for the normal switch. Turning parallax on as well must not take a
    // second reference to it.
    EXPECT_EQ(w.textures->Held("ripples.png"), 1);
    w.Switches(false, false);
    material->OnLoaded();
    EXPECT_EQ(Loaded(*material), "101010");
    EXPECT_EQ(w.textures->Held(), 3);
    // Without a change bit nothing moves.
    w.settings.Apply(w.settings.GetRecord());
    material->OnLoaded();
    EXPECT_EQ(w.textures->Held(), 3);
    // The material was not reset, so the three remaining references have to be given back by the
    // release itself.
    w.world.manager->ReleaseData(material);
    EXPECT_EQ(w.textures->Held(), 0);
}

TEST(MaterialNode, PropertiesHaveTheirSizesAndTheAlphasMoveTogether)
{
    SMaterialWorld w;
    auto* material = static_cast<CMaterialConfigData*>(w.world.manager->CreateConfigData(CONFIG_MATERIAL, nullptr));
    struct SProperty
    {
        int32 m_Id;
        uint32 m_Size;
    };
    const SProperty properties[] = {{91, 4}, {94, 16}, {95, 16}, {96, 16}, {97, 16}, {98, 4},
                                    {105, 1}, {106, 1}, {107, 1}, {108, 1}, {109, 1}};
    for (const SProperty& p : properties) {
        SCOPED_TRACE(p.m_Id);
        uint32 size = 0;
        const uint8* value = nullptr;
        ASSERT_TRUE(material->GetProperty(p.m_Id, size, value));
        EXPECT_EQ(size, p.m_Size);
        const uint8 zero[16] = {};
        // A value one byte short is refused. For the one-byte properties this means a size of 0.
        EXPECT_FALSE(material->SetProperty(p.m_Id, zero, p.m_Size - 1));
    }
    const float half = 0.5f;
    // Property 98 is a single float that is written into the fourth component of all the
    // material's colours, so they cannot drift apart through this property.
    ASSERT_TRUE(material->SetProperty(98, reinterpret_cast<const uint8*>(&half), 4));
    for (const float* colour : material->m_Colours)
        EXPECT_EQ(colour[3], 0.5f);
    const char name[] = "sail";
    ASSERT_TRUE(material->SetProperty(90, reinterpret_cast<const uint8*>(name), sizeof(name)));
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(material->GetProperty(90, size, value));
    EXPECT_EQ(size, 5u) << "texts count their terminating zero";
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "sail");
    // Property 92 accepts a write without any data, while 110 is refused because a material has no
    // such property. An animation uses that id for its file name.
    EXPECT_TRUE(material->SetProperty(92, nullptr, 0));
    EXPECT_FALSE(material->SetProperty(110, reinterpret_cast<const uint8*>(name), 4));
    w.world.manager->ReleaseData(material);
}

TEST(MaterialNode, TheMaterialListFollowsTheModelsNamesAndNewMaterialsHaveTheDefaultLook)
{
    struct SCase
    {
        std::vector<std::string> m_Have;
        std::vector<std::string> m_Model;
        int32 m_Changes;
    };
    // Materials are matched to the model's names by position, and each rename, addition or removal
    // counts as one change. In the first case "a" stays, "b" becomes "x" and "c" is dropped, which
    // makes 2. The last case drops "x" and makes 1.
    const SCase cases[] = {
        {{"a", "b", "c"}, {"a", "x"}, 2},
        {{}, {"sail", "rope"}, 2},
        {{"sail", "rope"}, {"sail", "rope"}, 0},
        {{"x"}, {}, 1},
    };
    for (const SCase& c : cases) {
        SMaterialWorld w;
        auto* model = static_cast<CConfigMaterialTransformData*>(w.world.manager->CreateConfigData(CONFIG_MODEL, nullptr));
        for (const std::string& name : c.m_Have) {
            auto* material = static_cast<CMaterialConfigData*>(w.world.manager->CreateConfigData(CONFIG_MATERIAL, model));
            material->m_Name = name.c_str();
            // Creating the material with the model as parent does not list it there, so it is
            // appended explicitly.
            CConfigMaterialTransformData::AppendMaterialData(material, model);
        }
        std::vector<CZQString> names;
        for (const std::string& name : c.m_Model)
            names.emplace_back(name.c_str());
        EXPECT_EQ(CConfigMaterialTransformData::SyncMaterialNames(model, names, CZQString("p3n3t2")), c.m_Changes);
        ASSERT_EQ(model->m_Materials.size(), c.m_Model.size());
        for (size_t i = 0; i < c.m_Model.size(); ++i) {
            const auto* material = static_cast<const CMaterialConfigData*>(model->m_Materials[i]);
            EXPECT_EQ(material->m_Index, static_cast<int32>(i));
            EXPECT_EQ(material->m_pParent, model);
            EXPECT_STREQ(material->m_Name.GetString(), c.m_Model[i].c_str());
            // Positions below the old length held a material before the sync. Those were created
            // bare by this test, so the default look is expected only from the ones after them.
            if (i < c.m_Have.size())
                continue;
            // A new one: the default look, the model's vertex format, the default texture loaded.
            EXPECT_TRUE(material->IsLoaded());
            EXPECT_EQ(material->m_Colours[0][0], 0.5f);
            EXPECT_EQ(material->m_Colours[2][3], 1.0f);
            EXPECT_EQ(material->m_Colours[3][0], 0.0f);
            EXPECT_TRUE(material->m_DiffuseEnabled);
            EXPECT_STREQ(material->m_TextureNames[0].GetString(), "tools/tirvakdata/default_diff.png");
            EXPECT_STREQ(material->m_VertexFormat.GetString(), "p3n3t2");
            EXPECT_NE(material->m_pTextures[0], nullptr);
        }
        // Only the model is released. Its materials go with it and must return their textures,
        // including the default ones loaded by the sync.
        w.world.manager->ReleaseData(model);
        EXPECT_EQ(w.textures->Held(), 0);
    }
    // Without a model file nothing changes.
    SMaterialWorld w;
    auto* model = static_cast<CConfigMaterialTransformData*>(w.world.manager->CreateConfigData(CONFIG_MODEL, nullptr));
    EXPECT_EQ(CConfigMaterialTransformData::SyncMaterialsWithModel("missing.model", model), 0);
    // With null as second argument the new material's name stays empty. The text "plain" does not
    // end up as its name.
    CConfigMaterialTransformData::AddDefaultMaterial(model, nullptr, CZQString("plain"));
    ASSERT_EQ(model->m_Materials.size(), 1u);
    EXPECT_STREQ(static_cast<CMaterialConfigData*>(model->m_Materials[0])->m_Name.GetString(), "");
    EXPECT_TRUE(CConfigMaterialTransformData::RemoveMaterialData(model, 0));
    // The list is empty after the first removal, so index 0 is now out of range and the call
    // answers false.
    EXPECT_FALSE(CConfigMaterialTransformData::RemoveMaterialData(model, 0));
    w.world.manager->ReleaseData(model);
}

TEST(MaterialNode, TheShaderDefinesFollowTheSwitchesInTheirOrderAndTheVertexFormatComesLastInCapitals)
{
    const char* const kNames[] = {"DIFFUSE_ENABLED", "NORMAL_ENABLED", "ENVIRONMENT_ENABLED", "PARALLAX_ENABLED",
                                  "RIPPLES_ENABLED"};
    SConfigWorld world;
    auto* material = static_cast<CMaterialConfigData*>(world.manager->CreateConfigData(CONFIG_MATERIAL, nullptr));
    ASSERT_TRUE(material);
    for (const char* format : {"", "p3n3g3b3c4t2"}) {
        // Runs through all 32 combinations of the five switches, one bit each. Bits value 5 is
        // binary 00101 and sets switches 0 and 2, so DIFFUSE_ENABLED and ENVIRONMENT_ENABLED are
        // expected in that order.
        for (uint32 bits = 0; bits < 32; ++bits) {
            SCOPED_TRACE(std::string(format) + " switches " + std::to_string(bits));
            // These pointers must stay in the same order as kNames, because bit k selects both the
            // switch and the expected define.
            uint8* switches[] = {&material->m_DiffuseEnabled, &material->m_NormalEnabled,
                                 &material->m_EnvironmentEnabled, &material->m_ParallaxEnabled,
                                 &material->m_RipplesEnabled};
            std::vector<std::string> expected;
            for (uint32 k = 0; k < 5; ++k) {
                *switches[k] = (bits >> k) & 1u;
                if ((bits >> k) & 1u)
                    expected.push_back(kNames[k]);
            }
            material->m_VertexFormat = format;
            // An empty vertex format must add no define at all, not one with an empty name.
            if (format[0] != '\0')
                expected.push_back("P3N3G3B3C4T2");
            std::vector<std::string> names;
            for (const SShaderDefine& define : material->BuildDefines()) {
                names.push_back(define.m_Name.GetString());
                EXPECT_STREQ(define.m_Value.GetString(), "") << define.m_Name.GetString();
            }
            EXPECT_EQ(names, expected);
        }
    }
    world.manager->ReleaseData(material);
}

TEST(MaterialNode, EachParentKindOffersItsShaderChoicesByIndex)
{
    // The position of an entry is the index by which a choice is requested, so reordering a list
    // changes what an index means.
    const struct
    {
        int32 m_Type;
        std::vector<std::pair<const char*, const char*>> m_Choices;
    } parents[] = {
        {CONFIG_MODEL,
         {{"model.fx", "Model"},
          {"model_water.fx", "Water"},
          {"model_waterfall.fx", "Waterfall"},
          {"model_foamfall.fx", "Foamfall"},
          {"model_cutout.fx", "CutOut"},
          {"model_portrait.fx", "Portrait"},
          {"model_dye.fx", "Dye"},
          {"model_icon.fx", "Icon"},
          {"model_lava.fx", "Lava"},
          {"model_animated_icon.fx", "Animated Icon"}}},
        {CONFIG_CLOTH,
         {{"cloth.fx", "Cloth"},
          {"cloth_line.fx", "Line"},
          {"cloth_glyph.fx", "Cloth with Glyph"},
          {"cloth_uncolored_glyph.fx", "Colored Cloth with Glyph"}}},
        {CONFIG_TERRAINDECAL, {{"terraindecal.fx", "Decal"}}},
        {CONFIG_INSTANCING_MODEL,
         {{"instancing_model_wind.fx", "Model Wind"},
          {"instancing_grass.fx", "Grass"},
          {"instancing_vegetation.fx", "Vegetation"},
          {"instancing_collapsing_model.fx", "Collapsing Model"},
          {"instancing_cutout.fx", "Cutout"},
          {"instancing_model.fx", "Model"},
          {"instancing_model_water.fx", "Model Water"},
          {"instancing_dirt_model.fx", "Dirt Model"}}},
        {CONFIG_INSTANCING_BBCLUSTER, {{"instancing_bbcluster.fx", "Billboard"}}},
        // Any other parent offers none.
        {CONFIG_ANIMATION, {}},
    };
    SConfigWorld world;
    for (const auto& parent : parents) {
        SCOPED_TRACE(parent.m_Type);
        CZQ3DConfigData* data = world.manager->CreateConfigData(parent.m_Type, nullptr);
        ASSERT_TRUE(data);
        uint32 size = 0;
        const uint8* value = nullptr;
        int32 count = 0;
        // Property 8 is the number of choices. A parent without any may refuse it, and count then
        // keeps its 0.
        if (data->GetProperty(8, size, value)) {
            ASSERT_EQ(size, 4u);
            std::memcpy(&count, value, 4);
        }
        EXPECT_EQ(count, static_cast<int32>(parent.m_Choices.size()));
        for (size_t i = 0; i < parent.m_Choices.size(); ++i) {
            // The index travels in the upper 16 bits of the property id and the property itself in
            // the lower ones. Asking for the path of choice 2 is 0x20000 | 9, or 131081.
            const int32 index = static_cast<int32>(i) << 16;
            ASSERT_TRUE(data->GetProperty(9 | index, size, value)) << i;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(value)),
                      std::string("data/system/shaders/fx/") + parent.m_Choices[i].first);
            // Property 9 answers the shader's path and property 10, with the same index, the label
            // shown for it.
            ASSERT_TRUE(data->GetProperty(10 | index, size, value)) << i;
            EXPECT_STREQ(reinterpret_cast<const char*>(value), parent.m_Choices[i].second);
        }
        world.manager->ReleaseData(data);
    }
}
