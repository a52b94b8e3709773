/*
 * Keeps one house's residents, tax morale, public demands, upgrade request and plague, and books
 * the changes in its island's tables and its owner's counters. Scripts drive it through
 * CallFunction: they reset and set the demand quotes, have the morale recomputed, add residents
 * and queue level changes. The island's books are kept per player and level, so a house must be
 * taken out under its old level and owner before either changes; Create and Destroy share that
 * work. Infect and Cure bracket a plague, whose two end times are saved and turned into timed
 * object events. A small hash set of HIDs holds the feedback units that are told when the morale
 * moves.
 */
#include "Game/Island/PropertyResidenceBuilding.h"

#include "Game/FeedbackGridManager.h"
#include "Game/Island/PropertyFeedbackUnit.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/Cataclysm.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyServices.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdio>

// Indexed by demand category and used as the element names of the saved quotes, so the order must
// follow the category values and a renamed entry no longer matches older savegames.
const char* const g_DemandCategoryNames[DEMAND_CATEGORY_COUNT] = {
    "NoCategory", "Food",  "Drink",     "Clothes",  "Property",    "OrientDrink",    "OrientProperty",
    "Company",    "Faith", "Amusement", "Security", "OrientFaith", "OrientAmusement"};

using namespace PropertyServices;

namespace
{
constexpr int32 kLastResidentPlayer = CIsland::RESIDENT_PLAYER_COUNT - 1;
constexpr int32 kLastPlayer = CHandle::kLastPlayerWithPlayer;
constexpr int32 kHospiceLeftMessage = 179;
constexpr int32 kDoctorMissingMessage = 301004;
constexpr int32 kMessageKind = 3;
constexpr int32 kPlagueSearchEvent = GENERICEVENT_SEARCHPLAGUE;
// The morale caps of a level, in the order they are applied.
enum EMoraleCap : int32 {
    CAP_CRITICAL_MISSING,
    CAP_BURNING,
    CAP_INFECTED,
    CAP_SANDSTORM,
    CAP_MILITARY_BLOCKADE,
    CAP_DEMANDS_MISSING,
    CAP_COUNT
};

bool IsResidentPlayer(int32 player) { return player >= 0 && player <= kLastResidentPlayer; }
bool IsLevel(int32 level) { return level >= 0 && level < POPULATION_LEVEL_COUNT; }
// Only these categories are set and reset by the house; the ones before DEMAND_FIRST_PUBLIC are
// left alone by SetDemandQuote and ResetBuildingDemands.
bool IsPublicCategory(int32 category) { return category >= DEMAND_FIRST_PUBLIC && category < DEMAND_CATEGORY_COUNT; }

CEventManager* Events()
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetEventManager() : nullptr;
}

// The plague's timed object event: HID, kind and 1 after the type and the word count.
void ScheduleObjectEvent(int32 hid, int32 kind, int32 time)
{
    if (CEventManager* events = Events()) {
        // The time is a point on the game clock, not a delay: callers pass the stored end times,
        // which Infect computes as now plus a duration.
        const int32 message[] = {CWorldManager::kObjectEventType, 3, hid, kind, 1};
        events->AddTimeEvent(message, time, 0);
    }
}

// The levels that show the upgrade-ready icon: everything above the peasant's ruin, plus the
// nomads, which are named separately.
bool IsUpgradeLevel(int32 level) { return level > POPULATION_RUIN_OF_PEASANT || level == POPULATION_NOMAD; }
} // namespace

// --- The feedback units' set ------------------------------------------------------------

size_t CHIDHashSet::FirstPrimeNotBelow(size_t n)
{
    // Trial division up to the square root. Anything below 2 starts at 2, so the result is never
    // zero and can serve as a divisor: 100 gives 101, 102 gives 103.
    for (size_t candidate = std::max<size_t>(n, 2);; ++candidate) {
        bool prime = true;
        for (size_t divisor = 2; divisor * divisor <= candidate && prime; ++divisor)
            prime = candidate % divisor != 0;
        if (prime)
            return candidate;
    }
}

// Starts with 101 buckets. There must be at least one before any other call, since BucketOf
// divides by the bucket count.
CHIDHashSet::CHIDHashSet() { m_Buckets.resize(FirstPrimeNotBelow(100)); }

size_t CHIDHashSet::BucketOf(int32 hid) const
{
    // The cast to unsigned keeps the remainder in range for a negative HID as well. With 101
    // buckets, HID 205 lands in bucket 3.
    return static_cast<size_t>(static_cast<uint32>(hid)) % m_Buckets.size();
}

void CHIDHashSet::Rehash(size_t buckets)
{
    // The members are copied out first because assign empties the buckets; each HID then needs a
    // new bucket, as the divisor has changed.
    const std::vector<int32> members = Members();
    m_Buckets.assign(buckets, {});
    for (const int32 hid : members)
        m_Buckets[BucketOf(hid)].push_back(hid);
}

bool CHIDHashSet::Insert(int32 hid)
{
    // Keeps at most one member per bucket on average: the 102nd insert into 101 buckets grows the
    // table to 103. This must come before the bucket is looked up, since Rehash moves the members
    // and would leave the reference dangling.
    if (m_Count + 1 > m_Buckets.size())
        Rehash(FirstPrimeNotBelow(m_Count + 1));
    std::vector<int32>& bucket = m_Buckets[BucketOf(hid)];
    // A duplicate is refused and leaves the count untouched, so registering a unit twice still
    // takes only one Erase to undo.
    if (std::find(bucket.begin(), bucket.end(), hid) != bucket.end())
        return false;
    bucket.push_back(hid);
    ++m_Count;
    return true;
}

