// The player's military objects and ships, its object effects, its
// intermediate goals and city status, the diplomatic actions it carries
// out and the forwarding to its third party data.

#include "Game/Player.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEventHooks.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/EventManager.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/PropertyDataContainer.h"
#include "data/BalancingRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsUnits.h"

#include <algorithm>

namespace
{

// Also the answer for a player without a computer player's ship list, so it can't be told apart
// from a ship whose task is 0.
constexpr int32 kNoAIShipState = 0;
// This is a ship task, while the next constant is a statistic; that both are 18 has no meaning,
// and they must not be merged.
constexpr int32 kShipStateBusy = 18;
constexpr int32 kStatIntimidated = 18;
constexpr int32 kStatIngratiated = 19;
constexpr int32 kMessageIngratiated = 29;
constexpr int32 kMessageIngratiateFailed = 30;
constexpr int32 kMessageIntimidated = 87;
constexpr int32 kMessageIntimidateFailed = 88;

// A tribute's or credit's chance scaled by the intensity level's success percentage, at most 100.
int32 ScaleDiplomacyChance(int32 action, int32 level, int32 chance)
{
    // Only tributes and credits are scaled. Other actions, a level out of range or missing
    // balancing leave the chance as it is, apart from the cap. A chance of 80 at 150 percent gives
    // 120 and is returned as 100; there is no lower bound.
    const SBalancingDiplomacy* diplomacy = g_pBalancing ? g_pBalancing->GetDiplomacy() : nullptr;
    if (diplomacy && level >= 0 && level < kIntensityCount) {
        if (action == DIPLOMACYACTION_ORDERTRIBUTE)
            chance = chance * diplomacy->m_TributeSuccessPercentage[level] / 100;
        else if (action == DIPLOMACYACTION_OFFERCREDIT)
            chance = chance * diplomacy->m_CreditSuccessPercentage[level] / 100;
    }
    return std::min(chance, 100);
}

// Any missing link on the way to the AI data counts as strength 0, so AddShip and RemoveShip can
// use the result without a test.
int32 SeaStrengthOf(const CBaseObject* object)
{
    CPropertyDataContainer* asset = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataAIInfos* infos = asset ? asset->GetAIInfos() : nullptr;
    return infos ? infos->GetSeaStrength() : 0;
}

// A null object or one without the military property counts as not busy, which decides the troop
// count it is booked under.
bool IsBusyMilitary(const CHandle* object)
{
    const auto* military =
        object ? dynamic_cast<const CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
    return military && military->IsBusy();
}

// The player's own m_KIProfile must be set as well as the profile data with its diplomacy part;
// one of them alone is not enough.
bool HasDiplomacyProfile(const CPlayer* player)
{
    const CProfileDataContainer* profile = player ? player->GetProfileData() : nullptr;
    return player && player->m_KIProfile && profile && profile->GetDiplomacy();
}

} // namespace

// --- Objects ----------------------------------------------------------------------------

void CPlayer::AddTroop(int32 hid)
{
    // There is no test for duplicates, so each unit must be added once. The id stays in the
    // player's list even if its object or island can't be found.
    m_Troops.push_back(hid);
    CHandle* object = GetHandleByHID(hid, World());
    if (CIsland* island = object ? object->GetGameIsland() : nullptr) {
        island->ChangeTroopCount(m_PlayerID, IsBusyMilitary(object), 1);
        // Land units only: ships have their own markers.
        if (!object->HasProperty(PROPERTYTYPE_SHIP))
            island->AddToTroopList(m_PlayerID, hid);
    }
}

void CPlayer::RemoveTroop(int32 hid, int32 islandId)
{
    const auto found = std::find(m_Troops.begin(), m_Troops.end(), hid);
    // An unknown id must end here, or the island's count would drop for a unit that was not in the
    // player's list.
    if (found == m_Troops.end())
        return;
    m_Troops.erase(found);
    CWorldManager* world = World();
    if (CIsland* island = world ? world->GetIsland(islandId) : nullptr) {
        // The island comes from the caller, not from the object, so the count can be lowered even
        // when the object is gone. The busy state is read anew: the unit leaves the count for its
        // present state, and a missing object leaves the idle one.
        island->ChangeTroopCount(m_PlayerID, IsBusyMilitary(GetHandleByHID(hid, world)), -1);
        // Called for ships too, although AddTroop does not put them on this list.
        island->RemoveFromTroopList(hid);
    }
}

