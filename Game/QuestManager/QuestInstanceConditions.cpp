// Whether a quest may start, for whom its preconditions hold, whether it may
// go on, and whether a taking-part player has reached its goal.

#include "Game/QuestManager/QuestInstance.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestTask.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "data/ProfileDataEconomy.h"
#include "Components2/GOP/IslandRecord.h"
#include "online/OnlineServices.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataEconomy.h"
#include "data/QuestDataLinks.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataStandard.h"
#include "data/QuestDataTasks.h"
#include "data/QuestDefinitions.h"
#include "platform/LocalTime.h"

#include <algorithm>
#include <functional>

namespace
{

// Floor for PlayerLevel: a player with lower residents, or none, still counts as level 7, so level
// ranges and the honour factor don't see a smaller value.
constexpr int32 kLowestPlayerLevel = 7;
// Compared with GetQuestType(true) in IsReached, which refuses to report a quest of this type as
// reached, whatever its other goals say.
constexpr int32 kStoryQuest = 9;
constexpr int32 kHelperQuest = 2;
// Passed to HasMetNation, whereas kCorsairNation goes to FindPlayerByValue to look up a player.
// Neither is a player id, so don't use them to index per-player data.
constexpr int32 kWarmNation = 1;
constexpr int32 kCorsairNation = 4;
// The tax screw pin's steps run 0 (a free percentage) to 5.
constexpr int32 kTopTaxStep = 5;

using QuestWorld::FindPlayer;
using QuestWorld::Now;
using QuestWorld::World;

// At least min when max < min, else within [min, max].
bool InRange(int64 value, int64 min, int64 max) { return max < min ? value >= min : value >= min && value <= max; }

// The resource is held in fixed point with 1024 steps to the unit, so the shift drops the
// fraction: 5200 >> 10 gives 5. Compare honour goals with this value and not with the raw
// resource.
int64 Honour(const CPlayer& player) { return player.m_Resource[1] >> 10; }

// Takes the highest resident level in the world and lifts it to the floor. Without a world the 0
// is lifted too, so callers get 7 and need no null check.
int32 PlayerLevel(int32 player)
{
    CWorldManager* world = World();
    return std::max(world ? world->GetHighestResidentLevel(player) : 0, kLowestPlayerLevel);
}

// Returns 0 when the engine or its control link is absent. Callers test for exactly 1, so an
// unknown number of humans counts as "not a single-player game".
int32 HumanSlots()
{
    IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr;
    return link ? link->CountHumanSlots() : 0;
}

// Island ids start at 1 here: 0 or a negative id gives null without asking the world. Callers must
// handle null, which also stands for an island where the player has no warehouse.
CWarehouse* WarehouseOn(int32 islandId, int32 player)
{
    CWorldManager* world = World();
    CIsland* island = world && islandId > 0 ? world->GetIsland(islandId) : nullptr;
    return island ? island->GetWarehouse(player) : nullptr;
}

// Stock of a key in kg: a ware 0..67 by product, else an item GUID.
int32 StockOf(const CWarehouse& warehouse, const TransActionItem& item)
{
    // The item GUID wins over the product whenever it is set. The quest id goes along, so the
    // stock asked for is the one kept under that id.
    return warehouse.GetStock(item.ItemGUID != 0 ? item.ItemGUID : item.Product, item.QuestID);
}

// Tons of the ware in the cargo of the player's ships.
int64 ShipCargoOf(const CPlayer& player, int32 ware)
{
    int64 sum = 0;
    for (const int32 hid : player.m_Ships) {
        CHandle* ship = GetHandleByHID(hid, World());
        // Handles in m_Ships may point to objects that are gone, so the living test comes before
        // the property is read. An object without a transport property casts to null and adds
        // nothing.
        if (const auto* cargo = IsLivingObject(ship) ? dynamic_cast<const CPropertyTransport*>(
                                                           ship->GetProperty(PROPERTYTYPE_TRANSPORT))
                                                     : nullptr)
            sum += cargo->GetAmountOf(ware, 0);
    }
    return sum;
}

// The player's objects of the GUID on one island.
CPropertyProduction* ProductionOf(CHandle* object)
{
    if (!object)
        return nullptr;
    // The farm property is tried first and the factory property only when that cast gives null. An
    // object with neither yields null, which callers must check.
    if (auto* farm = dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FARM)))
        return farm;
    return dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY));
}

// The player's living objects of a kind over all islands.
std::vector<CHandle*> LivingObjectsOfKind(int32 player, int32 kind)
{
    std::vector<CHandle*> objects;
    CWorldManager* world = World();
    if (!world)
        return objects;
    std::vector<int32> hids;
    world->CollectObjects(player, kind, hids);
    // CollectObjects hands back ids, so each is resolved again and dropped if it has no living
    // object behind it. The pointers are meant for immediate use; keep ids, as m_ProblemObjects
    // does, when something must last.
    for (const int32 hid : hids)
        if (CHandle* object = GetHandleByHID(hid, world); IsLivingObject(object))
            objects.push_back(object);
    return objects;
}

// The two beggar levels (on the street, in the hospice) and the two
// ambassador levels (ruined, whole).
constexpr int32 kBeggarLevels[2] = {1, 2};
// Used with kBeggarLevels by CountLevels, which adds up exactly two levels. The array size is part
// of its parameter type, so a third level needs a change there as well.
constexpr int32 kAmbassadorLevels[2] = {3, 5};

// The player's residents of the two levels; 0 for players above 7.
int32 CountLevels(int32 player, const int32 (&levels)[2])
{
    CWorldManager* world = World();
    // Bounds the player id to 0..7 before the per-level counts are asked for. Outside that range,
    // or without a world, the answer is 0, which fails a positive requirement.
    if (!world || player < 0 || player >= 8)
        return 0;
    return world->GetResidentCountOfLevel(player, levels[0]) + world->GetResidentCountOfLevel(player, levels[1]);
}

// One of the player's farms stands on a desert tile of its island.
bool HasFarmInDesert(int32 player)
{
    CWorldManager* world = World();
    if (!world)
        return false;
    std::vector<int32> hids;
    world->CollectObjects(player, CIsland::CATEGORY_FARM, hids);
    for (const int32 hid : hids) {
        const CHandle* farm = GetHandleByHID(hid, world);
        if (!IsLivingObject(farm))
            continue;
        // World coordinates carry 4096 steps per tile, so shifting by 12 gives the tile index: x =
        // 10000 becomes tile 2. Only x and z count, since the height plays no part in the tile.
        const POINT tile{static_cast<LONG>(farm->m_Position.m_x >> 12), static_cast<LONG>(farm->m_Position.m_z >> 12)};
        // The island is looked up from the farm's own position, as the player's farms may be
        // spread over several islands and the desert test belongs to the record of one island. A
        // position without an island record is passed over.
        CIslandRecord* record = world->GetIsland(world->GetIslandIDAtPosition(farm->m_Position), false);
        if (record && record->IsDesertTile(tile))
            return true;
    }
    return false;
}

// The local player's current selection holds an object of the GUID.
bool SelectionHolds(int32 guid)
{
    CWorldManager* world = World();
    if (!world)
        return false;
    // The selection is state of this machine and not of a player id. CheckPreconditionGroup
    // therefore uses this test only when one human plays.
    for (const int32 hid : world->GetSelection())
        if (const CHandle* object = GetHandleByHID(hid, world); object && object->m_GUID == guid)
            return true;
    return false;
}

// Counts by walking the player's objects on the island and comparing GUIDs. A null island counts
// as 0, so callers may pass the result of a lookup unchecked, though a range starting at 0 then
// accepts the missing island.
int32 CountOnIsland(const CIsland* island, int32 player, int32 guid)
{
    if (!island)
        return 0;
    std::vector<int32> hids;
    island->CollectObjects(player, hids);
    int32 count = 0;
    for (const int32 hid : hids)
        if (const CHandle* object = GetHandleByHID(hid, World()); object && object->m_GUID == guid)
            ++count;
    return count;
}

} // namespace