bool CHIDHashSet::Erase(int32 hid)
{
    std::vector<int32>& bucket = m_Buckets[BucketOf(hid)];
    const auto found = std::find(bucket.begin(), bucket.end(), hid);
    if (found == bucket.end())
        return false;
    // Keeps the order of the remaining members in the bucket. The table does not shrink.
    bucket.erase(found);
    --m_Count;
    return true;
}

bool CHIDHashSet::Contains(int32 hid) const
{
    const std::vector<int32>& bucket = m_Buckets[BucketOf(hid)];
    return std::find(bucket.begin(), bucket.end(), hid) != bucket.end();
}

void CHIDHashSet::Clear()
{
    // Empties the buckets but keeps their number, so the set can be filled again without growing
    // from the start.
    for (std::vector<int32>& bucket : m_Buckets)
        bucket.clear();
    m_Count = 0;
}

std::vector<int32> CHIDHashSet::Members() const
{
    // Returns a copy in bucket order, and in insertion order within a bucket. Growing the table
    // can therefore change the order.
    std::vector<int32> members;
    members.reserve(m_Count);
    for (const std::vector<int32>& bucket : m_Buckets)
        members.insert(members.end(), bucket.begin(), bucket.end());
    return members;
}

// --- Demand quotes -------------------------------------------------------------------

void DemandQuote::Serialize(CInOut& ar)
{
    ar.SerializeIntMember("categoryID", categoryID, CInOut::OPTIONAL);
    ar.SerializeIntMember("critical", critical, CInOut::OPTIONAL);
    ar.SerializeIntMember("downgradeQuote", downgradeQuote, CInOut::OPTIONAL);
    ar.SerializeIntMember("minQuote", minQuote, CInOut::OPTIONAL);
    ar.SerializeIntMember("upgradeQuote", upgradeQuote, CInOut::OPTIONAL);
    ar.SerializeIntDefault("quote", quote, 0);
    // Minus 1 stands for a category without a result and is also what ResetBuildingDemands writes;
    // 0 and 1 are real values.
    ar.SerializeIntDefault("fulfillment", fulfillment, -1);
}

// --- Helpers ---------------------------------------------------------------------------

const CPropertyDataResidenceBuilding* CPropertyResidenceBuilding::GetData() const
{
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    return asset ? asset->GetResidenceBuilding() : nullptr;
}

CHandle* CPropertyResidenceBuilding::GetHandle() const
{
    // The cast is valid only for owners that are not engine objects, hence the test; callers must
    // expect null.
    return m_Owner && !m_Owner->IsEngineObject() ? static_cast<CHandle*>(m_Owner) : nullptr;
}

void CPropertyResidenceBuilding::GetResidentLimits(int32& minimum, int32& maximum) const
{
    const CPropertyDataResidenceBuilding* data = GetData();
    const CHandle* handle = GetHandle();
    // The limits depend on the upgrades active on this building, so they can change while the
    // level stays the same. Without data both are 0, which makes a clamped count 0 too.
    const SFeatureList features = handle ? handle->m_Upgrades.GetFeatures() : SFeatureList();
    minimum = data ? data->GetMinResidentCount(features) : 0;
    maximum = data ? data->GetMaxResidentCount(features) : 0;
}

void CPropertyResidenceBuilding::ShowInfo(int32 type, bool on) const
{
    CHandle* handle = GetHandle();
    if (!handle)
        return;
    if (!on) {
        handle->RemoveInfo(type);
        return;
    }
    InfoLayerData info;
    info.m_Type = type;
    handle->AddInfo(info, true);
}

// Every plus 1 needs a matching minus 1: Infect and Cure form one pair, Destroy and Notify the
// other when the house changes hands.
void CPropertyResidenceBuilding::ChangeInfectedHouses(int32 delta) const
{
    if (CPlayer* player = GetPlayer())
        player->AddPlayerCounter(PLAYERCOUNTER_INFECTEDHOUSES, delta);
}

// Files the house under its current level and owner. Both must be final before the call, because
// RemoveResidenceBuilding has to be given the same pair to find it again.
void CPropertyResidenceBuilding::EnterResidenceList() const
{
    if (CIsland* island = GetIsland())
        island->AddResidenceBuilding(m_Level, m_Owner->m_PlayerID, GetOwnerHID());
}

// --- Lifecycle ---------------------------------------------------------------------------

