// Wall segments on the render layer and stone bases under buildings, with
// segment and building assets made for the test's copy of the game folder.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyWall.h"
#include "Components2/GOP/WallNetwork.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include "GameFolderTest.h"
#include "PlacementTestVariation.h"
#include "tests/Game/Island/GameFolderEdit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
constexpr int32 kStoneGUID = 39501;
// Buildings of the test: stone base dummies without and with stonehidden01.
constexpr int32 kHouse = 109401;
constexpr int32 kHiddenHouse = 109402;

CFixedVector3 TileCentre(int32 x, int32 z) { return CFixedVector3(x * kTile + kTile / 2, 0, z * kTile + kTile / 2); }

std::string Variations(const char* stem, int32 count)
{
    std::string items;
    for (int32 i = 0; i < count; ++i)
        items += std::string("<Item><Filename>data/test/") + stem + std::to_string(i) + ".cfg</Filename></Item>";
    return items;
}

class WallSegmentTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Edit = std::make_unique<CGameFolderEdit>();
        ASSERT_TRUE(m_Edit->InsertBefore(CGameFolderEdit::kTemplates, "<Templates>", "<Template>",
                                         "<Template><Name>TestWallSegment</Name><Properties><Standard></Standard>"
                                         "<Object></Object><Wall></Wall></Properties></Template>\n"
                                         "<Template><Name>TestStoneHouse</Name><Properties><Standard></Standard>"
                                         "<Object></Object><Blocking></Blocking></Properties></Template>\n"));
        auto asset = [](const char* templ, int32 guid, const std::string& variations) {
            return std::string("<Asset><Template>") + templ + "</Template><Values><Standard><Name>t" +
                   std::to_string(guid) + "</Name><GUID>" + std::to_string(guid) +
                   "</GUID></Standard><Object><Variations>" + variations + "</Variations></Object></Values></Asset>\n";
        };
        ASSERT_TRUE(m_Edit->InsertBefore(CGameFolderEdit::kAssets, "<AssetList>", "</Assets>",
                                         asset("TestWallSegment", kStoneGUID, Variations("wall_", 14)) +
                                             asset("TestStoneHouse", kHouse, Variations("house_", 2)) +
                                             asset("TestStoneHouse", kHiddenHouse, Variations("hidden_", 2))));
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        m_Manager = std::make_unique<CGOPManager>(&m_Layer);
        m_Manager->SetWorldSize(64, 64);
        CIslandRecord* island = m_Manager->GetIsland(1, true);
        island->SetRect(8, 8, 48, 48);
        island->GetUsedChunks().Fill(true);
        // Low ground: kind-2 shapes stay the low ones (no + 5 above a quarter unit).
        const std::vector<float> heights(48 * 48, 0.2f);
        m_Manager->SetTerrainHeights(RECT {8, 8, 56, 56}, heights.data());
        // Both houses 2 x 2 tiles; the first has stonebase01 and stonebase03
        // (no 02) on its north row, the second stonebase01 and stonehidden01.
        for (int32 v = 0; v < 2; ++v) {
            CVariationFileBuilder()
                .Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
                .Dummy("stonebase01", -kTile / 2, -kTile / 2, 0)
                .Dummy("stonebase03", kTile / 2, -kTile / 2, 0)
                .LoadInto(GetGUIDVariation(kHouse, v), ("house" + std::to_string(v)).c_str());
            CVariationFileBuilder()
                .Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
                .Dummy("stonebase01", -kTile / 2, -kTile / 2, 0)
                .Dummy("stonehidden01", kTile / 2, -kTile / 2, 0)
                .LoadInto(GetGUIDVariation(kHiddenHouse, v), ("hidden" + std::to_string(v)).c_str());
        }
    }
    void TearDown() override
    {
        m_Manager.reset();
        m_Edit.reset();
        CGUIDManager::GetInstance().Clear();
        CAssetDefinitions::GetInstance()->Load();
        CGameFolderTest::TearDown();
    }

    CWallNetwork& Walls() { return *m_Manager->GetWallNetwork(); }
    CALObjectPoolManager& Pool() { return m_Layer.Pools(); }
    // A kind-2 segment on the tile.
    CBaseObject* Segment(int32 x, int32 z)
    {
        const CFixedVector3 at = TileCentre(x, z);
        return m_Manager->FindObject(m_Manager->CreateObjectHID("", 0, "", 0, &at, 0, kStoneGUID, 0, 0));
    }
    // The house with its centre on the corner between four tiles.
    CBaseObject* House(int32 guid, int32 x, int32 z)
    {
        const CFixedVector3 at(x * kTile, 0, z * kTile);
        return m_Manager->FindObject(m_Manager->CreateObjectHID("", 0, "", 0, &at, 0, guid, 0, 0));
    }
    CPropertyWall* WallAt(int32 x, int32 z)
    {
        CBaseObject* object = m_Manager->FindObject(Walls().QueryTopologyTile(x, z));
        return object ? static_cast<CPropertyWall*>(object->GetProperty(PROPERTYTYPE_WALL)) : nullptr;
    }

    QuorTest::CLayerWithParts m_Layer;
    std::unique_ptr<CGameFolderEdit> m_Edit;
    std::unique_ptr<CGOPManager> m_Manager;
};

} // namespace