void CPlayer::AddTower(int32 hid)
{
    // Adding a tower twice has no effect. That keeps the ids unique, which is why RemoveTower can
    // stop at the first match.
    if (std::find(m_Towers.begin(), m_Towers.end(), hid) == m_Towers.end())
        m_Towers.push_back(hid);
}

void CPlayer::AddFort(int32 hid)
{
    // Forts follow the same rule as towers: one entry per id, however often it is added.
    if (std::find(m_Forts.begin(), m_Forts.end(), hid) == m_Forts.end())
        m_Forts.push_back(hid);
}

void CPlayer::RemoveTower(int32 hid)
{
    // An id that is not in the list is ignored; the order of the others is kept.
    const auto found = std::find(m_Towers.begin(), m_Towers.end(), hid);
    if (found != m_Towers.end())
        m_Towers.erase(found);
}

void CPlayer::RemoveFort(int32 hid)
{
    // Relies on AddFort keeping ids unique, since only one entry is erased.
    const auto found = std::find(m_Forts.begin(), m_Forts.end(), hid);
    if (found != m_Forts.end())
        m_Forts.erase(found);
}

void CPlayer::AddShip(int32 hid)
{
    m_Ships.push_back(hid);
    CWorldManager* world = World();
    // The strength is a running sum, not recomputed from the list, so an addition here needs its
    // counterpart in RemoveShip. A ship that can't be found is listed but adds 0.
    m_FleetStrength += SeaStrengthOf(world ? world->FindObject(hid) : nullptr);
}

void CPlayer::RemoveShip(int32 hid)
{
    CWorldManager* world = World();
    // Erases every entry with this id, as AddShip does not prevent duplicates. The iterator
    // returned by erase must be used, because the old one is invalid afterwards.
    for (auto it = m_Ships.begin(); it != m_Ships.end();) {
        if (*it != hid) {
            ++it;
            continue;
        }
        it = m_Ships.erase(it);
        CBaseObject* object = world ? world->FindObject(hid) : nullptr;
        // The strength is taken off once per erased entry, and only while the object can still be
        // found and is not an engine object.
        if (object && !object->IsEngineObject())
            m_FleetStrength -= SeaStrengthOf(object);
    }
}

// Ids whose object no longer exists are left out. Without a computer player the state is
// kNoAIShipState, so all of the player's existing ships count as free.
int32 CPlayer::CountFreeShips() const
{
    int32 count = 0;
    for (const int32 hid : m_Ships)
        if (GetHandleByHID(hid, World()) && GetAIShipState(hid) != kShipStateBusy)
            ++count;
    return count;
}

// The ship states are the tasks of the computer player's ship list.
void CPlayer::PassShipToAI(CHandle* object, int32 task)
{
    // A null object skips the lookup, and a player without a computer player is left alone, so
    // callers need not know who controls the ship.
    CAIComputer* computer = object ? AIFleet::ComputerOf(m_PlayerID) : nullptr;
    if (computer)
        computer->m_TransportManager.SetShipTask(object->m_ID, task, 0, true);
}

int32 CPlayer::GetAIShipState(int32 hid) const
{
    const CAIComputer* computer = AIFleet::ComputerOf(m_PlayerID);
    return computer ? computer->m_TransportManager.GetShipTask(hid) : kNoAIShipState;
}

void CPlayer::RefreshAI()
{
    if (CAIComputer* computer = AIFleet::ComputerOf(m_PlayerID))
        computer->m_TransportManager.UpdateShipList();
}

// --- Effects ------------------------------------------------------------------------------

void CPlayer::AddGUIDEffect(const CObjectEffect& effect, const std::vector<int32>& guids, int32 value)
{
    // The effect is stored before the world is refreshed, so a lookup through GetGUIDUpgrades
    // during the refresh already finds it. The list of a guid is created on its first effect.
    for (const int32 guid : guids) {
        std::unique_ptr<CUpgradeList>& list = m_GlobalGUIDUpgrades[guid];
        if (!list)
            list = std::make_unique<CUpgradeList>();
        list->Add(effect);
    }
    if (CWorldManager* world = World()) {
        // Islands with an id below 1 are passed over here; the call after the loop goes out once
        // with -1 in place of an island id.
        for (const auto& [id, island] : world->GetIslands())
            if (id >= 1)
                world->ReapplyGUIDEffects(effect, m_PlayerID, guids, id, value, true);
        world->ReapplyGUIDEffects(effect, m_PlayerID, guids, -1, value, true);
    }
}

