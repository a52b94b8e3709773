/*
 * Runs the ship market of one computer party. Init must set m_PlayerID first, because Group finds
 * the party's trade settings through it. Update then drives the offer: it prunes m_Ships, checks
 * MayOffer and the cooldown, and lets OfferShip spawn a ship and list its HID. SellShip takes a
 * listed ship off again, hands it to the buyer and starts the cooldown that Update waits for.
 * BuyShip works apart from the list and replaces a player's ship with a new one owned by the
 * party. CanBuyShipGUID holds the rules for buyers, which MayOffer and OfferedVariant consult too.
 */
#include "Game/ThirdParty/ThirdPartyShipTrade.h"
#include "Game/FlagshipVariants.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/WarePrices.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestReward.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{

constexpr int32 kLowestLevel = 7;
constexpr int32 kNationOkzident = 2;
constexpr int32 kNationCorsair = 4;
constexpr int32 kDrawMode = 3;
constexpr int32 kLevelCitizen = 8;
// The ship states the party's computer logic takes an offered and a bought ship in.
constexpr int32 kShipStateOnOffer = 18;
constexpr int32 kShipStateBought = 12;
// Info-layer entries of an offered, a bought and a sold ship.
constexpr int32 kInfoOffered = 53;
constexpr int32 kInfoBought = 54;
constexpr int32 kInfoSold = 55;
constexpr int32 kSoldInfoDuration = 5000;
constexpr int32 kBoughtEventDelay = 5000;
constexpr int32 kMessageShipBought = 137;
constexpr int32 kActionShipSold = 140;
constexpr int32 kStatisticShipsBought = 22;
constexpr int32 kStatisticCorsairShips = 23;
// The spawning buildings near the warehouse: the query's flags and GUID,
// the building type kept, and the radius (30 world units, 20.12).
constexpr uint32 kSpawnQueryFlags = 9;
constexpr int32 kSpawnQueryGUID = 39006;
constexpr int32 kSpawnBuildingType = 13;
constexpr int64 kSpawnQueryRadius = int64 {30} << 12;
// Bits 0 to 29 set. The audience of an info entry is a mask with one bit per player, so player 3
// alone is 1 << 3 = 8.
constexpr int32 kAllPlayers = 0x3fffffff;

int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }

// The average highest resident level of the active players 0..7 of nation 0
// (only humans when asked), at least 7.
int32 AverageLevel(bool humansOnly)
{
    CWorldManager* world = World();
    int32 sum = 0;
    int32 count = 0;
    for (int32 id = 0; world && id < CPlayer::kMapPlayerCount; ++id) {
        const CPlayer* player = FindPlayer(id);
        // Players left out here count neither in the sum nor in the divisor, so an inactive player
        // does not pull the average down.
        if (!player || !player->IsActive() || player->m_NationID != 0 ||
            (humansOnly && player->m_Type != PLAYERTYPE_HUMAN))
            continue;
        sum += world->GetHighestResidentLevel(id);
        ++count;
    }
    // The division drops the fraction: levels 8, 9 and 9 give 26 / 3 = 8. With nobody to count the
    // result is 7, and 10 is the upper limit.
    return std::clamp(std::max(count > 0 ? sum / count : 0, kLowestLevel), 0, 10);
}

void ShowInfo(CHandle& ship, int32 type, int32 end, int32 audience)
{
    InfoLayerData info;
    info.m_Type = type;
    info.m_GameTickEnd = end;
    info.m_ShowToPlayerID = audience;
    ship.AddInfo(info, false);
}

// Accepts null, so a failed spawn or creation can be passed straight in and is refused like an
// object that cannot walk.
bool CanMove(CHandle* object) { return object && object->GetProperty(PROPERTYTYPE_WALKING) != nullptr; }

// partySells gives the direction of the deal: SellShip passes true, BuyShip false. Without a price
// table the result is 0.
int32 TradePrice(int32 hid, int32 partner, int32 party, bool partySells)
{
    const CIntermediatePrices* prices = g_GameEngine ? g_GameEngine->GetIntermediatePrices() : nullptr;
    return prices ? GetObjectTradePrice(hid, *prices, partner, party, partySells) : 0;
}

} // namespace

bool IsShipAlive(int32 hid)
{
    CHandle* ship = GetHandleByHID(hid, World());
    // A ship waiting for removal can still be found by its HID, but it already counts as gone.
    if (!ship || ship->GetStatus() == CHandle::STATUS_REMOVAL_PENDING)
        return false;
    const CPropertyHitpoints* hitpoints = ship->GetHitpointsProperty();
    // A ship without a hitpoints property cannot be at zero and so counts as alive.
    return !hitpoints || hitpoints->m_HitpointsR > 0;
}

