// The terrain part on the layer started headless: the queued terrain calls
// become the terrain commands of the frame after the hand-over, a second
// hand-over drops what was not applied, and the terrain manager of the render
// side holds the terrain.

#include "al/ALTerrain.h"
#include "render/terrain/TerrainManager.h"
#include "tests/al/WorldPartsLayerTest.h"

#include <cstring>

namespace
{

// Terrain calls are queued on the layer's terrain part and read back as decoded commands, and the
// create is also followed into the render side's terrain manager. SetUp makes the part on the
// started layer, and TerrainFrame then runs a hand-over and a frame and keeps the terrain opcodes.
// Those include the render switches, so the switch written for the layer's own visibility setting
// heads a first frame unless a test filters further. Tick and Frame are called apart where a test
// needs hand-overs without a frame between them.
class ALTerrainTest : public CWorldPartsLayerTest
{
protected:
    void SetUp() override
    {
        CWorldPartsLayerTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the next line could use a layer that was never made.
        if (HasFatalFailure())
            return;
        m_Layer->CreateTerrain();
        ASSERT_NE(m_Layer->GetTerrain(), nullptr);
    }
    CALTerrain& Terrain() { return *m_Layer->GetTerrain(); }
    static constexpr std::initializer_list<int32> kTerrainCommands = {
        RC_CREATE_TERRAIN, RC_LOAD_TERRAIN, RC_INSERT_TERRAIN_PATCH, RC_LOAD_TERRAIN_DATA, RC_SET_TERRAIN_HEIGHTS,
        RC_SET_TERRAIN_TEXTURE_IDS, RC_PAINT_TERRAIN_TEXTURE, RC_SET_RENDER_SWITCH, RC_CLEAR_RENDER_SWITCH,
        RC_DESTROY_TERRAIN};
    std::vector<SDecodedCommand> TerrainFrame() { return Only(TickAndFrame(), kTerrainCommands); }
    // Mirrors the create command's block so that Record can read it: four 4-byte values, the
    // 2-byte texture at offset 16, two padding bytes at 18 and the mesh level at 20, 24 bytes in
    // all. The padding is a named field so that its zeros can be checked.
    struct SCreate {
        int32 m_Width;
        int32 m_Height;
        int32 m_Border;
        float m_DefaultHeight;
        uint16 m_Texture;
        uint8 m_Padding[2];
        int32 m_MeshLevel;
    };
};

TEST_F(ALTerrainTest, ACreateWritesItsTwentyFourByteBlockWithZeroPadding)
{
    // The arguments are width, height, default height, texture, border and mesh level. The block
    // has another order, with the border ahead of the default height.
    Terrain().CreateTerrain(128, 96, -4.0f, 0xFFFF, 320, 0);
    EXPECT_TRUE(Only(Frame(), kTerrainCommands).empty()) << "nothing before the hand-over";
    const std::vector<SDecodedCommand> written = TerrainFrame();
    // The layer's own visibility switch came first.
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {RC_SET_RENDER_SWITCH, RC_CREATE_TERRAIN}));
    ASSERT_EQ(written[1].m_Arguments[0].size(), 24u);
    const SCreate create = written[1].Record<SCreate>(0);
    EXPECT_EQ(create.m_Width, 128);
    EXPECT_EQ(create.m_Height, 96);
    EXPECT_EQ(create.m_Border, 320);
    EXPECT_EQ(create.m_DefaultHeight, -4.0f);
    EXPECT_EQ(create.m_Texture, 0xFFFF);
    EXPECT_EQ(create.m_Padding[0], 0);
    EXPECT_EQ(create.m_Padding[1], 0);
    EXPECT_EQ(create.m_MeshLevel, 0);
    const CTerrainManager* terrains = Manager<CTerrainManager>(MANAGER_TERRAIN);
    ASSERT_NE(terrains, nullptr);
    ASSERT_NE(terrains->GetTerrainData(), nullptr);
    // Sizes are counted in chunks of 16, and the border of 320 adds 20 chunks on both sides: 8 +
    // 40 = 48 wide and 6 + 40 = 46 high.
    EXPECT_EQ(terrains->GetTerrainData()->chunks.width, 128 / 16 + 2 * 20);
    EXPECT_EQ(terrains->GetTerrainData()->chunks.height, 96 / 16 + 2 * 20);
    EXPECT_EQ(terrains->GetTerrainData()->GetTerrainHeight(40.0f, 30.0f), -4.0f);
}

TEST_F(ALTerrainTest, APatchBeforeAnyCreateWritesTheFallbackCreateOnce)
{
    Terrain().InsertTerrainPatch("data/maps/a.isd", RECT {64, 16, 112, 48}, 3);
    Terrain().InsertTerrainPatch("data/maps/b.isd", RECT {0, 0, 16, 16}, 0);
    const std::vector<SDecodedCommand> written = Only(TerrainFrame(), {RC_CREATE_TERRAIN, RC_INSERT_TERRAIN_PATCH});
    // 88 is the create and 90 a patch. The second patch finds the terrain already asked for and
    // adds no create of its own.
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {88, 90, 90}));
    const SCreate create = written[0].Record<SCreate>(0);
    // The fallback terrain is square. Its side of 112 is the first patch's right edge, while that
    // patch's bottom edge is only 48.
    EXPECT_EQ(create.m_Width, 112);
    EXPECT_EQ(create.m_Height, 112);
    EXPECT_EQ(create.m_DefaultHeight, 0.0f);
    EXPECT_EQ(create.m_Texture, 0);
    EXPECT_EQ(create.m_Border, 0);
    EXPECT_EQ(create.m_MeshLevel, 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(written[1].m_Arguments[0].data()), "data/maps/a.isd");
    // Only the left and top edges travel with the patch, as two int32 values.
    ASSERT_EQ(written[1].m_Arguments[1].size(), 8u);
    int32 corner[2];
    std::memcpy(corner, written[1].m_Arguments[1].data(), 8);
    EXPECT_EQ(corner[0], 64);
    EXPECT_EQ(corner[1], 16);
    EXPECT_EQ(written[1].Int(2), 3);
}

