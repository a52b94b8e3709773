// The influence part on the layer started headless: areas fill the layers'
// pools, layers are made and linked by their own rules, and every apply
// closes with the layers' draws and the end of the influence update.

#include "al/ALInfluence.h"
#include "tests/al/WorldPartsLayerTest.h"

#include <set>

namespace
{

// Drives the influence part through a started layer. InfluenceFrame ticks the parts, runs one
// frame and keeps the influence opcodes only, so tests can address commands by their position in
// the result. Each call takes what was queued since the one before, which is why some tests run a
// frame just to get the creation commands out of the way.
class ALInfluenceTest : public CWorldPartsLayerTest
{
protected:
    CALInfluence& Influence() { return *m_Layer->GetInfluence(); }
    static constexpr std::initializer_list<int32> kInfluence = {
        RC_CREATE_INFLUENCE_AREA, RC_RELEASE_INFLUENCE_AREA, RC_UPDATE_INFLUENCE_AREA, RC_DRAW_INFLUENCE_AREA,
        RC_LINK_INFLUENCE_AREAS, RC_CLEAR_INFLUENCE_LINKS, RC_CREATE_INFLUENCE_SHAPE_SET,
        RC_RELEASE_INFLUENCE_SHAPE_SET, RC_SET_INFLUENCE_CIRCLE, RC_REMOVE_INFLUENCE_SHAPE,
        RC_SET_INFLUENCE_MASK_TILE_LIST, RC_ADD_INFLUENCE_TILES, RC_CLEAR_INFLUENCE_TILES, RC_INFLUENCE_CHANGED,
        RC_SET_INFLUENCE_RENDER_VALUE, RC_SET_INFLUENCE_VERTICES};
    std::vector<SDecodedCommand> InfluenceFrame() { return Only(TickAndFrame(), kInfluence); }
    int32 AddArea(int32 slot, int32 layer)
    {
        // Coordinates and radius are fixed point with 4096 for 1.0: the area stands at (10, 0, 20)
        // with radius 3, which the first test reads back as floats.
        return Influence().AddArea(slot, CFixedVector3(10 * 4096, 0, 20 * 4096), layer, 3 * 4096);
    }
};

TEST_F(ALInfluenceTest, TheFirstAreaInSlotThreeFillsEveryPoolToFourBeforeItsCircle)
{
    EXPECT_EQ(AddArea(3, 6), 0);
    EXPECT_EQ(AddArea(1, 6), 1);
    const std::vector<SDecodedCommand> written = InfluenceFrame();
    // Seventeen layers with four shape sets each make 68 creations; the two areas add a circle
    // each.
    ASSERT_GE(written.size(), 68u + 2u);
    for (int32 layer = 0; layer < 17; ++layer)
        for (int32 i = 0; i < 4; ++i) {
            // The creations come layer by layer: entry 3 of layer 6 is command 6 * 4 + 3 = 27.
            const SDecodedCommand& made = written[static_cast<size_t>(layer * 4 + i)];
            ASSERT_EQ(made.m_Opcode, RC_CREATE_INFLUENCE_SHAPE_SET) << layer << " " << i;
            // The flag is 1 for layers 0 to 3 and 13, and 0 for the other twelve.
            EXPECT_EQ(made.Int(1), layer <= 3 || layer == 13 ? 1 : 0) << layer;
            EXPECT_EQ(made.Int(0), Influence().GetPool(layer)[static_cast<size_t>(i)]);
        }
    const SDecodedCommand& circle = written[68];
    ASSERT_EQ(circle.m_Opcode, RC_SET_INFLUENCE_CIRCLE);
    // The slot is the index into the layer's pool, so slot 3 draws its circle in entry 3.
    EXPECT_EQ(circle.Int(0), Influence().GetPool(6)[3]);
    EXPECT_EQ(circle.Int(1), 0);
    EXPECT_EQ(circle.Float(3), 3.0f);
    // The second area finds its pool grown already.
    EXPECT_EQ(written[69].m_Opcode, RC_SET_INFLUENCE_CIRCLE);
    EXPECT_EQ(written[69].Int(0), Influence().GetPool(6)[1]);
    const CALInfluence::SArea* area = Influence().FindArea(0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_X, 10.0f);
    EXPECT_EQ(area->m_Z, 20.0f);
    // Ids start again after a reset.
    Influence().Reset();
    EXPECT_EQ(AddArea(0, 0), 0);
}

TEST_F(ALInfluenceTest, ShowingALayerTwiceCreatesItThenUpdatesIt)
{
    Influence().ShowLayer(0, 5);
    std::vector<SDecodedCommand> written = Only(InfluenceFrame(), {RC_CREATE_INFLUENCE_AREA, RC_UPDATE_INFLUENCE_AREA});
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {172}));
    EXPECT_EQ(written[0].m_Arguments[1].size(), 76u);
    const int32 object = Influence().GetLayerObject(5);
    EXPECT_EQ(written[0].Int(0), object);
    // The layer keeps its object, so showing it again reuses the id and sends opcode 174, the
    // update, in place of 172, the creation.
    Influence().ShowLayer(0, 5);
    written = Only(InfluenceFrame(), {RC_CREATE_INFLUENCE_AREA, RC_UPDATE_INFLUENCE_AREA});
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {174}));
    EXPECT_EQ(written[0].Int(0), object);
}