bool CThirdPartyShipTrade::Serialize(CInOut& ar)
{
    // m_Enabled is stored along with the list because the profile supplies it only in Init;
    // reading a saved game takes the stored value.
    ar.SerializeInt("m_PlayerID", m_PlayerID);
    ar.SerializeInt("m_NextSellShipTime", m_NextSellShipTime);
    ar.SerializeArrayMember("m_Ships", m_Ships);
    ar.SerializeBool("m_Enabled", m_Enabled);
    // The ships are read after the players: the list is kept as saved, and
    // the first update drops what is gone, as it does in the running game.
    return true;
}

void CThirdPartyShipTrade::Init(int32 player)
{
    m_PlayerID = player;
    // Without a trade group m_Enabled keeps its value, yet nothing is traded, since Update,
    // SellShip and BuyShip each stop when Group returns null.
    if (const CProfileDataShipTrade* group = Group())
        m_Enabled = group->GetShipTradeEnabled();
}

// Looked up afresh on each call and not cached; null when the party, its profile or the trade
// group is missing.
const CProfileDataShipTrade* CThirdPartyShipTrade::Group() const
{
    const CPlayer* party = FindPlayer(m_PlayerID);
    const CProfileDataContainer* profile = party ? party->GetProfileData() : nullptr;
    return profile ? profile->GetShipTrade() : nullptr;
}

void CThirdPartyShipTrade::DropLostShips()
{
    std::erase_if(m_Ships, [](int32 hid) { return !IsShipAlive(hid); });
}

bool CThirdPartyShipTrade::IsOffered(int32 hid) const
{
    return std::find(m_Ships.begin(), m_Ships.end(), hid) != m_Ships.end();
}

bool CThirdPartyShipTrade::MayOffer() const
{
    const CPlayer* party = FindPlayer(m_PlayerID);
    if (!m_Enabled || !party)
        return false;
    // A party of another nation needs only m_Enabled. For this nation at least one active player
    // must be able to buy the flagship, otherwise it puts nothing on offer.
    if (party->m_NationID != kNationOkzident)
        return true;
    const int32 flagship = g_Balancing ? g_Balancing->GetSpecialGUIDs()->m_FlagshipGUID : 0;
    for (int32 id = 0; id < CPlayer::kMapPlayerCount; ++id)
        if (const CPlayer* buyer = FindPlayer(id); buyer && buyer->IsActive() && CanBuyShipGUID(id, flagship))
            return true;
    return false;
}

void CThirdPartyShipTrade::Update()
{
    // Comes before the checks so that lost ships leave the list even while the trade is disabled
    // or cooling down.
    DropLostShips();
    const CProfileDataShipTrade* group = Group();
    if (!FindPlayer(m_PlayerID) || !group || !MayOffer() || Now() < m_NextSellShipTime)
        return;
    // Adds at most one ship per update. OfferShip does not touch m_NextSellShipTime, so a stock of
    // 1 with a limit of 3 fills up over the next two successful updates. Only human players count
    // towards the limit's level.
    if (static_cast<int32>(m_Ships.size()) < group->GetShipCountPerLevel(AverageLevel(true)))
        OfferShip();
}

int32 CThirdPartyShipTrade::OfferedVariant(int32 guid) const
{
    // The flagship is made as the local player's variant when that player is
    // the only one who may buy it.
    const int32 flagship = g_Balancing ? g_Balancing->GetSpecialGUIDs()->m_FlagshipGUID : 0;
    // Zero has to be tested by itself: without balancing the flagship GUID is 0 too, and an empty
    // draw would pass for the flagship.
    if (guid == 0 || guid != flagship || !g_GameEngine)
        return guid;
    int32 buyers = 0;
    int32 buyer = -1;
    for (int32 id = 0; id < CPlayer::kMapPlayerCount; ++id)
        if (const CPlayer* player = FindPlayer(id); player && player->IsActive() && CanBuyShipGUID(id, flagship)) {
            ++buyers;
            // Holds the last match, which is the only one whenever the count is 1; the value is
            // not used for other counts.
            buyer = id;
        }
    return buyers == 1 && buyer == g_GameEngine->m_CurPlayerID ? ApplyFlagshipVariant(guid, buyer) : guid;
}

