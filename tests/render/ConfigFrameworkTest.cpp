/*
 * Loads small configuration files through the manager and checks the two trees that result, the
 * data nodes read from a file and the runtime nodes made over them. Tests of the file form run
 * once on plain text and once on the same data after ReadInForm has written it as tagged binary
 * and loaded that. Others check how nodes return to their pools, how memory is added up, how
 * properties answer and what the manager refuses. The round-trip tests compare trees by writing
 * both as text. A test releases the roots it got from CreateConfig, while data from GetOrLoadData
 * are left to the manager.
 */
#include "render/core/RenderObjects.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

using namespace QuorTest;

namespace
{
// Every type's child in a model's transformer list.
std::string AllTypes()
{
    std::string children;
    // Children come in ascending type number, the same order as allTypes in the first test, so the
    // two lists can be compared element by element.
    for (int32 type = 0; type < CONFIG_TYPE_COUNT; ++type)
        children += ConfigChild(ConfigTypeName(type));
    return children;
}

// The cast gives null when the child is missing or is no transform data, so callers assert on the
// result before they read m_Transformer.
const CConfigTransformData* ModelData(const CRootConfig* root, uint32 index)
{
    return dynamic_cast<const CConfigTransformData*>(root->GetRootData()->GetRootListChild(index, CONFIG_MODEL));
}

// A null entry becomes -2, which is no type number, so a hole in the list shows up as a mismatch
// instead of a crash.
std::vector<int32> Types(const std::vector<CZQ3DConfigData*>& list)
{
    std::vector<int32> types;
    for (const CZQ3DConfigData* child : list)
        types.push_back(child ? child->GetType() : -2);
    return types;
}
} // namespace

// In the binary run the text is parsed first and only the data kept from it are written out.
// Children dropped by the text reader are therefore gone before the tagged file exists, and that
// run checks that the kept ones survive writing and reading in the same order.
TEST(ConfigFramework, ListsReadTheSameInTextAndTaggedBinary)
{
    std::vector<int32> allTypes;
    for (int32 type = 0; type < CONFIG_TYPE_COUNT; ++type)
        allTypes.push_back(type);
    struct SCase
    {
        const char* m_Name;
        std::string m_Models;
        std::vector<int32> m_Transformers;
    };
    // Type words match only in their exact case: of the five children in the second case,
    // "transform", "Lod_Transform" and "NOPE" are dropped and two remain. In the third, the
    // element with another name is passed over together with the valid child inside it, so
    // LOD_TRANSFORM is not expected.
    const SCase cases[] = {
        {"one child of each type", ConfigChild("MODEL", List("m_Transformer", AllTypes())), allTypes},
        {"the bare TRANSFORM word, other cases and unknown words",
         ConfigChild("MODEL", List("m_Transformer", ConfigChild("TRANSFORM") + ConfigChild("transform") +
                                                        ConfigChild("Lod_Transform") + ConfigChild("NOPE") +
                                                        ConfigChild("LOD_TRANSFORM"))),
         {CONFIG_ORIENTATION_TRANSFORM, CONFIG_LOD_TRANSFORM}},
        {"an m_Config without a type and another element between two valid ones",
         ConfigChild("MODEL", List("m_Transformer", ConfigChild("COLOR_TRANSFORM") +
                                                        "<m_Config><m_Conditions>4</m_Conditions></m_Config>" +
                                                        "<m_Other>" + ConfigChild("LOD_TRANSFORM") + "</m_Other>" +
                                                        ConfigChild("DAMAGE_TRANSFORM"))),
         {CONFIG_COLOR_TRANSFORM, CONFIG_DAMAGE_TRANSFORM}},
        {"an empty list", ConfigChild("MODEL", List("m_Transformer", "")), {}},
        {"an absent list", ConfigChild("MODEL"), {}},
    };
    for (bool binary : {false, true}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.m_Name) + (binary ? " (binary)" : " (text)"));
            // The file name is the same for every case, so a manager kept from the last round
            // could answer with its cached data.
            SConfigWorld world;
            CRootConfig* root = ReadInForm(world, "case", RootFile(List("m_Models", c.m_Models)), binary);
            ASSERT_TRUE(root);
            ASSERT_EQ(root->GetRootData()->GetRootListCount(CONFIG_MODEL), 1u);
            const CConfigTransformData* model = ModelData(root, 0);
            ASSERT_TRUE(model);
            EXPECT_EQ(Types(model->m_Transformer), c.m_Transformers);
            // The index counts kept children, not elements in the file: in the third case
            // DAMAGE_TRANSFORM is the fourth element but must have index 1.
            for (size_t i = 0; i < model->m_Transformer.size(); ++i) {
                EXPECT_EQ(model->m_Transformer[i]->m_Index, static_cast<int32>(i));
                EXPECT_EQ(model->m_Transformer[i]->m_pParent, model);
                EXPECT_TRUE(model->m_Transformer[i]->IsLoaded());
            }
            // The runtime tree mirrors the data tree index for index.
            const auto* node = dynamic_cast<const CConfigTransform*>(root->GetChild(0, CONFIG_MODEL));
            ASSERT_TRUE(node);
            ASSERT_EQ(node->m_Transformers.size(), model->m_Transformer.size());
            for (size_t i = 0; i < node->m_Transformers.size(); ++i) {
                // These compare addresses: a runtime node refers to the very data node at its
                // index, not to a copy. Parents stay within their own tree, runtime to runtime and
                // data to data.
                EXPECT_EQ(node->m_Transformers[i]->m_pData, model->m_Transformer[i]);
                EXPECT_EQ(node->m_Transformers[i]->GetType(), model->m_Transformer[i]->GetType());
                EXPECT_EQ(node->m_Transformers[i]->m_pParent, node);
            }
            world.manager->ReleaseConfig(root);
        }
    }
}

