/*
 * Creates objects through the manager from the bundled assets plus three small ones written as
 * XML, and checks what the asset data makes of them: the tint, the spawned lumber and the owner a
 * filter sees. The definitions are a shared singleton, so the fixture extends them before a test
 * and loads the bundled set again afterwards. Objects must be created after the first step and
 * released before the second. The last test creates no objects and checks the lookup of areas and
 * of the asset table.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyMesh.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One unit in 20.12 fixed point. Directions use the same format in degrees, so 45 * kTile below is
// 45 degrees.
constexpr int64 kTile = 4096;
constexpr int32 kRock = 100001;
constexpr int32 kMarker = 990101;
constexpr int32 kTree = 990102;
constexpr int32 kLumber = 990103;

// The bundled assets plus a placeholder marker, a tree and its lumber.
class BaseObjectAssetTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        // The GUIDs are spliced in from the constants, so the tree's lumber link follows when a
        // number changes.
        const std::string assets =
            "<Groups><Group><Name>Test</Name><Assets>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>marker</Name><GUID>" +
            std::to_string(kMarker) +
            "</GUID></Standard><ObjectPosition><PositionType>Mine</PositionType></ObjectPosition></Values></Asset>"
            "<Asset><Template>NatureObject</Template><Values><Standard><Name>tree</Name><GUID>" +
            std::to_string(kTree) + "</GUID></Standard><Nature><NatureType>Tree</NatureType><LumberObject>" +
            std::to_string(kLumber) +
            "</LumberObject></Nature></Values></Asset>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>lumber</Name><GUID>" +
            std::to_string(kLumber) + "</GUID></Standard></Values></Asset></Assets></Group></Groups>";
        ASSERT_TRUE(LoadBundledAndTestAssets(assets));
        m_Manager.SetWorldSize(64, 64);
    }
    void TearDown() override
    {
        // The objects go before the definitions they were made from are loaded anew. The reload
        // drops the three test assets from the singleton, so the next test does not see them.
        m_Manager.ReleaseAllObjects();
        CAssetDefinitions::GetInstance()->Load();
        CGameFolderTest::TearDown();
    }

    CRecordingManager m_Manager;
};

} // namespace

TEST_F(BaseObjectAssetTest, AnEngineObjectStandingInForAGameObjectIsTintedBlue)
{
    const CFixedVector3 at(5 * kTile, 0, 5 * kTile);
    CBaseObject* marker = m_Manager.CreateObject(0, kMarker, 0, &at, 0, 0);
    ASSERT_NE(marker, nullptr);
    auto* mesh = static_cast<CPropertyMesh*>(marker->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    // Half transparent blue, in the order red, green, blue, alpha.
    EXPECT_FLOAT_EQ(mesh->GetColour()[0], 0.0f);
    EXPECT_FLOAT_EQ(mesh->GetColour()[1], 0.0f);
    EXPECT_FLOAT_EQ(mesh->GetColour()[2], 1.0f);
    EXPECT_FLOAT_EQ(mesh->GetColour()[3], 0.5f);
    EXPECT_NE(mesh->GetRenderFlags() & CPropertyMesh::kRenderFlagTinted, 0);

    // Without the stand-in group the player colour stays.
    CBaseObject* lumber = m_Manager.CreateObject(0, kLumber, 0, &at, 0, 0);
    // Same template and place as the marker, so the different colour comes from the missing
    // position type alone.
    ASSERT_NE(lumber, nullptr);
    auto* plain = static_cast<CPropertyMesh*>(lumber->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetRenderFlags() & CPropertyMesh::kRenderFlagTinted, 0);
    EXPECT_NE(plain->GetConditions() & CPropertyMesh::kConditionPlayerColour, 0);
}

TEST_F(BaseObjectAssetTest, AFelledTreeLeavesItsLumberAtItsPlaceAndScale)
{
    // Off the tile grid, so a position rounded to whole tiles would be noticed.
    const CFixedVector3 at(7 * kTile + 100, 0, 9 * kTile + 200);
    CBaseObject* tree = m_Manager.CreateObject(2, kTree, 0, &at, 45 * kTile, 0);
    ASSERT_NE(tree, nullptr);
    tree->SetMeshScale(1.5f);
    // The tree stays in the world after this call; its position is still read below.
    CBaseObject* lumber = tree->SpawnLumberObject();
    ASSERT_NE(lumber, nullptr);
    EXPECT_EQ(lumber->m_GUID, kLumber);
    EXPECT_EQ(lumber->m_PlayerID, 2);
    EXPECT_EQ(lumber->m_Position.m_x, tree->m_Position.m_x);
    EXPECT_EQ(lumber->m_Position.m_z, tree->m_Position.m_z);
    EXPECT_EQ(lumber->m_Direction, 45 * kTile);
    EXPECT_FLOAT_EQ(lumber->GetScale(), 1.5f);
    EXPECT_EQ(m_Manager.FindObject(lumber->m_ID), lumber);

    // A rock names no lumber; an object without nature spawns nothing either.
    CBaseObject* rock = m_Manager.CreateObject(2, kRock, 0, &at, 0, 0);
    ASSERT_NE(rock, nullptr);
    // The two null results have different causes: the rock has nature without a lumber object, the
    // lumber has no nature at all.
    EXPECT_EQ(rock->SpawnLumberObject(), nullptr);
    EXPECT_EQ(lumber->SpawnLumberObject(), nullptr);
}

TEST_F(BaseObjectAssetTest, NatureBelongsToTheTerritoryItStandsOn)
{
    const CFixedVector3 at(20 * kTile, 0, 20 * kTile);
    CBaseObject* rock = m_Manager.CreateObject(3, kRock, 0, &at, 0, 0);
    CBaseObject* post = m_Manager.CreateObject(3, kLumber, 0, &at, 0, 0);
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(post, nullptr);
    // With MATCH_OWNER the island ID field is compared with a player number, and -1 stands for
    // nobody.
    CMatchInfo ownedBy3;
    ownedBy3.m_MatchFlags = MATCH_OWNER;
    ownedBy3.m_MatchIslandID = 3;
    CMatchInfo ownedBy5 = ownedBy3;
    ownedBy5.m_MatchIslandID = 5;
    CMatchInfo ownedByNobody = ownedBy3;
    ownedByNobody.m_MatchIslandID = -1;
    // Unclaimed ground belongs to nobody, whatever player made the rock.
    EXPECT_FALSE(rock->Matches(ownedBy3));
    EXPECT_TRUE(rock->Matches(ownedByNobody));
    EXPECT_TRUE(post->Matches(ownedBy3));

    // The claim goes straight into the owner table of the island at this point and is centred on
    // the rock, which therefore lies inside at distance 0. The rock itself is told nothing, so its
    // owner has to be looked up from the ground at each match and not kept from its creation.
    CTerritoryRecord claim;
    claim.m_PlayerID = 5;
    claim.m_ObjectID = post->m_ID;
    claim.m_Position = at;
    claim.m_Radius = 3 * kTile;
    m_Manager.GetOwnerData()[m_Manager.GetIslandIDAtPosition(at)].push_back(claim);
    EXPECT_TRUE(rock->Matches(ownedBy5));
    EXPECT_FALSE(rock->Matches(ownedBy3));
    // Objects without nature keep their own player.
    EXPECT_TRUE(post->Matches(ownedBy3));
    EXPECT_FALSE(post->Matches(ownedBy5));
    CMatchInfo notOwnedBy5 = ownedBy5;
    notOwnedBy5.m_MatchFlags = MATCH_NOT_OWNER;
    EXPECT_FALSE(rock->Matches(notOwnedBy5));
}

TEST_F(BaseObjectAssetTest, AreasAreFoundByTheirExactNameAndTheAssetTableIsTheDefinitions)
{
    // The search has to skip a null entry. The indices below count it: the first "Bay" is 1 and
    // "bay" is 2, while the second "Bay" at 3 must lose to the first.
    m_Manager.GetAreas().push_back(nullptr);
    for (const char* name : {"Bay", "bay", "Bay"}) {
        m_Manager.GetAreas().push_back(std::make_unique<CWorldArea>());
        m_Manager.GetAreas().back()->m_Name = name;
    }
    EXPECT_EQ(m_Manager.FindArea(CZQString("Bay")), m_Manager.GetAreas()[1].get());
    EXPECT_EQ(m_Manager.FindArea(CZQString("bay")), m_Manager.GetAreas()[2].get());
    EXPECT_EQ(m_Manager.FindArea(CZQString("Cove")), nullptr);
    EXPECT_EQ(GetAssetTable(), CAssetDefinitions::GetInstance()->GetPropertyDefinitions());
}
