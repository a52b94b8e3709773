#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/config/ClothConfig.h"
#include "tests/render/ClothTestSupport.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QuorTest;

TEST(ClothNode, TheCollisionListFollowsRemovalsAndSwapsOfItsPrimitives)
{
    std::vector<int32> removed = {0, 2, 3, 2};
    CClothConfigData::RemoveCollisionIndex(removed, 2);
    EXPECT_EQ(removed, (std::vector<int32> {0, 2}));
    std::vector<int32> swapped = {0, 2, 5};
    CClothConfigData::SwapCollisionIndices(swapped, 0, 2);
    EXPECT_EQ(swapped, (std::vector<int32> {2, 0, 5}));

    // Through the root's list operations, for every cloth of the file.
    const std::string collisions = Repeat(ConfigChild("COLLISION"), 4);
    const std::string cloth = ConfigChild("CLOTH", "<m_CollisionIndex>0</m_CollisionIndex>"
                                                   "<m_CollisionIndex>2</m_CollisionIndex>"
                                                   "<m_CollisionIndex>3</m_CollisionIndex>");
    SConfigWorld world;
    world.folder.Write("flags.cfg", RootFile(List("m_Clothes", cloth + cloth) + List("m_Collisions", collisions)));
    CRootConfigData* data = world.manager->GetOrLoadData("flags.cfg", true);
    ASSERT_TRUE(data);
    const auto list = [&](uint32 i) {
        return static_cast<CClothConfigData*>(data->GetRootListChild(i, CONFIG_CLOTH))->m_CollisionIndex;
    };
    ASSERT_EQ(list(1), (std::vector<int32> {0, 2, 3}));
    ASSERT_TRUE(data->SwapRootListChildren(CONFIG_COLLISION, 0, 3));
    EXPECT_EQ(list(0), (std::vector<int32> {3, 2, 0}));
    EXPECT_EQ(list(1), (std::vector<int32> {3, 2, 0}));
    ASSERT_TRUE(data->RemoveRootListChild(CONFIG_COLLISION, 2));
    EXPECT_EQ(list(1), (std::vector<int32> {2, 0}));
    // Swapping other kinds leaves the list.
    ASSERT_TRUE(data->SwapRootListChildren(CONFIG_CLOTH, 0, 1));
    EXPECT_EQ(list(0), (std::vector<int32> {2, 0}));
}

TEST(ClothNode, DataPropertiesReadAndWriteTheMembersAndTheCollisionEntries)
{
    SConfigWorld world;
    auto* data = static_cast<CClothConfigData*>(world.manager->CreateConfigData(CONFIG_CLOTH, nullptr));
    ASSERT_TRUE(data);
    const float half = 1.5707964f;
    ASSERT_TRUE(data->SetProperty(117, reinterpret_cast<const uint8*>(&half), 4));
    EXPECT_NEAR(data->m_LocalWind[0], -1.0f, 1e-6f);
    EXPECT_NEAR(data->m_LocalWind[2], 0.0f, 1e-6f);
    const float sizes[] = {0.25f};
    ASSERT_TRUE(data->SetProperty(119, reinterpret_cast<const uint8*>(sizes), 4));
    EXPECT_EQ(data->m_RippleSize, 0.25f);
    const uint8 on = 1;
    ASSERT_TRUE(data->SetProperty(116, &on, 1));
    EXPECT_EQ(data->m_UniqueSimulation, 1);
    for (int32 index : {4, 7}) {
        ASSERT_TRUE(data->SetProperty(125, reinterpret_cast<const uint8*>(&index), 4));
    }
    const int32 five = 5;
    EXPECT_TRUE(data->SetProperty(127 | (1 << 16), reinterpret_cast<const uint8*>(&five), 4));
    EXPECT_TRUE(data->SetProperty(127 | (9 << 16), reinterpret_cast<const uint8*>(&five), 4));
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(data->GetProperty(123, size, value));
    EXPECT_EQ(*reinterpret_cast<const int32*>(value), 2);
    ASSERT_TRUE(data->GetProperty(124 | (1 << 16), size, value));
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(*reinterpret_cast<const int32*>(value), 5);
    ASSERT_TRUE(data->GetProperty(124 | (2 << 16), size, value));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(data->SetProperty(126 | (6 << 16), nullptr, 0));
    EXPECT_TRUE(data->SetProperty(126, nullptr, 0));
    EXPECT_EQ(data->m_CollisionIndex, (std::vector<int32> {5}));
    EXPECT_FALSE(data->SetProperty(118, reinterpret_cast<const uint8*>(&half), 3));
    EXPECT_FALSE(data->SetProperty(140, reinterpret_cast<const uint8*>(&half), 4));
    world.manager->ReleaseData(data);
}

TEST(ClothNode, ANewClothFileTwiceLeavesOneRenderObject)
{
    ClothTest::SClothFile cloth;
    cloth.m_Vertices = {{{0, 0, 0}, {0, 0}, {0, 0, 128, 0}}, {{1, 0, 0}, {1, 0}, {0, 0, 0, 0}},
                        {{0, 1, 0}, {0, 1}, {0, 0, 128, 0}}};
    cloth.m_Indices = {0, 1, 2};
    const std::vector<uint8> bytes = ClothTest::WriteCloth(cloth);
    SConfigWorld world;
    world.folder.Write("flag.cloth", std::string(bytes.begin(), bytes.end()));
    auto* cloths = new CClothManager;
    cloths->engine = &world.engine;
    world.engine.m_Managers[MANAGER_CLOTH] = cloths;
    world.folder.Write("flag.cfg", RootFile(List("m_Clothes", ConfigChild("CLOTH", "<m_FileName>flag.cloth</m_FileName>"))));
    CRootConfig* root = world.manager->CreateConfig("flag.cfg");
    ASSERT_TRUE(root && world.Settle());
    auto* node = dynamic_cast<CClothConfig*>(root->GetChild(0, CONFIG_CLOTH));
    ASSERT_TRUE(node && node->GetRenderObject());
    const char name[] = "flag.cloth";
    for (int32 i = 0; i < 2; ++i)
        ASSERT_TRUE(node->SetProperty(114, reinterpret_cast<const uint8*>(name), sizeof(name)));
    ASSERT_NE(node->GetRenderObject(), nullptr);
    EXPECT_EQ(node->GetRenderObject()->GetOwner(), node);
    ASSERT_EQ(cloths->RenderObjects().size(), 1u);
    EXPECT_EQ(*cloths->RenderObjects().begin(), node->GetRenderObject());
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(node->GetProperty(114, size, value));
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "flag.cloth");
    world.manager->ReleaseConfig(root);
}