// Scales the quest's maximum time by a percentage for the world size: 600 at 150 percent gives
// 900. A result of 0 means no limit, which IsStillValid relies on to skip the clock.
int32 CQuestInstance::GetTimeLimit() const
{
    const CQuestDataTime* time = m_Definition ? m_Definition->GetTime() : nullptr;
    if (!time || time->GetMaxTime() == 0)
        return 0;
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    const auto* properties = definitions ? definitions->GetPropertyDefinitions() : nullptr;
    const CQuestDataBalancing* balancing = properties ? properties->GetBalancing() : nullptr;
    // The world size indexes the balancing data, so an out-of-range setting is pulled to the
    // nearest valid size. Without balancing data 100 percent is used and the time stays as
    // defined.
    const int32 size = std::clamp(g_GameCreateParameters.m_WorldSize, 0, kWorldSizeCount - 1);
    const int64 percent = balancing ? balancing->GetWorldSizeTimeModulator(size) : 100;
    // The product is formed in 64 bits because a long time multiplied by the percentage could
    // overflow 32 bits before the division brings it down again.
    return static_cast<int32>(static_cast<int64>(time->GetMaxTime()) * percent / 100);
}

// Runs the cheap checks that concern the quest as a whole first, then asks
// CheckPreconditionsForDuration for each active player of an allowed type. Passing here changes no
// quest state, but the per-player check updates its clocks and the problem-object counts.
bool CQuestInstance::CanStart(bool skipUseItemCheck)
{
    // These states mean the quest is switched off, under way or already on offer, so it can't
    // start a second time. States that aren't listed, such as Solved or Failed, go on to the
    // checks below.
    switch (m_QuestState) {
    case QuestState::Disabled:
    case QuestState::Running:
    case QuestState::Invited:
    case QuestState::Hidden:
    case QuestState::EscortOffered:
    case QuestState::AwaitingSelection:
    case QuestState::Offered:
        return false;
    default:
        break;
    }
    // Follow-ups and sub-quests are refused whatever their preconditions say, so this path can't
    // start them. The time test lets the quest through at the exact moment stored.
    if (m_IsFollowUp || m_IsSubQuest || Now() < m_NextAllowedStartTime)
        return false;
    const CQuestDataQuest* quest = GetQuestGroup();
    if (quest && !quest->GetEnabled())
        return false;
    // A use-item quest whose definition names no item is refused here unless the caller asks to
    // skip the test. IsReached has the matching fallback: it then looks for m_UseItemGUID.
    const CQuestDataUseItemQuest* useItem = m_Definition ? m_Definition->GetUseItemQuest() : nullptr;
    if (!skipUseItemCheck && useItem && useItem->GetItemToUse() == 0)
        return false;
    if (GetQuestType(true) == kHelperQuest) {
        // The local profile decides; that is only sound while one human plays.
        const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
        const CPlayerProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
        if (!profile || !profile->m_HelperQuestsEnabled ||
            CPlayerProfiles::HasHelperQuest(profile, m_QuestGUID) || HumanSlots() != 1)
            return false;
    }
    // A quest with this flag makes sense only in a game that has victory-condition quests, so an
    // empty list bars it.
    if (quest && quest->HasSpecialFlag(1) && g_GameCreateParameters.GetVictoryConditionQuests().empty())
        return false;
    if (const CQuestDataPreconditions* pre = m_Definition ? m_Definition->GetPreconditions() : nullptr) {
        const int32 preset = pre->GetSelectedPreset();
        const int32 type = g_GameCreateParameters.m_GameType;
        // Preset 0 fits every game. Preset -1 fits every game type except 5. Any other preset
        // needs type 5 and the matching variation, which is stored one lower: preset 3 starts only
        // with m_GameTypeVariation 2.
        if (preset != 0 && ((preset == -1 && type == 5) ||
                            (preset != -1 && (type != 5 || g_GameCreateParameters.m_GameTypeVariation + 1 != preset))))
            return false;
    }
    if (!g_GameEngine)
        return false;
    const CQuestDataPreconditions* pre = m_Definition ? m_Definition->GetPreconditions() : nullptr;
    bool any = false;
    // The loop goes on after a success, so the remaining players have their clocks in
    // m_CheckPreconditionStartTime updated as well. Stopping at the first match would delay them
    // when a duration is set.
    for (int32 id = 0; id < 8; ++id) {
        const CPlayer* player = FindPlayer(id);
        // Skipped players don't count as failures. With GetAllPlayersNeeded one eligible player
        // who fails is enough to refuse, but an inactive player or one of the wrong type is not;
        // if nobody is eligible, the result is false.
        if (!player || !player->m_IsPlayerActive || (quest && !quest->IsAllowedPlayerType(player->m_Type)))
            continue;
        if (CheckPreconditionsForDuration(id))
            any = true;
        else if (pre && pre->GetAllPlayersNeeded())
            return false;
    }
    return any;
}

// Adds a waiting period to CheckPreconditions: they must be found true at every call over the set
// duration. With a duration of 5000 and a first success at time 20000, calls return true from
// 25000 on. It sees only the moments at which it is called, so it has to be polled.
bool CQuestInstance::CheckPreconditionsForDuration(int32 player)
{
    const bool holds = CheckPreconditions(player);
    const CQuestDataPreconditions* pre = m_Definition ? m_Definition->GetPreconditions() : nullptr;
    if (!pre || pre->GetPreconditionCheckDuration() == 0)
        return holds;
    // emplace leaves an existing entry alone, so a running clock survives the call and only a new
    // player gets -1, the mark for "not holding at the moment".
    auto [entry, added] = m_CheckPreconditionStartTime.emplace(player, -1);
    // One failed check throws the elapsed time away, and the full duration has to pass again after
    // the next success.
    if (!holds) {
        entry->second = -1;
        return false;
    }
    // The first success only starts the clock and returns false, so a quest with a duration needs
    // at least two calls before it can start.
    if (entry->second == -1) {
        entry->second = Now();
        return false;
    }
    return Now() - entry->second >= pre->GetPreconditionCheckDuration();
}

// Tests whether the player may take part at all, before the costlier conditions. It also
// establishes what CheckPreconditionGroup and CheckPreconditions depend on: an engine, a
// definition and an active player.
bool CQuestInstance::CheckPlayerBasics(int32 p) const
{
    const int32 state = GetPlayerState(p);
    const CQuestDataQuest* quest = GetQuestGroup();
    // A disabled player is out for good at this point. One who is running or invited already may
    // pass only if the quest allows late entry; without a quest group there is no late entry.
    if (state == QuestState::Disabled ||
        ((state == QuestState::Running || state == QuestState::Invited) && !(quest && quest->GetLateEntry())))
        return false;
    if (!g_GameEngine || !m_Definition)
        return false;
    const CPlayer* player = FindPlayer(p);
    if (!player || !player->m_IsPlayerActive)
        return false;
    if (quest && !quest->IsAllowedPlayerType(player->m_Type))
        return false;
    const CPlayer* owner = FindPlayer(m_PlayerID);
    // The id is bounded before it reaches HasFoundPlayer, and the quest's owner must have found
    // the player. A quest whose owner doesn't exist therefore fails here for everybody.
    if (!owner || p < 0 || p >= CGameEngine::kPlayerCount || !owner->HasFoundPlayer(p))
        return false;
    // When the owner is a native party and the quest needs its connection, just the player now
    // using that party qualifies. Owners of another sort aren't restricted by the flag.
    if (quest && quest->GetNeedsNativeConnection() && owner->IsNativeParty() && owner->m_UsingPlayer != p)
        return false;
    // A maximum of 0 means unlimited calls. With a maximum of 3, a player with call count 2 still
    // passes and one with 3 does not.
    return !quest || quest->GetMaxCallCount() == 0 || GetCallCount(p) < quest->GetMaxCallCount();
}

