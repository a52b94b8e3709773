/*
 * Derives a talent's state from m_Level, an index into the definition's GUID list that is -1 while
 * nothing is learnt, and from the feature data the tree's manager finds for a level's GUID.
 * Upgrade raises the level, books its cost on the tree and runs a passive level through Execute at
 * once. Execute makes and starts the level's game action, and for an active level also takes the
 * use costs and starts the cooldown. Upgrade does not consult the two precondition checks before
 * it raises the level, so a caller that wants them to hold must ask first.
 */
#include "Game/Talents/Talent.h"

#include "Game/Actions/GameActionFactory.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "Game/Talents/TalentManager.h"
#include "Game/Talents/TalentTree.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/TalentTreeDefinition.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{
// Levels 0 to 10 are checked for residents, and only player ids 0 to 7 have residents to count.
constexpr int32 kResidentLevels = 11;
constexpr int32 kLastMapPlayer = 7;
// The cooldown event {255, 4, 1, 2, player, level GUID}.
constexpr int32 kCooldownEvent = 1;

// Follows talent, tree and manager, and gives null at the first gap, so a temporary talent without
// a tree simply has no feature.
const CFeatureDataContainer* FeatureOf(const CTalent& talent, int32 guid)
{
    const CTalentTree* tree = talent.GetTree();
    const CTalentManager* manager = tree ? tree->GetManager() : nullptr;
    return manager ? manager->FindFeature(guid) : nullptr;
}

CGameEngine* EngineOf(const CPlayer* player) { return player ? player->GetGameEngine() : nullptr; }

int32 GameTime(const CPlayer* player)
{
    const CGameEngine* engine = EngineOf(player);
    return engine ? engine->GetGameTime() : 0;
}
} // namespace

int32 CTalent::GetLevelCount() const
{
    return m_Definition ? static_cast<int32>(m_Definition->GetTalentGUIDs().size()) : 0;
}

int32 CTalent::GetCurrentLevelGUID() const
{
    const int32 count = GetLevelCount();
    if (count == 0)
        return 0;
    // With three levels, m_Level -1 reads index 0, 1 reads index 1 and 5 reads index 2. The empty
    // list must return earlier, because a clamp to the range 0 to -1 is undefined.
    return m_Definition->GetTalentGUIDs()[static_cast<size_t>(std::clamp(m_Level, 0, count - 1))];
}

int32 CTalent::GetNextLevelGUID() const
{
    const int32 next = m_Level + 1;
    // The lower bound matters for a level below -1, which would otherwise become a huge index in
    // the cast.
    return next >= 0 && next < GetLevelCount() ? m_Definition->GetTalentGUIDs()[static_cast<size_t>(next)] : 0;
}

// Without levels the count is 0, so an unlearnt talent at -1 equals 0 - 1 and counts as complete.
bool CTalent::IsComplete() const { return m_Level == GetLevelCount() - 1; }

bool CTalent::HasReachedLevel(int32 levelGUID) const
{
    if (m_Level < 0)
        return false;
    const int32 count = GetLevelCount();
    // Both bounds are needed: m_Level limits the search to what is learnt, and the count keeps a
    // level beyond the list from reading past its end.
    for (int32 i = 0; i <= m_Level && i < count; ++i)
        if (m_Definition->GetTalentGUIDs()[static_cast<size_t>(i)] == levelGUID)
            return true;
    return false;
}

bool CTalent::IsActive() const
{
    // The current GUID is that of the first level while nothing is learnt, so an unlearnt talent
    // already answers for its first level. IsSpecialization works the same way.
    const CFeatureDataContainer* feature = FeatureOf(*this, GetCurrentLevelGUID());
    return feature && feature->GetActiveTalent();
}

bool CTalent::IsSpecialization() const
{
    const CFeatureDataContainer* feature = FeatureOf(*this, GetCurrentLevelGUID());
    return feature && feature->GetTalent() && feature->GetTalent()->GetSpecializationTalent();
}

CPlayer* CTalent::GetPlayer() const
{
    const CTalentManager* manager = m_Tree ? m_Tree->GetManager() : nullptr;
    return manager ? manager->GetOwner() : nullptr;
}

