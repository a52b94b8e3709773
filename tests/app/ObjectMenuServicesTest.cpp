// The game services the object menus' commands rely on, through the command
// router in a session of two humans: a peer's cargo commands act only on a
// partner in its ship's reach, and the ships the menus offer at an object
// leave out a ship that is action-locked. Also the services the menus read:
// the camera's moves to the selection, the settlement test and the
// categories' sub-demands.

#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace
{

constexpr int32 kTradeShip = 104001;
constexpr int32 kWare = 1;

class ObjectMenuServicesTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartGame());
        ASSERT_NO_FATAL_FAILURE(TwoHumanSession());
        m_Island = World()->GetIsland(1);
        ASSERT_NE(m_Island, nullptr);
        m_Kontor = GetHandleByHID(m_Island->GetWarehouseHID(0), World());
        ASSERT_NE(m_Kontor, nullptr);
        ASSERT_NE(m_Island->GetWarehouse(0), nullptr);
        m_Ship = MakeShip(0);
        ASSERT_NE(m_Ship, nullptr);
    }
    CHandle* MakeShip(int32 player)
    {
        const CFixedVector3 at(m_Kontor->m_Position.m_x + 6 * 4096, 0, m_Kontor->m_Position.m_z + 6 * 4096);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, kTradeShip, 0, 0), World());
    }
    static CPropertyShip* ShipOf(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    static CPropertyTransport* Cargo(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    }
    static std::vector<int32> Record(int32 id, CHandle* object, const std::vector<int32>& args)
    {
        std::vector<int32> record {id, static_cast<int32>(args.size() + 1), object->m_ID};
        record.insert(record.end(), args.begin(), args.end());
        return record;
    }

    CIsland* m_Island = nullptr;
    CHandle* m_Kontor = nullptr;
    CHandle* m_Ship = nullptr;
};

} // namespace

// The unload the ship menu posts for its hold: from the owner's slot it
// moves the goods only while the Kontor lies in the ship's first reach
// list; the other slot's record for the same ship is dropped by the router.
TEST_F(ObjectMenuServicesTest, APeersUnloadActsOnlyOnAKontorInItsShipsReach)
{
    CWarehouse* city = m_Island->GetWarehouse(0);
    Cargo(m_Ship)->SetSlot(0, kWare, 30, false, 0);
    const int32 stock = city->GetStock(kWare);
    const std::vector<int32> unload =
        Record(OBJECTCMD_WAREHOUSE_LOAD, m_Ship, {m_Island->GetIslandID(), m_Kontor->m_ID, -1, -10, 0, 0});
    ShipOf(m_Ship)->m_TradePartners.clear();
    Dispatch(unload, 0);
    EXPECT_EQ(Cargo(m_Ship)->GetSlot(0).m_amount, 30) << "the Kontor is out of reach";
    ShipOf(m_Ship)->m_TradePartners = {m_Kontor->m_ID};
    Dispatch(unload, 1);
    EXPECT_EQ(Cargo(m_Ship)->GetSlot(0).m_amount, 30) << "slot 1 acts for player 1 only";
    Dispatch(unload, 0);
    EXPECT_EQ(Cargo(m_Ship)->GetSlot(0).m_amount, 20);
    EXPECT_EQ(city->GetStock(kWare), stock + 10 * 1000);
    // Another island named with the same Kontor: refused.
    Dispatch(Record(OBJECTCMD_WAREHOUSE_LOAD, m_Ship, {2, m_Kontor->m_ID, -1, -10, 0, 0}), 0);
    EXPECT_EQ(Cargo(m_Ship)->GetSlot(0).m_amount, 20);
}