// Condition numbers are bit positions in the masks of both the preconditions and the win
// conditions, so renumbering a case changes the meaning of both. An unknown number fails.
bool CQuestInstance::CheckSpecialCondition(int32 condition, int32 p) const
{
    const CPlayer* player = FindPlayer(p);
    CWorldManager* world = World();
    switch (condition) {
    case 0: {
        const CProfileDataContainer* profile = player ? player->GetProfileData() : nullptr;
        const CProfileDataBuild* build = profile ? profile->GetBuild() : nullptr;
        if (!build || !build->GetLimitToPlayer())
            return true;
        // TODO: least form: the world's limit level is unknown (searched
        // GetLimitLevel, "limit level": only its name is given), so a limited
        // builder's condition fails.
        return false;
    }
    case 1: {
        if (!world)
            return false;
        // True as soon as the player is on an island other than the main one; owning the main
        // island alone isn't enough.
        const int32 main = world->GetPlayerMainIsland(p);
        for (const int32 island : world->GetIslandsWithPlayer(p))
            if (island != main)
                return true;
        return false;
    }
    case 2:
        return player && player->HasMetNation(kWarmNation);
    case 3:
        // Depends on the calendar of the platform and not on the player, so the answer is the same
        // for all of them and may change while the game runs.
        return Platform::IsEasterDay();
    case 4:
        return HumanSlots() == 1;
    default:
        return false;
    }
}

// Checks the general requirements one by one and stops at the first that fails. m_Definition and,
// further down, g_GameEngine are used unchecked, so CheckPlayerBasics must have passed first, as
// CheckPreconditions arranges.
bool CQuestInstance::CheckPreconditionGroup(int32 p)
{
    const CQuestDataPreconditions* pre = m_Definition->GetPreconditions();
    if (!pre)
        return true;
    const CPlayer* player = FindPlayer(p);
    const CPlayer* owner = FindPlayer(m_PlayerID);
    CWorldManager* world = World();
    if (!player || !world)
        return false;
    // The game must have run longer than the set time: with 1000 set, time 1000 still fails and
    // 1001 passes. Zero turns the check off.
    if (pre->GetPlayingTime() != 0 && Now() <= pre->GetPlayingTime())
        return false;
    const int32 level = PlayerLevel(p);
    if ((pre->GetMinPlayerLevel() != 0 || pre->GetMaxPlayerLevel() != 0) &&
        (level < pre->GetMinPlayerLevel() || level > pre->GetMaxPlayerLevel()))
        return false;
    // A level without a requirement holds 0, which every count meets, so no separate "unset" test
    // is needed.
    for (int32 l = 0; l < kPopulationLevelCount; ++l)
        if (world->GetResidentCountOfLevel(p, l) < pre->GetResidentsNeeded(l))
            return false;
    // The setting is a mask of accepted treaty states, with the state as bit number: status 2 is
    // accepted when bit value 4 is set. A mask of 0 accepts any state, and without an owner there
    // is nothing to compare.
    if (pre->GetTreatyState() != 0 && owner && (pre->GetTreatyState() & (1u << player->GetTreatyStatus(m_PlayerID))) == 0)
        return false;
    if (pre->GetWarWithCorsairNeeded()) {
        // War is read as the absence of a treaty with the corsair player. If the game has no such
        // player, the lookup gives -1 and the condition fails, since there is nobody to be at war
        // with.
        const int32 corsair = g_GameEngine->FindPlayerByValue(kCorsairNation);
        if (corsair == -1 || player->HasTreatyWith(corsair))
            return false;
    }
    if (world->GetResidentCount(p) < pre->GetResidentCount())
        return false;
    const int32 islands = static_cast<int32>(world->GetIslandsWithPlayer(p).size());
    // Each bound is off when it is 0, so a maximum can stand without a minimum and the other way
    // round.
    if ((pre->GetIslandCount() != 0 && islands < pre->GetIslandCount()) ||
        (pre->GetMaxIslandCount() != 0 && islands > pre->GetMaxIslandCount()))
        return false;
    if (Honour(*player) < pre->GetNeededHonourPoints())
        return false;
    // Every set bit asks for at least that status, so the highest set bit decides: mask 5, bits 0
    // and 2, needs a status of 2 or more. The highest status ever reached is used, so losing it
    // later does no harm.
    for (int32 j = 0; j < 10; ++j)
        if ((pre->GetCityStatusNeeded() & (1u << j)) != 0 && player->m_highestCityStatusEver < j)
            return false;
    for (int32 j = 0; j < 5; ++j)
        if ((pre->GetSpecialPreconditions() & (1u << j)) != 0 && !CheckSpecialCondition(j, p))
            return false;
    // All missions in the mask must have been started by this player; one that is missing is
    // enough to fail.
    for (int32 j = 0; j < kMissionTypeCount; ++j)
        if ((pre->GetStartedMissions() & (1u << j)) != 0 && player->m_StartedQuestMissions[j] == 0)
            return false;
    // An amount of -1 turns the test round and demands that the player has not traded with the
    // owner yet. Any other value is a minimum, and 0 is met without trade.
    if (pre->GetTradingAmount() == -1 ? player->m_WaresTraded[m_PlayerID] != 0
                                      : player->m_WaresTraded[m_PlayerID] < pre->GetTradingAmount())
        return false;
    for (const SQuestObjectRange& entry : pre->GetNeededObjects())
        if (!InRange(world->GetGuidCount(p, entry.m_Object), entry.m_Min, entry.m_Max))
            return false;
    for (const SQuestCounterRange& entry : pre->GetPlayerCounter())
        if (!InRange(player->GetPlayerCounter(entry.m_Counter), entry.m_Min, entry.m_Max))
            return false;
    for (const SQuestTimedAction& entry : pre->GetFirstTimeActions()) {
        const auto used = player->m_FirstTimeActionUsed.find(entry.m_Action);
        // An action that has not been used counts as 0, and so does a negative mark. A range of 0
        // to 0 therefore means "not used yet", while a minimum of 1 demands that it was used.
        const int32 value = used != player->m_FirstTimeActionUsed.end() ? std::max(used->second, 0) : 0;
        if (!InRange(value, entry.m_MinTime, entry.m_MaxTime))
            return false;
    }
    for (const SQuestActionRange& entry : pre->GetLastTimeActions()) {
        const auto used = player->m_LastTimeActionUsed.find(entry.m_Action);
        // Unlike the first-time actions above, an action with no entry or with the mark -1 fails
        // outright, because there is no moment from which to measure a distance to now.
        if (used == player->m_LastTimeActionUsed.end() || used->second == -1 ||
            !InRange(used->second - Now(), entry.m_Min, entry.m_Max))
            return false;
    }
    if (pre->GetNeededSolvedQuests() != 0 && player->m_SolvedQuestsByPlayer[m_PlayerID] < pre->GetNeededSolvedQuests())
        return false;
    // A level still missing for this player is forgiven once the world reports that all
    // intermediate levels are reached. Without that exception the requirement could no longer
    // matter to anyone but latecomers.
    for (int32 j = 0; j < CPlayer::kIntermediateLevelCount; ++j)
        if (pre->HasIntermediateLevelNeeded(j) && !player->HasIntermediateLevel(j) &&
            !world->AreAllIntermediateLevelsReached())
            return false;
    if (pre->GetBeggarsNeeded() != 0 && CountLevels(p, kBeggarLevels) < pre->GetBeggarsNeeded())
        return false;
    if (pre->GetAmbassadorsNeeded() != 0 && CountLevels(p, kAmbassadorLevels) < pre->GetAmbassadorsNeeded())
        return false;
    if (!AreAssetsAvailable(p, pre->GetAvailableAssets()))
        return false;
    // These entries name a building type, whereas GetNeededObjects above names GUIDs; several
    // different buildings of one type add up here.
    for (const SQuestBuildingRange& entry : pre->GetNeededBuildings()) {
        std::vector<int32> hids;
        world->CollectObjects(p, entry.m_BuildingType, hids);
        if (!InRange(static_cast<int64>(hids.size()), entry.m_Min, entry.m_Max))
            return false;
    }
    if (pre->GetFarmsInDesertNeeded() && !HasFarmInDesert(p))
        return false;
    // Selection is known for the local player only. With more than one human, machines would give
    // different answers, so the condition fails unless there is exactly one human slot.
    if (pre->GetSelectedObject() != 0 && (HumanSlots() != 1 || !SelectionHolds(pre->GetSelectedObject())))
        return false;
    return true;
}