TEST_F(WallSegmentTest, ASegmentShowsItsShapeRotatedColouredAndHidden)
{
    CBaseObject* segment = Segment(20, 20);
    ASSERT_NE(segment, nullptr);
    auto* wall = static_cast<CPropertyWall*>(segment->GetProperty(PROPERTYTYPE_WALL));
    ASSERT_NE(wall, nullptr);
    // A lone tile: shape 10, shown as variation 10 of the segment's GUID, the owner turned to it.
    EXPECT_EQ(wall->GetShownVariation(), 10);
    EXPECT_EQ(segment->m_Variation, 10);
    const QuorTest::SShownObject* shown = m_Layer.FrameAndShow(wall->GetRenderObjectID());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->m_Configuration, GetGUIDVariation(kStoneGUID, 10)->GetConfigurationName());
    EXPECT_EQ(shown->m_RenderFlags, CPropertyWall::kRenderFlagsShown);
    EXPECT_EQ(shown->m_Colour, 0xFFFFFFFFu);

    // Open to ships: red, once.
    Walls().SetTileCode(20, 20, CWallNetwork::MakeCode(2, 10, 0, 1));
    wall->UpdatePiece();
    EXPECT_EQ(m_Layer.FrameAndShow(wall->GetRenderObjectID())->m_Colour, 0xFFFF0000u);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    wall->SetColour(blue);
    wall->UpdatePiece();
    EXPECT_EQ(m_Layer.FrameAndShow(wall->GetRenderObjectID())->m_Colour, 0xFF0000FFu) << "unchanged flags send nothing";

    // Shapes 1 and 6 under a building show 10 and 13; a turn moves the same object.
    const int32 id = wall->GetRenderObjectID();
    Walls().SetTileCode(20, 20, CWallNetwork::MakeCode(2, 1, 3, 3));
    wall->SetChildHID(77);
    EXPECT_EQ(wall->GetShownVariation(), 10);
    EXPECT_EQ(wall->GetShownRotation(), 3);
    EXPECT_EQ(wall->GetRenderObjectID(), id);
    Walls().SetTileCode(20, 20, CWallNetwork::MakeCode(2, 6, 3, 3));
    wall->UpdatePiece();
    EXPECT_EQ(wall->GetShownVariation(), 13);
    wall->SetChildHID(0);
    EXPECT_EQ(wall->GetShownVariation(), 6);
    // A variation without record keeps the model.
    Walls().SetTileCode(20, 20, CWallNetwork::MakeCode(2, 15, 3, 3));
    const int32 before = wall->GetRenderObjectID();
    wall->UpdatePiece();
    EXPECT_EQ(wall->GetRenderObjectID(), before);
    EXPECT_NE(m_Layer.FrameAndShow(before), nullptr);

    wall->SetInvisible(true);
    EXPECT_EQ(m_Layer.FrameAndShow(wall->GetRenderObjectID())->m_RenderFlags, CPropertyWall::kRenderFlagsHidden);
    wall->SetInvisible(false);
    // Kind 0 hides the piece.
    Walls().SetTileCode(20, 20, 0);
    wall->UpdatePiece();
    EXPECT_EQ(m_Layer.FrameAndShow(wall->GetRenderObjectID())->m_RenderFlags, CPropertyWall::kRenderFlagsHidden);

    // Leaving the world takes the segment off its tile and the model away.
    const int32 last = wall->GetRenderObjectID();
    m_Manager->RemoveObject(segment);
    EXPECT_EQ(Walls().QueryTopologyTile(20, 20), 0);
    EXPECT_EQ(m_Layer.FrameAndShow(last), nullptr);
}

TEST_F(WallSegmentTest, NeighboursOfASegmentChangeItsShapeAndTheOwnersTurn)
{
    // A 2 x 2 block of kind 2: each corner shape 1 in its own rotation.
    for (const auto& [x, z] : {std::pair {30, 30}, {31, 30}, {30, 31}, {31, 31}})
        ASSERT_NE(Segment(x, z), nullptr);
    // {x, z, rotation}
    const int32 cases[][3] = {{30, 30, 2}, {31, 30, 3}, {30, 31, 1}, {31, 31, 0}};
    for (const auto& row : cases) {
        CPropertyWall* wall = WallAt(row[0], row[1]);
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->GetShownVariation(), 1);
        EXPECT_EQ(wall->GetShownRotation(), row[2]);
        CBaseObject* owner = m_Manager->FindObject(Walls().QueryTopologyTile(row[0], row[1]));
        EXPECT_EQ(owner->m_Variation, 1);
        EXPECT_EQ(owner->m_Direction, FixedNormalizeAngle(row[2] * 90 * 4096));
        // The damage bytes reach the render object; segments without hitpoints count as whole.
        EXPECT_EQ(m_Layer.FrameAndShow(wall->GetRenderObjectID())->m_NeighbourDamage[0], 0);
    }
}