// The ships the menus offer at an object are the local player's ships whose
// first reach list names it; an action-locked ship reaches nothing.
TEST_F(ObjectMenuServicesTest, TheShipsAtAnObjectLeaveOutAnActionLockedShip)
{
    CHandle* second = MakeShip(0);
    CHandle* foreign = MakeShip(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(foreign, nullptr);
    for (CHandle* ship : {m_Ship, second, foreign})
        ShipOf(ship)->m_TradePartners = {m_Kontor->m_ID};
    EXPECT_EQ(GetLocalShipsAtObject(World(), Player(0), m_Kontor->m_ID), (std::set<int32> {m_Ship->m_ID, second->m_ID}));
    second->m_HandleFlags |= CHandle::HANDLEFLAG_HELD;
    EXPECT_EQ(GetLocalShipsAtObject(World(), Player(0), m_Kontor->m_ID), (std::set<int32> {m_Ship->m_ID}));
    EXPECT_EQ(ShipOf(second)->GetFirstTradePartner(), 0);
    EXPECT_TRUE(GetLocalShipsAtObject(World(), Player(0), -1).empty());
}

// The camera target goes to the centre of the selection, or of the active
// trade's two sides while one is open, and cycles round the selection.
TEST_F(ObjectMenuServicesTest, TheCameraGoesToTheSelectionsCentreOrTheTradeAndCyclesRoundIt)
{
    CHandle* second = MakeShip(0);
    ASSERT_NE(second, nullptr);
    second->m_Position.m_x += 8 * 4096;
    second->m_Position.m_z -= 4 * 4096;
    const auto target = [this] { return std::pair<float, float>(m_Engine->m_CameraTarget.m_X, m_Engine->m_CameraTarget.m_Z); };
    const auto at = [](const CHandle* a, const CHandle* b) {
        return std::pair<float, float>(static_cast<float>((a->m_Position.m_x + b->m_Position.m_x) / 2) / 4096.0f,
                                       static_cast<float>((a->m_Position.m_z + b->m_Position.m_z) / 2) / 4096.0f);
    };
    const auto of = [](const CHandle* a) {
        return std::pair<float, float>(static_cast<float>(a->m_Position.m_x) / 4096.0f,
                                       static_cast<float>(a->m_Position.m_z) / 4096.0f);
    };
    World()->ClearSelection();
    m_Engine->m_CameraTarget = {};
    m_Engine->SetCameraTargetToSelection();
    EXPECT_EQ(target(), (std::pair<float, float>(0.0f, 0.0f))) << "no selection moves nothing";
    World()->SelectByHID(m_Ship->m_ID);
    World()->SelectByHID(second->m_ID);
    ASSERT_EQ(World()->GetSelectionCount(), 2);
    m_Engine->SetCameraTargetToSelection();
    EXPECT_EQ(target(), at(m_Ship, second));
    // An open trade: its two sides, whatever is selected.
    m_Engine->m_TradeFlag = 1;
    m_Engine->m_TradePartnerHID = m_Kontor->m_ID;
    m_Engine->m_TradeShipHID = m_Ship->m_ID;
    m_Engine->SetCameraTargetToSelection();
    EXPECT_EQ(target(), at(m_Kontor, m_Ship));
    // A neutral building's trade has no ship: the partner alone.
    m_Engine->m_TradeShipHID = -1;
    m_Engine->SetCameraTargetToSelection();
    EXPECT_EQ(target(), of(m_Kontor));
    m_Engine->m_TradeFlag = 0;
    m_Engine->m_TradePartnerHID = -1;

    // The cycle starts with the first and comes back to it after the last.
    m_Engine->m_CameraCycleIndex = -1;
    const std::vector<int32> order = World()->GetSelection();
    for (size_t step = 0; step < 3; ++step) {
        m_Engine->CenterCameraOnNextSelected();
        const size_t expected = step % order.size();
        EXPECT_EQ(m_Engine->m_CameraCycleIndex, static_cast<int32>(expected)) << step;
        EXPECT_EQ(target(), of(GetHandleByHID(order[expected], World()))) << step;
    }
    // An index past a selection that shrank wraps round.
    m_Engine->m_CameraCycleIndex = 5;
    m_Engine->CenterCameraOnNextSelected();
    EXPECT_EQ(m_Engine->m_CameraCycleIndex, 0);
}

TEST_F(ObjectMenuServicesTest, ASettlementIsAnObjectOfThePlayerOnSomeIsland)
{
    ASSERT_FALSE(World()->GetIslandsWithPlayer(0).empty());
    EXPECT_TRUE(World()->HasSettlement(0));
    EXPECT_TRUE(World()->HasObjectsOnAnyIsland(0));
    // A player without any island object (its ships are no island's).
    int32 unsettled = -1;
    for (int32 p = 2; p < 30 && unsettled < 0; ++p)
        if (World()->GetIslandsWithPlayer(p).empty())
            unsettled = p;
    ASSERT_GE(unsettled, 0);
    EXPECT_FALSE(World()->HasSettlement(unsettled));
    for (const int32 outside : {-1, 30, 31})
        EXPECT_FALSE(World()->HasSettlement(outside)) << outside;
}

// The categories' sub-demands are filled from the balancing data when the
// first island is made; a public building the economy script asks about
// joins its category once.
TEST_F(ObjectMenuServicesTest, TheSubDemandListsFollowTheCategoriesAndTakeANewEntryOnce)
{
    ASSERT_NE(g_pBalancing, nullptr);
    int32 filled = 0;
    for (int32 category = 1; category < CWarehouse::kSubDemandListCount; ++category) {
        std::vector<int32> expected;
        for (const SBalancingDemandItem& item : *g_pBalancing->GetCategories(category)) {
            if (item.m_Building != 0)
                expected.push_back(item.m_Building);
            if (item.m_Ware != 0)
                expected.push_back(item.m_Ware);
        }
        filled += expected.empty() ? 0 : 1;
        EXPECT_EQ(CWarehouse::GetSubDemandList(category), expected) << category;
    }
    EXPECT_GT(filled, 0) << "the bundled categories name sub-demands";
    EXPECT_TRUE(CWarehouse::GetSubDemandList(0).empty());
    EXPECT_TRUE(CWarehouse::GetSubDemandList(13).empty());

    const std::vector<int32> before = CWarehouse::GetSubDemandList(7);
    constexpr int32 kNewBuilding = 987654;
    CWarehouse::AddSubDemand(kNewBuilding, 7);
    CWarehouse::AddSubDemand(kNewBuilding, 7);
    std::vector<int32> expected = before;
    expected.push_back(kNewBuilding);
    EXPECT_EQ(CWarehouse::GetSubDemandList(7), expected);
    if (!before.empty()) {
        CWarehouse::AddSubDemand(before.front(), 7);
        EXPECT_EQ(CWarehouse::GetSubDemandList(7), expected) << "an entry it holds is not added again";
    }
    // Categories outside 1..12 hold nothing.
    CWarehouse::AddSubDemand(kNewBuilding, 0);
    CWarehouse::AddSubDemand(kNewBuilding, 13);
    CWarehouse::AddSubDemand(kNewBuilding, -1);
    EXPECT_TRUE(CWarehouse::GetSubDemandList(0).empty());
    // A later island finds list 1 filled and leaves the lists as they are.
    CWarehouse::FillSubDemandLists();
    EXPECT_EQ(CWarehouse::GetSubDemandList(7), expected);
}

// The lists are shared by the islands of one world: a later game of the same
// program run starts from the balancing data, without the former game's
// additions.
TEST_F(ObjectMenuServicesTest, ALaterGameStartsTheSubDemandListsAnew)
{
    const std::vector<int32> filled = CWarehouse::GetSubDemandList(7);
    constexpr int32 kNewBuilding = 987654;
    CWarehouse::AddSubDemand(kNewBuilding, 7);
    ASSERT_NE(CWarehouse::GetSubDemandList(7), filled);
    StopGame();
    EXPECT_TRUE(CWarehouse::GetSubDemandList(7).empty()) << "the world's end empties them";
    ASSERT_NO_FATAL_FAILURE(StartGame());
    EXPECT_EQ(CWarehouse::GetSubDemandList(7), filled);
}

// The economy script asks a house about a public building with a demand
// category: a building that serves the house's level joins that category's
// sub-demands once; one that serves nothing there, or a question without a
// category, adds nothing.
TEST_F(ObjectMenuServicesTest, AScriptsPublicBuildingQuestionAddsTheBuildingToItsCategory)
{
    constexpr int32 kHouse = 102001;
    constexpr int32 kChapel = 107002; // serves peasants fully
    constexpr int32 kCategory = 12;
    const CFixedVector3 at(m_Kontor->m_Position.m_x - 8 * 4096, 0, m_Kontor->m_Position.m_z - 8 * 4096);
    CHandle* house = GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kHouse, 0, 0), World());
    ASSERT_NE(house, nullptr);
    auto* building = dynamic_cast<CPropertyBuilding*>(house->GetProperty(PROPERTYTYPE_BUILDING));
    ASSERT_NE(building, nullptr);
    const std::vector<int32> before = CWarehouse::GetSubDemandList(kCategory);
    ASSERT_EQ(std::count(before.begin(), before.end(), kChapel), 0);
    building->GetPublicBuildingEfficiency(kChapel, -1);
    EXPECT_EQ(CWarehouse::GetSubDemandList(kCategory), before) << "no category, no entry";
    building->GetPublicBuildingEfficiency(kHouse, kCategory);
    EXPECT_EQ(CWarehouse::GetSubDemandList(kCategory), before) << "a house is no public building";
    building->GetPublicBuildingEfficiency(kChapel, kCategory);
    building->GetPublicBuildingEfficiency(kChapel, kCategory);
    std::vector<int32> expected = before;
    expected.push_back(kChapel);
    EXPECT_EQ(CWarehouse::GetSubDemandList(kCategory), expected);
}

// The neutral trading buildings' records: the building's GUID first, the
// empty offer's tool-tip fifth.
TEST_F(ObjectMenuServicesTest, TheNeutralBuildingRecordsAreTheTradingBuildingsValues)
{
    ASSERT_NE(g_pGUIBalancing, nullptr);
    const std::vector<NeutralTradeValues>& records = g_pGUIBalancing->GetNeutralBuildingRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().m_SelectedAsset, 118401);
}

// A ware on a player's blocked list for a partner: the menus' test and the
// trade's own refusal answer alike.
TEST_F(ObjectMenuServicesTest, ABlockedWareIsBlockedOnlyForItsPartner)
{
    CPlayer* player = Player(1);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsWareBlocked(0, kWare));
    player->SetWareRefused(0, kWare, true);
    EXPECT_TRUE(player->IsWareBlocked(0, kWare));
    EXPECT_FALSE(player->IsWareBlocked(2, kWare));
    EXPECT_FALSE(player->IsWareBlocked(0, kWare + 1));
    player->SetWareRefused(0, kWare, false);
    EXPECT_FALSE(player->IsWareBlocked(0, kWare));
}