void CPropertyResidenceBuilding::Create(int32 mode)
{
    if (!GetData())
        return;
    // A savegame's house is made before its members are read; it joins the
    // island's list once they are (the island's tables come with the island).
    if (mode == PROPERTYCREATE_SAVEGAME)
        return;
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataBuilding* building = asset->GetBuilding();
    const int32 level = building ? building->GetBuildingLevel() : -1;
    // On an owner change Destroy has already taken the house out of the old owner's books, so the
    // stored level counts as none: the removal below is skipped and the house is simply entered
    // for the new owner.
    const int32 stored = mode == PROPERTYCREATE_OWNERCHANGED ? -1 : m_Level;
    // Remembered before the count is zeroed below, so that the residents survive a change of
    // level.
    const int32 residents = m_ResidentCount;
    if (level != stored) {
        if (stored != -1) {
            // Unbooks the residents while m_Level still names the old level, since
            // SetResidentCount books under m_Level. Unclamped, because the minimum of the house
            // may be above 0.
            SetResidentCount(0, true);
            if (CIsland* island = GetIsland())
                island->RemoveResidenceBuilding(stored, m_Owner->m_PlayerID, GetOwnerHID());
            ResetBuildingDemands();
            // Also has to run before m_Level changes: the old level decides whether an upgrade
            // icon was shown and must be removed.
            SetUpgradeStatus(0);
        }
        m_Level = level;
        EnterResidenceList();
    }
    // Books the residents under the new level, clamped to its limits: 8 residents moving into a
    // level with a maximum of 5 become 5, and an empty house starts with the minimum.
    SetResidentCount(residents, false);
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_OWNERCHANGED) {
        m_ResidentSpawnCount = 0;
        m_SpawnBlockCounter = 0;
    }
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA || mode == PROPERTYCREATE_OTHER)
        m_LastMoraleChange = Now();
}

void CPropertyResidenceBuilding::Notify(int32 mode)
{
    if ((mode != PROPERTYCREATE_OTHER && mode != PROPERTYCREATE_OWNERCHANGED) || !IsInfected())
        return;
    // The house's new owner counts it (its old owner stopped in Destroy), so
    // the cure that follows leaves both counters where they started.
    if (mode == PROPERTYCREATE_OWNERCHANGED)
        ChangeInfectedHouses(1);
    ShowInfo(INFO_PEST, true);
    // An incubation that is already over gets no new event; the end of the plague is scheduled in
    // either case.
    if (m_InfectionIncubationTime > Now())
        ScheduleObjectEvent(GetOwnerHID(), CHandle::TIMEDEVENT_INCUBATION_END, m_InfectionIncubationTime);
    ScheduleObjectEvent(GetOwnerHID(), CHandle::TIMEDEVENT_PLAGUE_END, m_InfectionTime);
    DropPlagueSearchEvents();
}

void CPropertyResidenceBuilding::Destroy(int32 reason)
{
    CGameEngine* engine = Engine();
    // During shutdown the island and player books are no longer kept up to date.
    if (!m_Owner || (engine && engine->IsShuttingDown()))
        return;
    // Only the counter changes here. The infection times stay, so after an owner change Notify can
    // count the house for its new owner.
    if (IsInfected())
        ChangeInfectedHouses(-1);
    ResetBuildingDemands();
    // Must come before the house leaves the island's list and while m_Level and the player are
    // still the old ones, so that the residents are taken from the right books. In a hospice this
    // sends the beggars back to the street.
    if (m_ResidentCount != 0)
        SetResidentCount(0, true);
    SetUpgradeStatus(0);
    if (CIsland* island = GetIsland())
        island->RemoveResidenceBuilding(m_Level, m_Owner->m_PlayerID, GetOwnerHID());
    // The building itself stays when only its owner changes, so the plague effect remains and no
    // farewell message is sent.
    if (reason == PROPERTYDESTROY_OWNERCHANGED)
        return;
    RemoveInfectionEffect();
    // A local hospice's departure: the beggars' party says so.
    constexpr int32 kBeggarInHospice = 2;
    if (m_Level == kBeggarInHospice && engine && m_Owner->m_PlayerID == engine->m_CurPlayerID && g_pBalancing)
        PostThirdPartyMessage(g_pBalancing->GetBeggars()->m_BeggarProfileGUID, engine->GetThirdMessageList(),
                              kHospiceLeftMessage);
}

void CPropertyResidenceBuilding::GetDebugText(std::string& text) const
{
    char line[160];
    std::snprintf(line, sizeof(line), "ResidenceBuilding: %d Residents, Moral %d, SpawnCount %d, BlockVal %d\n",
                  m_ResidentCount, m_TaxMorale, m_ResidentSpawnCount, m_SpawnBlockCounter);
    text += line;
}

void CPropertyResidenceBuilding::RefreshVisuals()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    const CHandle* owner = GetHandle();
    if (!IsInfected() || !manager || !owner || !g_pBalancing)
        return;
    manager->RequestMusic(CGOPManager::MUSIC_PLAGUE, 1, g_pBalancing->GetMusicLists()->m_EventMusicChangeTime);
    const D3DXVECTOR3 at = owner->GetRenderPosition();
    const float position[3] = {at.x, at.y, at.z};
    manager->PlayAssetAmbientSound(g_pBalancing->GetEventAmbients()->m_AmbientPlague, position);
}