void CPlayer::RemoveGUIDEffect(const CObjectEffect& effect, const std::vector<int32>& guids, int32 value)
{
    for (const int32 guid : guids) {
        // A guid without a list is skipped, but the refresh below still runs for all the guids
        // handed in.
        const auto found = m_GlobalGUIDUpgrades.find(guid);
        if (found == m_GlobalGUIDUpgrades.end())
            continue;
        found->second->Remove(effect);
        // An emptied list is erased, so GetGUIDUpgrades answers null for a guid without effects
        // and not an empty list.
        if (found->second->IsEmpty())
            m_GlobalGUIDUpgrades.erase(found);
    }
    // Mirrors the refresh in AddGUIDEffect with the last argument false; both must visit the same
    // islands, or an effect would stay on some objects.
    if (CWorldManager* world = World()) {
        for (const auto& [id, island] : world->GetIslands())
            if (id >= 1)
                world->ReapplyGUIDEffects(effect, m_PlayerID, guids, id, value, false);
        world->ReapplyGUIDEffects(effect, m_PlayerID, guids, -1, value, false);
    }
}

// The list belongs to the map. The pointer becomes invalid when RemoveGUIDEffect takes the last
// effect of this guid, so it should not be kept.
CUpgradeList* CPlayer::GetGUIDUpgrades(int32 guid) const
{
    const auto found = m_GlobalGUIDUpgrades.find(guid);
    return found != m_GlobalGUIDUpgrades.end() ? found->second.get() : nullptr;
}

// Applies to the player's objects whatever their guid. TryReputationAction also reads this list
// for its reputation bonuses.
void CPlayer::AddGlobalEffect(const CObjectEffect& effect)
{
    m_GlobalUpgrades.Add(effect);
    if (CWorldManager* world = World())
        world->RefreshPlayerObjectsForEffect(m_PlayerID, effect, true);
}

void CPlayer::RemoveGlobalEffect(const CObjectEffect& effect)
{
    // Taken out of the list before the refresh, so objects that read the list during it no longer
    // find the effect.
    m_GlobalUpgrades.Remove(effect);
    if (CWorldManager* world = World())
        world->RefreshPlayerObjectsForEffect(m_PlayerID, effect, false);
}

// --- Goals and city status -------------------------------------------------------------------

bool CPlayer::UpdateIntermediateLevels(int32 kind, int32 amount)
{
    if (!g_pBalancing)
        return false;
    bool reached = false;
    for (int32 goal = 0; goal < kIntermediateLevelCount; ++goal) {
        // A reached goal is skipped, so falling resident numbers do not take it back and it is
        // reported as new only once.
        if (m_IntermediateLevels[goal] != 0)
            continue;
        const SBalancingIntermediatelevel* requirement = g_pBalancing->GetIntermediatelevel(goal);
        // The level must match exactly: for a goal of 500 residents of level 3, a call with level
        // 3 and 500 reaches it, while one with level 4 does not. One call can reach several goals.
        if (requirement->m_Level == kind && requirement->m_ResidentCount <= amount) {
            m_IntermediateLevels[goal] = 1;
            reached = true;
        }
    }
    return reached;
}

bool CPlayer::IsIntermediateLevelReached(int32 goal) const
{
    CWorldManager* world = World();
    // The world's switch comes before the range check, so with it on even an invalid goal counts
    // as reached. The stored goals are not changed by it.
    if (world && world->AreAllIntermediateLevelsReached())
        return true;
    return goal >= 0 && goal < kIntermediateLevelCount && m_IntermediateLevels[goal] != 0;
}

void CPlayer::SetIntermediateLevel(bool reached, int32 goal)
{
    if (goal < 0 || goal >= kIntermediateLevelCount)
        return;
    // Can also take a goal back, which UpdateIntermediateLevels does not do. The level is recorded
    // in the world only when the goal is set, not when it is cleared.
    m_IntermediateLevels[goal] = reached ? 1 : 0;
    if (reached && g_pBalancing)
        if (CWorldManager* world = World())
            world->RecordResidentLevelReached(m_PlayerID, g_pBalancing->GetIntermediatelevel(goal)->m_Level);
}