// Joins the basic and general checks with those of the single quest kinds, each run only when its
// group is defined. It isn't const: the counters store their total in
// m_NeededObjectsWithoutProblems, which HasNoProblems later uses as the goal, and refill
// m_ProblemObjects.
bool CQuestInstance::CheckPreconditions(int32 p)
{
    if (!CheckPlayerBasics(p) || !CheckPreconditionGroup(p))
        return false;
    const CPlayer* player = FindPlayer(p);
    CWorldManager* world = World();
    if (const CQuestDataFarmConnection* farms = m_Definition->GetFarmConnection()) {
        // Unknown (-1) never reaches a needed count.
        const auto atLeast = [](int32 problems, int32 needed) { return needed == 0 || problems >= needed; };
        // The zero test comes first so that an unused condition doesn't run its counter. Running
        // it would overwrite the total and the problem list left by a condition that is in use.
        if (farms->GetFarmsWithoutFarmfieldsNeeded() != 0 &&
            !atLeast(CountFarms(p, false, m_NeededObjectsWithoutProblems), farms->GetFarmsWithoutFarmfieldsNeeded()))
            return false;
        if (farms->GetRadiusFarmsWithoutResourceNeeded() != 0 &&
            !atLeast(CountFarms(p, true, m_NeededObjectsWithoutProblems), farms->GetRadiusFarmsWithoutResourceNeeded()))
            return false;
        if (farms->GetFarmsWithoutFertilityNeeded() != 0 &&
            !atLeast(CountFarmsWithoutFertility(p, m_NeededObjectsWithoutProblems),
                     farms->GetFarmsWithoutFertilityNeeded()))
            return false;
        if (farms->GetOverloadedFactoriesNeeded() != 0 &&
            !atLeast(CountOverloadedFactories(p, m_NeededObjectsWithoutProblems),
                     farms->GetOverloadedFactoriesNeeded()))
            return false;
    }
    if (const CQuestDataBuildObjects* build = m_Definition->GetBuildObjects()) {
        const int32 count = world->GetGuidCount(p, build->GetBuildObjectGUID());
        // Both bounds are inclusive and the maximum has no "open" value: a maximum of 0 means that
        // the player may own none of the objects at the start.
        if (count < build->GetObjectCountAtStartMin() || count > build->GetObjectCountAtStartMax())
            return false;
        // Owning none now isn't enough for a first-time quest: a player who has used the GUID
        // before is refused even if the count fits.
        if (build->GetAtFirstTimeOnly() && player->HasUsedGUID(build->GetBuildObjectGUID()))
            return false;
    }
    if (const CQuestDataNeededWares* wares = m_Definition->GetNeededWares()) {
        int64 total = 0;
        std::vector<int32> islands;
        if (wares->GetCheckAllIslands())
            islands = world->GetIslandsWithPlayer(p);
        else
            islands.push_back(world->GetPlayerMainIsland(p));
        // Stock is in kilograms and the wanted range in tons. The division is done per warehouse,
        // so fractions don't add up: 1500 kg and 1700 kg on two islands count as 2 tons and not 3.
        for (const int32 island : islands)
            if (const CWarehouse* warehouse = WarehouseOn(island, p))
                total += warehouse->GetStock(wares->GetNeededWaresProduct()) / 1000;
        // Cargo is in tons already and is added without a division. Ships count in both modes,
        // even when just the main island's warehouse is looked at.
        total += ShipCargoOf(*player, wares->GetNeededWaresProduct());
        if (!InRange(total, wares->GetNeededWaresCountMin(), wares->GetNeededWaresCountMax()))
            return false;
    }
    if (const CQuestDataNeededMoney* money = m_Definition->GetNeededMoney()) {
        // Money uses the same fixed point as honour, 1024 steps to the coin, so 2048000 stands for
        // 2000. Both limits that follow are inclusive.
        const int64 gold = player->m_Resource[0] >> 10;
        if (gold < money->GetNeededMoneyMin() || gold > money->GetNeededMoneyMax())
            return false;
    }
    if (const CQuestDataStreetConnection* streets = m_Definition->GetStreetConnection()) {
        // One unconnected building of the named GUID is enough. The call also records the building
        // in m_ProblemObjects and the total that must be free of problems at the end.
        if (streets->GetBuildingWithoutWarehouseConnection() != 0 &&
            CountBuildingsWithoutWarehouseConnection(p, m_NeededObjectsWithoutProblems) < 1)
            return false;
        if (const int32 needed = streets->GetResidenBuildingsWithoutMarketPlace(); needed != 0) {
            const int32 houses = CountHousesWithoutMarketplace(p, m_NeededObjectsWithoutProblems);
            if (houses < 0 || houses < needed)
                return false;
        }
    }
    // For a quest with follow-ups the chain has the last word: the checks below, m_Task included,
    // aren't run. A condition that must hold for such quests too has to stand above this point.
    if (const CQuestDataFollowUpQuest* followUps = m_Definition->GetFollowUpQuest();
        followUps && !followUps->GetFollowUpQuests().empty())
        return CheckFollowUpChain(m_Definition);
    const int32 mainIsland = world->GetPlayerMainIsland(p);
    if (m_Definition->GetPuzzlePicture()) {
        // The puzzle quest needs a market house of the player on the main island; one on another
        // island doesn't count, and without a main island the quest can't start.
        const CIsland* island = mainIsland > 0 ? world->GetIsland(mainIsland) : nullptr;
        if (!island || island->GetBuildingList(CIsland::CATEGORY_MARKETHOUSE, p).empty())
            return false;
    }
    if (const CQuestDataSelectObjectQuest* select = m_Definition->GetSelectObjectQuest()) {
        bool found = false;
        // With own objects wanted, the range shrinks to the one player p. Otherwise the players
        // are tried from 0 upwards until one owns a matching object.
        const int32 first = select->GetPlayerObjectsOnly() ? p : 0;
        const int32 last = select->GetPlayerObjectsOnly() ? p : CGameEngine::kPlayerCount - 1;
        for (int32 candidate = first; candidate <= last && !found; ++candidate) {
            if (select->GetMainIslandOnly()) {
                // The candidate's own main island is searched and not that of p, since the object
                // to select may belong to another player.
                const int32 home = world->GetPlayerMainIsland(candidate);
                found = home > 0 && CountOnIsland(world->GetIsland(home), candidate, select->GetObjectToSelect()) > 0;
            } else {
                found = world->GetGuidCount(candidate, select->GetObjectToSelect()) > 0;
            }
        }
        if (!found)
            return false;
    }
    if (const CQuestDataEconomyPreconditions* economy = m_Definition->GetEconomyPreconditions()) {
        const CIsland* island = mainIsland > 0 ? world->GetIsland(mainIsland) : nullptr;
        if (economy->GetFullWarehouseSlotsNeeded() != 0) {
            const CWarehouse* warehouse = island ? island->GetWarehouse(p) : nullptr;
            int32 full = 0;
            // A slot is full when its stock has reached the warehouse capacity. Without a
            // warehouse the loop doesn't run and the count stays 0, which fails because a nonzero
            // number is needed here.
            for (int32 ware = 0; warehouse && ware < kWareCount; ++ware)
                full += warehouse->GetStock(ware) >= warehouse->GetCapacity() ? 1 : 0;
            if (full < economy->GetFullWarehouseSlotsNeeded())
                return false;
        }
        if (const int32 screw = economy->GetTaxScrew(); screw != 0) {
            bool found = false;
            for (int32 level = 0; island && level < kPopulationLevelCount && !found; ++level) {
                const int32 pin = island->GetTaxScrewPin(p, level);
                // A setting of -1 accepts pins 1 to 4, so neither the free step nor the top one.
                // Any other setting must match exactly. One population level with a fitting pin is
                // enough.
                found = screw == -1 ? pin != 0 && pin != kTopTaxStep : pin == screw;
            }
            if (!found)
                return false;
        }
        // TODO: least form: the residences' six need states and the
        // players' level blocks are unknown (searched "need states",
        // "blocking value": only named by the tax-problem test); the
        // precondition fails.
        if (economy->GetUpgradeImpossibleBecauseOfTaxes())
            return false;
    }
    // The task's own precondition comes last, after player, world and definition have been
    // established. A quest without a task passes.
    return !m_Task || m_Task->CheckPrecondition(p);
}

