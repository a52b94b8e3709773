// Ships for a computer player's scripts: whether a yard takes an order, the
// order itself (queued, or placed on the water at once), the best war and
// transport types its yards offer, the war ships it still needs and the
// cargo a building costs.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataMilitary.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUnits.h"

#include <algorithm>

namespace
{

// Distance between neighbouring cells in position units. An offset of 3 cells moves a position by
// 3 * 4096 = 12288.
constexpr int64 kTile = 4096;
constexpr int32 kShipyardCategory = 12;
constexpr int32 kLastPlayer = 29;
// Inclusive upper bound of the rival scan in GetWarShipsNeeded.
constexpr int32 kLastShipPlayer = 7;
// The search for water starts at ring 3, so cells within 2 steps of the yard's own position are
// never tried.
constexpr int32 kFirstRing = 3;
constexpr int32 kLastRing = 11;

const CPropertyDataContainer* Asset(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

// A null yard, a missing property and a property of another class all end in null, so callers need
// a single test.
CPropertyShipProduction* ShipProduction(CHandle* yard)
{
    return yard ? dynamic_cast<CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION)) : nullptr;
}

// A yard that can start the type now: nothing under construction or queued.
bool IsFreeFor(CPropertyShipProduction& production, int32 guid)
{
    // GetProgress needs both output variables, but the answer uses nothing except its return
    // value.
    int32 current = 0;
    int32 percent = 0;
    return !production.GetProgress(current, percent) && production.CanBuild(guid) && !production.HasTasks();
}

// The rule of the best-type choices: the strongest affordable candidate,
// else the strongest; among equals the first met.
struct SBestChoice {
    int32 m_Guid = 0;
    int64 m_Value = 0;
    // Tells whether the present leader is affordable. Once true it stays true, which shuts out
    // later unaffordable offers however strong they are.
    bool m_Affordable = false;
    void Offer(int32 guid, int64 value, bool affordable)
    {
        // Offers of 50 unaffordable, 20 affordable, 40 unaffordable and 30 affordable leave 50,
        // then 20, then still 20, then 30. The strict comparison keeps the first of two equals,
        // and an unaffordable offer of value 0 is never taken.
        if (affordable ? (!m_Affordable || value > m_Value) : (!m_Affordable && value > m_Value)) {
            m_Guid = guid;
            m_Value = value;
            m_Affordable = m_Affordable || affordable;
        }
    }
};

// Each ship type the yards offer, with the yard's production property (null
// without one) and the type's asset.
template <typename Visit>
void ForEachOffer(const std::vector<int32>& yards, CWorldManager* world, Visit visit)
{
    // Every yard with ship-production data, each ship of its assortment in
    // order; a type two yards offer is met twice.
    for (const int32 hid : yards) {
        CHandle* yard = GetHandleByHID(hid, world);
        const CPropertyDataContainer* asset = yard ? yard->GetPropertyData() : nullptr;
        const CPropertyDataShipProduction* data = asset ? asset->GetShipProduction() : nullptr;
        if (!data)
            continue;
        // Assortment entries whose GUID has no asset are passed over, so the visitor can take the
        // ship by reference. The production pointer may still be null and is the visitor's to
        // test.
        for (const AssortmentEntry& entry : data->GetAssortment())
            if (const CPropertyDataContainer* ship = Asset(entry.m_ShipGUID))
                visit(ShipProduction(yard), entry.m_ShipGUID, *ship);
    }
}

} // namespace

std::vector<int32> CAIComputer::CollectShipyards() const
{
    std::vector<int32> yards;
    if (CWorldManager* world = CWorldManager::GetWorldManager())
        world->CollectObjects(m_PlayerID, kShipyardCategory, yards);
    return yards;
}

