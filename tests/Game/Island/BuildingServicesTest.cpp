// The building property's services on the bundled map: the transporter
// call through its object command, a building served by a neighbour it
// reaches by street, the public building's yield and the demand cap that
// its absence leaves (the same for every participant), the workers' events,
// the placement window's refresh, and that none of the building's
// properties has a tick of its own.

#include "tests/Game/Island/BuildingTestSupport.h"

#include "Game/EventManager.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/PropertySelection.h"
#include "menus/hud/SetWindowListener.h"

using namespace BuildingTest;

namespace
{

constexpr int32 kNomadWarehouse = 101003;
constexpr int32 kChapel = 107002;
constexpr int32 kDeposit = 107101;

using PropertyBuildingServicesTest = BuildingWorld;

TEST_F(PropertyBuildingServicesTest, TheTransporterCommandStartsTheScriptWithTheNearestUsableWarehouse)
{
    CHandle* farm = Farm();
    CHandle* warehouse = Warehouse();
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(warehouse, nullptr);
    // The command looks for its warehouse by itself, so the test first makes sure that the nearest
    // usable one is the one it expects. A result of 0 means that none was found, as for kind 1.
    ASSERT_EQ(m_World->FindNearestKindObject(0, farm->m_ID, true), warehouse->m_ID);
    EXPECT_EQ(m_World->FindNearestKindObject(1, farm->m_ID, false), 0);
    // Scripts started during set-up are forgotten, so index 0 belongs to the command sent below.
    m_AI->m_Starts.clear();
    const int32 command[] = {OBJECTCMD_CALL_TRANSPORTER, 1, farm->m_ID};
    farm->HandleMessage(command, CHandle::kSenderDirect);
    using SStart = CRecordingAI::SStart;
    ASSERT_EQ(m_AI->m_Starts.size(), 1u);
    // The script receives the calling farm and the number 10000 as its arguments, and the
    // warehouse as the object it runs for.
    EXPECT_EQ(m_AI->m_Starts[0], (SStart {0, "Transporter", {farm->m_ID, 10000}, warehouse->m_ID}));
    // A warehouse of the nomads' level sends the far transporter.
    ASSERT_EQ(warehouse->ChangeGUID(false, kNomadWarehouse, false, false), 1);
    ASSERT_EQ(warehouse->GetBuildingLevel(), 4);
    farm->HandleMessage(command, CHandle::kSenderDirect);
    ASSERT_EQ(m_AI->m_Starts.size(), 2u);
    EXPECT_EQ(m_AI->m_Starts[1], (SStart {0, "Transporter", {farm->m_ID, 10839}, warehouse->m_ID}));
    // Without a usable warehouse nothing starts.
    CHandle* house = Houses().front();
    // This part runs when the house has no usable warehouse. The call must then leave the list at
    // the two starts recorded above.
    if (m_World->FindNearestKindObject(0, house->m_ID, true) == 0) {
        Building(house)->CallTransporter();
        EXPECT_EQ(m_AI->m_Starts.size(), 2u);
    }
}

TEST_F(PropertyBuildingServicesTest, ABuildingIsServedOnlyByALinkedNeighbourItReachesByStreet)
{
    CPropertyBuilding& farm = *Building(Farm());
    ASSERT_EQ(farm.GetInfluencingBuildings().count(Warehouse()->m_ID), 1u);
    // IsServedBy takes the GUID of a kind of building, while GetWorkerState takes the id of one
    // object. Here both must give the same answer for the one warehouse.
    EXPECT_EQ(farm.IsServedBy(kWarehouse), farm.GetWorkerState(Warehouse()->m_ID));
    EXPECT_TRUE(farm.IsServedBy(kWarehouse));
    EXPECT_FALSE(farm.IsServedBy(kChapel));
    EXPECT_FALSE(farm.IsServedBy(0));
}

TEST_F(PropertyBuildingServicesTest, AMissingPublicBuildingLowersTheCapAlikeForEveryLocalPlayer)
{
    CHandle* house = Houses().front();
    CPropertyBuilding& building = *Building(house);
    CPropertyResidenceBuilding& residence =
        *static_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    CIsland* island = m_World->GetIsland(1);
    island->SetLevelValue(CIsland::LEVEL_TAX, 0, 7, 100);
    island->SetLevelValue(CIsland::LEVEL_GOODS_SUPPLY_QUOTE, 0, 7, 150);
    // Not a public building: no yield, no cap.
    EXPECT_EQ(building.GetPublicBuildingEfficiency(kWarehouse, -1), 0);
    // A cap of 5 is the value before a public building is missed. Asking about a GUID that is not
    // a public building must not lower it.
    EXPECT_EQ(residence.GetMoraleBuildingDemandCap(), 5);
    const int32 cap = GetAssetByGUID(kChapel)->GetPublicBuilding()->GetBuildingDemandMoralCap();
    // The chapel's cap has to lie strictly between 0 and 5, otherwise a lowered cap could not be
    // told from the starting value.
    ASSERT_GT(cap, 0);
    ASSERT_LT(cap, 5);
    std::vector<std::pair<int32, int32>> seen;
    for (int32 local : {0, 1}) {
        m_Engine->m_CurPlayerID = local;
        // The reset lifts the cap again; without it, the second pass would inherit the lowered cap
        // of the first and prove nothing about its own player.
        residence.ResetBuildingDemands();
        // The yield is 0, but the call also lowers the house's demand cap. UpdateMorale has to
        // follow it, so that the tax morale is worked out under the new cap.
        EXPECT_EQ(building.GetPublicBuildingEfficiency(kChapel, -1), 0);
        residence.UpdateMorale();
        seen.push_back({residence.GetMoraleBuildingDemandCap(), residence.GetTaxMorale()});
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0].first, cap);
    EXPECT_EQ(seen[0].second, cap);
    // Through the script call by id.
    residence.ResetBuildingDemands();
    EXPECT_EQ(Call(house, CPropertyBuilding::FN_GET_PUBLIC_BUILDING_EFFICIENCY, {kChapel, -1}), 0);
    EXPECT_EQ(residence.GetMoraleBuildingDemandCap(), cap);
}