// Common loop of the counters. The examiner's verdict decides: negative leaves the object out, 0
// counts it as in order, positive counts it as a problem. Verdicts -1, 0, 1, 1 give a total of 3
// and a result of 2.
int32 CQuestInstance::CountProblemObjects(int32 p, int32 kind, const std::function<int32(CHandle&)>& examine,
                                          int32& total)
{
    // The list and the total are reset before the walk, so they describe the latest count alone.
    // Read m_ProblemObjects before another counter runs.
    m_ProblemObjects.clear();
    total = 0;
    int32 problems = 0;
    for (CHandle* object : LivingObjectsOfKind(p, kind)) {
        const int32 verdict = examine(*object);
        if (verdict < 0)
            continue;
        ++total;
        if (verdict > 0) {
            ++problems;
            m_ProblemObjects.push_back(object->m_ID);
        }
    }
    return problems;
}

// Handles two separate sets of farms chosen by radiusFarms: those that draw on a resource around
// them, and those that work their own fields. A farm of the other set isn't counted in the total
// either.
int32 CQuestInstance::CountFarms(int32 p, bool radiusFarms, int32& total)
{
    return CountProblemObjects(p, CIsland::CATEGORY_FARM, [&](CHandle& object) {
        auto* farm = dynamic_cast<CPropertyFarm*>(object.GetProperty(PROPERTYTYPE_FARM));
        const CPropertyDataFarm* data = object.GetPropertyData() ? object.GetPropertyData()->GetFarm() : nullptr;
        // Farms with the wood fertility are left out of both sets, so they neither raise a problem
        // nor help to reach the total.
        if (!farm || (data && data->GetFertility() == CPropertyFarm::kWoodFertility) ||
            farm->IsResourceFarm() != radiusFarms)
            return -1;
        // A resource farm is a problem when no input is left within its reach, a field farm when
        // it has no field at all; a single field is enough to clear it.
        return (radiusFarms ? farm->GetAvailableInput() <= 0 : farm->GetFieldCount(false) == 0) ? 1 : 0;
    }, total);
}

// Takes in every farm, resource and field farms alike, and also those with the wood fertility that
// CountFarms leaves out. Its total can therefore be larger than that of CountFarms.
int32 CQuestInstance::CountFarmsWithoutFertility(int32 p, int32& total)
{
    return CountProblemObjects(p, CIsland::CATEGORY_FARM, [](CHandle& object) {
        const auto* farm = dynamic_cast<const CPropertyFarm*>(object.GetProperty(PROPERTYTYPE_FARM));
        return farm ? (farm->LacksFertility() ? 1 : 0) : -1;
    }, total);
}

int32 CQuestInstance::CountOverloadedFactories(int32 p, int32& total)
{
    // The pointer is used inside the examiner without a test. That holds because
    // LivingObjectsOfKind returns an empty list when there is no world, and the examiner then
    // isn't called.
    CWorldManager* world = World();
    return CountProblemObjects(p, CIsland::CATEGORY_FACTORY, [&](CHandle& object) {
        const CPropertyDataContainer* data = object.GetPropertyData();
        const CPropertyDataWareProduction* wares = data ? data->GetWareProduction() : nullptr;
        // Factories that need no street are left out, since their goods don't depend on being
        // fetched by road.
        if (!wares || !wares->GetNeedsStreetConnection())
            return -1;
        const CIsland* island = world->GetIsland(world->GetIslandIDAtPosition(object.m_Position));
        const CWarehouse* warehouse = island ? island->GetWarehouse(object.m_PlayerID) : nullptr;
        const CPropertyProduction* production = ProductionOf(&object);
        // Without a warehouse on the same island nothing could be collected, so the factory is
        // left out and not blamed for its full store.
        if (!warehouse || island->GetWarehouseHID(object.m_PlayerID) == -1 || !production)
            return -1;
        // Overloaded means that a whole production value of goods is waiting although the
        // warehouse still has room for the product. If the warehouse is full, the goods wait for
        // that reason and the factory counts as in order.
        return production->GetGoods(false) >= production->GetProductionValue() &&
                       warehouse->GetStock(wares->GetProduct()) < warehouse->GetCapacity()
                   ? 1
                   : 0;
    }, total);
}

int32 CQuestInstance::CountHousesWithoutMarketplace(int32 /*p*/, int32& total)
{
    m_ProblemObjects.clear();
    total = 0;
    // TODO: least form: a residence's marketplace state is unknown
    // (searched "marketplace state": only named by this counter); the count
    // is unknown.
    return -1;
}

// Counts buildings of the one GUID named by the definition, and only among the farms. Other farms
// get -1, so the total covers just the named kind.
int32 CQuestInstance::CountBuildingsWithoutWarehouseConnection(int32 p, int32& total)
{
    const CQuestDataStreetConnection* streets = m_Definition ? m_Definition->GetStreetConnection() : nullptr;
    CWorldManager* world = World();
    const int32 guid = streets ? streets->GetBuildingWithoutWarehouseConnection() : 0;
    // This exit doesn't reach CountProblemObjects, so the reset is done by hand. Otherwise the
    // list and total of an earlier count would stay and look like the result of this one.
    if (!world || guid == 0 || world->GetGuidCount(p, guid) == 0) {
        m_ProblemObjects.clear();
        total = 0;
        return 0;
    }
    return CountProblemObjects(p, CIsland::CATEGORY_FARM, [&](CHandle& object) {
        if (object.m_GUID != guid)
            return -1;
        // FindNearestKindObject returns 0 when it finds nothing, which is read as "no warehouse
        // connected". IsReached reads its result in the same way.
        return world->FindNearestKindObject(p, object.m_ID, true) == 0 ? 1 : 0;
    }, total);
}

// Requires no problems and no fewer objects than were counted at the start. With 5 farms of which
// 2 had problems, tearing those 2 down leaves 3 and fails; they have to be put right or replaced.
// An unknown count of -1 fails as well.
bool CQuestInstance::HasNoProblems(int32 problems, int32 total) const
{
    return problems == 0 && total >= m_NeededObjectsWithoutProblems;
}

// Starts the walk with an empty list of visited quests; the list must be fresh for each question,
// or quests from an earlier walk would look like a loop.
bool CQuestInstance::CheckFollowUpChain(const CQuestDataContainer* definition) const
{
    std::vector<int32> visited;
    return CheckFollowUpChain(definition, visited);
}

// Walks the follow-ups depth first and fails at the first broken link. A definition that isn't
// found or has no follow-up group ends its branch successfully, before it enters the visited list.
bool CQuestInstance::CheckFollowUpChain(const CQuestDataContainer* definition, std::vector<int32>& visited) const
{
    const CQuestDataFollowUpQuest* followUps = definition ? definition->GetFollowUpQuest() : nullptr;
    if (!followUps)
        return true;
    bool hasStandard = false;
    const int32 guid = definition->GetStandardGUID(hasStandard);
    // A chain that comes back to a definition already walked never ends.
    if (std::find(visited.begin(), visited.end(), guid) != visited.end())
        return false;
    // The entry stays in the list when the branch is done. A quest with follow-ups that is reached
    // over two branches therefore fails too, just like a real loop.
    visited.push_back(guid);
    // The starting quest is this instance itself and needs no lookup. Later quests that have
    // follow-ups of their own must be known to the quest manager.
    if (definition != m_Definition) {
        CWorldManager* world = World();
        CQuestManager* manager = world ? world->GetQuestManager() : nullptr;
        if (!manager || !manager->FindQuestByGUID(guid))
            return false;
    }
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    for (const SQuestFollowUpItem& item : followUps->GetFollowUpQuests()) {
        if (item.m_FollowUpQuest == guid)
            return false;
        const CQuestDataContainer* next = definitions ? definitions->FindByGUID(item.m_FollowUpQuest) : nullptr;
        if (!CheckFollowUpChain(next, visited))
            return false;
    }
    return true;
}