// Judges the present residents of one island and does not read the stored goals, so its answer can
// differ from IsIntermediateLevelReached.
bool CPlayer::MeetsResidentRequirement(int32 goal, const CIsland* island, int32 player) const
{
    if (!g_pBalancing || goal < 0 || goal >= kIntermediateLevelCount)
        return false;
    const SBalancingIntermediatelevel* requirement = g_pBalancing->GetIntermediatelevel(goal);
    const int32 kind = requirement->m_Level;
    const bool resident = island && player >= 0 && player < CIsland::RESIDENT_PLAYER_COUNT;
    // Without an island or with a player out of range the level stays 1 and the count 0, so a goal
    // above level 1 is not met.
    int32 current = 1;
    if (resident)
        current = island->GetCurrentLevel(player, kind == 4 || kind == 5);
    int32 count = 0;
    // Levels above 10 are not counted and keep 0; all negative levels are asked for as -1.
    if (resident && current <= 10)
        count = island->GetResidents(player, current < 0 ? -1 : current);
    // A higher level meets the goal whatever the count. For level 3 with 500 residents, a current
    // level of 4 is enough, while level 3 with 450 residents is not.
    return kind < current || (kind == current && count >= requirement->m_ResidentCount);
}

void CPlayer::NoteCityStatus(int32 status)
{
    // The highest status is kept, so a city that falls back and rises again does not show the same
    // level twice.
    if (status <= m_highestCityStatusEver)
        return;
    m_highestCityStatusEver = status;
    GameEventHooks::ShowPlayerLevel(m_GameEngine, m_PlayerID, status);
}

void CPlayer::UseItemStartsQuest(int32 itemGuid)
{
    // Players with a nation other than 0 do not start quests through items.
    if (m_NationID != 0)
        return;
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    CFeatureDataContainer* feature = features ? features->GetFeature(itemGuid) : nullptr;
    const CFeatureDataItem* item = feature ? feature->GetItem() : nullptr;
    if (!item || item->GetStartQuestOnItemReceive() <= 0 || !m_GameEngine)
        return;
    CWorldManager* world = m_GameEngine->GetWorldManager();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    const int32 questGUID = item->GetStartQuestOnItemReceive();
    CQuestInstance* quest = quests ? quests->FindQuestByGUID(questGUID) : nullptr;
    // A quest already claimed by an item is left alone. This also covers the time between a
    // delayed claim and its start.
    if (!quest || quest->m_UseItemGUID != 0)
        return;
    // A quest switched off for the local player is not started by an item.
    const int32 local = m_GameEngine->m_CurPlayerID;
    if (local >= 0 && local < 8 && quest->GetPlayerState(local) == QuestState::Disabled)
        return;
    // The item itself is what the quest waits for, so its check is skipped.
    if (!quest->CanStart(true))
        return;
    // The claim is set before the delay is looked at, so a second item received while the start is
    // pending is turned away above.
    quest->m_UseItemGUID = itemGuid;
    if (const int32 delay = item->GetQuestStartDelay(); delay > 0) {
        constexpr int32 kWorldManagerEvent = 255;
        constexpr int32 kEventStartQuest = 2;
        // The last three values are the same arguments that StartQuest gets below for an immediate
        // start. The vector lives only until the end of this block.
        const std::vector<int32> message {kWorldManagerEvent, 5, kEventStartQuest, 3, -1, m_PlayerID, questGUID};
        if (CEventManager* events = m_GameEngine->GetEventManager())
            events->AddTimeEventIn(delay, message.data());
        return;
    }
    world->StartQuest(-1, m_PlayerID, questGUID);
}

// --- Diplomatic actions -----------------------------------------------------------------------

bool CPlayer::Ingratiate(int32 target, int32 probability, int32 successModifier, int32 failureModifier)
{
    // Shares all steps with Intimidate; the flag selects the action, statistic, messages and
    // upgrade bonus.
    return TryReputationAction(target, probability, successModifier, failureModifier, false);
}

bool CPlayer::Intimidate(int32 target, int32 probability, int32 successModifier, int32 failureModifier)
{
    return TryReputationAction(target, probability, successModifier, failureModifier, true);
}