bool CAIComputer::CanProduceShipNow(int32 shipGuid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    // Without a world CollectShipyards returns an empty list, so the loop body does not run with a
    // null world.
    for (const int32 hid : CollectShipyards()) {
        CPropertyShipProduction* production = ShipProduction(GetHandleByHID(hid, world));
        // One and the same yard has to pass all the tests; a free yard that cannot pay and a busy
        // one that can do not add up to a yes.
        if (production && IsFreeFor(*production, shipGuid) && production->CanAfford(shipGuid))
            return true;
    }
    return false;
}

// Returns 0 when the main island, the cost check or a free yard is lacking, otherwise the ID of
// the chosen yard. That ID names the yard, not a ship, and comes back even if no task was added or
// no water was found.
int32 CAIComputer::ProduceShip(int32 shipGuid, bool placeAtOnce)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* main = world ? world->GetIsland(m_CityPlaner.m_MainIslandID) : nullptr;
    if (!main)
        return 0;
    SBuildCosts costs;
    // A result of 0 from CheckBuildCosts means the ship can be paid for. During an automatic build
    // the check is skipped altogether.
    if (!m_IsAutomaticBuild && main->CheckBuildCosts(m_PlayerID, shipGuid, costs, 1, false, false) != 0)
        return 0;
    CHandle* yard = nullptr;
    CPropertyShipProduction* production = nullptr;
    for (const int32 hid : CollectShipyards()) {
        yard = GetHandleByHID(hid, world);
        production = ShipProduction(yard);
        if (production && IsFreeFor(*production, shipGuid))
            break;
        // Reset after each rejected yard, so that a non-null production after the loop proves a
        // free yard was found. The variable yard may still hold a rejected one and must not be
        // used before that test.
        production = nullptr;
    }
    if (!production)
        return 0;
    if (!placeAtOnce) {
        // Queued unpaid: the yard charges when it starts the ship.
        if (production->CanAfford(shipGuid))
            production->AddTask(shipGuid);
        return yard->m_ID;
    }
    // Placed at once and unpaid, on the first water cell of the rings
    // around the yard, each ring's border row by row.
    CGOPManager* manager = CGOPManager::GetInstance();
    const CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr;
    if (!grid)
        return yard->m_ID;
    for (int32 r = kFirstRing; r <= kLastRing; ++r) {
        for (int32 dx = -r; dx <= r; ++dx) {
            for (int32 dz = -r; dz <= r; ++dz) {
                // Skips the inside of the square, which the smaller rings cover. For ring 3 this
                // leaves 49 - 25 = 24 border cells.
                if (dx != -r && dx != r && dz != -r && dz != r)
                    continue;
                // Copied afresh from the yard for each cell, so the offsets do not add up from one
                // try to the next.
                CFixedVector3 cell = yard->m_Position;
                cell.m_x += dx * kTile;
                cell.m_z += dz * kTile;
                // A height below 0 counts as water; a height of exactly 0 is land.
                if (grid->GetHeightAt(cell, false, false) >= 0)
                    continue;
                manager->CreateObjectHID("Game/KIEngine/AIPlayerInterface/AIComputer", 3011,
                                         "CAIComputer::ProduceShip", m_PlayerID, &cell, 0, shipGuid, 0, 0);
                return yard->m_ID;
            }
        }
    }
    return yard->m_ID;
}

int32 CAIComputer::GetBestWarshipType()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world || !world->GetIsland(world->GetPlayerMainIsland(m_PlayerID)))
        return 0;
    SBestChoice choice;
    ForEachOffer(CollectShipyards(), world, [&](CPropertyShipProduction* production, int32 guid, const CPropertyDataContainer& ship) {
        const CPropertyDataAIInfos* infos = ship.GetAIInfos();
        // The yard's production property is required here because it answers the affordability
        // question. Types with no sea strength never become candidates, so 0 is returned if
        // nothing else is on offer.
        if (production && infos && infos->GetSeaStrength() > 0)
            choice.Offer(guid, infos->GetSeaStrength(), production->CanAfford(guid));
    });
    return choice.m_Guid;
}