// A file whose outermost type is MODEL still gives a root object. Its data count as loaded, which
// means only that reading has ended, and the child in m_Models is not taken over.
TEST(ConfigFramework, ARootOfAnotherTypeEndsEmptyAndLoaded)
{
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        SConfigWorld world;
        CRootConfig* root = ReadInForm(world, "model", RootFile(List("m_Models", ConfigChild("MODEL")), "MODEL"), binary);
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->GetRootData()->IsLoaded());
        EXPECT_EQ(root->GetRootData()->GetRootListCount(CONFIG_MODEL), 0u);
        world.manager->ReleaseConfig(root);
    }
}

// Guards the binary runs of the other tests: if the binary flag had no effect, they would compare
// text with text and still pass.
TEST(ConfigFramework, TheTaggedBinaryFileIsNotText)
{
    SConfigWorld world;
    CRootConfig* root = ReadInForm(world, "form", RootFile(List("m_Models", ConfigChild("MODEL"))), true);
    ASSERT_TRUE(root);
    const std::string bytes = ReadTextFile(world.folder.Path() / "form.bin.cfg");
    // An empty string would satisfy both checks below, so it has to be ruled out first.
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes[0], '<');
    EXPECT_EQ(bytes.find("<m_Config>"), std::string::npos);
    world.manager->ReleaseConfig(root);
}

TEST(ConfigFramework, ReleasedTreesGoBackToThePools)
{
    SConfigWorld world;
    world.folder.Write("tree.cfg",
                       RootFile(List("m_Models", ConfigChild("MODEL", List("m_Materials", ConfigChild("MATERIAL")) +
                                                                      List("m_Transformer", ConfigChild("LOD_TRANSFORM") +
                                                                                                ConfigChild("TRANSFORM"))))));
    // The first load and release fill the free lists, so the counts taken next are a baseline that
    // the second load can draw from.
    CRootConfig* warm = world.manager->CreateConfig("tree.cfg");
    ASSERT_TRUE(warm);
    world.manager->ReleaseConfig(warm);
    const uint32 models = world.manager->GetPool<CModelConfig>().GetFreeCount();
    const uint32 materials = world.manager->GetPool<CMaterialConfig>().GetFreeCount();
    const uint32 orientations = world.manager->GetPool<COrientationTransformConfig>().GetFreeCount();
    const uint32 lods = world.manager->GetPool<CLODTransformConfig>().GetFreeCount();
    CRootConfig* root = world.manager->CreateConfig("tree.cfg");
    ASSERT_TRUE(root);
    const auto* model = dynamic_cast<const CConfigMaterialTransform*>(root->GetChild(0, CONFIG_MODEL));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->m_Materials.size(), 1u);
    EXPECT_EQ(model->m_Transformers.size(), 2u);
    // The second load must take its nodes from the free lists instead of adding new ones. Had the
    // release returned nothing, models would be 0 and models - 1 would wrap to 4294967295, so the
    // check would fail.
    EXPECT_EQ(world.manager->GetPool<CModelConfig>().GetFreeCount(), models - 1);
    EXPECT_EQ(world.manager->GetPool<COrientationTransformConfig>().GetFreeCount(), orientations - 1);
    world.manager->ReleaseConfig(root);
    // Equal counts rule out both a node that was not returned and one that was returned twice.
    EXPECT_EQ(world.manager->GetPool<CModelConfig>().GetFreeCount(), models);
    EXPECT_EQ(world.manager->GetPool<CMaterialConfig>().GetFreeCount(), materials);
    EXPECT_EQ(world.manager->GetPool<COrientationTransformConfig>().GetFreeCount(), orientations);
    EXPECT_EQ(world.manager->GetPool<CLODTransformConfig>().GetFreeCount(), lods);
}