// Tells whether a quest may go on; false means that it can no longer be completed. Conditions
// whose data is absent are skipped, so a quest without a definition stays valid.
bool CQuestInstance::IsStillValid()
{
    if (!m_Definition)
        return true;
    const int32 limit = GetTimeLimit();
    if (limit != 0) {
        const int32 left = GetRemainingTime();
        // The value -1 stands for no remaining time being known and doesn't end the quest.
        // Otherwise it ends as soon as nothing is left, so 0 already fails.
        if (left != -1 && left < 1)
            return false;
    }
    if (m_Task && !m_Task->IsStillValid())
        return false;
    CWorldManager* world = World();
    CQuestManager* manager = world ? world->GetQuestManager() : nullptr;
    for (const int32 id : m_SubQuests) {
        const CQuestInstance* sub = manager ? manager->FindQuestInstance(id) : nullptr;
        // A sub-quest that can't be found is treated like a failed one, because IsReached would
        // wait for its solution without end.
        if (!sub || sub->m_QuestState == QuestState::Failed)
            return false;
    }
    if (const CPlayer* owner = FindPlayer(m_PlayerID)) {
        const CQuestDataQuest* quest = GetQuestGroup();
        if (quest && quest->GetNeedsNativeConnection() && owner->IsNativeParty())
            for (const auto& [id, data] : m_PlayerData)
                if (owner->m_UsingPlayer != id)
                    return false;
        // In game type 4 the owner may be inactive and contact isn't tested. In the other types an
        // inactive owner ends the quest.
        if (g_GameCreateParameters.m_GameType != 4) {
            if (!owner->m_IsPlayerActive)
                return false;
            // For owners of these two nations contact must last: if one participant is no longer
            // found by the owner, the quest becomes invalid.
            if (owner->m_NationID == 16 || owner->m_NationID == 17)
                for (const auto& [id, data] : m_PlayerData)
                    if (!owner->HasFoundPlayer(id))
                        return false;
        }
    }
    if (const CQuestDataSelectObjectQuest* select = m_Definition->GetSelectObjectQuest(); select && world) {
        // The object to select must still be alive and active, or the goal couldn't be met any
        // more.
        CHandle* object = GetHandleByHID(m_QuestObjectID, world);
        if (!IsLivingObject(object) || !world->IsObjectActive(m_QuestObjectID))
            return false;
    }
    return true;
}

// Negative amounts are goods the player has to hand over; others are ignored. Amounts are in tons
// and stock in kilograms, so -3 needs 3000 in stock. Entries are tested one at a time, and a list
// without demands passes if there is a warehouse.
bool CQuestInstance::IslandHasNeededGoods(const CIsland* island, int32 player) const
{
    const CWarehouse* warehouse = island ? island->GetWarehouse(player) : nullptr;
    if (!warehouse)
        return false;
    for (const TransActionItem& item : m_TransActionItems)
        if (item.Amount < 0 && StockOf(*warehouse, item) < -item.Amount * 1000)
            return false;
    return true;
}

// Fills out with the player's transport ships near the centre and returns whether there are any.
// The list is emptied first, so after a failure the caller doesn't find old ids in it.
bool CQuestInstance::CollectShipsInRange(int32 player, int32 centreHID, std::vector<int32>& out) const
{
    out.clear();
    CWorldManager* world = World();
    const CPlayer* owner = FindPlayer(player);
    const CQuestDataQuest* quest = GetQuestGroup();
    const CHandle* centre = world ? GetHandleByHID(centreHID, world) : nullptr;
    if (!owner || !quest || !centre)
        return false;
    const CFixedVector2 at(centre->m_Position.m_x, centre->m_Position.m_z);
    for (const int32 hid : owner->m_Ships) {
        CHandle* ship = GetHandleByHID(hid, world);
        if (!IsLivingObject(ship) || !ship->GetProperty(PROPERTYTYPE_TRANSPORT))
            continue;
        // Distance is measured flat, without height, and must be below the range; a ship exactly
        // at the range is out. CollectNearbyUnits accepts that case.
        if (CFixedVector2::Distance(CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z), at) < quest->GetShipRange())
            out.push_back(hid);
    }
    return !out.empty();
}

// The cargo of all the ships is pooled: for an amount of -5, one ship with 2 and another with 3
// are enough. Without demands it returns true even for an empty list of ships.
bool CQuestInstance::HasNeededGoodsInShips(const std::vector<int32>& ships, const std::vector<TransActionItem>& goods) const
{
    CWorldManager* world = World();
    for (const TransActionItem& item : goods) {
        if (item.Amount >= 0)
            continue;
        const int32 key = item.ItemGUID != 0 ? item.ItemGUID : item.Product;
        int64 carried = 0;
        for (const int32 hid : ships) {
            const CHandle* ship = world ? GetHandleByHID(hid, world) : nullptr;
            const auto* cargo = ship ? dynamic_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT))
                                     : nullptr;
            if (cargo)
                carried += cargo->GetAmountOf(key, item.QuestID);
            // The search may stop once the need is covered, since the result depends on reaching
            // the amount and not on the exact sum. No factor of 1000 is applied, as cargo is
            // counted in tons.
            if (carried >= -item.Amount)
                break;
        }
        if (carried < -item.Amount)
            return false;
    }
    return true;
}

// The gold goal grows with the quest level, each step adding the previous goal. From 1000 the
// goals are 1000, 1500, 2500, 4000. A player who isn't taking part, or a negative level, gets 0.
int32 CQuestInstance::GetTradeGoldGoal(int32 player) const
{
    const CQuestDataTradeWares* trade = m_Definition ? m_Definition->GetTradeWares() : nullptr;
    const auto entry = m_PlayerData.find(player);
    if (!trade || entry == m_PlayerData.end())
        return 0;
    const int32 k = entry->second.m_QuestLevel;
    if (k < 0)
        return 0;
    int32 g = trade->GetTradeGoldAmount();
    int32 h = g / 2;
    for (int32 i = 0; i < k; ++i) {
        // From the maximum trade level on, the step h is kept and no longer follows the goal. With
        // a start of 1000 and a maximum of 2, the goals go on from 2500 to 4000, 5500 and 7000, by
        // 1500 each time.
        const int32 d = trade->GetMaxTradeLevel() != 0 && i >= trade->GetMaxTradeLevel() ? h : g;
        g = g + h;
        h = d;
    }
    return g;
}

// Adds a fixed reward, scaled by the player's level, and a trade reward that grows with the quest
// level. Either part may be missing; without a quest group or a valid player the result is 0.
int32 CQuestInstance::GetHonourReward(int32 player) const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    if (player < 0 || player >= CGameEngine::kPlayerCount || !FindPlayer(player) || !quest)
        return 0;
    int32 honour = 0;
    // Multiplied before the division so that small rewards keep their percentage: 30 at 50 percent
    // gives 15, whereas 50 / 100 first would give 0.
    if (quest->GetRewardHonour() > 0)
        honour = quest->GetRewardHonour() * quest->GetHonourRewardFactor(PlayerLevel(player)) / 100;
    const CQuestDataTradeWares* trade = m_Definition->GetTradeWares();
    const auto entry = m_PlayerData.find(player);
    if (trade && entry != m_PlayerData.end()) {
        int32 k = entry->second.m_QuestLevel;
        if (trade->GetMaxTradeLevel() != 0)
            k = std::min(k, trade->GetMaxTradeLevel());
        int32 g = trade->GetTradeHonour();
        int32 h = g / 2;
        // Same growth as the gold goal: a trade honour of 100 gives 150 at level 1, 250 at level 2
        // and 400 at level 3.
        for (int32 i = 0; i < k; ++i) {
            const int32 next = g + h;
            h = g;
            g = next;
        }
        honour += g;
    }
    return honour;
}