// Tests the next level against its own tree, so a complete talent answers false. The honour and
// level totals compared here are the ones Upgrade adds to: with 500 honour needed and 450 invested
// the answer is false.
bool CTalent::CheckTreePreconditions() const
{
    const int32 next = GetNextLevelGUID();
    const CFeatureDataContainer* feature = next ? FeatureOf(*this, next) : nullptr;
    const CFeatureDataPreconditions* preconditions = feature ? feature->GetPreconditions() : nullptr;
    if (!preconditions || !m_Tree)
        return false;
    if (preconditions->GetInvestedHonorInTree() > m_Tree->m_InvestedHonor ||
        preconditions->GetUnlockedLevelsInTree() > m_Tree->m_UpgradeCount)
        return false;
    // A GUID that no talent of this tree owns is skipped.
    for (const int32 guid : preconditions->GetUnlockedTalents())
        if (const CTalent* other = m_Tree->FindTalentByGUID(guid); other && !other->HasReachedLevel(guid))
            return false;
    return true;
}

bool CTalent::CheckPlayerPreconditions() const
{
    const int32 next = GetNextLevelGUID();
    const CFeatureDataContainer* feature = next ? FeatureOf(*this, next) : nullptr;
    const CFeatureDataPreconditions* preconditions = feature ? feature->GetPreconditions() : nullptr;
    const CPlayer* player = GetPlayer();
    if (!preconditions || !player)
        return false;
    // Honour is compared as its whole value, not spent.
    if (static_cast<int64>(preconditions->GetUnlockHonorCost()) > player->GetResource(1))
        return false;
    const CGameEngine* engine = EngineOf(player);
    const CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    const int32 id = player->m_PlayerID;
    const bool hasResidents = world && id >= 0 && id <= kLastMapPlayer;
    // Without a world, or for an id outside 0 to 7, the player counts as having no residents and
    // passes only where none are required.
    const int32 highest = hasResidents ? world->GetHighestResidentLevel(id) : 0;
    if (highest < preconditions->GetMinResidentLevel())
        return false;
    for (int32 level = 0; level < kResidentLevels; ++level) {
        // A need of 0 or less is no condition. A need of 200 with 150 residents of that level
        // fails, whatever the other levels hold.
        const int32 needed = preconditions->GetMinResidentCountPerLevel(level);
        if (needed > 0 && (hasResidents ? world->GetResidentCountOfLevel(id, level) : 0) < needed)
            return false;
    }
    return true;
}

bool CTalent::Upgrade()
{
    const int32 next = GetNextLevelGUID();
    const CFeatureDataContainer* feature = next ? FeatureOf(*this, next) : nullptr;
    const CFeatureDataPreconditions* preconditions = feature ? feature->GetPreconditions() : nullptr;
    if (IsComplete() || !preconditions || !m_Tree)
        return false;
    // 1. and 2.
    const int32 cost = preconditions->GetUnlockHonorCost();
    // Only one action id is remembered, so the old level's running action is ended before a
    // passive new level can start its own and overwrite the id.
    if (m_LastActionID > 0) {
        GetGameActionFactory().EndAction(m_LastActionID);
        m_LastActionID = 0;
    }
    // 3.
    ++m_Level;
    // The cost is added to the tree's total and not taken from the player here: a cost of 100
    // turns 250 into 350. The check at the end of this method already sees the new totals.
    m_Tree->m_InvestedHonor += cost;
    ++m_Tree->m_UpgradeCount;
    m_Tree->MarkChanged();
    // 4.
    CTalentManager* manager = m_Tree->GetManager();
    // The level has been raised by now, so this asks about the level just learnt.
    if (IsSpecialization() && manager)
        manager->m_SpecializationTree = m_Tree->m_TreeIndex;
    // 5. A passive level's action runs once.
    if (!IsActive())
        Execute(0);
    // 6.
    m_NextLevelLocked = !CheckTreePreconditions();
    // A passive action that could not run does not undo the level. After the last level there is
    // no next GUID, so m_NextLevelLocked ends up true.
    return true;
}

