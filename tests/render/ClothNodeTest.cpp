/*
 * Drives cloth config data and cloth nodes through a root config whose files are written into a
 * test folder, then reads the result back from the data, the node or its render object. The first
 * two tests stay on the data side: collision index lists and numbered properties. The later ones
 * put a cloth manager into the engine, create the root, let the world settle and only then fetch
 * the cloth node, because its render object is expected from that point on. Update carries a
 * render state from the node into that object, while bounds travel the other way, from the
 * simulation's box up to the root.
 */
#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothSimulation.h"
#include "render/config/RootConfig.h"
#include "render/config/RootConfigData.h"
#include "render/core/RenderObjects.h"
#include "render/config/ClothConfig.h"
#include "tests/render/ClothTestSupport.h"
#include "tests/render/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace QuorTest;

TEST(ClothNode, TheCollisionListFollowsRemovalsAndSwapsOfItsPrimitives)
{
    // The list holds index 2 twice. Removing primitive 2 drops both entries, and the 3 moves down
    // to 2 because the primitives above the gap shift by one. The 2 left in {0, 2} is therefore
    // the former 3.
    std::vector<int32> removed = {0, 2, 3, 2};
    CClothConfigData::RemoveCollisionIndex(removed, 2);
    EXPECT_EQ(removed, (std::vector<int32> {0, 2}));
    // The values are exchanged, not the places: 0 becomes 2, 2 becomes 0, and 5 names neither
    // primitive and stays.
    std::vector<int32> swapped = {0, 2, 5};
    CClothConfigData::SwapCollisionIndices(swapped, 0, 2);
    EXPECT_EQ(swapped, (std::vector<int32> {2, 0, 5}));

    // Through the root's list operations, for every cloth of the file.
    const std::string collisions = Repeat(ConfigChild("COLLISION"), 4);
    // The same cloth is put into the file twice, so that a list operation that updated only the
    // first cloth would show up in list(1).
    const std::string cloth = ConfigChild("CLOTH", "<m_CollisionIndex>0</m_CollisionIndex>"
                                                   "<m_CollisionIndex>2</m_CollisionIndex>"
                                                   "<m_CollisionIndex>3</m_CollisionIndex>");
    SConfigWorld world;
    world.folder.Write("flags.cfg", RootFile(List("m_Clothes", cloth + cloth) + List("m_Collisions", collisions)));
    CRootConfigData* data = world.manager->GetOrLoadData("flags.cfg", true);
    ASSERT_TRUE(data);
    // Returns a copy and looks the child up again at each call, so a comparison sees the list as
    // it is after the last root operation, even when the cloths themselves have changed places.
    const auto list = [&](uint32 i) {
        return static_cast<CClothConfigData*>(data->GetRootListChild(i, CONFIG_CLOTH))->m_CollisionIndex;
    };
    ASSERT_EQ(list(1), (std::vector<int32> {0, 2, 3}));
    // Primitives 0 and 3 trade places, so {0, 2, 3} turns into {3, 2, 0} and the cloths still
    // refer to the same primitives.
    ASSERT_TRUE(data->SwapRootListChildren(CONFIG_COLLISION, 0, 3));
    EXPECT_EQ(list(0), (std::vector<int32> {3, 2, 0}));
    EXPECT_EQ(list(1), (std::vector<int32> {3, 2, 0}));
    // The entry 2 disappears and the 3 above it becomes 2: {3, 2, 0} gives {2, 0}.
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
    // A quarter turn in radians. Property 117 takes an angle but the member holds a direction,
    // here -1 in the first component and 0 in the third, so what is stored is not the number
    // passed in.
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
    // Property 125 appends, so the list is {4, 7} afterwards.
    for (int32 index : {4, 7}) {
        ASSERT_TRUE(data->SetProperty(125, reinterpret_cast<const uint8*>(&index), 4));
    }
    const int32 five = 5;
    // The upper 16 bits of the id carry the entry and the lower 16 the property. Entry 1 is
    // overwritten, giving {4, 5}; entry 9 lies past the end, and that write also reports success
    // but changes nothing.
    EXPECT_TRUE(data->SetProperty(127 | (1 << 16), reinterpret_cast<const uint8*>(&five), 4));
    EXPECT_TRUE(data->SetProperty(127 | (9 << 16), reinterpret_cast<const uint8*>(&five), 4));
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(data->GetProperty(123, size, value));
    EXPECT_EQ(*reinterpret_cast<const int32*>(value), 2);
    ASSERT_TRUE(data->GetProperty(124 | (1 << 16), size, value));
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(*reinterpret_cast<const int32*>(value), 5);
    // Entry 2 is one past the end. The call still succeeds, and a size of 0 is the only sign that
    // there is no value, so callers have to look at the size before they read.
    ASSERT_TRUE(data->GetProperty(124 | (2 << 16), size, value));
    EXPECT_EQ(size, 0u);
    // Property 126 removes the entry named in the upper bits. Entry 6 does not exist and leaves
    // {4, 5} alone; entry 0 goes next, which leaves {5}.
    EXPECT_TRUE(data->SetProperty(126 | (6 << 16), nullptr, 0));
    EXPECT_TRUE(data->SetProperty(126, nullptr, 0));
    EXPECT_EQ(data->m_CollisionIndex, (std::vector<int32> {5}));
    // Unlike an entry out of range, a value of three bytes for property 118 and the id 140 are
    // refused with false.
    EXPECT_FALSE(data->SetProperty(118, reinterpret_cast<const uint8*>(&half), 3));
    EXPECT_FALSE(data->SetProperty(140, reinterpret_cast<const uint8*>(&half), 4));
    world.manager->ReleaseData(data);
}