int32 CAIComputer::GetBestTransportShipType()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* main = world ? world->GetIsland(world->GetPlayerMainIsland(m_PlayerID)) : nullptr;
    if (!main)
        return 0;
    SBestChoice choice;
    ForEachOffer(CollectShipyards(), world, [&](CPropertyShipProduction*, int32 guid, const CPropertyDataContainer& ship) {
        const CPropertyDataTransport* transport = ship.GetTransport();
        const SFeatureList none;
        // Total hold of the type: 4 slots of 40 give 160. The cast comes before the multiplication
        // so that the product is formed in 64 bits.
        const int64 capacity =
            transport ? static_cast<int64>(transport->GetSlotCount(none)) * transport->GetSlotCapacity(none) : 0;
        SBuildCosts costs;
        // Unlike the war ship choice, affordability is judged by the main island's cost check, so
        // a yard without a production property still contributes its types.
        if (capacity > 0)
            choice.Offer(guid, capacity, main->CheckBuildCosts(m_PlayerID, guid, costs, 1, false, false) == 0);
    });
    return choice.m_Guid;
}

int32 CAIComputer::GetWarShipsNeeded()
{
    CGameEngine* game = CWorldManager::GetWorldManager() ? CWorldManager::GetWorldManager()->GetGameEngine() : nullptr;
    // Player IDs outside 0 to 7 get no player here and therefore a need of 0.
    CPlayer* player = m_PlayerID >= 0 && m_PlayerID <= kLastShipPlayer ? GetPlayer() : nullptr;
    const CProfileDataContainer* profile = player ? player->GetProfileData() : nullptr;
    const CProfileDataShipFight* fight = profile ? profile->GetShipFight() : nullptr;
    if (!game || !fight)
        return 0;
    // The level indexes the per-level ship amounts, so it is kept between 0 and the last
    // population level.
    const int32 level = std::clamp(CWorldManager::GetWorldManager()->GetHighestResidentLevel(m_PlayerID), 0,
                                   kPopulationLevelCount - 1);
    const int64 own = player->CountFreeShips();
    int64 strongest = 0;
    for (int32 other = 0; other <= kLastPlayer; ++other) {
        // The player's own ID yields null and is skipped, so its fleet never raises its own
        // target.
        const CPlayer* rival = other != m_PlayerID ? game->GetPlayer(other) : nullptr;
        if (rival && rival->m_IsPlayerActive && rival->m_NationID == 0)
            strongest = std::max<int64>(strongest, rival->CountFreeShips());
    }
    // The target is the larger of the level's amount and a percentage of the biggest rival fleet.
    // With an amount of 6, a rival of 12 ships and a ratio of 75, 12 * 75 / 100 = 9 wins; owning 4
    // leaves 5 needed. The division comes last to keep precision and drops the fraction.
    const int64 target = std::max<int64>(fight->GetShipAmountPerLevel(level), strongest * fight->GetShipRatioToPlayer() / 100);
    // A fleet already above the target gives 0, not a negative need.
    return static_cast<int32>(std::max<int64>(target - own, 0));
}

void CAIComputer::LoadShipForIsland(int32 shipHid, int32 buildingGuid)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    // Both -1 and 0 stand for no ship. Each lookup from here on passes null along, so the one test
    // of transport covers them all.
    CHandle* ship = shipHid != -1 && shipHid != 0 ? GetHandleByHID(shipHid, world) : nullptr;
    const CIsland* main = ship ? world->GetIsland(m_CityPlaner.m_MainIslandID) : nullptr;
    auto* transport = main ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    if (!transport)
        return;
    // Emptied first, so loading the same ship twice does not stack two cargoes.
    transport->ClearAll();
    SBuildCosts costs;
    // Called for the goods it lists in costs; its verdict on whether the building is affordable is
    // not used.
    main->CheckBuildCosts(m_PlayerID, buildingGuid, costs, 1, false, false);
    for (const auto& [good, amount] : costs.goods)
        transport->AddGoods(good, amount / 1000, false, 0);
}