void CThirdPartyShipTrade::OfferShip()
{
    CWorldManager* world = World();
    const CProfileDataShipTrade* group = Group();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!group || !quests || !manager)
        return;
    // The level here averages computer players as well, unlike the one that sets the stock limit
    // in Update.
    int32 guid =
        quests->GetRewardPoolManager().DrawReward(group->GetShipPool(), AverageLevel(false), kDrawMode, {}).ItemGUID;
    guid = OfferedVariant(guid);
    CHandle* warehouse = GetHandleByHID(world->GetIslandObject(m_PlayerID), world);
    // The building property is checked now because the warehouse may have to spawn the ship
    // itself, and the property is used below without another test.
    if (guid == 0 || !warehouse || !warehouse->GetProperty(PROPERTYTYPE_BUILDING))
        return;
    CMatchInfo filter;
    filter.m_MatchFlags = kSpawnQueryFlags;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    filter.m_MatchGUID = kSpawnQueryGUID;
    filter.m_SearchCenter = warehouse->m_Position;
    filter.m_SearchRadius = kSpawnQueryRadius;
    std::vector<CBaseObject*> found;
    manager->QueryObjects(filter, found);
    std::vector<CHandle*> buildings;
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    for (CBaseObject* object : found) {
        const CPropertyDataContainer* asset = object && assets ? assets->FindByGUID(object->m_GUID) : nullptr;
        const CPropertyDataBuilding* building = asset ? asset->GetBuilding() : nullptr;
        // Engine objects are excluded before the cast to CHandle, and the building property is
        // required because the chosen spawner must supply SpawnUnit.
        if (!object->IsEngineObject() && building && building->GetBuildingType() == kSpawnBuildingType &&
            object->GetProperty(PROPERTYTYPE_BUILDING))
            buildings.push_back(static_cast<CHandle*>(object));
    }
    // The warehouse stands in when no spawning building is in range, and then no random number is
    // drawn. The emptiness test also protects the modulo from a zero divisor.
    CHandle* spawner = warehouse;
    if (!buildings.empty())
        spawner = buildings[g_GameEngine->NextRandom() % buildings.size()];
    auto* property = static_cast<CPropertyBuilding*>(spawner->GetProperty(PROPERTYTYPE_BUILDING));
    CHandle* ship = GetHandleByHID(property->SpawnUnit(guid, 0, m_PlayerID, 10), world);
    // A failed spawn ends here without an entry in m_Ships, so the stock is still short and a
    // later update tries again.
    if (!CanMove(ship))
        return;
    ShowInfo(*ship, kInfoOffered, -1, kAllPlayers);
    // From here on IsOffered accepts the ship, which SellShip requires.
    m_Ships.push_back(ship->m_ID);
    if (CPlayer* party = FindPlayer(m_PlayerID))
        party->PassShipToAI(ship, kShipStateOnOffer);
    // Only a separate spawning building passes on its direction; a ship from the warehouse keeps
    // the one it was spawned with.
    if (spawner != warehouse)
        ship->m_Direction = spawner->m_Direction;
}

void CThirdPartyShipTrade::SellShip(int32 b, int32 hid)
{
    CPlayer* buyer = FindPlayer(b);
    CPlayer* party = FindPlayer(m_PlayerID);
    CWorldManager* world = World();
    CHandle* ship = GetHandleByHID(hid, world);
    if (!buyer || !party || !Group() || !IsShipAlive(hid) || !ship)
        return;
    // Worked out before the change of owner, while the party is still the seller and hid still
    // names the ship.
    const int32 price = TradePrice(hid, b, m_PlayerID, true);
    // The IsOffered test keeps a ship from being sold twice: the first sale removes the HID, so a
    // second request for it changes nothing.
    if (buyer->GetResource(0) >= price && IsOffered(hid)) {
        // Has to happen before ChangeOwner, as the list knows the ship only by its old HID.
        std::erase(m_Ships, hid);
        // The new owner's ship has a HID of its own.
        ship->ChangeOwner(b, 0);
        ShowInfo(*ship, kInfoSold, Now() + kSoldInfoDuration, 1 << b);
        // The selection belongs to the local player, so it moves to the ship only when that player
        // is the buyer. It needs the new m_ID, not hid.
        if (g_GameEngine && b == g_GameEngine->m_CurPlayerID) {
            world->ClearSelection();
            world->SelectByHID(ship->m_ID);
        }
        // Widened before the sign is changed, so the negation cannot overflow an int32.
        buyer->AddResource(0, -int64 {price});
        if (CThirdPartyManager* manager = world->GetThirdPartyManager())
            manager->SendPlayerAction(kActionShipSold, b, m_PlayerID);
        if (party->m_NationID == kNationCorsair) {
            buyer->AddStatistic(kStatisticShipsBought, ship->m_GUID, 1);
            buyer->AddStatistic(kStatisticCorsairShips, 0, 1);
        }
    }
    // Reached whether or not the ship changed hands. A cooldown still running is not extended:
    // with the next time at 9000 and the clock at 8000 it stays 9000.
    if (const CProfileDataShipTrade* group = Group(); group && Now() >= m_NextSellShipTime)
        m_NextSellShipTime = Now() + group->GetShipSellCooldown();
}