TEST(ClothNode, ANewClothFileTwiceLeavesOneRenderObject)
{
    ClothTest::SClothFile cloth;
    // A vertex is given as position, texture coordinates and four bytes. The third byte at 128
    // pins the vertex, so 0 and 2 are held and 1 is free.
    cloth.m_Vertices = {{{0, 0, 0}, {0, 0}, {0, 0, 128, 0}}, {{1, 0, 0}, {1, 0}, {0, 0, 0, 0}},
                        {{0, 1, 0}, {0, 1}, {0, 0, 128, 0}}};
    cloth.m_Indices = {0, 1, 2};
    const std::vector<uint8> bytes = ClothTest::WriteCloth(cloth);
    SConfigWorld world;
    world.folder.Write("flag.cloth", std::string(bytes.begin(), bytes.end()));
    auto* cloths = new CClothManager;
    cloths->engine = &world.engine;
    // The manager has to be in its slot before the root is created, since the node's render object
    // is later looked for in this manager's list.
    world.engine.m_Managers[MANAGER_CLOTH] = cloths;
    world.folder.Write("flag.cfg", RootFile(List("m_Clothes", ConfigChild("CLOTH", "<m_FileName>flag.cloth</m_FileName>"))));
    CRootConfig* root = world.manager->CreateConfig("flag.cfg");
    ASSERT_TRUE(root && world.Settle());
    auto* node = dynamic_cast<CClothConfig*>(root->GetChild(0, CONFIG_CLOTH));
    ASSERT_TRUE(node && node->GetRenderObject());
    const char name[] = "flag.cloth";
    // The name is already the one from the file, so both rounds set an unchanged value. sizeof
    // counts the closing zero as well, 11 bytes in all, which the string comparison below relies
    // on.
    for (int32 i = 0; i < 2; ++i)
        ASSERT_TRUE(node->SetProperty(114, reinterpret_cast<const uint8*>(name), sizeof(name)));
    ASSERT_NE(node->GetRenderObject(), nullptr);
    EXPECT_EQ(node->GetRenderObject()->GetOwner(), node);
    // An object left behind by an earlier load would appear here as a second entry.
    ASSERT_EQ(cloths->RenderObjects().size(), 1u);
    EXPECT_EQ(*cloths->RenderObjects().begin(), node->GetRenderObject());
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(node->GetProperty(114, size, value));
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "flag.cloth");
    world.manager->ReleaseConfig(root);
}