bool CPlayer::TryReputationAction(int32 target, int32 probability, int32 successModifier, int32 failureModifier,
                                  bool intimidate)
{
    // The chance and its cooldown are kept with the target, under this player's id, so a target
    // without a diplomacy profile is refused before anything is spent or drawn.
    CPlayer* other = target >= 0 && target < kPlayerCount ? OtherPlayer(target) : nullptr;
    if (!HasDiplomacyProfile(other) || !m_GameEngine)
        return false;
    const int32 action = intimidate ? DIPLOMACYACTION_INTIMIDATE : DIPLOMACYACTION_INGRATIATE;
    const int32 statistic = intimidate ? kStatIntimidated : kStatIngratiated;
    // The chance grows back over the cooldown since the last use.
    const int32 chance = other->m_DiplomacyBehaviour.GetChance(action, m_PlayerID);
    // The chance must be read before this call, because it restarts the cooldown. The use is spent
    // whether the attempt succeeds or not.
    other->m_DiplomacyBehaviour.SetStartTime(action, m_PlayerID);
    const int32 draw = static_cast<int32>(m_GameEngine->NextRandom() % 100);
    CWorldManager* world = World();
    // The draw lies between 0 and 99. A chance of 80 with a probability of 50 gives 40, so draws
    // from 0 to 40 succeed.
    if (std::min(chance, 100) * probability / 100 >= draw) {
        if (world)
            world->SendGameMessage(intimidate ? kMessageIntimidated : kMessageIngratiated, m_PlayerID, target);
        // The player's global upgrades change the modifier for a success only; the one for a
        // failure is used as it was given.
        const int32 bonus =
            intimidate ? UpgradeInt(successModifier, m_GlobalUpgrades.GetFeatures(),
                                    &CFeatureDataContainer::GetDiplomacyUpgrade,
                                    &CFeatureDataDiplomacyUpgrade::GetIntimidateReputationBonus)
                       : UpgradeInt(successModifier, m_GlobalUpgrades.GetFeatures(),
                                    &CFeatureDataContainer::GetDiplomacyUpgrade,
                                    &CFeatureDataDiplomacyUpgrade::GetIngratiateReputationBonus);
        // Modifiers are given in units of 100 reputation, so a bonus of 5 changes the reputation
        // by 500.
        other->ChangeReputation(m_PlayerID, bonus * 100);
        AddStatistic(statistic, 1, 1);
        return true;
    }
    if (world)
        world->SendGameMessage(intimidate ? kMessageIntimidateFailed : kMessageIngratiateFailed, m_PlayerID, target);
    other->ChangeReputation(m_PlayerID, failureModifier * 100);
    // Both outcomes pass 1 as the last value; the one before it is 1 for a success and 0 for a
    // failure.
    AddStatistic(statistic, 0, 1);
    return false;
}

bool CPlayer::Denigrate(int32 target, int32 probability, int32 successModifier, int32 failureModifier)
{
    // The target needs no diplomacy profile here, because a third player is the one to be
    // persuaded.
    CPlayer* other = target >= 0 && target < kPlayerCount ? OtherPlayer(target) : nullptr;
    if (!other || !m_GameEngine)
        return false;
    CPlayer* listener = nullptr;
    // The listener is the active computer player with the lowest id that has a diplomacy profile
    // and is neither this player nor the target. The fixed order gives the same listener to all
    // participants.
    for (int32 id = 0; id < kPlayerCount && !listener; ++id) {
        CPlayer* candidate = id != m_PlayerID && id != target ? OtherPlayer(id) : nullptr;
        if (candidate && candidate->IsActive() && candidate->m_Type == PLAYERTYPE_COMPUTER &&
            HasDiplomacyProfile(candidate))
            listener = candidate;
    }
    // Leaving before the cooldown starts and the draw is taken means that an attempt without a
    // listener costs nothing.
    if (!listener)
        return false;
    // Here the chance is kept with this player, under the target's id, the reverse of
    // TryReputationAction.
    const int32 chance = m_DiplomacyBehaviour.GetChance(DIPLOMACYACTION_DENIGRATE, target);
    m_DiplomacyBehaviour.SetStartTime(DIPLOMACYACTION_DENIGRATE, target);
    const int32 draw = static_cast<int32>(m_GameEngine->NextRandom() % 100);
    // The same limit as for the other actions, written as the failing case: a product of 40 fails
    // from a draw of 41 on.
    if (probability * std::min(chance, 100) / 100 < draw) {
        // A failure changes what the target thinks of this player, while a success changes what
        // the listener thinks of the target.
        other->ChangeReputation(m_PlayerID, failureModifier * 100);
        return false;
    }
    listener->ChangeReputation(target, successModifier * 100);
    return true;
}

