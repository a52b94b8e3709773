// The data nodes of instanced drawing read and written through the archive,
// their property table, and the colour an instance takes from its table.

#include "tests/render/ConfigTestSupport.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "render/config/InstancingConfigNodes.h"
#include "render/config/ModelConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace QuorTest;

namespace
{
// Returns the whole file as one string. Binary mode leaves the line endings as they were written,
// so two results can be compared character for character; a path that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the node from "<m_Config>body</m_Config>"; the result of Serialize.
bool ReadNode(CZQ3DConfigData& node, const std::string& body, const std::string& path = "node.cfg")
{
    {
        // The inner scope closes the stream, so the text is on disk before CEngineFile opens the
        // same path below.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "<m_Config>" << body << "</m_Config>";
    }
    CEngineFile file;
    EXPECT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_READ));
    CInOut archive;
    // The first flag is true here and false in WriteNode, and it goes with the file mode: one
    // Serialize serves both directions, and the archive decides which.
    EXPECT_TRUE(archive.Open(&file, true, true, false));
    EXPECT_TRUE(archive.BeginElement("m_Config"));
    // The result is held until the element and the file are closed. The checks above do not stop
    // the function, so a failed open is reported and the node is still asked to read.
    const bool result = node.Serialize(archive);
    archive.EndElement("m_Config");
    file.Close();
    return result;
}

// Writes the node inside the same m_Config element that ReadNode expects. The result of Serialize
// is dropped, so callers judge a write by the returned text alone.
std::string WriteNode(CZQ3DConfigData& node, const std::string& path)
{
    {
        // The file has to be closed before ReadAll opens the path again, or the text could come
        // back incomplete.
        CEngineFile file;
        EXPECT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_WRITE));
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        EXPECT_TRUE(archive.BeginElement("m_Config"));
        node.Serialize(archive);
        archive.EndElement("m_Config");
        file.Close();
    }
    return ReadAll(path);
}

// Builds one element per index for a single component, with the index in lower-case hexadecimal:
// index 10 gives the suffix "a", index 16 gives "10". The value is 0.01 times the index, so a
// swapped entry shows up; entry 16 reads 0.160000.
std::string ColourElements(size_t count, char component = 'R')
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), "%zx", i);
        text += std::string("<m_Color") + component + suffix + ">" + std::to_string(0.01f * float(i)) + "</m_Color" +
                component + suffix + ">";
    }
    return text;
}
} // namespace

TEST(InstancingConfigData, SeventeenColoursReadWithHexadecimalSuffixes)
{
    // Declared before the node and therefore destroyed after it, since the node's m_pManager is
    // taken from this world. The other tests that use a world keep the same order.
    SConfigWorld world;
    CInstancingModelConfigData data;
    data.m_pManager = world.manager;
    // Seventeen is the smallest count whose last index, 16, needs two hexadecimal digits, so both
    // suffix lengths are read.
    const std::string body = "<m_Name>grass</m_Name><m_ColorCount>17</m_ColorCount>" + ColourElements(17) +
                             "<m_ConfigType>INSTANCING_MODEL</m_ConfigType>";
    EXPECT_TRUE(ReadNode(data, body));
    ASSERT_EQ(data.m_Colors.size(), 17u);
    // Entry 10 is "m_ColorRa", entry 16 "m_ColorR10".
    for (size_t i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        // The text carries six decimals, so the value read back can differ slightly from the
        // product; hence a tolerance here and exact comparison for the defaults.
        EXPECT_NEAR(data.m_Colors[i].m_Color[0], 0.01f * float(i), 1e-6f);
        // The components without an element read 1.0.
        EXPECT_EQ(data.m_Colors[i].m_Color[1], 1.0f);
        EXPECT_EQ(data.m_Colors[i].m_Color[3], 1.0f);
    }
    EXPECT_STREQ(data.m_Name.GetString(), "grass");
    EXPECT_TRUE(data.IsLoaded());
}