TEST_F(ALInfluenceTest, TheRelationTestLinksOnlyTheAreasOfPlayersItAnswersFalseFor)
{
    // The test answers false for b == 2 only. The fixture's address serves as the key under which
    // the callback is removed at the end.
    Influence().SetObjectManager(this, [](int32, int32 b) { return b != 2; });
    // Slot 3 grows the pools to four entries, so entry 2 of pool 7 exists before the layer is
    // linked.
    AddArea(3, 0);
    InfluenceFrame();
    Influence().ShowLayer(0, 0);
    const std::vector<SDecodedCommand> written = InfluenceFrame();
    // Links to pools outside 5 to 8 are left out of the count, since the relation test is checked
    // on these four alone.
    std::set<int32> playerPools;
    for (int32 pool = 5; pool <= 8; ++pool)
        for (const int32 id : Influence().GetPool(pool))
            playerPools.insert(id);
    std::vector<SDecodedCommand> links;
    for (const SDecodedCommand& command : Only(written, {RC_LINK_INFLUENCE_AREAS}))
        if (playerPools.count(command.Int(1)))
            links.push_back(command);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].Int(0), Influence().GetLayerObject(0));
    EXPECT_EQ(links[0].Int(1), Influence().GetPool(7)[2]);
    EXPECT_EQ(links[0].Int(2), 1);
    EXPECT_EQ(links[0].Int(3), 0);
    Influence().RemoveObjectManager(this);
}

TEST_F(ALInfluenceTest, EveryApplyEndsWithTheLayersDrawsAndTheEndOfTheUpdate)
{
    Influence().ShowLayer(1, 2);
    Influence().ShowLayer(0, 9);
    // This frame takes the two layers' creations, so the next one holds just what an apply sends
    // with nothing queued: a draw (175) for each shown layer, then 190.
    InfluenceFrame();
    const std::vector<SDecodedCommand> written = InfluenceFrame();
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {175, 175, 190})) << "an empty queue";
    EXPECT_EQ(written[0].Int(0), Influence().GetLayerObject(2));
    EXPECT_EQ(written[1].Int(0), Influence().GetLayerObject(9));
    // A vertex outside the table sends nothing.
    const uint32 words[4] = {1, 2, 3, 4};
    // Index 8 is one past the last accepted index, 7.
    Influence().SetVertex(8, words, 4096);
    EXPECT_EQ(Count(InfluenceFrame(), RC_SET_INFLUENCE_VERTICES), 0);
    Influence().SetVertex(7, words, 4096);
    const std::vector<SDecodedCommand> vertices = Only(InfluenceFrame(), {RC_SET_INFLUENCE_VERTICES});
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(vertices[0].m_Arguments[0].size(), 160u);
}

TEST_F(ALInfluenceTest, AnOutlineOfAnUnknownAreaSendsNothingAndAKnownOnesTilesAreFloatPairs)
{
    const int32 id = AddArea(0, 4);
    // The id 7 above the only one handed out belongs to no area.
    Influence().SetAreaOutline(id + 7, {POINT {1, 1}});
    Influence().SetAreaOutline(id, {POINT {3, 4}, POINT {5, 6}});
    const std::vector<SDecodedCommand> written = Only(InfluenceFrame(), {RC_SET_INFLUENCE_MASK_TILE_LIST});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].Int(0), Influence().GetPool(4)[0]);
    EXPECT_EQ(written[0].Int(1), id);
    // Two points of two 4-byte floats make 16 bytes.
    ASSERT_EQ(written[0].m_Arguments[2].size(), 16u);
    EXPECT_FLOAT_EQ(written[0].Float(3), 1.1f);
}

} // namespace