TEST_F(PropertyBuildingServicesTest, ReturningWorkersFiresTheBuildingsWorkerEvents)
{
    CHandle* farm = Farm();
    CEventManager* events = m_Engine->GetEventManager();
    const int32 message[] = {254, 1, 7};
    events->AddWorkerEvent(message, farm->m_ID);
    // The count is measured after adding, since set-up may have queued worker events of its own.
    const size_t pending = events->GetWorkerEventCount();
    ASSERT_GT(pending, 0u);
    // The argument -1 leaves the queue as it is, while 1 takes exactly one event out of it.
    Call(farm, CPropertyBuilding::FN_RETURN_WORKERS, {-1});
    EXPECT_EQ(events->GetWorkerEventCount(), pending);
    Call(farm, CPropertyBuilding::FN_RETURN_WORKERS, {1});
    EXPECT_EQ(events->GetWorkerEventCount(), pending - 1);
}

TEST_F(PropertyBuildingServicesTest, ANewBuildingAsksTheBusyPlacementWindowToRefresh)
{
    const CFixedVector3& at = Warehouse()->m_Position;
    {
        CSetWindowListener placement;
        placement.SetMode(CSetWindowListener::kModeFarmField);
        Make(kPeasantHouse, CFixedVector2(at.m_x + 5 * kTile, at.m_z + 5 * kTile));
        EXPECT_FALSE(placement.IsRefreshRequested());
        placement.SetMode(1);
        // The second house stands on the other side of the warehouse, so the first does not occupy
        // its place.
        Make(kPeasantHouse, CFixedVector2(at.m_x - 5 * kTile, at.m_z + 5 * kTile));
        EXPECT_TRUE(placement.IsRefreshRequested());
    }
    EXPECT_EQ(CSetWindowListener::GetCurrent(), nullptr);
}

TEST_F(PropertyBuildingServicesTest, NoneOfTheBuildingsPropertiesTicks)
{
    CHandle* house = Houses().front();
    const CFixedVector3& at = Warehouse()->m_Position;
    // The deposit is made for its resource property; the other three properties come from the
    // house.
    CHandle* deposit = Make(kDeposit, CFixedVector2(at.m_x + 6 * kTile, at.m_z + 2 * kTile));
    ASSERT_NE(deposit, nullptr);
    const CObjectProperty* properties[] = {house->GetProperty(PROPERTYTYPE_BUILDING),
                                           house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING),
                                           house->GetProperty(PROPERTYTYPE_SELECTION),
                                           deposit->GetProperty(PROPERTYTYPE_RESOURCE)};
    for (const CObjectProperty* property : properties) {
        // A missing property ends the test here, before it would be dereferenced.
        ASSERT_NE(property, nullptr);
        EXPECT_FALSE(property->NeedsUpdate()) << property->GetNameString();
    }
}

} // namespace