TEST(InstancingConfigData, AWrongTypeReadsNameAndColoursButNoChildren)
{
    SConfigWorld world;
    CInstancingModelConfigData data;
    data.m_pManager = world.manager;
    // The type stands after the name and colours but before the materials. A mismatch therefore
    // makes Serialize return false with the first part already taken over and the children left
    // unread.
    const std::string body = "<m_InstancingModel>a.model</m_InstancingModel><m_Name>n</m_Name>"
                             "<m_ColorCount>1</m_ColorCount><m_ColorR0>0.5</m_ColorR0>"
                             "<m_ConfigType>MODEL</m_ConfigType><m_Materials>" +
                             ConfigChild("MATERIAL") + "</m_Materials>";
    EXPECT_FALSE(ReadNode(data, body));
    EXPECT_STREQ(data.m_Name.GetString(), "n");
    ASSERT_EQ(data.m_Colors.size(), 1u);
    EXPECT_EQ(data.m_Colors[0].m_Color[0], 0.5f);
    EXPECT_TRUE(data.m_Materials.empty());
    // Loaded all the same.
    EXPECT_TRUE(data.IsLoaded());

    CInstancingModelConfigData right;
    right.m_pManager = world.manager;
    std::string good = body;
    // 20 is the length of the searched text: 14 characters for the opening tag, 5 for MODEL and 1
    // for the next bracket. Only the type changes, so the material read below shows that the type
    // alone held it back.
    good.replace(good.find("<m_ConfigType>MODEL<"), 20, "<m_ConfigType>INSTANCING_MODEL<");
    EXPECT_TRUE(ReadNode(right, good));
    EXPECT_EQ(right.m_Materials.size(), 1u);
    right.Reset();
}

TEST(InstancingConfigData, AHugeCountSizesNothingBeforeItsElements)
{
    SConfigWorld world;
    CInstancingModelConfigData data;
    data.m_pManager = world.manager;
    // The count is only an upper limit: the table grows with the elements found and ends at three.
    // Sizing it from the count first would ask for 32 GB at sixteen bytes an entry.
    EXPECT_TRUE(ReadNode(data, "<m_ColorCount>2000000000</m_ColorCount>" + ColourElements(3) +
                                   "<m_ConfigType>INSTANCING_MODEL</m_ConfigType>"));
    EXPECT_EQ(data.m_Colors.size(), 3u);

    CInstancingBBClusterConfigData cluster;
    cluster.m_pManager = world.manager;
    // A billboard without elements is valid and takes defaults, so missing elements cannot end
    // this list. The fixed maximum bounds it instead.
    EXPECT_TRUE(ReadNode(cluster, "<m_BBClusterSize>2000000000</m_BBClusterSize>"
                                  "<m_ConfigType>INSTANCING_BBCLUSTER</m_ConfigType>"));
    EXPECT_EQ(cluster.m_Billboards.size(), CInstancingBBClusterConfigData::kMaxBillboards);
}

TEST(InstancingConfigData, WriteThenReadGivesTheSameFile)
{
    SConfigWorld world;
    CInstancingModelConfigData data;
    data.m_pManager = world.manager;
    data.m_Name = CZQString("bush");
    data.m_InstancingModel = CZQString("data/graphics/nature/bush.model");
    data.m_bObjectAlphaRef = 1;
    // Eleven entries make the last index 10, written as "a"; its red is 0.1 x 10, the 1.000000
    // looked for below.
    for (int32 i = 0; i < 11; ++i)
        data.m_Colors.push_back({{0.1f * float(i), 0.5f, 0.25f, 1.0f}});
    const std::string first = WriteNode(data, "first.cfg");
    EXPECT_NE(first.find("<m_ColorRa>1.000000</m_ColorRa>"), std::string::npos) << first;
    EXPECT_NE(first.find("<m_ColorCount>11</m_ColorCount>"), std::string::npos) << first;
    // In m_ColorA9 the capital A is the alpha component and 9 the index, whereas the small a in
    // m_ColorRa is index 10. The colours have to come before the type, as in the bodies read
    // above.
    EXPECT_LT(first.find("m_ColorA9"), first.find("m_ConfigType"));

    CInstancingModelConfigData again;
    again.m_pManager = world.manager;
    std::string body = first;
    // Strips the outer element, whose opening tag is 10 characters long, because ReadNode puts its
    // own around the body.
    body = body.substr(body.find("<m_Config>") + 10);
    body = body.substr(0, body.rfind("</m_Config>"));
    EXPECT_TRUE(ReadNode(again, body, "again.cfg"));
    // Comparing the second text with the first covers every written field, including those with no
    // check of their own.
    EXPECT_EQ(WriteNode(again, "second.cfg"), first);
    EXPECT_EQ(again.m_bObjectAlphaRef, 1);

    CInstancingBBClusterConfigData cluster;
    cluster.m_pManager = world.manager;
    // Twelve billboards bring the last index to 11, suffix "b", with an x of 11.
    for (int32 i = 0; i < 12; ++i)
        cluster.m_Billboards.push_back({{float(i), 2.0f, 3.0f}, 0.5f, {0.0f, 0.0f, 0.5f, 0.5f}});
    const std::string clusterText = WriteNode(cluster, "cluster.cfg");
    EXPECT_NE(clusterText.find("<m_BBClusterSize>12</m_BBClusterSize>"), std::string::npos);
    EXPECT_NE(clusterText.find("<m_BBPosXb>11.000000</m_BBPosXb>"), std::string::npos) << clusterText;
}