bool CPropertyResidenceBuilding::Serialize(CInOut& ar, bool /*savegame*/)
{
    ar.SerializeIntMember("m_ResidentCount", m_ResidentCount, CInOut::OPTIONAL);
    ar.SerializeIntMember("m_TaxMorale", m_TaxMorale, CInOut::OPTIONAL);
    ar.SerializeIntDefault("m_CriticalMissing", m_CriticalMissing, 0);
    ar.SerializeIntMember("m_EstateValue", m_EstateValue, CInOut::OPTIONAL);
    ar.SerializeIntDefault("m_UpgradeStatus", m_UpgradeStatus, 0);
    if (ar.BeginElement("m_DemandQuote", CInOut::OPTIONAL)) {
        for (int32 category = 0; category < DEMAND_CATEGORY_COUNT; ++category)
            ar.SerializeObjectMember(g_DemandCategoryNames[category], m_DemandQuote[category], CInOut::OPTIONAL);
        ar.EndElement("m_DemandQuote");
    }
    ar.SerializeIntDefault("m_ResidentSpawnCount", m_ResidentSpawnCount, 0);
    ar.SerializeIntMember("m_LastMoraleChange", m_LastMoraleChange, CInOut::OPTIONAL);
    if (ar.BeginElement("m_RegisteredFeedbackUnits", CInOut::OPTIONAL)) {
        if (ar.IsReading()) {
            int32 position = 1;
            // EnterChildWithText moves the position on, and the loop ends when it becomes 0.
            // Unlike the other members, the units are a run of children that share the name k.
            while (position != 0) {
                CZQString name;
                const bool entered = ar.EnterChildWithText(position, name);
                // Fetched before LeaveNode, which makes the parent current again; the text is then
                // read from the remembered node.
                CXMLNode* node = ar.GetCurrentNode();
                ar.LeaveNode();
                int32 hid = 0;
                if (entered && name.GetString()[0] == 'k' && ar.SerializeIntText(node, hid))
                    m_RegisteredFeedbackUnits.Insert(hid);
            }
        } else {
            for (int32 hid : m_RegisteredFeedbackUnits.Members())
                ar.SerializeIntMember("k", hid);
        }
        ar.EndElement("m_RegisteredFeedbackUnits");
    }
    ar.SerializeIntMember("m_Level", m_Level, CInOut::OPTIONAL);
    ar.SerializeIntDefault("m_InfectionTime", m_InfectionTime, 0);
    ar.SerializeIntDefault("m_InfectionIncubationTime", m_InfectionIncubationTime, 0);
    ar.SerializeIntDefault("m_SpawnBlockCounter", m_SpawnBlockCounter, 0);
    // The default equals the value after ResetBuildingDemands, that is, no cap from the demands.
    ar.SerializeIntDefault("m_MoraleBuildingDemandCap", m_MoraleBuildingDemandCap, kMaxTaxMorale);
    if (ar.IsReading() && m_Owner) {
        // The island's residence lists are not saved: the house enters again.
        if (m_Level != -1)
            EnterResidenceList();
        // The ID of the effect object is not saved, so an infected house has to create its effect
        // again after loading.
        if (IsInfected())
            ShowInfectionEffect();
    }
    return true;
}

int32 CPropertyResidenceBuilding::GetSize() const
{
    // An estimate: the set counts with 4 bytes per HID, without the memory of its buckets.
    return static_cast<int32>(sizeof(*this) + m_RegisteredFeedbackUnits.Size() * sizeof(int32));
}

// --- Residents -----------------------------------------------------------------------------

int32 CPropertyResidenceBuilding::SetResidentCount(int32 count, bool unclamped)
{
    // 1.
    if (!GetData())
        return 0;
    // 2.
    if (!unclamped) {
        int32 minimum = 0;
        int32 maximum = 0;
        // The limits are read at each clamped call, so a count that was set under other upgrades
        // is corrected the next time. Unclamped calls are used to empty the house.
        GetResidentLimits(minimum, maximum);
        if (count > maximum)
            count = maximum;
        else if (count < minimum)
            count = minimum;
    }
    // 3.
    CIsland* island = GetIsland();
    // Without an island, or for a player without resident tables, nothing is stored: the result is
    // 1, yet m_ResidentCount keeps its old value.
    const int32 player = m_Owner->m_PlayerID;
    if (!island || !IsResidentPlayer(player))
        return 1;
    // 4. and 5.
    int32 delta = count - m_ResidentCount;
    if (m_Level == POPULATION_BEGGAR_IN_HOSPICE) {
        if (delta > 0) {
            // A hospice can only take in beggars who are on the street. With 4 inside, 3 on the
            // street and a request for 10, the delta of 6 shrinks to 3 and the count becomes 7.
            delta = std::min(delta, island->GetResidentCountPerLevel(player, POPULATION_BEGGAR_ON_STREET));
            count = m_ResidentCount + delta;
        }
        // Moves the same number the other way, so beggars only change between street and hospice
        // and their sum stays constant. A negative delta puts them back on the street.
        island->ChangeResidents(player, POPULATION_BEGGAR_ON_STREET, -delta, 1);
    }
    // 6.
    if (delta == 0)
        return 1;
    m_ResidentCount = count;
    // The morale goes along with the change because the island's tables also hold a morale sum
    // weighted by residents, which UpdateMorale adjusts in the same way.
    island->ChangeResidents(player, m_Level, delta, m_TaxMorale);
    return 1;
}

void CPropertyResidenceBuilding::SetResidentPercent(int32 percent)
{
    int32 minimum = 0;
    int32 maximum = 0;
    GetResidentLimits(minimum, maximum);
    // Places the count between the limits, rounded down: with limits 2 and 10, 50 percent gives 6
    // and 33 percent gives 4. A percentage outside 0 to 100 ends at the nearer limit through the
    // clamp.
    SetResidentCount(minimum + percent * (maximum - minimum) / 100, false);
}

