// The street part on the layer started headless: street types, pieces,
// removals, highlight lines and rebuilds become the street commands of the
// frame after the hand-over, and the street renderer's manager holds them.

#include "al/ALStreets.h"
#include "render/core/RenderEngine.h"
#include "render/effects/StreetManager.h"
#include "tests/al/WorldPartsLayerTest.h"

#include <cstring>
#include <set>

namespace
{

// Calls on the layer's streets part are checked from both ends: as the decoded commands of a frame
// and, through Renderer, as what the street manager then holds. Tick hands the queued calls over
// and Frame applies them. TickAndFrame does both, so a call with no hand-over after it does not
// show in the next frame. Only cuts a frame down to the listed opcodes, which keeps other writes
// out of the comparisons.
class ALStreetsTest : public CWorldPartsLayerTest
{
protected:
    CALStreets& Streets() { return *m_Layer->GetStreets(); }
    CStreetManager* Renderer() const { return Manager<CStreetManager>(MANAGER_STREET); }
    void AddType(const char* diffuse)
    {
        // The index comes back from the call itself, so m_Indices can be compared before any
        // hand-over has run.
        m_Indices.push_back(Streets().AddStreetType(CZQString(diffuse), CZQString("n.png"), CZQString("b.png"),
                                                    CZQString("t.png"), 0xFF00FF00u, 0.75f));
    }
    std::vector<int32> m_Indices;
};

TEST_F(ALStreetsTest, TypeIndicesCountFromZeroAndAClearRestartsThemAtOnce)
{
    AddType("a.png");
    AddType("b.png");
    Streets().ClearStreetTypes();
    AddType("c.png");
    // The third type gets 0 although the clear is still only queued: the numbering follows the
    // calls, not what the renderer has applied.
    EXPECT_EQ(m_Indices, (std::vector<int32> {0, 1, 0}));
    EXPECT_TRUE(Only(Frame(), {RC_SET_STREET_TYPE, RC_CLEAR_STREET_TYPES}).empty()) << "nothing before the hand-over";
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_SET_STREET_TYPE, RC_CLEAR_STREET_TYPES});
    // 193 sets a type and 194 clears them all. The clear must keep its place: written last it
    // would leave no type, written first it would leave b.png at index 1.
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {193, 193, 194, 193}));
    EXPECT_EQ(written[1].Int(0), 1);
    EXPECT_EQ(written[3].Int(0), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(written[3].m_Arguments[1].data()), "c.png");
    EXPECT_EQ(static_cast<uint32>(written[3].Int(5)), 0xFF00FF00u);
    EXPECT_EQ(written[3].Float(6), 0.75f);
    ASSERT_EQ(written[3].m_Arguments[7].size(), 1u);
    EXPECT_EQ(written[3].m_Arguments[7][0], 1);
    ASSERT_NE(Renderer(), nullptr);
    // The clear took a.png and b.png away, so c.png stands alone at index 0, the index its caller
    // was given.
    ASSERT_EQ(Renderer()->GetStreetTypes().size(), 1u);
    EXPECT_EQ(Renderer()->GetStreetTypes()[0].Colour, 0xFF00FF00u);
    EXPECT_EQ(Renderer()->GetStreetTypes()[0].NoiseAmount, 0.75f);
}

TEST_F(ALStreetsTest, RemovalsWriteTheirCountAndIdsAndAnEmptyListWritesNothing)
{
    SALStreetPiece piece;
    for (int32 id : {4, 7, 9})
        Streets().SetStreetPiece(id, piece);
    // A command written for the empty list would show as an extra 197 in the opcodes below.
    Streets().RemoveStreetPieces({});
    Streets().RemoveStreetPieces({4, 9});
    const std::vector<SDecodedCommand> written =
        Only(TickAndFrame(), {RC_SET_STREET_PIECE, RC_REMOVE_STREET_PIECES});
    ASSERT_EQ(Opcodes(written), (std::vector<int32> {195, 195, 195, 197}));
    EXPECT_EQ(written[3].Int(0), 2);
    std::vector<int32> ids(2);
    // Two ids of four bytes each. The size is asserted first because the copy reads 8 bytes
    // whatever the argument holds.
    ASSERT_EQ(written[3].m_Arguments[1].size(), 8u);
    std::memcpy(ids.data(), written[3].m_Arguments[1].data(), 8);
    EXPECT_EQ(ids, (std::vector<int32> {4, 9}));
    ASSERT_NE(Renderer(), nullptr);
    // Removed pieces stay in the table, unlinked and in no cell.
    ASSERT_EQ(Renderer()->GetPieceSet(), (std::set<int32> {4, 7, 9}));
    EXPECT_NE(Renderer()->GetPieces()[7].CellSlot, nullptr);
    EXPECT_EQ(Renderer()->GetPieces()[4].CellSlot, nullptr);
    EXPECT_EQ(Renderer()->GetPieces()[9].CellSlot, nullptr);
}

