// The disaster property against the message queue, the minimap and the
// render layer: the appearance and end notices by island and player, the
// storm's render block, the twister's moves and the savegame.

#include "tests/Game/Island/NoriaTestWorld.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyDisaster.h"
#include "Game/KIEngine/KIAPI.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

constexpr int32 kTwister = 109802;
constexpr int32 kThunderstorm = 109803;
constexpr int32 kSandstorm = 109804;

// The fixture replaces the base class's engine with one that has a recording render layer and a
// minimap, so the tests can read what the property sends to the message queue, the minimap and the
// mesh's parameter blocks.
class PropertyDisasterTest : public CNoriaTestWorld
{
protected:
    void SetUp() override
    {
        CNoriaTestWorld::SetUp();
        // A render side, so that the parameter blocks reach a pool; the
        // world is set up again on the new engine.
        m_Engine.reset();
        // The creator is static. It is set before the engine is constructed and cleared again in
        // TearDown, so that it does not carry over into other tests.
        CMiniMapWrapper::SetCreator(&CreateMiniMapWrapper);
        m_Engine = std::make_unique<CGameEngine>(&m_Root, &m_Layer, &m_MainControl);
        CNoriaTestWorld::SetUpWorld();
        World()->SetRevealWorld(true);
        // The notices depend on the local player: with 0 here, an island of player 0 counts as
        // one's own and an island of player 2 as somebody else's.
        m_Engine->m_CurPlayerID = 0;
        // The balancing is shared, so the whole record is copied before the radius is overwritten
        // with a known 12, and TearDown writes the copy back.
        m_Thunderstorm = *g_pBalancing->GetThunderstorm();
        const_cast<SBalancingThunderstorm*>(g_pBalancing->GetThunderstorm())->m_Radius = 12;
    }
    void TearDown() override
    {
        *const_cast<SBalancingThunderstorm*>(g_pBalancing->GetThunderstorm()) = m_Thunderstorm;
        CNoriaTestWorld::TearDown();
        CMiniMapWrapper::SetCreator(nullptr);
    }
    CHandle* Storm(int32 guid, int32 x, int32 z) { return GetHandleByHID(MakeAt(x, z, guid)); }
    // Gives null both for a missing object and for an object without a disaster property, so one
    // assertion on the result covers the two.
    static CPropertyDisaster* Disaster(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyDisaster*>(object->GetProperty(PROPERTYTYPE_DISASTER)) : nullptr;
    }
    std::vector<int32> Texts() const
    {
        std::vector<int32> texts;
        for (const CGameMessage& message : m_Engine->GetMessageQueue()->GetMessages())
            texts.push_back(message.m_MsgId);
        return texts;
    }
    // Needs at least one message in the queue, as back() on an empty container is undefined; the
    // tests check the number of messages first.
    CGameMessage Last() const { return m_Engine->GetMessageQueue()->GetMessages().back(); }
    // The storm block as floats.
    std::vector<float> Block(CHandle* object)
    {
        const auto* mesh = static_cast<const CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH));
        const std::vector<uint8> bytes =
            mesh ? m_Layer.WrittenData(mesh->GetRenderObjectID(), CPropertyDisaster::kRenderParameterKind)
                 : std::vector<uint8>();
        std::vector<float> floats(bytes.size() / sizeof(float));
        if (!floats.empty())
            std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
        return floats;
    }
    int32 Call(CHandle* object, int32 id, CScriptStack arguments)
    {
        // The target's id lies at the bottom of the stack and the arguments follow; the count
        // handed to Dispatch leaves the id out. A result is taken from the top of the stack, and
        // an empty stack reads as 0.
        CScriptStack stack {object->m_ID};
        stack.insert(stack.end(), arguments.begin(), arguments.end());
        EXPECT_TRUE(CKIAPI::Dispatch(nullptr, id, static_cast<int32>(arguments.size()), true, stack)) << id;
        return stack.empty() ? 0 : stack.back();
    }

    QuorTest::CLayerWithParts m_Layer;
    SBalancingThunderstorm m_Thunderstorm;
};

