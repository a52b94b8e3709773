// The model node's object on the Direct3D 9 front through its root's
// frames: an empty or unknown file draws nothing and keeps the node's
// children, a branch hidden by a transform is not submitted unless the first
// debug switch asks for every node, and a new model file replaces the object
// once, rebuilds the materials from the file and keeps the animations.

#include "tests/render/models/ModelsOnScreenSupport.h"

#include "render/models/ModelRenderObject.h"

#include <string>
#include <vector>

using namespace QuorTest;

namespace
{
// One quad of one or two materials: with two, each has one triangle.
std::vector<uint8> QuadModel(const std::vector<std::string>& materials)
{
    // Material i gets binding i, so for {"sail", "rope"} the bindings are {0, 1}. A group names
    // its material through the mesh's bindings, not through the file's material list directly.
    SGrannyFileDesc file;
    file.Materials = materials;
    file.Skeletons.push_back(RootSkeleton());
    std::vector<int32> bindings;
    for (size_t i = 0; i < materials.size(); ++i)
        bindings.push_back(static_cast<int32>(i));
    // A group is material binding, first triangle and triangle count: {0, 0, 2} covers both
    // triangles of the quad. A list of any length but two keeps this one group, so further
    // materials would be bound but not drawn with.
    std::vector<granny_tri_material_group> groups = {{0, 0, 2}};
    if (materials.size() == 2)
        groups = {{0, 0, 1}, {1, 1, 1}};
    file.Meshes.push_back(QuadMesh("quad", 0.0f, bindings, groups));
    file.Models.push_back({"quad", 0, {0}});
    return GrannyWriteFile(file);
}

// A root of one model node with one material and the transform given.
std::string ModelNodeText(const std::string& file, const std::string& transform)
{
    // The file name goes into the text as it is, without escaping, so it must not hold markup
    // characters. The node has one animation and the material "wood" whatever the file is, which
    // lets a test tell children from the config apart from those made from a model.
    std::string text = "<m_Config><m_Models><m_Config><m_FileName>" + file + "</m_FileName>";
    text += "<m_Animations><m_Config><m_FileName>walk.anim</m_FileName><m_ConfigType>ANIMATION</m_ConfigType>"
            "</m_Config></m_Animations>";
    text += "<m_ConfigType>MODEL</m_ConfigType><m_Materials><m_Config><m_Name>wood</m_Name>"
            "<m_ConfigType>MATERIAL</m_ConfigType></m_Config></m_Materials>";
    if (!transform.empty())
        text += "<m_Transformer>" + transform + "</m_Transformer>";
    text += "</m_Config></m_Models><m_ConfigType>ROOT</m_ConfigType></m_Config>";
    return text;
}

// Never drawn at any detail level the settings give.
const char kHidden[] = "<m_Config><m_MinLODLevel>5</m_MinLODLevel><m_ConfigType>LOD_TRANSFORM</m_ConfigType></m_Config>";

using ModelNodeObjectTest = ModelScreenFixture;
} // namespace