bool CTalent::CanPayUseCosts() const
{
    const CFeatureDataContainer* feature = FeatureOf(*this, GetCurrentLevelGUID());
    const CFeatureDataActiveTalent* active = feature ? feature->GetActiveTalent() : nullptr;
    const CPlayer* player = GetPlayer();
    if (!active || !player)
        return false;
    const int64 money = active->GetUseMoneyCost();
    const int64 honour = active->GetUseHonorCost();
    // A cost of 0 or less is not compared at all, so a free use is possible even with a negative
    // balance. A cost equal to the balance can be paid.
    return !(money > 0 && money > player->GetResource(0)) && !(honour > 0 && honour > player->GetResource(1));
}

bool CTalent::PayUseCosts()
{
    if (!CanPayUseCosts())
        return false;
    // The feature, its active part and the player need no null tests here, because CanPayUseCosts
    // has just answered true only after finding all three.
    const CFeatureDataActiveTalent* active = FeatureOf(*this, GetCurrentLevelGUID())->GetActiveTalent();
    CPlayer* player = GetPlayer();
    // Money is booked in raw units of 1024 to the whole, so a cost of 50 becomes -51200, while
    // honour goes through the call for whole amounts. The cast comes before the product, which
    // could overflow 32 bits.
    player->AddResourceRaw(0, -static_cast<int64>(active->GetUseMoneyCost()) * 1024);
    player->AddResource(1, -static_cast<int64>(active->GetUseHonorCost()));
    return true;
}

bool CTalent::Execute(int32 targetHID)
{
    // 1. The cooldown is not tested.
    const int32 guid = GetCurrentLevelGUID();
    const CFeatureDataContainer* feature = FeatureOf(*this, guid);
    CPlayer* player = GetPlayer();
    if (!feature || !feature->GetTalent() || !feature->GetGameAction() || !player)
        return false;
    // Null for a passive level, which therefore skips both the costs and the cooldown.
    const CFeatureDataActiveTalent* active = feature->GetActiveTalent();
    // 2. The costs are tested first and paid only once the action exists, so
    // a use whose action cannot be made costs nothing.
    if (active && !CanPayUseCosts())
        return false;
    // 3.
    CGameActionFactory& factory = GetGameActionFactory();
    CGameActionBase* action = factory.CreateAction(guid, feature->GetGameAction()->GetActionType());
    if (!action)
        return false;
    if (active && !PayUseCosts()) {
        // The action has not been handed to StartAction yet, so it still belongs to this method.
        delete action;
        return false;
    }
    // 4.
    const int32 result = factory.StartAction(action, player->m_PlayerID, targetHID);
    // Only a running action has its id kept, for Upgrade to end later. Any result other than
    // running or done leaves before the cooldown starts.
    if (result == GAMEACTIONRESULT_RUNNING)
        m_LastActionID = action ? action->GetActionID() : 0;
    else if (result != GAMEACTIONRESULT_DONE)
        return false;
    // 5.
    if (active && active->GetTalentCooldown() > 0) {
        // The time is noted only for a level with a cooldown. Without an event manager it is still
        // noted, but no event is scheduled.
        m_LastUseTime = GameTime(player);
        CGameEngine* engine = EngineOf(player);
        if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
            // The event carries the GUID of the level that was used, so it still names that level
            // if the talent is upgraded during the cooldown.
            const int32 message[] = {CWorldManager::kWorldEventType, 4, kCooldownEvent, 2, player->m_PlayerID, guid};
            events->AddTimeEventIn(active->GetTalentCooldown(), message);
        }
    }
    // 6.
    return true;
}

bool CTalent::Serialize(CInOut& ar)
{
    // The tree and the definition are not written, so a talent that is read back has to get them
    // from its constructor.
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_Level", m_Level, optional);
    ar.SerializeInt("m_LastUseTime", m_LastUseTime, optional);
    ar.SerializeBool("m_NextLevelLocked", m_NextLevelLocked, optional);
    ar.SerializeBool("m_Upgradable", m_Upgradable, optional);
    ar.SerializeInt("m_LastActionID", m_LastActionID, optional);
    return true;
}