namespace
{
// A root with one cloth node whose render object has its simulation.
struct SClothWorld
{
    // Fatal assertions cannot be used in a constructor, so a failure leaves node null. Tests
    // therefore check node and its render object before they use them.
    SClothWorld()
    {
        ClothTest::SClothFile cloth;
        cloth.m_Vertices = {{{0, 0, 0}, {0, 0}, {0, 0, 128, 0}}, {{1, 0, 0}, {1, 0}, {0, 0, 0, 0}},
                            {{0, 1, 0}, {0, 1}, {0, 0, 128, 0}}};
        cloth.m_Indices = {0, 1, 2};
        const std::vector<uint8> bytes = ClothTest::WriteCloth(cloth);
        world.folder.Write("flag.cloth", std::string(bytes.begin(), bytes.end()));
        cloths = new CClothManager;
        cloths->engine = &world.engine;
        world.engine.m_Managers[MANAGER_CLOTH] = cloths;
        world.folder.Write("flag.cfg",
                           RootFile(List("m_Clothes", ConfigChild("CLOTH", "<m_FileName>flag.cloth</m_FileName>"))));
        root = world.manager->CreateConfig("flag.cfg");
        if (root && world.Settle())
            node = dynamic_cast<CClothConfig*>(root->GetChild(0, CONFIG_CLOTH));
    }
    // The root is released in the destructor's body, while world and its manager still exist;
    // members are destroyed only afterwards.
    ~SClothWorld()
    {
        if (root)
            world.manager->ReleaseConfig(root);
    }

    SConfigWorld world;
    CClothManager* cloths = nullptr;
    CRootConfig* root = nullptr;
    CClothConfig* node = nullptr;
};
} // namespace