TEST_F(WallSegmentTest, TheWallElementRoundTrips)
{
    CBaseObject* segment = Segment(12, 12);
    auto* wall = static_cast<CPropertyWall*>(segment->GetProperty(PROPERTYTYPE_WALL));
    wall->SetChildHID(123);
    wall->SetInvisible(true);
    CMemoryStreamFile file;
    {
        CInOut ar;
        ASSERT_TRUE(ar.Open(&file, false, true, false));
        ar.BeginElement("Wall");
        EXPECT_TRUE(wall->Serialize(ar, true));
        ar.EndElement("Wall");
    }
    const std::string text(file.GetData().begin(), file.GetData().end());
    EXPECT_EQ(text, "<Wall><m_ChildHID>123</m_ChildHID>\r\n<m_bInvisible>1</m_bInvisible>\r\n</Wall>\r\n");
    CPropertyWall copy;
    CMemoryStreamFile in(text.data(), static_cast<uint32>(text.size()));
    CInOut reader;
    ASSERT_TRUE(reader.Open(&in, true, true, false));
    ASSERT_TRUE(reader.BeginElement("Wall"));
    EXPECT_TRUE(copy.Serialize(reader, true));
    reader.EndElement("Wall");
    EXPECT_EQ(copy.GetChildHID(), 123);
    EXPECT_TRUE(copy.IsInvisible());
}

namespace {
class StoneBaseTest : public WallSegmentTest {};
} // namespace

TEST_F(StoneBaseTest, ABuildingBesideAKind2WallGetsItsStoneBase)
{
    // Without a kind-2 wall beside a stone base dummy nothing happens.
    CBaseObject* alone = House(kHouse, 41, 41);
    ASSERT_NE(alone, nullptr);
    auto* aloneBlocking = static_cast<CPropertyBlocking*>(alone->GetProperty(PROPERTYTYPE_BLOCKING));
    ASSERT_NE(aloneBlocking, nullptr);
    EXPECT_FALSE(aloneBlocking->IsStoneBaseCreated());
    EXPECT_EQ(alone->m_Variation, 0);
    EXPECT_EQ(Walls().QueryTopologyTile(40, 40), 0);

    // A kind-2 wall east of stonebase03's tile (21, 20): stonebase02 is missing, the check goes on.
    ASSERT_NE(Segment(22, 20), nullptr);
    CBaseObject* house = House(kHouse, 21, 21);
    ASSERT_NE(house, nullptr);
    auto* blocking = static_cast<CPropertyBlocking*>(house->GetProperty(PROPERTYTYPE_BLOCKING));
    EXPECT_TRUE(blocking->IsStoneBaseCreated());
    EXPECT_EQ(house->m_Variation, 1);
    // Every footprint tile holds a kind-2 segment at height 2867 bound to the house;
    // only stonebase01 shows (the visible list stops at the missing 02).
    for (const auto& [x, z] : {std::pair {20, 20}, {21, 20}, {20, 21}, {21, 21}}) {
        CBaseObject* segment = m_Manager->FindObject(Walls().QueryTopologyTile(x, z));
        ASSERT_NE(segment, nullptr) << x << ", " << z;
        EXPECT_EQ(segment->m_GUID, kStoneGUID);
        EXPECT_EQ(segment->m_Position.m_y, 2867);
        EXPECT_EQ(Walls().GetTileInfo(x, z).m_Kind, 2);
        CPropertyWall* wall = WallAt(x, z);
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->GetChildHID(), house->m_ID);
        EXPECT_EQ(wall->IsInvisible(), !(x == 20 && z == 20)) << x << ", " << z;
    }
    // Made once: a second check changes nothing.
    blocking->CheckStoneBase();
    EXPECT_EQ(house->m_Variation, 1);

    // With stonehidden01 only the dummies' tiles get segments.
    ASSERT_NE(Segment(29, 30), nullptr);
    CBaseObject* hidden = House(kHiddenHouse, 31, 31);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->m_Variation, 1);
    ASSERT_NE(WallAt(30, 30), nullptr);
    ASSERT_NE(WallAt(31, 30), nullptr);
    EXPECT_FALSE(WallAt(30, 30)->IsInvisible());
    EXPECT_TRUE(WallAt(31, 30)->IsInvisible());
    EXPECT_EQ(WallAt(31, 30)->GetChildHID(), hidden->m_ID);
    EXPECT_EQ(Walls().QueryTopologyTile(30, 31), 0);
    EXPECT_EQ(Walls().QueryTopologyTile(31, 31), 0);

    // Removing the building releases its segments and shows them again.
    m_Manager->RemoveObject(house);
    EXPECT_EQ(WallAt(21, 20)->GetChildHID(), 0);
    EXPECT_FALSE(WallAt(21, 20)->IsInvisible());
}