TEST_F(ALStreetsTest, AnEmptyHighlightListWritesCountZeroAndNoSegmentBytes)
{
    SALHighlightLine line;
    line.m_X1 = 3.0f;
    line.m_Alpha = 0.5f;
    Streets().SetHighlightLines({line, line});
    // Unlike an empty removal, an empty highlight list has to be written: it replaces the two
    // lines set before, which would otherwise stay.
    Streets().SetHighlightLines({});
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_SET_STREET_HIGHLIGHT});
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].Int(0), 2);
    // Two lines of 36 bytes each.
    EXPECT_EQ(written[0].m_Arguments[1].size(), 72u);
    EXPECT_EQ(written[1].Int(0), 0);
    EXPECT_TRUE(written[1].m_Arguments[1].empty());
    ASSERT_NE(Renderer(), nullptr);
    EXPECT_TRUE(Renderer()->GetHighlightLines().empty());
}

TEST_F(ALStreetsTest, APiecesFortyEightBytesCarryZeroPadding)
{
    SALStreetPiece piece;
    piece.m_X = 12.5f;
    piece.m_Height = 1.0f;
    piece.m_Z = 30.5f;
    piece.m_Neighbours[0] = 8;
    piece.m_Type = 3;
    // Whatever the caller left there.
    std::memset(piece.m_Padding, 0xAB, sizeof(piece.m_Padding));
    Streets().SetStreetPiece(5, piece);
    uint8 expected[48];
    std::memset(expected, 0, sizeof(expected));
    // Only the first three values are set above. The half width 0.5 and border width 0.3, like the
    // five neighbours of -1, are what a new SALStreetPiece holds.
    const float floats[5] = {12.5f, 1.0f, 30.5f, 0.5f, 0.3f};
    const int32 neighbours[6] = {8, -1, -1, -1, -1, -1};
    std::memcpy(expected, floats, sizeof(floats));
    std::memcpy(expected + 20, neighbours, sizeof(neighbours));
    // Five floats fill bytes 0 to 19 and six neighbours bytes 20 to 43, which puts the type at
    // byte 44. Bytes 45 to 47 stay zero, so the comparison of all 48 bytes fails if the caller's
    // 0xAB gets through.
    expected[44] = 3;
    const std::vector<SDecodedCommand> written = Only(TickAndFrame(), {RC_SET_STREET_PIECE});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].Int(0), 5);
    ASSERT_EQ(written[0].m_Arguments[1].size(), 48u);
    EXPECT_EQ(std::memcmp(written[0].m_Arguments[1].data(), expected, 48), 0);
    ASSERT_NE(Renderer(), nullptr);
    ASSERT_EQ(Renderer()->GetPieceSet().count(5), 1u);
    const STREET_PIECE& stored = Renderer()->GetPieces()[5];
    EXPECT_EQ(stored.X, 12.5f);
    EXPECT_EQ(stored.Y, 1.0f);
    EXPECT_EQ(stored.Z, 30.5f);
    EXPECT_EQ(stored.HalfWidth, 0.5f);
    EXPECT_EQ(stored.BorderWidth, 0.3f);
    EXPECT_EQ(std::memcmp(stored.Neighbours, neighbours, sizeof(neighbours)), 0);
    EXPECT_EQ(stored.StreetType, 3);
}

TEST_F(ALStreetsTest, TwoHandOversWithoutAnUpdateApplyBothBatchesInCallOrder)
{
    // The rebuild is in the first batch and the highlight in the second. A hand-over that replaced
    // the waiting batch would lose the 198.
    Streets().RebuildStreets();
    Tick();
    Streets().SetHighlightLines({});
    Tick();
    EXPECT_EQ(Opcodes(Only(Frame(), {RC_REQUEST_STREET_RESORT, RC_SET_STREET_HIGHLIGHT})),
              (std::vector<int32> {198, 199}));
    EXPECT_TRUE(Only(Frame(), {RC_REQUEST_STREET_RESORT, RC_SET_STREET_HIGHLIGHT}).empty()) << "applied once";
}

} // namespace