// Goes through the goals the definition holds and returns false at the first one that isn't met,
// so a quest with several goals needs all those reached on the way. It writes m_ConnectedHID and
// m_ProblemObjects, so it isn't a pure query.
bool CQuestInstance::IsReached(int32 p)
{
    // Someone who takes no part has nothing left to reach and counts as done, so such a player
    // can't hold up the others. The test also makes the later m_PlayerData[p] find an existing
    // entry.
    if (!g_GameEngine || !m_Definition || m_PlayerData.count(p) == 0)
        return true;
    if (!m_AllowedToFinishQuest || GetQuestType(true) == kStoryQuest)
        return false;
    CWorldManager* world = World();
    CQuestManager* manager = world ? world->GetQuestManager() : nullptr;
    // All sub-quests must be solved first; one that can't be found counts as unsolved.
    for (const int32 id : m_SubQuests) {
        const CQuestInstance* sub = manager ? manager->FindQuestInstance(id) : nullptr;
        if (!sub || sub->m_QuestState != QuestState::Solved)
            return false;
    }
    const CPlayer* owner = FindPlayer(m_PlayerID);
    if (!owner)
        return true;
    const CPlayer* player = FindPlayer(p);
    if (!player || !player->m_IsPlayerActive || !world)
        return false;
    if (const CQuestDataWinConditions* win = m_Definition->GetWinConditions()) {
        if (win->GetNativeConnectionNeeded() && owner->m_UsingPlayer != p)
            return false;
        if (Now() - m_StartTime < win->GetQuestRunningTime())
            return false;
        for (const SQuestObjectAreaRange& entry : win->GetObjectsToWin()) {
            // An entry with an area counts just the objects inside its shape and ignores
            // m_Islands. An area that the world doesn't know fails the goal.
            if (!entry.m_Area.IsEmpty()) {
                const CWorldArea* area = world->FindArea(entry.m_Area);
                if (!area)
                    return false;
                const int32 inside = static_cast<int32>(
                    QuestWorld::QueryObjectsOfGUID(entry.m_Object, p, &area->m_Shape).size());
                if (!InRange(inside, entry.m_Min, entry.m_Max))
                    return false;
                continue;
            }
            if (m_Islands.empty()) {
                if (!InRange(world->GetGuidCount(p, entry.m_Object), entry.m_Min, entry.m_Max))
                    return false;
            } else {
                // Each listed island must meet the range on its own; counts from several islands
                // don't add up. The build goal further down is milder and needs only one such
                // island.
                for (const int32 islandId : m_Islands) {
                    const CIsland* island = world->GetIsland(islandId);
                    if (!island || !InRange(CountOnIsland(island, p, entry.m_Object), entry.m_Min, entry.m_Max))
                        return false;
                }
            }
        }
        for (const SQuestCounterRange& entry : win->GetPlayerCounterToWin())
            if (!InRange(player->GetPlayerCounter(entry.m_Counter), entry.m_Min, entry.m_Max))
                return false;
        for (const int32 action : win->GetFirstTimeActionsToWin()) {
            const auto used = player->m_FirstTimeActionUsed.find(action);
            // Having used the action is all that matters here; the time is not compared. A missing
            // entry and the mark -1 both mean that it has not been used.
            if (used == player->m_FirstTimeActionUsed.end() || used->second == -1)
                return false;
        }
        for (int32 j = 0; j < 5; ++j)
            if ((win->GetSpecialWinconditions() & (1u << j)) != 0 && !CheckSpecialCondition(j, p))
                return false;
        if (!AreAssetsAvailable(p, win->GetAvailableAssetsToWin()))
            return false;
    }
    // A counter's goal: no problem object and at least the objects counted
    // at the start.
    const auto clean = [&](auto count) {
        // The total goes into a local variable and must not go into
        // m_NeededObjectsWithoutProblems. That member holds the count from the start, and
        // overwriting it would make HasNoProblems compare the new total with itself.
        int32 total = 0;
        const int32 problems = count(total);
        return HasNoProblems(problems, total);
    };
    if (const CQuestDataStreetConnection* streets = m_Definition->GetStreetConnection()) {
        if (streets->GetBuildingWithoutWarehouseConnection() != 0 &&
            !clean([&](int32& total) { return CountBuildingsWithoutWarehouseConnection(p, total); }))
            return false;
        if (streets->GetResidenBuildingsWithoutMarketPlace() != 0 &&
            !clean([&](int32& total) { return CountHousesWithoutMarketplace(p, total); }))
            return false;
    }
    if (const CQuestDataFarmConnection* farms = m_Definition->GetFarmConnection()) {
        // The needed number serves here only as a switch. It said how many problems the start
        // required, whereas the goal is that none are left.
        if (farms->GetFarmsWithoutFarmfieldsNeeded() != 0 &&
            !clean([&](int32& total) { return CountFarms(p, false, total); }))
            return false;
        if (farms->GetRadiusFarmsWithoutResourceNeeded() != 0 &&
            !clean([&](int32& total) { return CountFarms(p, true, total); }))
            return false;
        if (farms->GetFarmsWithoutFertilityNeeded() != 0 &&
            !clean([&](int32& total) { return CountFarmsWithoutFertility(p, total); }))
            return false;
        if (farms->GetOverloadedFactoriesNeeded() != 0 &&
            !clean([&](int32& total) { return CountOverloadedFactories(p, total); }))
            return false;
    }
    const CQuestDataQuest* quest = GetQuestGroup();
    if (quest && quest->GetNeedsNativeConnection() && owner->IsNativeParty() && owner->m_UsingPlayer != p)
        return false;
    if (const CQuestDataObjectInInfluence* influence = m_Definition->GetObjectInInfluence();
        influence && influence->GetInfluenceObjectGUID() != 0) {
        if (!IsLivingObject(GetHandleByHID(m_InfluenceObjectID, world)))
            return false;
        // The ground under the quest object must belong to the player; owning land elsewhere on
        // the same island isn't enough.
        if (influence->GetObjectNeedsInfluence() && world->GetTerritoryOwnerAt(m_QuestObjectPosition, 0) != p)
            return false;
        if (m_Definition->GetGetWares() &&
            !IslandHasNeededGoods(world->GetIsland(world->GetIslandIDAtPosition(m_QuestObjectPosition)), p))
            return false;
        if (influence->GetObjectNeedsStreet()) {
            // The connected object is kept in a member so that it is still known after the check.
            // It is overwritten at each call, also with 0 when no connection exists.
            m_ConnectedHID = world->FindNearestKindObject(p, m_InfluenceObjectID, true);
            if (m_ConnectedHID == 0)
                return false;
        }
    }
    // Where the goods must be: kind 1 takes them from ships near the execution object, kind 2 from
    // the warehouse of the execution island, kind 3 from one island anywhere. Other kinds ask for
    // no delivery.
    switch (GetDeliveryKind()) {
    case 1: {
        std::vector<int32> ships;
        const int32 execution = GetExecutionObject();
        if (!IsLivingObject(GetHandleByHID(execution, world)) || !CollectShipsInRange(p, execution, ships) ||
            !HasNeededGoodsInShips(ships, m_TransActionItems))
            return false;
        break;
    }
    case 2:
        if (!IslandHasNeededGoods(world->GetIsland(GetExecutionIsland(p)), p))
            return false;
        break;
    case 3: {
        bool found = false;
        // One island must hold the complete demand by itself, since IslandHasNeededGoods looks at
        // a single warehouse; half the goods on each of two islands don't count.
        for (const auto& [id, island] : world->GetIslands())
            found = found || IslandHasNeededGoods(island, p);
        if (!found)
            return false;
        break;
    }
    default:
        break;
    }
    if (m_Definition->GetGetPrestigeItemsQuest()) {
        std::vector<int32> ships;
        if (!CollectPrestigeShips(p, ships))
            return false;
    }
    // Compares the player's total number of islands, so those settled before the quest began count
    // towards the goal.
    if (const CQuestDataColonizeIsland* colonize = m_Definition->GetColonizeIsland();
        colonize && static_cast<int32>(world->GetIslandsWithPlayer(p).size()) < colonize->GetIslandsToColonize())
        return false;
    if (const CQuestDataGetResidents* residents = m_Definition->GetGetResidents();
        residents && world->GetResidentCount(p) < residents->GetResidentsToGet())
        return false;
    if (const CQuestDataBuildObjects* build = m_Definition->GetBuildObjects()) {
        if (m_Islands.empty()) {
            if (world->GetGuidCount(p, build->GetBuildObjectGUID()) < build->GetBuildObjectCount())
                return false;
        } else {
            // One listed island with enough buildings satisfies the goal, and buildings on
            // different islands aren't added together.
            bool any = false;
            for (const int32 islandId : m_Islands) {
                const CIsland* island = world->GetIsland(islandId);
                any = any ||
                      CountOnIsland(island, p, build->GetBuildObjectGUID()) >= build->GetBuildObjectCount();
            }
            if (!any)
                return false;
        }
    }
    // Honour has to be gained during the quest: with 40 at the start and a goal of 25, the player
    // needs 65. The paying goal below compares the current honour alone.
    if (const CQuestDataGetHonourPoints* honour = m_Definition->GetGetHonourPoints();
        honour && Honour(*player) < m_PlayerData[p].m_StartHonourPoints + honour->GetHonourPoints())
        return false;
    if (const CQuestDataPayHonourPoints* pay = m_Definition->GetPayHonourPoints();
        pay && Honour(*player) < pay->GetHonourPointsToPay())
        return false;
    if (const CQuestDataGetResidentLevel* levels = m_Definition->GetGetResidentLevel())
        for (int32 l = 0; l < kPopulationLevelCount; ++l)
            if (world->GetResidentCountOfLevel(p, l) < levels->GetResidentsPerLevel(l))
                return false;
    if (const CQuestDataTradeWares* trade = m_Definition->GetTradeWares();
        trade && player->m_WaresTraded[m_PlayerID] < GetTradeGoldGoal(p))
        return false;
    if (m_Definition->GetGetFeatures() && !HasFeatureOfNation(p))
        return false;
    // Adds the main island's stock, turned from kilograms into tons, and the cargo of all the
    // player's ships. There is a minimum only; too much does no harm.
    if (const CQuestDataNeededWaresQuest* needed = m_Definition->GetNeededWaresQuest()) {
        const CWarehouse* warehouse = WarehouseOn(world->GetPlayerMainIsland(p), p);
        for (const SQuestProductCount& entry : needed->GetNeededWares())
            if ((warehouse ? warehouse->GetStock(entry.m_Product) / 1000 : 0) + ShipCargoOf(*player, entry.m_Product) <
                entry.m_Count)
                return false;
    }
    // Returns at once, so this goal decides the result when it is present. If the definition names
    // no item, the one chosen for this instance in m_UseItemGUID is looked for.
    if (const CQuestDataUseItemQuest* useItem = m_Definition->GetUseItemQuest())
        return player->m_UsedItems.count(useItem->GetItemToUse() != 0 ? useItem->GetItemToUse() : m_UseItemGUID) != 0;
    if (m_Definition->GetGetShips()) {
        std::vector<int32> units;
        return CollectNearbyUnits(p, units);
    }
    return true;
}