TEST_F(ALTerrainTest, TwoHandOversWithoutAnUpdateApplyOnlyTheSecondBatch)
{
    Terrain().LoadTerrainData("first.dat");
    Tick();
    Terrain().LoadTerrainData("second.dat");
    Tick();
    // The terrain part keeps one batch waiting: the second Tick replaces the first, where the
    // streets part would have kept both.
    const std::vector<SDecodedCommand> written = Only(Frame(), {RC_LOAD_TERRAIN_DATA});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(written[0].m_Arguments[0].data()), "second.dat");
}

TEST_F(ALTerrainTest, TheVisibilitySwitchesBitOneOfFlagWordTwo)
{
    Terrain().SetVisible(false);
    EXPECT_FALSE(Terrain().IsVisible()) << "kept at once";
    Terrain().SetVisible(true);
    const std::vector<SDecodedCommand> written = TerrainFrame();
    // The first switch is the layer's own, from before the test. The clear and the set that follow
    // are the two calls made here, neither merged nor dropped although they end where they began.
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {RC_SET_RENDER_SWITCH, RC_CLEAR_RENDER_SWITCH, RC_SET_RENDER_SWITCH}));
    for (const SDecodedCommand& command : written) {
        // The three commands carry the same pair of values, so the opcode alone tells on from off.
        EXPECT_EQ(command.Int(0), 2);
        EXPECT_EQ(command.Int(1), 1);
    }
}

TEST_F(ALTerrainTest, SamplesTravelAsPrivateCopiesAndRefusedRectanglesQueueNothing)
{
    std::vector<float> heights = {2.5f};
    // The rectangle's edges are inclusive: left, top, right and bottom of 0 cover one sample, so
    // one float is enough.
    ASSERT_TRUE(Terrain().SetHeights(RECT {0, 0, 0, 0}, heights.data()));
    // Changed after queueing but before the hand-over. A part that kept only the pointer would
    // write 9.0 instead of 2.5.
    heights[0] = 9.0f;
    const uint8 weights[6] = {1, 2, 3, 4, 5, 6};
    // Columns 4 to 6 and rows 4 to 5, edges included, make 3 x 2 = 6 weights.
    ASSERT_TRUE(Terrain().SetTextureWeights(RECT {4, 4, 6, 5}, 7, weights));
    // Baseline for the refusals that follow. The 65535 rectangle covers 65536 x 65536 = 2^32
    // samples, and the last one is 4294967295 columns wide, so neither count fits in a signed
    // 32-bit value.
    const size_t queued = Terrain().GetWriteList().size();
    // Inverted, or more than 2^24 samples (a byte size beyond 32 bits).
    for (const RECT& refused : {RECT {5, 0, 4, 0}, RECT {0, 5, 0, 4}, RECT {0, 0, 65535, 65535},
                                RECT {-2147483647, 0, 2147483647, 0}})
        EXPECT_FALSE(Terrain().SetHeights(refused, heights.data()));
    EXPECT_FALSE(Terrain().SetGroundTextures(RECT {3, 3, 1, 1}, nullptr));
    EXPECT_EQ(Terrain().GetWriteList().size(), queued) << "the write list stays as it was";
    const std::vector<SDecodedCommand> written =
        Only(TerrainFrame(), {RC_SET_TERRAIN_HEIGHTS, RC_PAINT_TERRAIN_TEXTURE, RC_SET_TERRAIN_TEXTURE_IDS});
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {98, 99}));
    EXPECT_EQ(written[0].m_Arguments[0].size(), 16u);
    ASSERT_EQ(written[0].m_Arguments[1].size(), 4u);
    EXPECT_EQ(written[0].Float(1), 2.5f) << "the copy taken when queued";
    // Equals the size of the sample bytes, 4 for the single float.
    EXPECT_EQ(written[0].Int(2), 4);
    EXPECT_EQ(written[1].m_Arguments[1].size(), 2u);
    EXPECT_EQ(written[1].m_Arguments[2], (std::vector<uint8>(weights, weights + 6)));
}

TEST_F(ALTerrainTest, DeletingThePartDestroysTheTerrainEvenWithoutOne)
{
    // Writes out what was still waiting, and the Reset then empties the queue, so that the decoded
    // list holds nothing but what DestroyTerrain writes.
    Frame();
    m_Layer->GetWriterQueue()->Reset();
    m_Layer->DestroyTerrain();
    // The queue is decoded with no Tick or Frame in between: the destroy command is written at
    // once, since the part that would have queued it is going away.
    const std::vector<SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue());
    EXPECT_EQ(Opcodes(written), (std::vector<int32> {RC_DESTROY_TERRAIN}));
}

} // namespace