TEST(InstancingConfigData, MissingBillboardElementsKeepTheDefaults)
{
    SConfigWorld world;
    CInstancingBBClusterConfigData cluster;
    cluster.m_pManager = world.manager;
    EXPECT_TRUE(ReadNode(cluster, "<m_BBClusterSize>2</m_BBClusterSize><m_BBPosX0>4</m_BBPosX0>"
                                  "<m_ConfigType>INSTANCING_BBCLUSTER</m_ConfigType>"));
    ASSERT_EQ(cluster.m_Billboards.size(), 2u);
    // Defaults are position 0, size 1 and the rectangle 0, 0, 1, 1. The first entry differs from
    // them only in its x, the second in nothing.
    const INSTANCING_BILLBOARD expected[2] = {{{4, 0, 0}, 1, {0, 0, 1, 1}}, {{0, 0, 0}, 1, {0, 0, 1, 1}}};
    EXPECT_EQ(std::memcmp(cluster.m_Billboards.data(), expected, sizeof(expected)), 0);
}

TEST(InstancingConfigData, PropertyTable)
{
    // No manager is set: the property calls in this test work on the node's own data.
    CInstancingModelConfigData data;
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    // Property 132 appends a colour, so two calls leave red at 0 and blue at 1. It takes exactly
    // four floats; the 8 bytes below are refused and add nothing.
    EXPECT_TRUE(data.SetProperty(132, reinterpret_cast<const uint8*>(red), 16));
    EXPECT_TRUE(data.SetProperty(132, reinterpret_cast<const uint8*>(blue), 16));
    EXPECT_FALSE(data.SetProperty(132, reinterpret_cast<const uint8*>(blue), 8));
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(data.GetProperty(130, size, value));
    ASSERT_EQ(size, 4u);
    int32 count = 0;
    std::memcpy(&count, value, 4);
    EXPECT_EQ(count, 2);
    // The low 16 bits of an id hold the property number and the high 16 an entry index, so this
    // asks property 131 for entry 1, the blue one.
    ASSERT_TRUE(data.GetProperty(131 | (1 << 16), size, value));
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(std::memcmp(value, blue, 16), 0);
    // An index past the table is no error: the query succeeds with size 0 and a null value, so
    // callers must check the size before reading.
    EXPECT_TRUE(data.GetProperty(131 | (5 << 16), size, value));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(value, nullptr);
    // Property 134 overwrites an entry in place. Entry 0 was red, and its third component turns
    // from 0 to 1.
    EXPECT_TRUE(data.SetProperty(134 | (0 << 16), reinterpret_cast<const uint8*>(blue), 16));
    EXPECT_EQ(data.m_Colors[0].m_Color[2], 1.0f);
    // Property 133 removes an entry. Index 9 is past the end, so the call succeeds and changes
    // nothing; without index bits it removes entry 0.
    EXPECT_TRUE(data.SetProperty(133 | (9 << 16), nullptr, 0));
    EXPECT_EQ(data.m_Colors.size(), 2u);
    EXPECT_TRUE(data.SetProperty(133, nullptr, 0));
    EXPECT_EQ(data.m_Colors.size(), 1u);
    // The count and the colour query can only be read, so setting them is refused.
    EXPECT_FALSE(data.SetProperty(130, nullptr, 0));
    EXPECT_FALSE(data.SetProperty(131, nullptr, 0));
    // Five bytes are the four letters and the terminating zero, and the query returns the same
    // length.
    EXPECT_TRUE(data.SetProperty(129, reinterpret_cast<const uint8*>("fern"), 5));
    ASSERT_TRUE(data.GetProperty(129, size, value));
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "fern");
    // Property 135 carries its value in the index bits and needs no data: 2 in the high half
    // selects variant 2.
    EXPECT_TRUE(data.SetProperty(135 | (2 << 16), nullptr, 0));
    EXPECT_EQ(data.m_SelectedVariant, 2);
    // These ids are accepted even with null data, unlike 200, which is refused.
    for (int32 id : {0, 3, 8, 9, 10})
        EXPECT_TRUE(data.SetProperty(id, nullptr, 0)) << id;
    EXPECT_FALSE(data.SetProperty(200, nullptr, 0));
    // The selected variant is kept over a reset; the table is not.
    data.Reset();
    EXPECT_EQ(data.m_SelectedVariant, 2);
    EXPECT_TRUE(data.m_Colors.empty());
}