// The size of a node covers its whole subtree, here an effect with two transform children.
TEST(ConfigFramework, MemoryOfATransformNodeCountsItsChildrenAndSlots)
{
    SConfigWorld world;
    world.folder.Write("memory.cfg",
                       RootFile(List("m_Effects", ConfigChild("EFFECT", List("m_Transformer", ConfigChild("LOD_TRANSFORM") +
                                                                                                   ConfigChild("TRANSFORM"))))));
    CRootConfig* root = world.manager->CreateConfig("memory.cfg");
    ASSERT_TRUE(root);
    const CConfig* effect = root->GetChild(0, CONFIG_EFFECT);
    ASSERT_TRUE(effect);
    // The sum is the node itself, two pointer slots (16 bytes where a pointer takes 8) and the two
    // children, each counted as a CTransformConfig.
    EXPECT_EQ(effect->GetMemorySize(),
              sizeof(CEffectConfig) + 2 * sizeof(CConfig*) + sizeof(CTransformConfig) + sizeof(CTransformConfig));
    // Without a file name the effect node's data adds no text.
    const auto* data = static_cast<const CConfigTransformData*>(effect->m_pData);
    // The data side charges for capacity, not size, because a vector may reserve more slots than
    // it uses. Each child counts with the size of its own data class.
    EXPECT_EQ(data->GetMemorySize(), sizeof(CEffectConfigData) + data->m_Transformer.capacity() * sizeof(void*) +
                                         sizeof(CLODTransformConfigData) + sizeof(COrientationTransformConfigData));
    world.manager->ReleaseConfig(root);
}

// The return value of GetProperty tells whether the node accepts the id; size and value then tell
// whether there is anything to read.
TEST(ConfigFramework, PropertiesOfNodesAndOfANodeWithoutData)
{
    SConfigWorld world;
    world.folder.Write("props.cfg",
                       RootFile(List("m_Models", ConfigChild("MODEL", List("m_Materials", ConfigChild("MATERIAL")) +
                                                                      List("m_Transformer", ConfigChild("TRANSFORM") +
                                                                                                ConfigChild("TRANSFORM"))))));
    CRootConfig* root = world.manager->CreateConfig("props.cfg");
    ASSERT_TRUE(root);
    CConfig* model = root->GetChild(0, CONFIG_MODEL);
    ASSERT_TRUE(model);
    uint32 size = 0;
    const uint8* value = nullptr;
    // Returns 0xDEAD when the id is refused, the pointer is null or the size is not 4, so a failed
    // query cannot pass for a small count. The bytes are copied because a byte pointer promises no
    // alignment for a word.
    auto word = [&](int32 id) {
        uint32 out = 0xDEAD;
        if (model->GetProperty(id, size, value) && value && size == 4)
            std::memcpy(&out, value, 4);
        return out;
    };
    EXPECT_EQ(word(0), 2u) << "transform children";
    EXPECT_EQ(word(3), 1u) << "material children";
    EXPECT_EQ(word(8), 10u) << "the ten model shaders";
    // 0x70000 is 7 in the upper sixteen bits and 0 in the lower ones, so it must answer like
    // property 0, with 2.
    EXPECT_EQ(word(0x70000), 2u) << "the index in the high bits does not change the property";
    EXPECT_TRUE(model->GetProperty(9, size, value));
    EXPECT_FALSE(model->GetProperty(77, size, value));
    // Accepted, yet with size 0: a caller has to look at size before it reads through value.
    EXPECT_TRUE(model->GetProperty(11, size, value));
    EXPECT_EQ(size, 0u);
    const uint32 five = 5;
    const uint32 one = 1;
    EXPECT_TRUE(model->SetProperty(11, reinterpret_cast<const uint8*>(&five), 4));
    EXPECT_TRUE(model->SetProperty(12, reinterpret_cast<const uint8*>(&one), 4));
    // Property 11 brings in the bits 101 and property 12 then takes out 001, which leaves 100, or
    // 4.
    EXPECT_EQ(model->m_Flags, 4u);
    EXPECT_FALSE(model->SetProperty(11, reinterpret_cast<const uint8*>(&five), 2)) << "a value shorter than a word";
    EXPECT_TRUE(model->SetProperty(0, nullptr, 0)) << "a count is accepted and changes nothing";
    EXPECT_FALSE(model->SetProperty(77, reinterpret_cast<const uint8*>(&five), 4));

    // A node without data answers only 11 and 12.
    CConfig* bare = world.manager->CreateConfig(CONFIG_MODEL, nullptr, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->GetProperty(12, size, value));
    EXPECT_FALSE(bare->GetProperty(0, size, value));
    // With data this id gave 10 above, so it is the lack of data that refuses it here, not the id.
    EXPECT_FALSE(bare->GetProperty(8, size, value));
    EXPECT_TRUE(bare->SetProperty(11, reinterpret_cast<const uint8*>(&five), 4));
    EXPECT_FALSE(bare->SetProperty(8, reinterpret_cast<const uint8*>(&five), 4));
    EXPECT_TRUE(bare->IsValid());
    world.manager->ReleaseConfig(bare);
    world.manager->ReleaseConfig(root);
}