TEST_F(PropertyDisasterTest, AStormOverTheSeaReportsNothing)
{
    // Tile 48, 48 belongs to no island that could be named, so neither the appearance nor the
    // removal may leave a message.
    CHandle* storm = Storm(kThunderstorm, 48, 48);
    ASSERT_NE(Disaster(storm), nullptr);
    World()->RemoveObjectByHID(storm->m_ID);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PropertyDisasterTest, TheAppearanceNamesWhoseIslandItIs)
{
    // Player -1 stands for an island without an owner, 2 for another player and 0 for the local
    // one. The appearance text differs in all three situations, while the end text is the same for
    // both owned ones, such as 301009 for the thunderstorm.
    struct Case {
        int32 guid;
        int32 player;
        int32 text;
        int32 endText;
    } const cases[] = {
        {kThunderstorm, -1, 301023, 301025}, {kSandstorm, -1, 301024, 301026}, {kThunderstorm, 2, 301008, 301009},
        {kSandstorm, 2, 301011, 301012},     {kThunderstorm, 0, 301007, 301009}, {kSandstorm, 0, 301010, 301012},
    };
    for (const Case& c : cases) {
        // A house registers itself with the island under its player.
        const int32 house = c.player >= 0 ? MakeAt(20, 20, kAnyObject, c.player) : 0;
        // Counted after the house is placed, so the differences of 1 and 2 below come from the
        // storm alone.
        const size_t before = Texts().size();
        CHandle* storm = Storm(c.guid, 10, 10);
        ASSERT_EQ(Texts().size(), before + 1) << c.text;
        EXPECT_EQ(Last().m_MsgId, c.text);
        EXPECT_EQ(Last().m_islandID, 1);
        EXPECT_EQ(Last().m_playerID, c.player);
        EXPECT_EQ(Last().m_HID, storm->m_ID);
        World()->RemoveObjectByHID(storm->m_ID);
        ASSERT_EQ(Texts().size(), before + 2) << c.endText;
        EXPECT_EQ(Last().m_MsgId, c.endText);
        // The house goes after the storm, because the end text also depends on who owns the
        // island, and before the next case, which needs the island without this owner.
        if (house)
            World()->RemoveObjectByHID(house);
    }
}

TEST_F(PropertyDisasterTest, AStormOnAnUndiscoveredTileIsNotShown)
{
    // The tile is the one that gives a message in the test above, so the undiscovered map is what
    // silences it.
    World()->SetRevealWorld(false);
    Storm(kThunderstorm, 10, 10);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PropertyDisasterTest, TheRenderSideGetsTheDensityClampedAndTheRadius)
{
    CHandle* storm = Storm(kThunderstorm, 10, 10);
    CPropertyDisaster* disaster = Disaster(storm);
    // The radius is fixed-point with 4096 to a tile: the 12 tiles from SetUp become 49152.
    EXPECT_EQ(disaster->m_Radius, 12 << 12);
    struct Case {
        int32 density;
        float shown;
    } const cases[] = {{150, 1.0f}, {-20, 0.0f}, {40, 0.4f}};
    for (const Case& c : cases) {
        Call(storm, CPropertyDisaster::FN_SET_DENSITY, {c.density});
        // The property keeps the script's raw number, even 150 or -20. Limiting to 0..100 and
        // dividing by 100 affect the render block alone, where 40 becomes 0.4.
        EXPECT_EQ(disaster->Density, c.density);
        const std::vector<float> block = Block(storm);
        ASSERT_EQ(block.size(), 5u);
        EXPECT_FLOAT_EQ(block[3], 12.0f);
        EXPECT_FLOAT_EQ(block[4], c.shown) << c.density;
        // The block starts with the position in tiles, and the object stands in the middle of tile
        // 10, hence 10.5. Slot 3 is the radius in tiles and slot 4 the density.
        EXPECT_FLOAT_EQ(block[0], 10.5f);
    }
    Call(storm, CPropertyDisaster::FN_SET_RADIUS, {3 << 12});
    EXPECT_FLOAT_EQ(Block(storm)[3], 3.0f);
}

TEST_F(PropertyDisasterTest, ATwisterIsOnTheMinimapAndReportsEveryMoveIntoOwnTerritory)
{
    CHandle* twister = Storm(kTwister, 40, 40);
    // Unlike the storms, a twister is announced without an island beneath it.
    EXPECT_EQ(Texts(), (std::vector<int32> {301013}));
    EXPECT_EQ(m_Engine->GetMiniMap()->GetTwisters(), (std::vector<int32> {twister->m_ID}));
    // No storm block for a twister; the script's block has its word.
    EXPECT_TRUE(Block(twister).empty());
    Call(twister, CPropertyDisaster::FN_TWISTER_PARAMETER, {1, 2, 3, 77});
    const std::vector<float> block = Block(twister);
    ASSERT_EQ(block.size(), 4u);
    int32 word = 0;
    // The fourth argument travels as the raw bits of an integer in a float slot, so it is copied
    // out bytewise; converting the float's value would not give 77.
    std::memcpy(&word, &block[3], sizeof(word));
    EXPECT_EQ(word, 77);
    // Moving over the sea and over land without the local player's territory reports nothing.
    Call(twister, CPropertyDisaster::FN_MOVE, {50 << 12, 50 << 12, 0});
    EXPECT_EQ(twister->m_Position.m_x, 50 << 12);
    EXPECT_EQ(Texts().size(), 1u);
    World()->RemoveObjectByHID(twister->m_ID);
    EXPECT_EQ(Texts(), (std::vector<int32> {301013, 301015}));
    EXPECT_TRUE(m_Engine->GetMiniMap()->GetTwisters().empty());
}