// One function picks the colour: truncation of v x n toward zero, the fixed
// index winning when it is 0 or more, nothing outside the table.
TEST(InstancingColourVariation, PickTable)
{
    struct Case
    {
        int32 colours;
        // A negative value means that no fixed index is set for the case.
        int32 fixed;
        float selector;
        // The index of the entry that must be picked; -1 stands for a null result.
        int32 expected;
    };
    // With four colours, 0.2499 x 4 = 0.9996 picks 0 and 1.0 x 4 = 4 lies past the end. Below
    // zero, -0.2 x 4 = -0.8 still truncates to 0, while -0.3 x 4 = -1.2 gives -1 and picks
    // nothing. A fixed index of 5 among three colours also picks nothing; it does not fall back to
    // the selector.
    const Case cases[] = {
        {0, -1, 0.5f, -1},   {4, -1, 0.0f, 0},     {4, -1, 0.2499f, 0}, {4, -1, 0.75f, 3},  {4, -1, 0.9999f, 3},
        {4, -1, 1.0f, -1},   {4, -1, 0.6f, 2},     {4, -1, -0.2f, 0},   {4, -1, -0.3f, -1}, {3, 2, 0.0f, 2},
        {3, 2, 0.99f, 2},    {3, 5, 0.1f, -1},     {3, 5, 0.9f, -1},    {0, 0, 0.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.colours << " colours, fixed " << c.fixed << ", v " << c.selector);
        CInstancingModelConfigData data;
        for (int32 i = 0; i < c.colours; ++i)
            data.m_Colors.push_back({{float(i), 0, 0, 1}});
        if (c.fixed >= 0)
            data.SetProperty(135 | (c.fixed << 16), nullptr, 0);
        // The result points at the entry in the table itself, which is why addresses are compared
        // and not colours.
        const INSTANCING_COLOR* picked = data.GetColorVariant(c.selector);
        if (c.expected < 0)
            EXPECT_EQ(picked, nullptr);
        else
            EXPECT_EQ(picked, &data.m_Colors[size_t(c.expected)]);
    }
}

namespace
{
// Copies the bytes out, so the pointer need not be aligned for T. It has no size to check: the
// caller must know that sizeof(T) bytes are there.
template <typename T> T Read(const uint8* value)
{
    T out {};
    std::memcpy(&out, value, sizeof(T));
    return out;
}
// Packs a property number and an index into one id: number 143 and index 1 give 143 + 65536 =
// 65679. The shift is done unsigned so that a large index cannot overflow a signed value.
int32 At(int32 number, uint32 index)
{
    return static_cast<int32>(static_cast<uint32>(number) | (index << 16));
}
} // namespace