int32 CPlayer::GetDiplomacyChance(int32 action, int32 player, int32 level) const
{
    // Reads this player's own behaviour data. For ingratiating and intimidating, the values that
    // TryReputationAction uses lie with the target, so the target has to be asked with this
    // player's id.
    return ScaleDiplomacyChance(action, level, m_DiplomacyBehaviour.GetChance(action, player));
}

int32 CPlayer::GetDiplomacyBaseChance(int32 action, int32 player, int32 level) const
{
    // Goes through the same scaling and cap as GetDiplomacyChance, so the two results can be
    // compared directly.
    return ScaleDiplomacyChance(action, level, m_DiplomacyBehaviour.GetBaseChance(action, player));
}

int32 CPlayer::GetDiplomacyCooldownLeft(int32 action, int32 player) const
{
    return m_DiplomacyBehaviour.GetRemainingCooldown(action, player);
}

bool CPlayer::IsDiplomacyActionReady(int32 action, int32 player) const
{
    return m_DiplomacyBehaviour.IsReady(action, player);
}

// --- Third party forwarding ---------------------------------------------------------------------

int32 CPlayer::HandlePlayerAction(int32 type, int32 acting, int32 other, int32 third, const std::vector<int32>& yes,
                                  const std::vector<int32>& no, int32 amount, const std::vector<int32>& extra,
                                  int32 islandID, int32 hid)
{
    CThirdPartyData* data = GetThirdPartyData();
    // Player actions need an active player with its triggers switched on. The quest and treaty
    // actions below pass without these two tests.
    if (!data || !IsActive() || !m_ThirdPartyTriggerEnabled)
        return -1;
    return data->HandlePlayerAction(type, acting, other, third, yes, no, amount, extra, islandID, hid);
}

int32 CPlayer::HandleQuestAction(int32 player, int32 type, int32 questOwner, int32 questID,
                                 const std::vector<int32>& yes, const std::vector<int32>& no)
{
    CThirdPartyData* data = GetThirdPartyData();
    // The result -1 stands for a player without third party data, as in the other two forwarding
    // methods.
    return data ? data->HandleQuestAction(player, type, questOwner, questID, yes, no) : -1;
}

int32 CPlayer::HandleTreatyAction(int32 type, int32 acting, int32 other, int32 treaty, int32 third, int32 amount,
                                  const std::vector<int32>& yes, const std::vector<int32>& no, int32 profileGUID)
{
    CThirdPartyData* data = GetThirdPartyData();
    return data ? data->HandleTreatyAction(type, acting, other, treaty, third, amount, yes, no, profileGUID) : -1;
}


int32 CPlayer::GetTributeSuccessChance(int32 other, int32 offer, int32 level) const
{
    const SBalancingDiplomacy* diplomacy = g_pBalancing ? g_pBalancing->GetDiplomacy() : nullptr;
    // Unlike ScaleDiplomacyChance, which leaves the chance unscaled, missing balancing or a level
    // outside 0 to 2 gives 0 here.
    if (!diplomacy || level < 0 || level > 2)
        return 0;
    // Any offer other than 0 is treated as a credit and 0 as a tribute demand; the action and the
    // percentage below must be chosen by the same test.
    const int32 action = offer != 0 ? DIPLOMACYACTION_OFFERCREDIT : DIPLOMACYACTION_ORDERTRIBUTE;
    const int32 factor =
        offer != 0 ? diplomacy->m_CreditSuccessPercentage[level] : diplomacy->m_TributeSuccessPercentage[level];
    // The product is formed in 64 bits and limited at both ends. A chance of 60 at 50 percent
    // gives 30, one of 80 at 150 percent gives 120 and is returned as 100.
    const int64 chance = int64 {m_DiplomacyBehaviour.GetChance(action, other)} * factor / 100;
    return static_cast<int32>(std::clamp<int64>(chance, 0, 100));
}