TEST_F(PropertyDisasterTest, ATwisterMovedIntoTheLocalPlayersTerritoryReportsEachTime)
{
    // A warehouse's territory of player 0, the local player, on island 1.
    const int32 warehouse = MakeAt(10, 10, 101001, 0);
    ASSERT_GT(warehouse, 0);
    // The middle of tile 10, 12, which is two tiles from the warehouse and so well within the
    // territory radius of 8 tiles set below.
    const CFixedVector3 inside(10 * 4096 + 2048, 0, 12 * 4096 + 2048);
    CTerritoryRecord territory;
    territory.m_PlayerID = 0;
    territory.m_ObjectID = warehouse;
    territory.m_Position = CFixedVector3(10 * 4096 + 2048, 0, 10 * 4096 + 2048);
    territory.m_Radius = 8 * 4096;
    World()->GetOwnerData()[1] = {territory};
    // Checked beforehand, so that a missing report below cannot be the fault of the territory set
    // up here.
    ASSERT_EQ(World()->GetTerritoryOwnerAt(inside, 0), 0);
    CHandle* twister = Storm(kTwister, 40, 40);
    for (int32 move = 1; move <= 2; ++move) {
        // Past the text's cool-down, so the queue takes each report.
        World()->AdvanceGameTime(30001);
        Call(twister, CPropertyDisaster::FN_MOVE, {static_cast<int32>(inside.m_x), static_cast<int32>(inside.m_z), 0});
        // The appearance is the first message, so the totals are 2 and 3. The second move goes to
        // the same position and still reports: the move itself counts, not the crossing of a
        // border.
        ASSERT_EQ(Texts().size(), static_cast<size_t>(1 + move));
        EXPECT_EQ(Last().m_MsgId, 301014);
        EXPECT_EQ(Last().m_type, 3);
        EXPECT_EQ(Last().m_islandID, 1);
        EXPECT_EQ(Last().m_playerID, 0);
    }
    // Another local player does not own it: nothing.
    m_Engine->m_CurPlayerID = 1;
    Call(twister, CPropertyDisaster::FN_MOVE, {static_cast<int32>(inside.m_x), static_cast<int32>(inside.m_z), 0});
    EXPECT_EQ(Texts().size(), 3u);
}

TEST_F(PropertyDisasterTest, ASavegameLoadKeepsTheScriptsRadiusAndRepeatsNoMessage)
{
    CHandle* storm = Storm(kSandstorm, 10, 10);
    CPropertyDisaster* disaster = Disaster(storm);
    // 5 << 12 is 20480, the number looked for in the saved text.
    Call(storm, CPropertyDisaster::FN_SET_RADIUS, {5 << 12});
    Call(storm, CPropertyDisaster::FN_SET_DENSITY, {70});
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("Disaster");
        EXPECT_TRUE(disaster->Serialize(archive, true));
        archive.EndElement("Disaster");
    }
    EXPECT_NE(file.Text().find("<m_Radius>20480</m_Radius>"), std::string::npos) << file.Text();
    EXPECT_NE(file.Text().find("<Density>70</Density>"), std::string::npos);
    const size_t before = Texts().size();
    // Both values are wiped, so the 5 tiles and the 70 found after loading can only have come from
    // the file.
    disaster->m_Radius = 0;
    disaster->Density = 0;
    {
        CTestMemoryFile in(file.Text());
        CInOut archive;
        ASSERT_TRUE(archive.Open(&in, true, true, false));
        ASSERT_TRUE(archive.BeginElement("Disaster"));
        EXPECT_TRUE(disaster->Serialize(archive, true));
        archive.EndElement("Disaster");
    }
    // Create and Notify run after the values are read, with the savegame reason. Create must then
    // not put the balancing's radius over the loaded one, and Notify must not announce the storm a
    // second time.
    disaster->Create(PROPERTYCREATE_SAVEGAME);
    disaster->Notify(PROPERTYCREATE_SAVEGAME);
    EXPECT_EQ(disaster->m_Radius, 5 << 12);
    EXPECT_EQ(disaster->Density, 70);
    EXPECT_EQ(Texts().size(), before);
    EXPECT_FLOAT_EQ(Block(storm)[3], 5.0f);
}

} // namespace