// Each row goes through load, one frame and release on the same engine. The number of objects the
// renderer lists after the frame is the measure of what was submitted.
TEST_F(ModelNodeObjectTest, MissingFilesAndHiddenBranchesSubmitNothingAndTheFirstDebugSwitchShowsEveryNode)
{
    Write("models/quad_lod0.model", QuadModel({"wood"}));
    // The last two rows differ in the switch value alone, so the listed object in the last row is
    // due to the switch and not to the transform.
    const struct
    {
        const char* m_Name;
        const char* m_File;
        const char* m_Transform;
        uint32 m_Switches;
        size_t m_Listed;
    } cases[] = {
        {"shown", "models/quad_lod0.model", "", 0, 1},
        {"empty file name", "", "", 0, 0},
        {"unknown file", "models/none_lod0.model", "", 0, 0},
        {"hidden by its detail level", "models/quad_lod0.model", kHidden, 0, 0},
        {"hidden, but every node is updated", "models/quad_lod0.model", kHidden, 1, 1},
    };
    // The counter gives each row its own config, configs/case0.cfg to configs/case4.cfg, so no row
    // reads the text of another.
    int32 file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Loading runs with the switches off. The row's value is set just before the frame, so it
        // can affect the submission but not how the node was built.
        m_Engine->m_ConfigDebugSwitches = 0;
        const std::string name = "configs/case" + std::to_string(file++) + ".cfg";
        WriteText(name, ModelNodeText(c.m_File, c.m_Transform));
        CRootConfig* root = Root(name);
        ASSERT_TRUE(Settle(root));
        auto* node = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
        ASSERT_NE(node, nullptr);
        // A node without a usable model file still counts as valid, and the root settles with it.
        EXPECT_TRUE(node->IsValid());
        EXPECT_EQ(node->GetMaterialCount(), 1) << "the children stay";
        EXPECT_EQ(node->m_Animations.size(), 1u);
        m_Engine->m_ConfigDebugSwitches = c.m_Switches;
        Frame(root);
        EXPECT_EQ(Renderer()->GetObjects().size(), c.m_Listed);
        EXPECT_FALSE(node->m_RenderPending) << "cleared by the render step or never set";
        m_Engine->m_ConfigDebugSwitches = 0;
        // The root is released inside the loop, and m_Roots is emptied with it so that no entry
        // for the released root stays behind for the next row.
        Configs()->ReleaseConfig(root);
        m_Roots.clear();
    }
}

// Property 82 is set twice to the same new name. Both passes must leave one object, two materials
// and the old animation, so neither duplicates nor leftovers may build up.
TEST_F(ModelNodeObjectTest, ANewModelFileReplacesTheObjectOnceRebuildsTheMaterialsAndKeepsTheAnimations)
{
    Write("models/quad_lod0.model", QuadModel({"wood"}));
    Write("models/sail_lod0.model", QuadModel({"sail", "rope"}));
    WriteText("configs/ship.cfg", ModelNodeText("models/quad_lod0.model", ""));
    // The count is taken before the root is loaded, so later differences come from this node: one
    // more while it lives, none after its release.
    const int32 before = Manager()->GetRenderObjectCount();
    CRootConfig* root = Root("configs/ship.cfg");
    ASSERT_TRUE(Settle(root));
    auto* node = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
    ASSERT_TRUE(node && node->GetObject());
    ASSERT_EQ(Manager()->GetRenderObjectCount(), before + 1);
    // The pointer is kept to show later that the same animation child survives, not an equal one
    // made anew.
    CConfig* animation = node->m_Animations.at(0);

    // An array and not a pointer, so that sizeof gives the text with its closing zero: 22
    // characters and 1, 23 bytes.
    const char name[] = "models/sail_lod0.model";
    for (int32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(node->SetProperty(82, reinterpret_cast<const uint8*>(name), sizeof(name)));
        ASSERT_NE(node->GetObject(), nullptr);
        EXPECT_EQ(node->GetObject()->GetModelNode(), node);
        EXPECT_EQ(Manager()->GetRenderObjectCount(), before + 1) << "the old object went back first";
        ASSERT_EQ(node->GetMaterialCount(), 2);
        // The config named one material, "wood". After the change the names and their order come
        // from the model's material list instead.
        EXPECT_STREQ(node->GetMaterialData(0)->m_Name.GetString(), "sail");
        EXPECT_STREQ(node->GetMaterialData(1)->m_Name.GetString(), "rope");
        ASSERT_EQ(node->m_Animations.size(), 1u);
        EXPECT_EQ(node->m_Animations[0], animation) << "the animation children are kept";
    }
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(node->GetProperty(82, size, value));
    EXPECT_STREQ(reinterpret_cast<const char*>(value), name);
    Frame(root);
    Frame(root);
    EXPECT_EQ(Renderer()->GetObjects().size(), 1u) << "the new object is drawn";
    Configs()->ReleaseConfig(root);
    m_Roots.clear();
    // Releasing the root gives the node's object back to the manager as well.
    EXPECT_EQ(Manager()->GetRenderObjectCount(), before);
}