// Each billboard property against a two-billboard list; an index past the
// list succeeds and changes nothing.
TEST(InstancingNodes, BillboardPropertiesEditOneBillboardEach)
{
    CInstancingBBClusterConfigData cluster;
    const float at[3] = {1.0f, 2.0f, 3.0f};
    const float move[3] = {0.5f, 0.0f, -1.0f};
    const float two = 2.0f;
    const float half = 0.5f;
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const auto bytes = [](const void* p) { return static_cast<const uint8*>(p); };
    ASSERT_TRUE(cluster.SetProperty(140, bytes(at), 12));
    ASSERT_TRUE(cluster.SetProperty(140, bytes(at), 12));
    EXPECT_FALSE(cluster.SetProperty(140, bytes(at), 8)) << "three floats or nothing";
    ASSERT_EQ(cluster.m_Billboards.size(), 2u);
    EXPECT_EQ(cluster.m_Billboards[1].m_Size, 1.0f) << "a new billboard has the default size";

    // Property 143 moves by an offset and does not place: (1, 2, 3) plus (0.5, 0, -1) gives (1.5,
    // 2, 2).
    EXPECT_TRUE(cluster.SetProperty(At(143, 1), bytes(move), 12));
    // Property 144 brings the size from 1 to 2, and 145 then scales it by 0.5, back to 1.
    EXPECT_TRUE(cluster.SetProperty(At(144, 1), bytes(&two), 4));
    EXPECT_TRUE(cluster.SetProperty(At(145, 1), bytes(&half), 4));
    EXPECT_TRUE(cluster.SetProperty(At(146, 1), bytes(rect), 16));
    EXPECT_TRUE(cluster.SetProperty(At(142, 1), bytes(move), 12)) << "accepted without effect";
    for (int32 number : {141, 143, 144, 145, 146})
        EXPECT_TRUE(cluster.SetProperty(At(number, 7), bytes(rect), 16)) << number;
    ASSERT_EQ(cluster.m_Billboards.size(), 2u);

    const INSTANCING_BILLBOARD expected {{1.5f, 2.0f, 2.0f}, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f}};
    EXPECT_EQ(std::memcmp(&cluster.m_Billboards[1], &expected, sizeof(expected)), 0);
    uint32 size = 0;
    const uint8* value = nullptr;
    // Property 142 is the reading side of the moves: it returns the resulting position, although
    // setting it has no effect.
    ASSERT_TRUE(cluster.GetProperty(At(142, 1), size, value));
    ASSERT_EQ(size, 12u);
    EXPECT_EQ(Read<float>(value), 1.5f);
    ASSERT_TRUE(cluster.GetProperty(At(144, 1), size, value));
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(Read<float>(value), 1.0f);
    ASSERT_TRUE(cluster.GetProperty(At(146, 1), size, value));
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(std::memcmp(value, rect, 16), 0);
    ASSERT_TRUE(cluster.GetProperty(At(142, 9), size, value));
    EXPECT_EQ(size, 0u);
    // The move and the scale factor are edits without a stored value, so a query succeeds but
    // returns no bytes, even for an existing billboard.
    for (int32 number : {143, 145}) {
        ASSERT_TRUE(cluster.GetProperty(number, size, value)) << number;
        EXPECT_EQ(size, 0u);
    }

    // Removing index 0 shifts the edited billboard from 1 to 0. Indices held from before a removal
    // then name a different billboard.
    EXPECT_TRUE(cluster.SetProperty(At(141, 0), nullptr, 0));
    ASSERT_EQ(cluster.m_Billboards.size(), 1u);
    EXPECT_EQ(cluster.m_Billboards[0].m_Position[0], 1.5f) << "the rest move down";
    ASSERT_TRUE(cluster.GetProperty(139, size, value));
    EXPECT_EQ(Read<int32>(value), 1);
}

// A move given in the parent's frame reaches the billboard through the
// node's orientation; the position comes back in the parent's frame.
TEST(InstancingNodes, BillboardMovesAndPositionsAreInTheParentsFrame)
{
    SConfigWorld world;
    // One billboard at local x = 1 under a transformer of scale 2, so one local unit is two units
    // in the parent's frame.
    world.folder.Write("cluster.cfg",
                       RootFile(List("m_InstancingBBClusters",
                                     ConfigChild("INSTANCING_BBCLUSTER",
                                                 "<m_BBClusterSize>1</m_BBClusterSize><m_BBPosX0>1</m_BBPosX0>" +
                                                     List("m_Transformer",
                                                          ConfigChild("TRANSFORM", "<m_Scale>2</m_Scale>"))))));
    CRootConfig* root = world.manager->CreateConfig("cluster.cfg");
    ASSERT_NE(root, nullptr);
    auto* node = dynamic_cast<CInstancingBBClusterConfig*>(root->GetChild(0, CONFIG_INSTANCING_BBCLUSTER));
    ASSERT_NE(node, nullptr);
    auto* data = dynamic_cast<CInstancingBBClusterConfigData*>(node->m_pData);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->m_Billboards.size(), 1u);

    const float move[3] = {2.0f, 0.0f, 0.0f};
    // The edit goes through the node, which knows the orientation; the data node stores local
    // values. A move of 2 divided by the scale 2 is 1, and 1 + 1 = 2.
    EXPECT_TRUE(node->SetProperty(143, reinterpret_cast<const uint8*>(move), 12));
    EXPECT_FLOAT_EQ(data->m_Billboards[0].m_Position[0], 2.0f) << "one local unit for two of the parent's";
    uint32 size = 0;
    const uint8* value = nullptr;
    // The way back multiplies: local 2 times scale 2 reads as 4.
    ASSERT_TRUE(node->GetProperty(142, size, value));
    ASSERT_EQ(size, 12u);
    EXPECT_FLOAT_EQ(Read<float>(value), 4.0f);
    EXPECT_FLOAT_EQ(data->m_Billboards[0].m_Position[0], 2.0f) << "the query converts a copy";

    // Read without materials, the cluster was given its one default material.
    ASSERT_EQ(data->m_Materials.size(), 1u);
    EXPECT_NE(dynamic_cast<CMaterialConfigData*>(data->m_Materials[0]), nullptr);
    // A further Prepare must leave the list alone now that it holds a material; otherwise each
    // call would add another.
    data->Prepare();
    EXPECT_EQ(data->m_Materials.size(), 1u) << "only a cluster without materials gets one";
    world.manager->ReleaseConfig(root);
}
