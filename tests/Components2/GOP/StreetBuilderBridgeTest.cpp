// Bridges and street objects of laid streets, with street assets of their own.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"

#include "GameFolderTest.h"
#include "PlacementTestVariation.h"
#include "StreetTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace streettest;

namespace {

constexpr int32 kStreet = 10;
constexpr int32 kBridge = 990201;
constexpr int32 kPost = 990202;
constexpr int32 kArch = 990203;

// Runs street laying against four test assets: a road that names a bridge, the bridge itself, and
// two street objects, post and arch, that differ in their blocking rules.
class StreetBuilderBridgeTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        // The road's literal GUID 10 has to stay equal to kStreet, and its BridgeGUID is what ties
        // the road to the bridge asset.
        const std::string assets =
            "<Groups><Group><Name>Test</Name><Assets>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>road</Name><GUID>10</GUID></Standard>"
            "<Object><BridgeGUID>" + std::to_string(kBridge) + "</BridgeGUID></Object></Values></Asset>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>bridge</Name><GUID>" +
            std::to_string(kBridge) + "</GUID></Standard></Values></Asset>" +
            StreetObject(kPost, "post", "") + StreetObject(kArch, "arch", "OverStreetAndOrnament") +
            "</Assets></Group></Groups>";
        // If loading fails, this returns from SetUp with m_World still null.
        ASSERT_TRUE(LoadBundledAndTestAssets(assets));
        m_World = std::make_unique<CStreetWorld>();
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a fatal failure in SetUp, so the world may not exist
        // here.
        if (m_World)
            m_World->m_Manager.ReleaseAllObjects();
        m_World.reset();
        // The GUID table and the asset definitions are reached through shared instances and
        // outlive the fixture. Clearing and reloading them keeps the test assets out of later
        // tests.
        CGUIDManager::GetInstance().Clear();
        CAssetDefinitions::GetInstance()->Load();
        CGameFolderTest::TearDown();
    }
    // A building of the street-object type, with the blocking rules given.
    static std::string StreetObject(int32 guid, const char* name, const char* rules)
    {
        // An empty rules string still writes a BlockingRules element, only with no rule in it.
        return std::string("<Asset><Template>Building</Template><Values><Standard><Name>") + name +
               "</Name><GUID>" + std::to_string(guid) + "</GUID></Standard><Object><Variations><Item><Filename>data/test/" +
               name + ".cfg</Filename></Item></Variations></Object><Blocking><BlockingRules>" + rules +
               "</BlockingRules></Blocking><Building><BuildingType>Bridge</BuildingType></Building></Values></Asset>";
    }
    std::unique_ptr<CStreetWorld> m_World;
};

TEST_F(StreetBuilderBridgeTest, GapsOfTwoTilesAndMoreGetABridgeByLength)
{
    struct SCase {
        int32 m_Tiles;
        int32 m_Bridges;
        int32 m_Variation;
    };
    // The rows fit a variation of tiles - 3 held to 0..3: 2 tiles give -1, so 0; 5 give 2; 9 give
    // 6, so 3.
    const SCase cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {5, 1, 2}, {6, 1, 3}, {9, 1, 3}};
    CStreetBuilder& streets = m_World->Streets();
    for (const SCase& c : cases) {
        const std::vector<CStreetPoint> points = {NewPoint(Centre(20, 30)), NewPoint(Centre(20 + c.m_Tiles, 30))};
        // Each round is a preview that replaces the one before, so both counts below must describe
        // this round's street alone and not add up over the cases.
        streets.SetTempStreet(points, false, true, 0, 0, false, 0);
        const std::vector<CStreetBridgeRecord>& bridges = streets.GetBridges(0);
        ASSERT_EQ(static_cast<int32>(bridges.size()), c.m_Bridges) << c.m_Tiles;
        EXPECT_EQ(m_World->m_Manager.GetGRIDClipper()->GetRegisteredListCount(), c.m_Bridges);
        // Without a bridge, bridges[0] would be read out of range.
        if (c.m_Bridges == 0)
            continue;
        EXPECT_EQ(bridges[0].m_GUID, kBridge);
        EXPECT_EQ(bridges[0].m_Variation, c.m_Variation) << c.m_Tiles;
        // The bridge stands midway between the two end points: tile centres 20.5 and 22.5 give
        // 21.5.
        EXPECT_EQ(bridges[0].m_x, (Centre(20, 30).m_x + Centre(20 + c.m_Tiles, 30).m_x) / 2);
        // a - b points back along -x: 180 degrees, turned by 90.
        EXPECT_EQ(bridges[0].m_Direction, 270 * 4096);
        EXPECT_FLOAT_EQ(bridges[0].m_Colour[1], 1.0f);
    }
    streets.ClearTempStreet(true);
    // An invalid end point makes the bridge red; an area street has none.
    std::vector<CStreetPoint> points = {NewPoint(Centre(20, 30)), NewPoint(Centre(24, 30), false)};
    streets.SetTempStreet(points, false, true, 0, 0, false, 0);
    ASSERT_EQ(streets.GetBridges(0).size(), 1u);
    EXPECT_FLOAT_EQ(streets.GetBridges(0)[0].m_Colour[1], 0.0f);
    streets.SetTempStreet(points, false, true, 0, 0, true, 0);
    EXPECT_TRUE(streets.GetBridges(0).empty());
    // The list registered for the red bridge has to go along with its record.
    EXPECT_EQ(m_World->m_Manager.GetGRIDClipper()->GetRegisteredListCount(), 0);
}