void CThirdPartyShipTrade::BuyShip(int32 p, int32 hid)
{
    CPlayer* party = FindPlayer(m_PlayerID);
    CPlayer* seller = FindPlayer(p);
    CWorldManager* world = World();
    CHandle* ship = GetHandleByHID(hid, world);
    CGOPManager* manager = CGOPManager::GetInstance();
    // The owner check means p is paid only for a ship that is p's own at this moment.
    if (!party || !seller || !ship || !IsShipAlive(hid) || !Group() || !manager || ship->m_PlayerID != p)
        return;
    // Price and position are read while the old ship still exists, since it is removed further
    // down.
    const int32 price = TradePrice(hid, p, m_PlayerID, false);
    const CFixedVector3 position = ship->m_Position;
    CBaseObject* made =
        manager->CreateObject(m_PlayerID, ship->m_GUID, ship->m_Variation, &position, ship->m_Direction, 0);
    CHandle* bought = made && !made->IsEngineObject() ? static_cast<CHandle*>(made) : nullptr;
    // If no usable replacement was made, the deal ends with the seller's ship still in place and
    // no money paid. The test also guarantees the walking property that is cast below.
    if (!CanMove(bought))
        return;
    // The old ship goes only after its replacement exists. The new one is not added to m_Ships, so
    // it is not put up for sale.
    ship->Remove();
    ShowInfo(*bought, kInfoBought, -1, 1 << p);
    party->PassShipToAI(bought, kShipStateBought);
    // Without a warehouse or balancing the ship stays where it was made, but the purchase is still
    // completed and paid.
    if (CHandle* warehouse = GetHandleByHID(world->GetIslandObject(m_PlayerID), world); warehouse && g_Balancing) {
        // The trading distance is in whole units and is shifted to 20.12 fixed point: 10 becomes
        // 40960.
        auto* walking = static_cast<CPropertyWalking*>(bought->GetProperty(PROPERTYTYPE_WALKING));
        walking->MoveNextToObject(int64 {g_Balancing->GetShipValues()->m_ShipTradingDistance} << 12, warehouse->m_ID,
                                  false);
    }
    world->ScheduleObjectEvent(bought->m_ID, Now() + kBoughtEventDelay);
    seller->AddResource(0, price);
    world->SendGameMessage(kMessageShipBought, p, m_PlayerID);
}

bool CThirdPartyShipTrade::CanBuyShip(int32 b, int32 hid) const
{
    const CHandle* ship = GetHandleByHID(hid, World());
    // The rules depend on the ship's type and not on the single ship, so the HID is only resolved
    // to its GUID. A ship that is gone or dead cannot be bought.
    return ship && IsShipAlive(hid) && CanBuyShipGUID(b, ship->m_GUID);
}

// Each test can only refuse. The treaty must rank above a peace pact, so the pact alone is not
// enough, and disabling the trade turns buyers away as well as stopping new offers.
bool CThirdPartyShipTrade::CanBuyShipGUID(int32 b, int32 guid) const
{
    const CPlayer* buyer = FindPlayer(b);
    const CProfileDataShipTrade* group = Group();
    CWorldManager* world = World();
    // A party that offers ships never buys its own: it would pay for a ship it already owns.
    if (!buyer || !group || !world || !m_Enabled || b == m_PlayerID ||
        buyer->GetTreatyStatus(m_PlayerID) <= TREATY_PEACEPACT)
        return false;
    // Applies only to games that start with a warehouse; in others the resident level does not
    // matter.
    if (g_GameCreateParameters.m_StartWithWarehouse != 0 && world->GetHighestResidentLevelReached(b) < kLevelCitizen)
        return false;
    // The claim must have room left: 4 used of 5 passes, 5 of 5 does not. Profiles that do not
    // check the limit skip this.
    if (group->GetCheckShipLimit() && world->GetShipClaimUsed(b) >= world->GetShipClaimTotal(b))
        return false;
    // Unless the profile permits duplicates, owning one ship with this GUID is enough to be
    // refused another.
    return group->GetSellShipsPlayerAlreadyOwns() || world->GetGuidCount(b, guid) == 0;
}