void CPropertyResidenceBuilding::UpdateMorale()
{
    // 1.
    CGameEngine* engine = Engine();
    const int32 player = m_Owner ? m_Owner->m_PlayerID : -1;
    CPlayer* record = engine && player >= 0 && player <= kLastPlayer ? engine->GetPlayer(player) : nullptr;
    if (!record)
        return;
    CIsland* island = GetIsland();
    CHandle* handle = GetHandle();
    // 2.
    const bool tables = island && IsResidentPlayer(player) && IsLevel(m_Level);
    // The net malus in hundredths of a morale step. It is negative when the bonus outweighs the
    // malus, and then raises the morale.
    const int32 malus = tables ? island->GetLevelValue(CIsland::LEVEL_MORALE_MALUS, player, m_Level) -
                                     island->GetLevelValue(CIsland::LEVEL_MORALE_BONUS, player, m_Level)
                               : 0;
    const int32 demandsMissing = tables ? island->GetLevelValue(CIsland::LEVEL_MORALE_DEMANDS_MISSING, player, m_Level) : 0;
    // 3. The supply morale is a percentage; outside the tables it counts as full.
    const int32 supply = tables ? island->GetQuoteAfterTaxes(m_Level, player) : 100;
    // Full supply is worth 4 steps. A supply of 80 with a malus of 50 gives (320 - 50) / 100 = 2;
    // without the malus it would be 3.
    int32 c = (4 * supply - malus) / 100;
    // 4.
    const bool sandstorm = handle && (handle->m_HandleEffects & 1) != 0;
    const bool blockade = handle && handle->IsBlockedByOtherPlayers();
    if (g_pBalancing && IsLevel(m_Level)) {
        const int32* caps = g_pBalancing->GetMaxMorale(m_Level)->m_Limits;
        const bool burning = handle && handle->IsBurning();
        // The entries must stand in the order of EMoraleCap, which also indexes the limits from
        // the balancing data.
        const bool conditions[CAP_COUNT] = {m_CriticalMissing != 0, burning,   IsInfected(),
                                            sandstorm,              blockade, demandsMissing != 0};
        // A cap only ever lowers the value, so with several conditions true the strictest one
        // decides.
        for (int32 cap = 0; cap < CAP_COUNT; ++cap)
            if (conditions[cap] && c >= caps[cap])
                c = caps[cap];
    }
    // 5. and 6.
    int32 high = record->m_maxMorale;
    // A malus of a full step or more also lowers the ceiling: 250 takes 2 off the player's
    // maximum, 99 takes nothing. Even a perfectly supplied house then cannot reach the top.
    if (malus >= 100)
        high -= malus / 100;
    high = std::min(high, m_MoraleBuildingDemandCap);
    // The player's minimum is applied last and therefore wins over every cap and over the lowered
    // ceiling.
    const int32 morale = std::max(record->m_minMorale, std::min(high, c));
    // 7.
    const int32 old = m_TaxMorale;
    m_TaxMorale = morale;
    // The island keeps the sum of morale times residents, so only the difference is added: going
    // from 3 to 4 with 8 residents adds 8. This relies on m_ResidentCount being the number that is
    // booked there.
    if (tables)
        island->SetLevelValue(CIsland::LEVEL_MORALE, player, m_Level,
                              island->GetLevelValue(CIsland::LEVEL_MORALE, player, m_Level) +
                                  (morale - old) * m_ResidentCount);
    // 8.
    if (morale != old) {
        // Only a real change restarts the time stamp and informs the units; recomputing the same
        // value leaves both alone.
        m_LastMoraleChange = Now();
        NotifyFeedbackUnits();
    }
    // 9.
    ShowInfo(INFO_RESIDENTS_MILITARY, blockade);
    ShowInfo(INFO_RESIDENTS_SANDSTORM, sandstorm);
}

// --- Queues ----------------------------------------------------------------------------

void CPropertyResidenceBuilding::SetUpgradeStatus(int32 status)
{
    CIsland* island = GetIsland();
    // Status 1 means waiting for an upgrade, -1 for a downgrade, 0 for neither. Returning to 0 is
    // what withdraws the house from the island's queues.
    if (status == 0 && m_UpgradeStatus != 0 && island)
        island->RemoveFromQueues(GetOwnerHID());
    if (status != m_UpgradeStatus && IsUpgradeLevel(m_Level)) {
        // The icon belongs to status 1 alone, so it is removed on leaving that status and added on
        // entering it. The comparison needs the old value, which is why m_UpgradeStatus is
        // assigned last.
        if (m_UpgradeStatus == 1)
            ShowInfo(INFO_UPGRADE_READY, false);
        else if (status == 1)
            ShowInfo(INFO_UPGRADE_READY, true);
    }
    m_UpgradeStatus = status;
}

void CPropertyResidenceBuilding::RequestLevelChange(bool upgrade, bool enqueue)
{
    // Any earlier request is withdrawn first, so the house is never queued in both directions.
    // Without enqueue, this withdrawal is the whole effect.
    SetUpgradeStatus(0);
    if (!enqueue || !m_Owner)
        return;
    CIsland* island = GetIsland();
    const int32 player = m_Owner->m_PlayerID;
    if (upgrade) {
        SetUpgradeStatus(1);
        if (island)
            island->QueueUpgrade(m_Level, player, GetOwnerHID(), m_EstateValue);
    } else {
        // Set directly, since the status is already 0 here and a downgrade has neither an icon to
        // show nor a queue entry to remove.
        m_UpgradeStatus = -1;
        if (island)
            island->QueueDowngrade(player, GetOwnerHID(), m_EstateValue);
    }
}

bool CPropertyResidenceBuilding::HasUpgradeCharge() const
{
    CIsland* island = GetIsland();
    // Being queued is not enough: the owner also needs at least one upgrade charge for this level
    // on the island.
    return m_UpgradeStatus == 1 && island && island->GetUpgradeCharges(m_Owner->m_PlayerID, m_Level) > 0;
}