TEST(ConfigFramework, ManagerServicesRefuseUnknownTypesAndParentsWithoutData)
{
    SConfigWorld world;
    // Type numbers start at 0, so -1 tests the lower bound and the other two the upper one. Both
    // services answer with null and create nothing.
    for (int32 type : {-1, 23, 1000}) {
        EXPECT_EQ(world.manager->CreateConfig(type, nullptr, nullptr), nullptr) << type;
        EXPECT_EQ(world.manager->CreateConfigData(type, nullptr), nullptr) << type;
    }
    // Data made directly have no place in a list, hence index -1, and are not marked loaded, but
    // they already know their engine. The caller has to give them back with ReleaseData.
    CZQ3DConfigData* data = world.manager->CreateConfigData(CONFIG_LOD_TRANSFORM, nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_Index, -1);
    EXPECT_FALSE(data->IsLoaded());
    EXPECT_EQ(data->m_pEngine, &world.engine);
    world.manager->ReleaseData(data);

    CConfig* bare = world.manager->CreateConfig(CONFIG_MODEL, nullptr, nullptr);
    // The new child's data need the parent's data as their own parent, so a parent without data
    // gets no child.
    EXPECT_EQ(world.manager->AddChildConfig(CONFIG_LOD_TRANSFORM, bare), nullptr);
    world.folder.Write("parent.cfg", RootFile(List("m_Models", ConfigChild("MODEL"))));
    CRootConfig* root = world.manager->CreateConfig("parent.cfg");
    ASSERT_TRUE(root);
    CConfig* model = root->GetChild(0, CONFIG_MODEL);
    EXPECT_EQ(world.manager->AddChildConfig(99, model), nullptr);
    // One call makes a pair, a data node and a runtime node, and links each to its parent in its
    // own tree. Unlike data from CreateConfigData, these are loaded at once.
    CConfig* child = world.manager->AddChildConfig(CONFIG_DAMAGE_TRANSFORM, model);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->m_pData->IsLoaded());
    EXPECT_EQ(child->m_pData->m_pParent, model->m_pData);
    EXPECT_EQ(child->m_pParent, model);
    // The pointer is saved first because the node must not be read once it is released. The data
    // are then given back by a call of their own.
    CZQ3DConfigData* childData = child->m_pData;
    world.manager->ReleaseConfig(child);
    world.manager->ReleaseData(childData);
    world.manager->ReleaseConfig(bare);
    world.manager->ReleaseConfig(root);
}

namespace
{
// Writes a tree in text form and reads the file back, so that two trees can be compared as
// strings. A failed write gives fixed words that show up in the test's message.
std::string TextOf(CRootConfigData* data, const std::string& path)
{
    if (!WriteRootData(data, path, false))
        return "(not written)";
    return ReadTextFile(path);
}
} // namespace