TEST(ClothNode, TheUpdateFurlsSinksAndSetsTheLocalWindByDamageAndRenderFlags)
{
    struct SCase
    {
        const char* m_Name;
        uint32 m_RenderFlags;
        uint8 m_Damage;
        int32 m_FurlBefore;
        // Whether the simulation counts as initialised. If not, Update returns 1 but leaves the
        // object alone.
        bool m_Ready;
        // What Update returns: 1 when the cloth is to be drawn, 0 when it is folded away.
        int32 m_Result;
        int32 m_FurlAfter;
        bool m_LocalWind;
    };
    using R = CClothRenderObject;
    // Bit 0x40 asks for furling and is obeyed up to damage 200; bit 0x20 asks for local wind and
    // is obeyed up to 220. The rows sit on both sides of these limits.
    const SCase cases[] = {
        {"furl asked, damage 150: folding starts", 0x40, 150, R::FURL_SET, true, 1, R::FURL_FURLING, false},
        {"furl asked, damage 150, folded away: not drawn", 0x40, 150, R::FURL_FURLED, true, 0, R::FURL_FURLED, false},
        {"damage 200 still folds", 0x40, 200, R::FURL_FURLED, true, 0, R::FURL_FURLED, false},
        {"damage 201 unfolds whatever the flag", 0x40, 201, R::FURL_FURLED, true, 1, R::FURL_SETTING, false},
        {"no furl asked: a folded cloth unfolds", 0, 0, R::FURL_FURLED, true, 1, R::FURL_SETTING, false},
        {"local wind at damage 220", 0x20, 220, R::FURL_SET, true, 1, R::FURL_SET, true},
        {"no local wind at damage 221", 0x20, 221, R::FURL_SET, true, 1, R::FURL_SET, false},
        {"the engine's own word is not the game's flags", 0, 0, R::FURL_SET, true, 1, R::FURL_SET, false},
        {"a mesh not started yet: shown, nothing written", 0x60, 0, R::FURL_SET, false, 1, R::FURL_SET, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // A new world for each row, so that furl state and flags of the row before cannot leak in.
        SClothWorld cloth;
        ASSERT_TRUE(cloth.node && cloth.node->GetRenderObject());
        R* object = cloth.node->GetRenderObject();
        ASSERT_NE(object->Simulation, nullptr);
        if (c.m_Ready)
            object->Simulation->Flags |= CClothSimulation::kInitialised;
        else
            object->Simulation->Flags &= ~CClothSimulation::kInitialised;
        object->FurlState = c.m_FurlBefore;
        // Set beforehand, so the rows that expect no local wind prove that Update clears the bit
        // and does not merely leave it unset.
        object->Flags |= R::kLocalWind;
        CRenderObjectState state;
        state.m_RenderFlags = c.m_RenderFlags;
        state.m_StateByte = c.m_Damage;
        // Bits of the engine's word that read like the game's flags change nothing.
        state.m_InternalState = 0x60;
        // Differs from the object's initial 0, which makes a write, or its absence, visible below.
        state.m_Position[1] = 7.0f;
        EXPECT_EQ(cloth.node->Update(state), c.m_Result);
        EXPECT_EQ(object->FurlState, c.m_FurlAfter);
        if (c.m_Result == 1 && c.m_Ready) {
            EXPECT_EQ((object->Flags & R::kLocalWind) != 0, c.m_LocalWind);
            EXPECT_EQ(object->Position[1], 7.0f);
            EXPECT_EQ(object->Damage, c.m_Damage);
        } else {
            EXPECT_EQ(object->Position[1], 0.0f) << "nothing written into the object";
        }
    }
}

TEST(ClothNode, ASinkingClothIsDrawnTwoTSquaredLower)
{
    struct SCase
    {
        // In milliseconds, like the engine's clock. Only -1 means no mark: with a mark of 0 and
        // the clock at 1000, t is 1 s and the cloth sinks by 2, from 10 to 8.
        int32 m_MarkTime;
        int32 m_Now;
        float m_Y;
    };
    // t = 1.5 s gives 4.5 units; no mark, no sinking.
    const SCase cases[] = {{1000, 2500, 10.0f - 4.5f}, {1000, 1000, 10.0f}, {-1, 2500, 10.0f}, {0, 1000, 8.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Now);
        SClothWorld cloth;
        ASSERT_TRUE(cloth.node && cloth.node->GetRenderObject());
        CClothRenderObject* object = cloth.node->GetRenderObject();
        // Without this flag Update would write no position at all and there would be no sinking to
        // measure.
        object->Simulation->Flags |= CClothSimulation::kInitialised;
        cloth.root->m_MarkTime = c.m_MarkTime;
        cloth.world.engine.m_TotalTime = c.m_Now;
        CRenderObjectState state;
        state.m_Position[0] = 3.0f;
        state.m_Position[1] = 10.0f;
        ASSERT_EQ(cloth.node->Update(state), 1);
        EXPECT_NEAR(object->Position[1], c.m_Y, 1e-5f);
        EXPECT_EQ(object->Position[0], 3.0f);
    }
}

TEST(ClothNode, TheBoundsAreTheRenderObjectsBoxAndJoinTheRootsBox)
{
    SClothWorld cloth;
    ASSERT_TRUE(cloth.node && cloth.node->GetRenderObject());
    CClothRenderObject* object = cloth.node->GetRenderObject();
    ASSERT_NE(object->Simulation, nullptr);
    // The box has its middle at (2, 0, 0.5) and half sizes (1, 2, 0.5). The translation by 10
    // along x moves the middle to (12, 0, 0.5) and leaves the half sizes alone.
    const float low[3] = {1.0f, -2.0f, 0.0f};
    const float high[3] = {3.0f, 2.0f, 1.0f};
    std::copy(low, low + 3, object->Simulation->BoundsMin);
    std::copy(high, high + 3, object->Simulation->BoundsMax);
    D3DXMatrixTranslation(&object->World, 10.0f, 0.0f, 0.0f);
    // Copies the 12 bytes out at once, because the returned pointer leads to storage that a later
    // query may overwrite.
    const auto floats = [](const uint8* value) {
        std::vector<float> out(3);
        std::memcpy(out.data(), value, 12);
        return out;
    };
    uint32 size = 0;
    const uint8* value = nullptr;
    ASSERT_TRUE(cloth.node->GetProperty(6, size, value));
    ASSERT_EQ(size, 12u);
    EXPECT_EQ(floats(value), (std::vector<float> {12.0f, 0.0f, 0.5f}));
    ASSERT_TRUE(cloth.node->GetProperty(7, size, value));
    ASSERT_EQ(size, 12u);
    EXPECT_EQ(floats(value), (std::vector<float> {1.0f, 2.0f, 0.5f}));

    // Without a render object the answer is the last one.
    CClothConfig bare;
    ASSERT_TRUE(bare.GetProperty(7, size, value));
    EXPECT_EQ(floats(value), (std::vector<float> {1.0f, 2.0f, 0.5f}));

    // The root's box (property 44) holds the cloth's.
    ASSERT_TRUE(cloth.root->SetProperty(44, nullptr, 0));
    const CRootConfigData* data = cloth.root->GetRootData();
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->m_Center[0], 12.0f);
    EXPECT_FLOAT_EQ(data->m_Extent[1], 2.0f);
}