int32 CPropertyResidenceBuilding::GetTaxScrewPin() const
{
    CIsland* island = GetIsland();
    return island && m_Owner ? island->GetTaxScrewPin(m_Owner->m_PlayerID, m_Level) : 0;
}

void CPropertyResidenceBuilding::ToggleTaxScrewPin(bool allLevels)
{
    CIsland* island = GetIsland();
    if (!island || !m_Owner)
        return;
    const int32 player = m_Owner->m_PlayerID;
    // A pin of 0 means not pinned. An existing pin is released; otherwise the current morale of
    // this house becomes the pinned value.
    const int32 value = GetTaxScrewPin() != 0 ? 0 : m_TaxMorale;
    if (!allLevels) {
        island->SetTaxScrewPin(player, m_Level, value);
        return;
    }
    // This house's level decides the direction for all: the levels from the nomads upwards get the
    // same value, whatever their own pins were.
    for (int32 level = POPULATION_NOMAD; level < POPULATION_LEVEL_COUNT; ++level)
        island->SetTaxScrewPin(player, level, value);
}

// --- Demands ---------------------------------------------------------------------------------

void CPropertyResidenceBuilding::SetDemandQuote(int32 category, int32 quote, int32 fulfillment, int32 critical,
                                                int32 downgradeQuote, int32 minQuote, int32 upgradeQuote)
{
    if (!IsPublicCategory(category))
        return;
    // A fulfillment of 1 marks a critical demand as missing. The count grows with each such call
    // and holds the morale down in UpdateMorale, so a new round of quotes has to start with
    // ResetBuildingDemands.
    if (fulfillment == 1)
        ++m_CriticalMissing;
    // The braces follow the member order of DemandQuote, not the parameter order. Quotes above 100
    // are cut to 100.
    m_DemandQuote[category] = {category, critical, downgradeQuote, minQuote, upgradeQuote, std::min(quote, 100),
                               fulfillment};
}

void CPropertyResidenceBuilding::ResetBuildingDemands()
{
    m_CriticalMissing = 0;
    for (int32 category = DEMAND_FIRST_PUBLIC; category < DEMAND_CATEGORY_COUNT; ++category) {
        // Only the results are cleared; the thresholds stay until SetDemandQuote overwrites them.
        m_DemandQuote[category].quote = 0;
        m_DemandQuote[category].fulfillment = -1;
    }
    m_MoraleBuildingDemandCap = kMaxTaxMorale;
}

int32 CPropertyResidenceBuilding::GetDemandFulfillment(int32 category) const
{
    return category >= 0 && category < DEMAND_CATEGORY_COUNT ? m_DemandQuote[category].fulfillment : -1;
}

int32 CPropertyResidenceBuilding::GetGrowthTrend() const
{
    int32 minimum = 0;
    int32 maximum = 0;
    GetResidentLimits(minimum, maximum);
    // 1 means growing and 2 shrinking. A morale of 3 gives 0, as does a house that is already at
    // the limit it would move towards.
    if ((m_TaxMorale == 4 || m_TaxMorale == 5) && m_ResidentCount < maximum)
        return 1;
    if ((m_TaxMorale == 1 || m_TaxMorale == 2) && m_ResidentCount > minimum)
        return 2;
    return 0;
}

// --- Feedback units and resident units ---------------------------------------------------------

void CPropertyResidenceBuilding::RegisterFeedbackUnit(int32 hid) { m_RegisteredFeedbackUnits.Insert(hid); }

void CPropertyResidenceBuilding::UnregisterFeedbackUnit(int32 hid) { m_RegisteredFeedbackUnits.Erase(hid); }

// Walks over a copy of the set, so units may register or leave while they are being told.
void CPropertyResidenceBuilding::NotifyFeedbackUnits()
{
    CIsland* island = GetIsland();
    CFeedbackGrid* grid = island ? island->GetFeedbackGrid() : nullptr;
    if (!grid)
        return;
    // The set's fixed order; a unit that left the grid answers false.
    for (int32 hid : m_RegisteredFeedbackUnits.Members())
        grid->UpdateFeedbackUnitMoral(hid);
}