// Both sides of the comparison come from the same writer. The file's own text is not compared,
// since its layout or elements the reader drops could differ without any loss in the tree.
TEST(BundledConfigurationsRoundTrip, EveryDataSetFileReadsBackEqualFromTheTaggedBinaryForm)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUOR_GAME_DIR))
        if (entry.is_regular_file() && entry.path().extension() == ".cfg")
            files.push_back(entry.path());
    if (files.empty())
        GTEST_SKIP() << "the data set holds no configuration files yet";
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        // Every file is copied to the name original.cfg, so each needs a manager that has not
        // cached that path yet. Working on the copy leaves the data set untouched.
        SConfigWorld world;
        const std::string text = ReadTextFile(file);
        world.folder.Write("original.cfg", text);
        CRootConfigData* original = world.manager->GetOrLoadData("original.cfg", true);
        ASSERT_TRUE(original);
        ASSERT_TRUE(WriteRootData(original, "copy.cfg", true));
        CRootConfigData* copy = world.manager->GetOrLoadData("copy.cfg", true);
        ASSERT_TRUE(copy);
        EXPECT_EQ(TextOf(copy, "copy.txt"), TextOf(original, "original.txt"));
        // Greater than the size less one means at least the size, which a root without children
        // may match exactly.
        EXPECT_GT(original->GetMemorySize(), sizeof(CRootConfigData) - 1);
    }
}

// Covers every transformer type even when the data set uses few of them or is empty.
TEST(BundledConfigurationsRoundTrip, ATreeOfEveryKindReadsBackEqualFromTheTaggedBinaryForm)
{
    SConfigWorld world;
    world.folder.Write("all.cfg",
                       RootFile(List("m_Models", ConfigChild("MODEL", List("m_Materials", ConfigChild("MATERIAL")) +
                                                                      List("m_Transformer", AllTypes()))) +
                                List("m_Files", FileChild("other.cfg")) + List("m_Sequences", SequenceChild(5, 0.5f)) +
                                List("m_Effects", ConfigChild("EFFECT", List("m_Transformer", ConfigChild("DAMAGE_TRANSFORM",
                                                                                                         "<m_Conditions>12</m_Conditions>")))) +
                                "<m_RenderPropertyFlags>1920</m_RenderPropertyFlags><m_Center.x>1.5</m_Center.x>"
                                "<m_Radius>2.25</m_Radius>"));
    world.folder.Write("other.cfg", RootFile(List("m_Collisions", ConfigChild("COLLISION"))));
    CRootConfigData* original = world.manager->GetOrLoadData("all.cfg", true);
    ASSERT_TRUE(original);
    ASSERT_TRUE(WriteRootData(original, "all.bin", true));
    CRootConfigData* copy = world.manager->GetOrLoadData("all.bin", true);
    ASSERT_TRUE(copy);
    // Equality alone would also hold if both trees had lost the same member, so two values are
    // looked up in the text as well.
    const std::string first = TextOf(original, "first.txt");
    EXPECT_EQ(TextOf(copy, "second.txt"), first);
    EXPECT_NE(first.find("<m_Conditions>12</m_Conditions>"), std::string::npos) << first;
    EXPECT_NE(first.find("<m_FileName>other.cfg</m_FileName>"), std::string::npos) << first;
    EXPECT_EQ(copy->m_RenderPropertyFlags, 1920u);
    // 1.5 has an exact binary form, so it can be compared without a tolerance.
    EXPECT_EQ(copy->m_Center[0], 1.5f);
}

// A root list holds children of its own type only: a model filed among the
// sequences (a damaged or hand-edited file) is skipped, since the sequence
// code takes every child of that list as a sequence.
TEST(ConfigFramework, AChildOfAnotherTypeInARootListIsSkipped)
{
    SConfigWorld world;
    // In both lists the misplaced child comes first, so skipping it must not end the reading of
    // the list: the fitting child after it has to be kept.
    world.folder.Write("mixed.cfg", RootFile(List("m_Sequences", ConfigChild("MODEL") + SequenceChild(5, 0.5f)) +
                                             List("m_Models", ConfigChild("SEQUENCE") + ConfigChild("MODEL"))));
    CRootConfigData* data = world.manager->GetOrLoadData("mixed.cfg", true);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->GetList(CONFIG_SEQUENCE).size(), 1u);
    EXPECT_EQ(data->GetList(CONFIG_SEQUENCE)[0]->GetType(), CONFIG_SEQUENCE);
    ASSERT_EQ(data->GetList(CONFIG_MODEL).size(), 1u);
    EXPECT_EQ(data->GetList(CONFIG_MODEL)[0]->GetType(), CONFIG_MODEL);
}