// Gathers the player's units near the quest object, up to the wanted number per entry, and tells
// whether every entry is filled. Without a living centre or a ship group nothing can be asked for,
// so it returns true with an empty list.
bool CQuestInstance::CollectNearbyUnits(int32 p, std::vector<int32>& out) const
{
    out.clear();
    CWorldManager* world = World();
    const CHandle* centre = world ? GetHandleByHID(m_QuestObjectID, world) : nullptr;
    const CQuestDataGetShips* ships = m_Definition ? m_Definition->GetGetShips() : nullptr;
    if (!IsLivingObject(centre) || !ships)
        return true;
    const CQuestDataQuest* quest = GetQuestGroup();
    const int64 range = quest ? quest->GetShipRange() : 0;
    const CFixedVector2 at(centre->m_Position.m_x, centre->m_Position.m_z);
    bool enough = true;
    for (const SQuestShipCount& entry : ships->GetShips()) {
        int32 found = 0;
        for (const CHandle* unit : QuestWorld::QueryObjectsOfGUID(entry.m_ShipGUID, p)) {
            // Stops at the wanted number so that out holds no more units than the quest needs,
            // even if more are close by.
            if (found >= entry.m_Count)
                break;
            // A unit already taken isn't counted again. If two entries name the same GUID with 2
            // and 1, three different units are needed.
            if (unit->m_PlayerID != p ||
                std::find(out.begin(), out.end(), unit->m_ID) != out.end() ||
                CFixedVector2::Distance(CFixedVector2(unit->m_Position.m_x, unit->m_Position.m_z), at) > range)
                continue;
            out.push_back(unit->m_ID);
            ++found;
        }
        // The loop goes on after a shortage, so out also holds the units found for the other
        // entries. Look at the return value before treating the list as complete.
        enough = enough && found >= entry.m_Count;
    }
    return enough;
}

// The centre is the island object of the quest's owner, while the ships are those of player p.
// Without a living centre there is no place to deliver to, and the result is false.
bool CQuestInstance::CollectPrestigeShips(int32 p, std::vector<int32>& out) const
{
    out.clear();
    CWorldManager* world = World();
    const int32 warehouse = world ? world->GetIslandObject(m_PlayerID) : 0;
    if (!IsLivingObject(world ? GetHandleByHID(warehouse, world) : nullptr))
        return false;
    std::vector<int32> inRange;
    // The return value can be ignored: on failure inRange is empty, the loop does nothing and the
    // last line returns false.
    CollectShipsInRange(p, warehouse, inRange);
    for (const int32 hid : inRange) {
        const CHandle* ship = GetHandleByHID(hid, world);
        const auto* cargo = ship ? dynamic_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT))
                                 : nullptr;
        if (cargo && cargo->CountPrestigeItems() > 0)
            out.push_back(hid);
    }
    return !out.empty();
}

// True when the player owns at least one object from the nation's feature table, whatever its
// level row. A nation without a player or without trade data in its profile gives false.
bool CQuestInstance::HasFeatureOfNation(int32 p) const
{
    const CQuestDataGetFeatures* features = m_Definition ? m_Definition->GetGetFeatures() : nullptr;
    CWorldManager* world = World();
    if (!features || !world || !g_GameEngine)
        return false;
    const CPlayer* nation = FindPlayer(g_GameEngine->FindPlayerByValue(features->GetFeatureNation()));
    const CProfileDataContainer* profile = nation ? nation->GetProfileData() : nullptr;
    const CProfileDataHonourTradeData* trade = profile ? profile->GetHonourTradeData() : nullptr;
    if (!trade)
        return false;
    for (const ProfileFeatureLevel& row : trade->GetFeatureLevel())
        for (const ProfileFeatureRef& feature : row.m_Features)
            if (feature.m_Achievement != 0 && world->GetGuidCount(p, feature.m_Achievement) > 0)
                return true;
    return false;
}

// All listed GUIDs must be buildable for the player on the main island. An empty list is settled
// before the world is looked at, so a quest without asset demands passes even when there is no
// world.
bool CQuestInstance::AreAssetsAvailable(int32 p, const std::vector<int32>& guids) const
{
    CWorldManager* world = World();
    if (guids.empty())
        return true;
    if (!world)
        return false;
    const int32 main = world->GetPlayerMainIsland(p);
    for (const int32 guid : guids)
        if (!world->CanPlayerBuild(guid, p, main))
            return false;
    return true;
}