TEST_F(StreetBuilderBridgeTest, TheComputerPlayersStreetsBuildTheirBridges)
{
    // Both registries are added up, so the result doesn't depend on which one the bridge is put
    // in.
    const int32 before = m_World->m_Manager.GetRegistryObjectCount(CGOPManager::REGISTRY_SIMPLE) +
                         m_World->m_Manager.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE);
    const std::vector<CStreetPoint> points = {NewPoint(Centre(20, 30)), NewPoint(Centre(23, 30))};
    m_World->Streets().SetTempStreetForPlayer(points, kStreet, 3);
    const int32 after = m_World->m_Manager.GetRegistryObjectCount(CGOPManager::REGISTRY_SIMPLE) +
                        m_World->m_Manager.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE);
    EXPECT_EQ(after, before + 1);
    // No preview nodes remain in list 1 and the planner finds the end node, so the street was
    // really laid; the planner does not find preview nodes.
    EXPECT_TRUE(m_World->Streets().GetTempNodeIDs(1).empty());
    EXPECT_NE(m_World->Planner().FindNodeAt(Centre(23, 30)), -1);
}

TEST_F(StreetBuilderBridgeTest, RemovingAStreetTakesTheStreetObjectsOnItUnlessTheyMayStandOverStreets)
{
    CGOPManager& manager = m_World->m_Manager;
    // Both objects get the same blocker, a square half a tile wide around their centre, so the
    // blocking rules are left as the difference that decides.
    for (int32 guid : {kPost, kArch})
        placementtest::CVariationFileBuilder().Rect("BuildBlocker", -kTile / 4, -kTile / 4, kTile / 4, kTile / 4)
            .LoadInto(GetGUIDVariation(guid, 0), guid == kPost ? "post" : "arch");
    const std::vector<int32> ids = m_World->Commit(Row(20, 22, 30));
    // One object halfway along each of the two pieces of the middle node.
    const CFixedVector3 left(21 * kTile, 0, 30 * kTile + 2048);
    // Node centres lie at x 20.5, 21.5 and 22.5 tiles, so x = 21 and x = 22 are the midpoints on
    // either side of ids[1].
    const CFixedVector3 right(22 * kTile, 0, 30 * kTile + 2048);
    CBaseObject* post = manager.CreateObject(0, kPost, 0, &left, 0, 0);
    CBaseObject* arch = manager.CreateObject(0, kArch, 0, &right, 0, 0);
    ASSERT_NE(post, nullptr);
    ASSERT_NE(arch, nullptr);
    // Drains the messages queued so far, so that the loop below counts those of RemoveStreets
    // alone.
    manager.TakeNextGametickMessages();
    int32 removed[16] = {};
    m_World->Streets().RemoveStreets({ids[1]}, removed);
    EXPECT_EQ(removed[0], 1);
    int32 postRemovals = 0;
    int32 archRemovals = 0;
    for (const std::vector<int32>& message : manager.TakeNextGametickMessages())
        if (message.size() == 3 && message[0] == CGOPManager::kRemoveObjectMessage) {
            // Adds 1 for a message that names this object. Reading m_ID here needs the object
            // still alive, so the removal has to wait as a message and not be a delete inside
            // RemoveStreets.
            postRemovals += message[2] == post->m_ID;
            archRemovals += message[2] == arch->m_ID;
        }
    EXPECT_EQ(postRemovals, 1);
    EXPECT_EQ(archRemovals, 0);
}

} // namespace