int32 CPropertyResidenceBuilding::SpawnResidentUnit()
{
    auto* building = m_Owner ? dynamic_cast<CPropertyBuilding*>(m_Owner->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    CGameEngine* engine = Engine();
    if (!building || !engine)
        return 0;
    // One random bit picks the unit type, 1 or 2; the first unit in the spawner's list with that
    // type is taken, and 0 is returned when there is none.
    const int32 kind = (engine->NextRandom() & 1) != 0 ? 2 : 1;
    const CPropertyDataContainer* asset = GetOwnerPropertyData();
    const CPropertyDataFeedbackUnitSpawner* spawner = asset ? asset->GetFeedbackUnitSpawner() : nullptr;
    if (!spawner)
        return 0;
    for (const int32 guid : spawner->GetUnitGUIDList()) {
        const CPropertyDataContainer* unit = GetAssetByGUID(guid);
        const CPropertyDataFeedbackUnit* feedback = unit ? unit->GetFeedbackUnit() : nullptr;
        if (feedback && feedback->GetUnitType() == kind) {
            const int32 hid = building->SpawnUnit(guid, -1, m_Owner->m_PlayerID, -1);
            // The resident walks out of this house and joins the island's population.
            CHandle* unit = GetHandleByHID(hid);
            if (auto* resident = unit ? dynamic_cast<CPropertyFeedbackUnit*>(unit->GetProperty(PROPERTYTYPE_FEEDBACKUNIT)) : nullptr) {
                // The home is set before the unit enters the grid, so it is already tied to this
                // house when the grid first sees it.
                resident->SetHomeHID(GetOwnerHID());
                resident->AddToGrid();
            }
            return hid;
        }
    }
    return 0;
}

// --- Plague -----------------------------------------------------------------------------------

void CPropertyResidenceBuilding::DropPlagueSearchEvents() const
{
    CEventManager* events = Events();
    if (!events || !m_Owner)
        return;
    // The filter names event type, island and player but no house, so the search events of this
    // owner on the whole island are dropped.
    CGenericEventTarget filter;
    filter.m_EventType = kPlagueSearchEvent;
    filter.m_IslandID = m_Owner->GetIslandID();
    filter.m_PlayerID = m_Owner->m_PlayerID;
    events->RemoveEvents(filter, 0);
}

void CPropertyResidenceBuilding::ScheduleInfectionEvents() const
{
    if (m_InfectionIncubationTime != 0)
        ScheduleObjectEvent(GetOwnerHID(), CHandle::TIMEDEVENT_INCUBATION_END, m_InfectionIncubationTime);
    ScheduleObjectEvent(GetOwnerHID(), CHandle::TIMEDEVENT_PLAGUE_END, m_InfectionTime);
}

// Expects a healthy house: the counter rises by one per call, and Cure takes off only one. A
// duration of -1 asks for a random one from the balancing data.
void CPropertyResidenceBuilding::Infect(int32 duration, int32 incubation)
{
    CGameEngine* engine = Engine();
    if (!m_Owner)
        return;
    // 1. and 2.
    ChangeInfectedHouses(1);
    ShowInfectionEffect();
    DropPlagueSearchEvents();
    // 3.
    if (CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr) {
        char call[48];
        std::snprintf(call, sizeof(call), "Event_Plague(%d)", GetOwnerHID());
        ai->StartKIModuleFromString(m_Owner->m_PlayerID, call, GetOwnerHID());
    }
    // 4.
    if (duration == -1 && engine && g_pBalancing) {
        const SBalancingPlague* plague = g_pBalancing->GetPlague();
        const int64 r = engine->NextRandom() & 0x7FFF;
        // Scales the 15-bit random number to 0 to 4096, so that the shift by 12 below yields a
        // share of the range with both ends reachable. With times of 1000 and 5000, a number of
        // 16384 gives 2048, half the range, and a duration of 3000. The 64-bit values keep the
        // product from overflowing.
        const int64 f = r * 4096 / 32767;
        const int64 low = plague->m_CataclysmInfectionMinTime;
        const int64 high = plague->m_CataclysmInfectionMaxTime;
        duration = static_cast<int32>(low + (((high - low) * f) >> 12));
    }
    // 5.
    const int32 now = Now();
    m_InfectionIncubationTime = now + incubation;
    m_InfectionTime = now + duration;
    // Needs both end times, so it follows their assignment.
    ScheduleInfectionEvents();
    // 6. A local house without a working surgery attached is reported.
    CHandle* handle = GetHandle();
    auto* building = handle ? dynamic_cast<CPropertyBuilding*>(handle->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    if (m_InfectionIncubationTime > 0 && building && engine && m_Owner->m_PlayerID == engine->m_CurPlayerID) {
        const int32 surgery = g_pBalancing ? g_pBalancing->GetSpecialGUIDs()->m_SurgeryGUID : 0;
        if (!building->IsServedBy(surgery))
            if (CGameMessageQueue* queue = engine->GetMessageQueue()) {
                CGameMessage message;
                message.m_MsgId = kDoctorMissingMessage;
                message.m_type = kMessageKind;
                message.m_HID = GetOwnerHID();
                message.m_islandID = m_Owner->GetIslandID();
                message.m_playerID = m_Owner->m_PlayerID;
                queue->AddMessage(message);
            }
    }
    // 7.
    ShowInfo(INFO_PEST, true);
}

void CPropertyResidenceBuilding::Cure(bool forced)
{
    if (!m_Owner)
        return;
    // 1. Only a house that is infected leaves the counter (a forced cure of a
    // healthy house would drive it below zero).
    RemoveInfectionEffect();
    if (IsInfected())
        ChangeInfectedHouses(-1);
    // Zero in both means no plague. They are cleared after the counter, which still has to see the
    // infection, and before a possible ChangeGUID.
    m_InfectionTime = 0;
    m_InfectionIncubationTime = 0;
    // 2. A natural end of a cataclysm's house may downgrade it along the chain.
    CGameEngine* engine = Engine();
    CPlayer* player = GetPlayer();
    CHandle* handle = GetHandle();
    if (!forced && player && handle && engine && g_pBalancing) {
        const bool ofCataclysm =
            std::any_of(player->m_CurrentCataclysms.begin(), player->m_CurrentCataclysms.end(),
                        [&](const CCataclysmObjects* cataclysm) { return cataclysm && cataclysm->HoldsObject(GetOwnerHID()); });
        // The random number is drawn only for a house that belongs to a current cataclysm. A
        // chance of 25 hits for the values 0 to 24 out of 100.
        if (ofCataclysm && static_cast<int32>(engine->NextRandom() % 100) <
                               g_pBalancing->GetPlague()->m_PlagueCataclysmDowngradeChance) {
            int32 target = 0;
            const CPropertyDataContainer* asset = GetOwnerPropertyData();
            // A chain that turns back on itself ends at its last new GUID.
            for (int32 steps = 0; asset && asset->GetResidenceBuilding() && steps < 64; ++steps) {
                const int32 next = asset->GetResidenceBuilding()->GetDowngradeGUID();
                if (next == 0)
                    break;
                // Remembers the furthest GUID so far: a chain from A to B to C that ends there
                // gives C, so the house falls to the bottom in one change. A target of 0 means
                // that there is nothing below.
                target = next;
                asset = GetAssetByGUID(next);
            }
            if (target != 0) {
                // The icon is removed while the house still has its old type, and nothing of this
                // object is touched after ChangeGUID.
                ShowInfo(INFO_PEST, false);
                handle->ChangeGUID(false, target, false, false);
                return;
            }
        }
    }
    // 3.
    ShowInfo(INFO_PEST, false);
}

void CPropertyResidenceBuilding::ShowInfectionEffect()
{
    const CPropertyDataResidenceBuilding* data = GetData();
    CALObjectPoolManager* layer = StaticObjects();
    // An ID of -1 means no effect is shown. The test keeps a second call from adding another
    // object and losing the ID of the first.
    if (m_InfectionEffectID != -1 || !data || !layer || data->GetInfectionEffect().IsEmpty())
        return;
    const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
    const D3DXQUATERNION rotation = m_Owner->GetOrientation();
    m_InfectionEffectID = layer->AddStaticObject(data->GetInfectionEffect(), &position.x, &rotation.x, 1.0f, 0);
}

void CPropertyResidenceBuilding::RemoveInfectionEffect()
{
    if (m_InfectionEffectID == -1)
        return;
    if (CALObjectPoolManager* layer = StaticObjects())
        layer->RemoveStaticObject(m_InfectionEffectID);
    // Reset even when the object layer is gone, so that a later infection can show its effect
    // again.
    m_InfectionEffectID = -1;
}

// --- Scripts -------------------------------------------------------------------------------------

bool CPropertyResidenceBuilding::CallFunction(CKIModule* /*module*/, int32 functionId, CScriptStack& stack,
                                              int32 argumentCount, int32* result)
{
    auto pop = [&] { return PopScriptValue(stack); };
    CIsland* island = GetIsland();
    const int32 player = m_Owner ? m_Owner->m_PlayerID : -1;
    switch (functionId) {
    case FN_GET_MISSING_GOODS:
        // Outside the island's tables the result is left as the caller set it, but the function
        // still counts as handled.
        if (island && IsResidentPlayer(player) && IsLevel(m_Level))
            *result = island->GetLevelValue(CIsland::LEVEL_MISSING_GOODS, player, m_Level);
        return true;
    case FN_UPDATE_MORALE:
        UpdateMorale();
        *result = m_TaxMorale;
        return true;
    case FN_GET_RESIDENTS:
        *result = m_ResidentCount;
        return true;
    case FN_GET_SPAWN_COUNT:
        *result = m_ResidentSpawnCount;
        return true;
    case FN_SET_ESTATE_VALUE:
        m_EstateValue = pop();
        return true;
    case FN_IS_INFECTED:
        *result = IsInfected() ? 1 : 0;
        return true;
    case FN_ADD_SPAWN_COUNT:
        m_ResidentSpawnCount += pop();
        return true;
    case FN_RESET_BUILDING_DEMANDS:
        ResetBuildingDemands();
        return true;
    case FN_SPAWN_RESIDENT:
        *result = SpawnResidentUnit();
        return true;
    case FN_REQUEST_LEVEL_CHANGE: {
        // Arguments come off the stack last first, so enqueue is read before upgrade.
        const int32 enqueue = pop();
        const int32 upgrade = pop();
        RequestLevelChange(upgrade != 0, enqueue != 0);
        return true;
    }
    case FN_ADD_SPAWN_BLOCK:
        m_SpawnBlockCounter += pop();
        return true;
    case FN_SET_DEMAND_QUOTE: {
        // A call with the wrong number of arguments changes no quote, but its values still have to
        // be popped to leave the stack balanced for the script.
        if (argumentCount != 7) {
            for (int32 i = 0; i < argumentCount; ++i)
                pop();
            return true;
        }
        int32 values[7];
        // Filled from the back, because the last argument is popped first; the array then has the
        // order of SetDemandQuote's parameters.
        for (int32 i = 6; i >= 0; --i)
            values[i] = pop();
        SetDemandQuote(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
        return true;
    }
    case FN_CURE:
        // A cure by script is forced, so it never leads to the downgrade that a plague's natural
        // end can bring.
        Cure(true);
        return true;
    case FN_ADD_RESIDENTS: {
        const int32 before = m_ResidentCount;
        // Tells the script whether anything changed after clamping: with 8 residents and a maximum
        // of 10, adding 5 gives 10 and a result of 1, and adding more after that gives 0.
        SetResidentCount(m_ResidentCount + pop(), false);
        *result = m_ResidentCount != before ? 1 : 0;
        return true;
    }
    case FN_GET_TAX_MORALE:
        *result = m_TaxMorale;
        return true;
    case FN_GET_SPAWN_BLOCK:
        *result = m_SpawnBlockCounter;
        return true;
    default:
        // False marks the function as not served here, unlike the cases above that return true
        // without a result.
        return false;
    }
}
