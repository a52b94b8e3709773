// The per-tick run of a quest, its solving and rewards, the end of a run,
// and how the quest shows itself on objects and in messages.

#include "Game/QuestManager/QuestInstance.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/EventManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/SharedRecords.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertySelection.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/QuestManager/QuestTask.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "Game/ThirdMessageList.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataEconomy.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataReward.h"
#include "data/QuestDataSea.h"
#include "data/QuestDataStandard.h"
#include "data/QuestDataTasks.h"
#include "data/QuestDefinitions.h"
#include "online/OnlineServices.h"
#include "sound/SoundManager.h"

#include <algorithm>

namespace
{

// Leads the command list that OnObjectSelected posts to accept a quest. In that list and in the
// one that denies an escort, the second entry equals the number of values that follow it.
constexpr int32 kCmdAcceptStart = 0x7000001E;
constexpr int32 kCmdDenyEscort = 0x7000001F;
constexpr int32 kEscortInvitation = 203;
constexpr int32 kQuestReminder = 51;
constexpr int32 kEscortDenied = 205;
constexpr int32 kRewardIcon = 34;
constexpr int32 kRewardShipIcon = 59;
constexpr int32 kRewardSound = 2233;
constexpr int32 kFunctionAccepted = 118;
constexpr int32 kEventQuestComplete = 5;
constexpr int32 kEventRewardChosen = 11;
// World positions count 4096 units to a tile, so island rectangles given in tiles are multiplied
// by this before they become a CFixedVector3.
constexpr int64 kTile = 4096;
// An amount choice: three amount classes, each with four outcome weights.
constexpr int32 kAmountChoiceCount = 3;
// Outcomes run from 0 to 3 but amount classes from 0 to 2, so a drawn outcome cannot stand in for
// a class index. Solve keeps both values apart for that reason.
constexpr int32 kAmountOutcomeCount = 4;
constexpr int32 kSubQuestSolvedMessage = 198261;
constexpr int32 kSubQuestSolvedTitle = 137763;
constexpr int32 kStoryQuest = 9;
constexpr int32 kHelperQuest = 2;

using QuestWorld::FindPlayer;
using QuestWorld::LocalPlayer;
using QuestWorld::Manager;
using QuestWorld::Now;
using QuestWorld::SetDamageLook;
using QuestWorld::World;

// Resolves a HID to its object. Both 0 and -1 stand for "no object" and give null, as does a
// missing world, so callers can pass a field that was never set and test just the result.
CHandle* Object(int32 hid)
{
    CWorldManager* world = World();
    return world && hid != 0 && hid != -1 ? GetHandleByHID(hid, world) : nullptr;
}

// Null covers three cases: no object, one that is no longer living, and one without item slots.
// InfoLayerOf tests for null alone, so its callers check for a living object themselves where that
// matters.
CPropertyItemContainer* ItemSlotsOf(CHandle* object)
{
    return IsLivingObject(object)
               ? dynamic_cast<CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER))
               : nullptr;
}

CPropertyInfoLayer* InfoLayerOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER)) : nullptr;
}

// Returns the reward group that counts for a definition. A reward may link to a group kept
// elsewhere; the link is followed one level, and the definition's own group is used when the link
// leads nowhere or to a definition without a reward.
const CQuestDataReward* RewardGroupOf(const CQuestDataContainer* definition)
{
    const CQuestDataReward* reward = definition ? definition->GetReward() : nullptr;
    if (reward && reward->GetRewardLink() != 0) {
        const CQuestDefinitions* definitions = GetQuestDefinitions();
        const CQuestDataContainer* linked = definitions ? definitions->FindByGUID(reward->GetRewardLink()) : nullptr;
        // The link may name an ordinary quest definition or a reward definition, and the second
        // lookup runs when the first finds nothing.
        if (!linked && definitions)
            linked = definitions->FindRewardDefinition(reward->GetRewardLink());
        if (linked && linked->GetReward())
            return linked->GetReward();
    }
    return reward;
}

} // namespace

// Fetches the definition pointer again from the stored GUID. It becomes null when the definitions
// are not loaded or no longer know the GUID, which is why the other methods test m_Definition
// before they use it.
void CQuestInstance::RelinkDefinition()
{
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    m_Definition = definitions ? definitions->FindByGUID(m_QuestGUID) : nullptr;
}

// Tells DeliverGoods and SpawnRewardShip which way goods travel: 0 for no delivery, 1 for ships
// near the execution object, 2 for a warehouse on the execution island.
int32 CQuestInstance::GetDeliveryKind() const
{
    if (!m_Definition)
        return 0;
    bool positive = false;
    for (const TransActionItem& item : m_TransActionItems)
        positive = positive || item.Amount > 0;
    // Entries with negative amounts alone do not make a delivery. A list holding just -5 of a ware
    // gives 0 here unless the quest collects wares or has targets, while one entry of +1 is enough
    // to go on.
    if (!m_Definition->GetGetWares() && GetTargetCount() == 0 && !positive)
        return 0;
    const CQuestDataQuest* quest = GetQuestGroup();
    switch (quest ? quest->GetExecutionPlace() : 0) {
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
        return 1;
    case 2:
    case 3:
        return 2;
    default:
        return 0;
    }
}

// Finds the object around which goods change hands when the delivery kind is 1. A result of 0
// means there is none, and Object turns that into null.
int32 CQuestInstance::GetExecutionObject() const
{
    CWorldManager* world = World();
    const CQuestDataQuest* quest = GetQuestGroup();
    if (!world || !quest)
        return 0;
    switch (quest->GetExecutionPlace()) {
    case 1:
        return world->GetIslandObject(m_PlayerID);
    case 5:
        return m_SpawnedShipHID;
    case 6:
        return m_QuestObjectID;
    case 7:
    case 8: {
        // Places 7 and 8 differ just in the value used to look up a player: 7 searches with 1 and
        // 8 with 2. That player's island object then serves as the meeting point.
        const int32 nation = quest->GetExecutionPlace() == 7 ? 1 : 2;
        const int32 player = g_GameEngine->FindPlayerByValue(nation);
        return player != -1 ? world->GetIslandObject(player) : 0;
    }
    default:
        return 0;
    }
}

// The counterpart of GetExecutionObject for warehouse deliveries. Place 2 depends on the player
// asked about, place 3 on where the quest object stands now, and -1 means no island applies.
int32 CQuestInstance::GetExecutionIsland(int32 player) const
{
    CWorldManager* world = World();
    const CQuestDataQuest* quest = GetQuestGroup();
    if (!world || !quest)
        return -1;
    if (quest->GetExecutionPlace() == 2)
        return world->GetPlayerMainIsland(player);
    if (quest->GetExecutionPlace() == 3) {
        const CHandle* object = Object(m_QuestObjectID);
        return object ? world->GetIslandIDAtPosition(object->m_Position) : -1;
    }
    return -1;
}

// A delay of 0 in the quest's own reward group counts as unset and lets the linked group decide.
// With 0 in the own group and 300 in the linked one the result is 300; with 50 in the own group it
// is 50.
int32 CQuestInstance::GetRewardDelay() const
{
    const CQuestDataReward* reward = m_Definition ? m_Definition->GetReward() : nullptr;
    if (!reward)
        return 0;
    if (reward->GetRewardDelay() != 0)
        return reward->GetRewardDelay();
    const CQuestDataReward* linked = RewardGroupOf(m_Definition);
    return linked && linked != reward ? linked->GetRewardDelay() : 0;
}

// Gives -1 when the quest has no limit or is not running. A task that keeps its own clock takes
// precedence over the quest's start time.
int32 CQuestInstance::GetRemainingTime() const
{
    const int32 limit = GetTimeLimit();
    if (limit == 0 || !IsRunning())
        return -1;
    int32 fromTask = 0;
    if (m_Task && m_Task->GetRemainingTime(fromTask))
        return fromTask;
    // Clamped so that an overrun does not look like the -1 above: with a limit of 600, a start at
    // 1000 and the time now 1700, the difference is -100 and the result 0.
    return std::max(limit - (Now() - m_StartTime), 0);
}

// Gives -1 outside an escort offer. Otherwise it measures from m_StartTime, the same start that
// Update uses to let the offer run out.
int32 CQuestInstance::GetRemainingEscortTime() const
{
    const CQuestDataEscortShip* escort = m_Definition ? m_Definition->GetEscortShip() : nullptr;
    if (m_QuestState != QuestState::EscortOffered || !escort)
        return -1;
    return escort->GetMaxWaitingTime() + m_StartTime - Now();
}

// Runs one tick, with the work chosen by the quest's state. The result is 1 when a running or
// invited quest has passed the tick on to its task, and 0 on the other paths. Solve can reach this
// method again through RestartForPlayer, so the code here must expect the player table to change
// during a call.
int32 CQuestInstance::Update()
{
    const CQuestDataQuest* quest = GetQuestGroup();
    CWorldManager* world = World();
    if (!m_Definition || !world)
        return 0;
    const int32 now = Now();
    switch (m_QuestState) {
    case QuestState::Running:
    case QuestState::Invited: {
        // 1.
        if (!IsStillValid()) {
            // Leaves at once, so that no player joins, gets a reminder or solves a quest that has
            // just failed.
            FailForEveryPlayer();
            return 0;
        }
        // 2.
        if (quest && quest->GetLateEntry())
            for (int32 id = 0; id < 8; ++id)
                if (m_PlayerData.count(id) == 0 && CheckPreconditionsForDuration(id)) {
                    CQuestPlayerData data;
                    // Resource values carry ten extra binary digits, so the shift yields whole
                    // points: a raw 5120 becomes 5. The number is the player's honour at the
                    // moment of joining, not at the start of the quest.
                    if (const CPlayer* player = FindPlayer(id))
                        data.m_StartHonourPoints = player->m_Resource[1] >> 10;
                    data.m_QuestState = QuestState::Running;
                    m_PlayerData[id] = data;
                    ++m_CallCountByPlayer[id];
                    ShowQuestMessage(ThirdPartyMessageType::QUEST_STARTED, id);
                }
        // 3.
        if (quest && quest->GetReminderTime() != 0 && now >= m_NextReminderTime &&
            now - m_StartTime >= quest->GetReminderTime() &&
            (quest->GetMaxReminderRepeat() == 0 || quest->GetMaxReminderRepeat() >= m_ReminderCount)) {
            // The ids are copied first because sending messages runs other code, and a change to
            // m_PlayerData during the loop would invalidate a map iterator.
            std::vector<int32> players;
            for (const auto& [id, data] : m_PlayerData)
                players.push_back(id);
            for (const int32 id : players) {
                CQuestPlayerData& data = m_PlayerData[id];
                const bool invited = data.m_QuestState == QuestState::Invited;
                if (invited && quest->GetMaxAutoInvitations() != 0 &&
                    data.m_AutoInvitationCallCount >= quest->GetMaxAutoInvitations())
                    continue;
                // A result of -1 is not counted, so a message that did not go out does not use up
                // one of the allowed automatic invitations. The count applies to invited players,
                // not to those already running the quest.
                if (SendReminder(id) != -1 && invited)
                    ++m_PlayerData[id].m_AutoInvitationCallCount;
            }
            // The pause grows with the rounds already sent, so the count must be raised after this
            // line. With a reminder time of 100 and an increment of 50, counts 0, 1 and 2 give
            // pauses of 100, 150 and 200.
            m_NextReminderTime = now + quest->GetReminderTime() + quest->GetReminderTimeIncrement() * m_ReminderCount;
            ++m_ReminderCount;
        }
        // 4.
        if (quest && quest->GetExecutionPlace() == 1)
            if (const int32 warehouse = world->GetIslandObject(m_PlayerID); warehouse > 0) {
                // With execution place 1 the quest follows the owner's island object. If that
                // object has changed since the last tick, quest and marker move to the new one;
                // otherwise nothing is touched.
                if (Object(m_QuestObjectID)) {
                    if (warehouse != m_QuestObjectID && Object(warehouse)) {
                        // Must run before SetQuestObject: it finds the old object through
                        // m_QuestObjectID, which the next call overwrites, and the old marker
                        // would then stay behind.
                        ClearQuestObject();
                        SetQuestObject(warehouse);
                        Object(warehouse)->AddQuest(m_QuestID);
                    }
                } else {
                    ClearQuestObject();
                    SetQuestObject(warehouse);
                }
            }
        // 5.
        if (m_QuestState != QuestState::EscortOffered) {
            // Solve and the erase below change m_PlayerData, so this loop walks a copy of the ids.
            std::vector<int32> players;
            for (const auto& [id, data] : m_PlayerData)
                players.push_back(id);
            for (const int32 id : players) {
                // A continuous quest restarts inside Solve and runs Update again, and that inner
                // tick can drop players who are still in this copied list.
                if (m_PlayerData.count(id) == 0)
                    continue;
                if (IsReached(id)) {
                    // Where an invitation is needed, meeting the goal does not solve the visible
                    // quest by itself. The player moves to the invited state, and the solving has
                    // to come from elsewhere.
                    if (quest && !m_HideQuest && quest->GetInvitationNeeded()) {
                        SetState(QuestState::Invited, id);
                        continue;
                    }
                    // The -1 leaves the reward choice to Solve, and false keeps the player's
                    // entry, because the lines below decide whether it goes.
                    Solve(id, -1, false);
                    if (quest && quest->GetOnlyOnePlayerMaySolveQuest())
                        break;
                    // A continuous quest keeps the entry, since RestartForPlayer may just have set
                    // it running again for the next round.
                    if (!(quest && quest->GetContinuousQuest()))
                        m_PlayerData.erase(id);
                } else if (IsRunning()) {
                    // Puts a player who does not meet the goal back to running, including one who
                    // was invited earlier and has since lost what the goal asks for.
                    SetState(QuestState::Running, id);
                }
            }
        }
        // 6.
        if (m_Task) {
            m_Task->Update();
            return 1;
        }
        return 0;
    }
    case QuestState::RewardPending: {
        // The delay counts from the moment of solving: reached at 5000 with a delay of 300, the
        // goods come in the first tick at 5300 or later. By then Solve has reduced
        // m_TransActionItems to the goods of the chosen reward.
        if (!m_Definition->GetReward() || now < m_LastReachedTime + GetRewardDelay())
            return 0;
        DeliverGoods(m_LastReachedPlayerID);
        if (CHandle* object = Object(m_QuestObjectID))
            if (CPropertyInfoLayer* info = InfoLayerOf(object)) {
                InfoLayerData icon;
                icon.m_Type = kRewardIcon;
                // One bit per player who may see the icon: player 3 gives 1 << 3 = 8. An id
                // outside 0 to 29 gives an empty mask instead of a shift beyond the range meant
                // for players.
                icon.m_ShowToPlayerID = m_LastReachedPlayerID >= 0 && m_LastReachedPlayerID < 30
                                            ? 1 << m_LastReachedPlayerID
                                            : 0;
                icon.m_QuestID = m_QuestID;
                info->SetInfoEndFromAnimation(icon);
                info->AddInfo(icon);
            }
        // Written directly because Solve has already passed through SetState with Solved before it
        // set the pending state; this just closes the wait.
        m_QuestState = QuestState::Solved;
        if (CQuestManager* manager = Manager())
            if (CQuestPool* pool = manager->GetPool(m_PlayerID))
                pool->m_LastFunctionQuestEndTime = now;
        if (m_PlayerID == LocalPlayer() && ShowsEndEffects() && CSoundManager::HasInstance())
            CSoundManager::GetInstance()->PlayUISound(kRewardSound);
        return 0;
    }
    case QuestState::Hidden:
        // A hidden quest waits to be found through OnObjectSelected, so a tick has nothing to do
        // but notice that it can no longer go on.
        if (!IsStillValid())
            FailForEveryPlayer();
        return 0;
    case QuestState::WaitingForMessages: {
        CThirdMessageList* window = g_GameEngine->GetThirdMessageList();
        // The quest holds back until the message window has been quiet long enough. Without a
        // window it keeps waiting, and it starts for the local player.
        if (quest && window && window->GetIdleTime() >= quest->GetWaitForMessageTime())
            StartQuest(LocalPlayer(), m_QuestObjectID, nullptr, nullptr, true);
        return 0;
    }
    case QuestState::EscortOffered: {
        const CQuestDataEscortShip* escort = m_Definition->GetEscortShip();
        const int32 wait = escort ? escort->GetMaxWaitingTime() : 0;
        // A waiting time of 0 means the offer does not expire. With 500, an offer made at 1000
        // still stands at 1500 and fails from 1501.
        if (wait != 0 && now - m_StartTime > wait)
            FailForEveryPlayer();
        return 0;
    }
    default: {
        const CQuestDataPreconditions* pre = m_Definition->GetPreconditions();
        // A single quest starts by itself once its conditions hold. One whose preconditions name
        // an object to select is left out here, because it has to begin with that selection.
        if (m_IsSingleQuest && !IsRunning() && !(pre && pre->GetSelectedObject() != 0) && CanStart(false))
            StartQuest(-1);
        return 0;
    }
    }
}

// Merges the goods of one reward choice into m_TransActionItems, where wanted goods are negative
// and given goods positive. If the list holds -5 of a ware and the choice gives 8 of it, one entry
// of +3 remains. A choice out of range, such as -1, adds nothing.
void CQuestInstance::AddRewardChoiceGoods(int32 choice)
{
    if (choice < 0 || choice >= m_RewardChoices.m_Choices)
        return;
    for (const TransActionItem& goods : m_RewardChoices.GetChoice(choice).m_RewardProducts) {
        auto same = std::find_if(m_TransActionItems.begin(), m_TransActionItems.end(), [&](const TransActionItem& item) {
            // An entry uses either an item GUID or a product, with 0 for the unused one. Without
            // the tests for 0, two different wares would match through their empty GUIDs.
            return (goods.ItemGUID != 0 && item.ItemGUID == goods.ItemGUID) ||
                   (goods.Product != 0 && item.Product == goods.Product);
        });
        // When merged, an amount below 1 counts as one piece; a new entry is taken over as it
        // stands.
        if (same != m_TransActionItems.end())
            same->Amount += std::max(goods.Amount, 1);
        else
            m_TransActionItems.push_back(goods);
    }
}

// Settles the quest for one player and moves it to its next state. The order matters: the reward
// choice is fixed first, since money, goods and events depend on it; the goods move before the
// state turns to Solved; and a restart comes last, because it rebuilds the lists used here. With
// removePlayer false the player's entry may stay for the caller to handle.
int32 CQuestInstance::Solve(int32 player, int32 rewardChoice, bool removePlayer)
{
    const CQuestDataQuest* quest = GetQuestGroup();
    // 1, 2.
    ++m_FinishCount;
    const CQuestDataReward* reward = RewardGroupOf(m_Definition);
    // 3.
    const int32 passedChoice = rewardChoice;
    // A choice of -1 means the caller left it open. It is then drawn when the reward has
    // variations and choices were prepared; otherwise it stays -1 and the later steps skip the
    // choice's money and goods.
    if (rewardChoice == -1 && reward && !reward->GetRewardVariations().empty() && m_RewardChoices.m_Choices > 0)
        rewardChoice = QuestRandom(m_RewardChoices.m_Choices);
    m_LastRewardChoice = rewardChoice;
    // May be null. The payments to the solver test for that, while the goods and state changes go
    // by the player's number.
    CPlayer* solver = FindPlayer(player);
    // 4.
    if (const CQuestDataShipReward* ship = m_Definition ? m_Definition->GetShipReward() : nullptr)
        if (CHandle* spawned = SpawnRewardShip(player, ship->GetRewardShip())) {
            // Loaded with quest id 0, so the cargo counts as ordinary goods and the cleanup by
            // quest id in EndQuest leaves it on the ship.
            if (auto* cargo = dynamic_cast<CPropertyTransport*>(spawned->GetProperty(PROPERTYTYPE_TRANSPORT)))
                for (const SQuestProductAmount& load : ship->GetRewardShipLoad())
                    cargo->AddGoods(load.m_Product, load.m_Amount, false, 0);
            if (CPropertyInfoLayer* info = InfoLayerOf(spawned)) {
                InfoLayerData icon;
                icon.m_Type = kRewardShipIcon;
                icon.m_ShowToPlayerID = player >= 0 && player < 30 ? 1 << player : 0;
                info->AddInfo(icon);
            }
        }
    // 5.
    const bool amountChoice = IsAmountChoiceQuest();
    if (amountChoice) {
        const CQuestDataBalancing* balancing = QuestWorld::Balancing();
        if (balancing && rewardChoice >= 0 && rewardChoice < kAmountChoiceCount) {
            // A weighted draw. With weights 10, 20, 30 and 40 the sum is 100; for a drawn 35 the
            // running total goes 10, 30, 60 and first exceeds it at outcome 2. When the weights
            // add up to 0 nothing is drawn and the passed choice stands.
            int32 sum = 0;
            for (int32 outcome = 0; outcome < kAmountOutcomeCount; ++outcome)
                sum += balancing->GetNativeRewardPriority(rewardChoice, outcome);
            if (sum > 0) {
                const int32 r = QuestRandom(sum);
                int32 running = 0;
                for (int32 outcome = 0; outcome < kAmountOutcomeCount; ++outcome) {
                    running += balancing->GetNativeRewardPriority(rewardChoice, outcome);
                    if (running > r) {
                        // The drawn outcome is the choice that pays from here on.
                        m_LastRewardChoice = outcome;
                        rewardChoice = outcome;
                        break;
                    }
                }
            }
        }
        // Has to follow the draw, because the second removal passes m_LastRewardChoice, which by
        // now may hold the drawn outcome. Both targets name the same quest object and differ in
        // the event type.
        if (CEventManager* events = g_GameEngine ? g_GameEngine->GetEventManager() : nullptr) {
            CGenericEventTarget complete;
            complete.m_HID = m_QuestObjectID;
            complete.m_EventType = kEventQuestComplete;
            events->RemoveEvents(complete, GetRewardDelay());
            CGenericEventTarget chosen = complete;
            chosen.m_EventType = kEventRewardChosen;
            events->RemoveEvents(chosen, m_LastRewardChoice);
        }
        ShowQuestMessage(kFunctionAccepted, player);
    }
    // 6.
    if (m_Definition && m_Definition->GetGetShips())
        HandOverNearbyUnits(player);
    // 7.
    if (m_Definition && m_Definition->GetGetPrestigeItemsQuest() && solver)
        if (const int64 prestige = CollectPrestige(player); prestige != 0)
            solver->AddResourceRaw(2, prestige * 1024);
    // 8.
    const int32 honour = GetHonourReward(player);
    // Read together with the honour before goods and states change below; both are booked later,
    // in step 14.
    const int32 reputation = GetRewardReputation();
    // 9.
    if (solver) {
        solver->CountSolvedQuest(this);
        // The sum can be negative and then charges the player. A reward of 500, 800 to pay and a
        // choice worth 100 give -200, booked as -204800 because raw amounts count 1024 to a unit.
        int32 money = quest ? quest->GetRewardMoney() - quest->GetMoneyToPay() : 0;
        if (rewardChoice >= 0 && rewardChoice < m_RewardChoices.m_Choices)
            money += m_RewardChoices.GetChoice(rewardChoice).m_RewardMoney;
        if (money != 0)
            solver->AddResourceRaw(0, static_cast<int64>(money) * 1024);
    }
    // 10.
    const int32 delay = GetRewardDelay();
    // An immediate reward joins the wanted goods here, so one delivery settles both. A delayed one
    // is left out and enters the list in step 18, after that delivery.
    if (!reward || delay == 0)
        AddRewardChoiceGoods(rewardChoice);
    // 11.
    if (amountChoice) {
        const CQuestDataBalancing* balancing = QuestWorld::Balancing();
        // A choice outside the classes has no percentage: the goods stay whole.
        if (balancing && passedChoice >= 0 && passedChoice < kAmountChoiceCount) {
            // Looked up with the class that was passed in, as rewardChoice may by now be an
            // outcome of 3. The division drops the fraction toward zero, so at 50 percent an entry
            // of -7 becomes -3 and one of 9 becomes 4.
            const int64 percent = balancing->GetNativeProductModulator(passedChoice);
            // A wanted entry still wants at least one, a given one still gives
            // at least one: clamping a reward to -1 would charge the player.
            for (TransActionItem& item : m_TransActionItems) {
                const int32 whole = item.Amount;
                item.Amount = static_cast<int32>(static_cast<int64>(whole) * percent / 100);
                if (whole < 0 && item.Amount > -1)
                    item.Amount = -1;
                else if (whole > 0 && item.Amount < 1)
                    item.Amount = 1;
            }
        }
    }
    // 12.
    DeliverGoods(player);
    // 13.
    CQuestManager* manager = Manager();
    if (quest && manager) {
        for (const int32 group : quest->GetActivatedQuestGroups())
            manager->GetQuestPoolList().SetGroupEnabled(group, true);
        // Comes after the enabling loop, so a group named in both lists ends up disabled. The two
        // quest lists below follow the same order.
        for (const int32 group : quest->GetDisabledQuestGroups())
            manager->GetQuestPoolList().SetGroupEnabled(group, false);
        for (const int32 guid : quest->GetActivatedQuests())
            if (CQuestInstance* other = manager->FindQuestByGUID(guid); other && other->m_QuestState == QuestState::Disabled)
                other->SetState(QuestState::Idle, -1);
        for (const int32 guid : quest->GetDisabledQuests())
            if (CQuestInstance* other = manager->FindQuestByGUID(guid))
                other->SetState(QuestState::Disabled, -1);
    }
    // 14.
    if (solver && honour != 0)
        solver->AddResource(1, honour);
    // Booked on the quest's owner towards the solving player, so this needs the owner's object and
    // not the solver's.
    if (reputation != 0)
        if (CPlayer* owner = FindPlayer(m_PlayerID))
            owner->ChangeReputation(player, reputation * 100);
    // 15.
    if (GetQuestType(true) == 3 && g_GameEngine)
        g_GameEngine->SetGameEnd(player, 2, m_QuestID);
    else if (GetQuestType(true) == 4 && g_GameEngine)
        g_GameEngine->SetGameEnd(player, 1, m_QuestID);
    // 16.
    if (m_IsSubQuest) {
        // Finished sub-quests are normally silent here. The message goes out just for those listed
        // among the victory conditions of this game.
        const std::vector<int32> listed = g_GameCreateParameters.GetVictoryConditionQuests();
        CGameMessageQueue* queue = g_GameEngine ? g_GameEngine->GetMessageQueue() : nullptr;
        if (queue && std::find(listed.begin(), listed.end(), m_QuestGUID) != listed.end()) {
            CGameMessage message;
            message.m_MsgId = kSubQuestSolvedMessage;
            message.m_titleID = kSubQuestSolvedTitle;
            message.m_HID = m_QuestID;
            message.m_menuID = "QUESTMENU";
            queue->AddMessage(message);
        }
    }
    // 17.
    SetState(QuestState::Solved, player, rewardChoice);
    // 18.
    if (reward && delay != 0) {
        // Comes after the change to Solved so that the pending state is the one that lasts, and
        // Update keeps watching for the end of the delay.
        SetState(QuestState::RewardPending, player);
        // Step 12 has already settled this list. Without clearing it the delayed delivery would
        // take the wanted goods, and give any fixed ones, a second time.
        m_TransActionItems.clear();
        AddRewardChoiceGoods(rewardChoice);
    }
    // 19.
    m_LastReachedTime = Now();
    // Update reads this and the time above for a pending reward, so both must be set before the
    // restart below can run a tick.
    m_LastReachedPlayerID = player;
    // 20.
    if (quest && quest->GetContinuousQuest() &&
        (quest->GetMaxCallCount() == 0 || GetCallCount(player) < quest->GetMaxCallCount())) {
        // A limit of 0 means any number of rounds. With a limit of 3 the quest starts again while
        // the player's call count is 2 or less.
        RestartForPlayer(player);
    } else if (quest && quest->GetOnlyOnePlayerMaySolveQuest()) {
        // Collected first, because SetState may change m_PlayerData while it fails the others. The
        // solver is left out of the failures but loses the entry with the rest in the clear below.
        std::vector<int32> others;
        for (const auto& [id, data] : m_PlayerData)
            if (id != player)
                others.push_back(id);
        for (const int32 id : others)
            SetState(QuestState::Failed, id);
        m_PlayerData.clear();
    } else if (removePlayer) {
        m_PlayerData.erase(player);
    }
    // 21.
    if (manager && quest)
        manager->GetQuestPoolList().DelayPool(m_PlayerID, quest->GetQuestPoolCooldown());
    return 0;
}

// Gives the units near the goal to the quest's owner by removing them and creating like ones. The
// new units are separate objects, so a HID noted for one of the old units no longer leads to it.
void CQuestInstance::HandOverNearbyUnits(int32 player)
{
    CWorldManager* world = World();
    std::vector<int32> units;
    if (!world)
        return;
    CollectNearbyUnits(player, units);
    for (const int32 hid : units) {
        CHandle* unit = Object(hid);
        if (!IsLivingObject(unit))
            continue;
        // The same kind, look and place, now the owner's.
        const CFixedVector3 position = unit->m_Position;
        const int64 direction = unit->m_Direction;
        const int32 guid = unit->m_GUID;
        const int32 variation = unit->m_Variation;
        // The values above are copies because unit must not be read once the world has removed it.
        world->RemoveObject(unit);
        world->CreateObject(m_PlayerID, guid, variation, &position, direction, 0);
    }
}

// Takes the prestige items off the ships that CollectPrestigeShips names and returns the sum of
// their points. The items leave the ships during the count, so a second call would not find them
// again.
int64 CQuestInstance::CollectPrestige(int32 player)
{
    std::vector<int32> ships;
    if (!CollectPrestigeShips(player, ships))
        return 0;
    const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    int64 sum = 0;
    for (const int32 hid : ships) {
        CHandle* ship = Object(hid);
        auto* cargo = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
        std::vector<int32> items;
        if (!cargo || !cargo->TakePrestigeItems(items))
            continue;
        for (const int32 item : items) {
            const CFeatureDataContainer* feature = features ? features->GetFeature(item) : nullptr;
            const CFeatureDataPrestigeItem* prestige = feature ? feature->GetPrestigeItem() : nullptr;
            // An item without prestige data adds 0, although it has already been taken from the
            // ship.
            sum += prestige ? prestige->GetPrestigePoints() : 0;
        }
    }
    return sum;
}

// Opens the next round of a continuous quest for one player. The transaction list comes first:
// Solve may have scaled, merged or cleared it, and the draw of reward choices takes the fresh list
// as input.
void CQuestInstance::RestartForPlayer(int32 player)
{
    BuildTransactionItems();
    m_RewardChoices.Draw(m_Definition, m_TransActionItems);
    auto entry = m_PlayerData.find(player);
    if (entry != m_PlayerData.end()) {
        const CPlayer* found = FindPlayer(player);
        // Sets a new starting point for the player's honour, in whole points, so the next round
        // does not count from the previous one's start.
        entry->second.m_StartHonourPoints = found ? found->m_Resource[1] >> 10 : 0;
        ++entry->second.m_QuestLevel;
    }
    SetState(QuestState::Running, player);
    // Checks the new round at once. If its goal is already met, this leads through Solve and back
    // into this method; a call limit, where the quest has one, ends such a chain.
    Update();
}

// Settles the transaction list through the player's warehouse on one island: positive amounts come
// in, negative ones go out. Without a warehouse there nothing moves and no message is sent.
void CQuestInstance::DeliverThroughWarehouse(int32 islandId, int32 player)
{
    CWorldManager* world = World();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    CWarehouse* warehouse = island ? island->GetWarehouse(player) : nullptr;
    if (!warehouse)
        return;
    CIngameMessageFrame* frame = g_GameEngine ? g_GameEngine->GetIngameMessageFrame() : nullptr;
    const CHandle* building = Object(island->GetWarehouseHID(player));
    const bool local = player == LocalPlayer();
    std::map<int32, int32> notes;
    for (const TransActionItem& item : m_TransActionItems) {
        // Gathered by ware or item so that one message can cover the whole delivery. Two entries
        // of 3 and 4 for the same ware are reported as 7.
        if (item.Product != 0 || item.ItemGUID != 0)
            notes[item.Product != 0 ? item.Product : item.ItemGUID] += item.Amount;
        if (item.Product != 0) {
            // Stock counts 1000 to a piece: an entry of -5 takes 5000 out. The quest id goes along
            // with the change, so the warehouse can tell which quest it belongs to.
            warehouse->ChangeStock(item.Product, item.Amount * 1000, false, item.QuestID);
            // The info bar is this machine's: it flashes for the local player's goods.
            if (local && item.Product >= 1 && item.Product <= 5)
                ShowInfoBarMaterialIcon(item.Product - 1);
            if (local && item.Amount > 0 && frame && building)
                frame->AddIconMessage(0, 0, {{item.Product, item.Amount * 1000}}, building->m_Position);
        } else if (item.ItemGUID != 0 && item.Amount <= 0) {
            // Items to be given up are booked against the stock; the item slots of the warehouse
            // object are not searched.
            warehouse->ChangeStock(item.ItemGUID, item.Amount * 1000, false, item.QuestID);
        } else if (item.ItemGUID != 0) {
            if (CWarehouse::IsItem(item.ItemGUID)) {
                // One item into a free slot of the warehouse object; without
                // one the amount goes into the stock.
                CPropertyItemContainer* slots = ItemSlotsOf(Object(island->GetWarehouseHID(player)));
                if (!slots || slots->AddItem(item.ItemGUID) == -1)
                    warehouse->ChangeStock(item.ItemGUID, item.Amount * 1000, false, item.QuestID);
            } else {
                // A GUID that is no item stands for something to spawn, one object per piece. A
                // spawn that finds no free place is skipped and the loop goes on.
                for (int32 n = 0; n < item.Amount; ++n)
                    SpawnRewardShip(player, item.ItemGUID);
            }
        }
    }
    if (frame && building && !notes.empty())
        frame->AddGoodsMessage(notes, building->m_ID);
}

// Settles the transaction list through ships, unloading wanted goods and loading given ones. The
// list of ships is taken by value because it is sorted here and grows when a reward is itself a
// ship.
void CQuestInstance::DeliverThroughShips(std::vector<int32> ships)
{
    CWorldManager* world = World();
    if (!world)
        return;
    auto cargoOf = [&](int32 hid) {
        CHandle* ship = Object(hid);
        return IsLivingObject(ship) ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT))
                                    : nullptr;
    };
    // Adds up how much of the wanted goods a ship holds. The sort below uses it to empty the
    // best-stocked ship first, and the stable sort keeps ships with equal amounts in their given
    // order.
    auto neededOn = [&](int32 hid) {
        int64 sum = 0;
        if (const CPropertyTransport* cargo = cargoOf(hid))
            for (const TransActionItem& item : m_TransActionItems)
                if (item.Amount < 0)
                    sum += cargo->GetAmountOf(item.Product != 0 ? item.Product : item.ItemGUID, item.QuestID);
        return sum;
    };
    // The ship carrying most of the wanted goods first.
    std::stable_sort(ships.begin(), ships.end(), [&](int32 a, int32 b) { return neededOn(a) > neededOn(b); });
    bool floated = false;
    std::map<int32, std::map<int32, int32>> loadedByShip;
    for (const TransActionItem& item : m_TransActionItems) {
        const int32 key = item.Product != 0 ? item.Product : item.ItemGUID;
        // Splits the signed amount so that at most one of the two is above zero: 6 gives 6 and 0,
        // while -6 gives 0 and 6.
        int32 give = item.Amount > 0 ? item.Amount : 0;
        int32 take = item.Amount < 0 ? -item.Amount : 0;
        const CPropertyDataContainer* asset = item.Product == 0 ? GetAssetByGUID(item.ItemGUID) : nullptr;
        // A ship given as a reward is spawned, not loaded. It goes to the owner of the first ship
        // in the list, and it is appended so that goods from later entries can be loaded onto it
        // too.
        if (asset && asset->GetShip()) {
            if (!ships.empty() && IsLivingObject(Object(ships.front())))
                for (int32 n = 0; n < give; ++n)
                    if (CHandle* spawned = SpawnRewardShip(Object(ships.front())->m_PlayerID, item.ItemGUID))
                        ships.push_back(spawned->m_ID);
            continue;
        }
        for (size_t i = 0; i < ships.size() && (give > 0 || take > 0); ++i) {
            CPropertyTransport* cargo = cargoOf(ships[i]);
            if (!cargo)
                continue;
            // A single item tries the ship's item slots first. Two or more pieces, and wares, go
            // straight to the cargo hold.
            CPropertyItemContainer* slots = give == 1 && item.Product == 0 && CWarehouse::IsItem(key)
                                                ? ItemSlotsOf(Object(ships[i]))
                                                : nullptr;
            // AddGoods returns what did not fit, so the difference is what was loaded: with 10 to
            // give and 4 returned, 6 are on board and the 4 go on to the next ship.
            const int32 before = give;
            if (slots && slots->AddItem(key) != -1)
                give = 0;
            else if (give > 0)
                give = cargo->AddGoods(key, give, false, 0);
            if (const int32 loaded = before - give; loaded > 0)
                NoteLoadedGoods(*Object(ships[i]), key, loaded, loadedByShip);
            if (take > 0) {
                // Takes no more than the ship holds. With 8 wanted, 5 on the first ship and 6 on
                // the second, the loop takes 5 and then 3.
                const int32 carried = std::min(take, cargo->GetAmountOf(key, item.QuestID));
                if (carried > 0)
                    cargo->AddGoods(key, -carried, false, item.QuestID);
                take -= carried;
            }
        }
        if (give > 0) {
            // What did not fit drifts beside the quest object.
            const CQuestDataQuest* quest = GetQuestGroup();
            // With execution place 5 the goods change hands at the spawned ship, so the surplus
            // drifts there. If that object is gone, the island object of the quest's owner takes
            // its place.
            const int32 at = quest && quest->GetExecutionPlace() == 5 ? m_SpawnedShipHID : m_QuestObjectID;
            CHandle* beside = Object(at);
            if (!IsLivingObject(beside))
                beside = Object(world->GetIslandObject(m_PlayerID));
            if (beside)
                CPropertyObjectSpawner::SpawnFlotsam(key, beside->m_PlayerID, beside->m_Position, give, 0);
            floated = true;
        }
    }
    // One notice about missing space covers the delivery, however many entries overflowed. It goes
    // to the owner of the first ship.
    if (floated && !ships.empty())
        if (const CHandle* first = Object(ships.front()); IsLivingObject(first))
            ShowQuestMessage(ThirdPartyMessageType::QUEST_NO_SPACE, first->m_PlayerID);
    if (CIngameMessageFrame* frame = g_GameEngine ? g_GameEngine->GetIngameMessageFrame() : nullptr)
        for (const auto& [hid, goods] : loadedByShip)
            frame->AddGoodsMessage(goods, hid);
}

// Collects notices for goods put on a ship of the local player; other players' ships are ignored.
// The icon appears at once if the ship is selected, while the entry in notes is kept for the
// closing message in either case.
void CQuestInstance::NoteLoadedGoods(const CHandle& ship, int32 key, int32 amount,
                                     std::map<int32, std::map<int32, int32>>& notes) const
{
    if (ship.m_PlayerID != LocalPlayer())
        return;
    const auto* selection = dynamic_cast<const CPropertySelection*>(ship.GetProperty(PROPERTYTYPE_SELECTION));
    CIngameMessageFrame* frame = g_GameEngine ? g_GameEngine->GetIngameMessageFrame() : nullptr;
    // A ware in kg for the notice; an item by its GUID in pieces.
    const int32 shown = key < kProductCount ? amount * 1000 : amount;
    if (selection && selection->IsSelected() && frame)
        frame->AddIconMessage(0, 0, {{key, shown}}, ship.m_Position);
    // Kept in pieces, unlike the amount shown above, and summed per ship and ware over several
    // entries.
    notes[ship.m_ID][key] += amount;
}

// Carries out the list in m_TransActionItems by the route that GetDeliveryKind names. The list
// itself is left unchanged, so a caller that may deliver again has to clear or rebuild it first,
// as Solve does for a delayed reward.
void CQuestInstance::DeliverGoods(int32 player)
{
    CWorldManager* world = World();
    if (!world)
        return;
    switch (GetDeliveryKind()) {
    case 1: {
        std::vector<int32> ships;
        CollectShipsInRange(player, GetExecutionObject(), ships);
        DeliverThroughShips(ships);
        break;
    }
    case 2:
        DeliverThroughWarehouse(GetExecutionIsland(player), player);
        break;
    case 3:
        for (const auto& [id, island] : world->GetIslands())
            if (IslandHasNeededGoods(island, player)) {
                DeliverThroughWarehouse(id, player);
                break;
            }
        break;
    default:
        break;
    }
}

// Creates one reward object for the player near the place where the quest delivers. Null means the
// GUID was 0, no target was found, there was no free place, or the creation failed; callers treat
// this as nothing gained.
CHandle* CQuestInstance::SpawnRewardShip(int32 player, int32 guid)
{
    CWorldManager* world = World();
    if (!world || guid == 0)
        return nullptr;
    int32 target = 0;
    switch (GetDeliveryKind()) {
    case 1:
        target = GetExecutionObject();
        break;
    case 2: {
        const CIsland* island = world->GetIsland(GetExecutionIsland(player));
        target = island ? island->GetWarehouseHID(player) : 0;
        break;
    }
    default:
        // Without a delivery place the quest object is the anchor, and the player's home object
        // steps in when the quest object no longer exists.
        target = Object(m_QuestObjectID) ? m_QuestObjectID : world->GetHomeObject(player);
        break;
    }
    const CHandle* at = Object(target);
    if (!at)
        return nullptr;
    // Starts at the target's position and is replaced by the free place found. The offset between
    // the two then gives the direction the ship faces.
    CFixedVector3 place = at->m_Position;
    int32 direction = 0;
    if (!CPropertyObjectSpawner::FindFreeSpawnPosition(place, direction, 10 * kTile, 4))
        return nullptr;
    // Facing away from the target.
    CFixedVector2 away(place.m_x - at->m_Position.m_x, place.m_z - at->m_Position.m_z);
    const int32 hid = world->CreateObjectHID("Game/QuestManager/QuestInstance", 0, "CQuestInstance::SpawnRewardShip",
                                             player, &place, away.Angle(), guid, 0, 0);
    CHandle* ship = hid > 0 ? GetHandleByHID(hid, world) : nullptr;
    return IsLivingObject(ship) ? ship : nullptr;
}

// Cleans up after a run, whatever its result: marker, spawned objects, quest goods, island entries
// and wrecks. Steps that need the quest object, the spawned ship or the outcome read them here, so
// these fields must still hold their values when this is called.
void CQuestInstance::EndQuest()
{
    // 1.
    if (GetQuestType(true) == kHelperQuest && m_Definition) {
        bool hasStandard = false;
        const int32 guid = m_Definition->GetStandardGUID(hasStandard);
        if (CPlayerProfiles* profiles = CPlayerProfiles::GetInstance(); profiles && hasStandard)
            CPlayerProfiles::AddHelperQuest(profiles->FindProfile(profiles->GetCurrentProfileID()), guid);
    }
    const CQuestDataQuest* quest = GetQuestGroup();
    // 2.
    if (quest && quest->GetShowInQuestLog() && g_GameEngine)
        if (CQuestLog* log = g_GameEngine->GetQuestLog()) {
            const int32 local = LocalPlayer();
            // The key joins the quest with the player's call count, so a repeated quest has a
            // separate log entry for each call. The range test keeps an invalid local player from
            // adding an entry to the count table.
            const SQuestLogKey key{m_QuestID, local >= 0 && local < 8 ? m_CallCountByPlayer[local] : 0};
            log->SetReminder(key, false, false);
        }
    // 3.
    ClearQuestObject();
    // 4.
    CWorldManager* world = World();
    // A quest to kill a ship leaves its spawned objects in the world; for the others they go with
    // the quest.
    if (world && !(m_Definition && m_Definition->GetKillShip()))
        for (const int32 hid : m_SpawnedObjects)
            if (CHandle* object = Object(hid); IsLivingObject(object))
                world->RemoveObject(object);
    // 5.
    if (world && m_QuestID > 0) {
        // Quest goods carry the quest's id and may have been moved, so the warehouses of the
        // islands and the ships of the players are searched, not just the solver's. Ordinary goods
        // are loaded with id 0, which is why an id that is not above 0 skips this step.
        for (const auto& [id, island] : world->GetIslands())
            for (int32 player = 0; island && player < CGameEngine::kPlayerCount; ++player)
                if (CWarehouse* warehouse = island->GetWarehouse(player))
                    warehouse->RemoveQuestItems(m_QuestID);
        for (int32 player = 0; player < CGameEngine::kPlayerCount; ++player)
            if (const CPlayer* owner = FindPlayer(player))
                for (const int32 hid : owner->m_Ships)
                    if (CHandle* ship = Object(hid))
                        if (auto* cargo = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)))
                            cargo->RemoveQuestGoods(m_QuestID);
    }
    // 6.
    if (const CQuestDataGetWares* wares = m_Definition ? m_Definition->GetGetWares() : nullptr;
        wares && quest && quest->GetExecutionPlace() == 5 && world)
        if (CHandle* ship = Object(m_SpawnedShipHID); IsLivingObject(ship)) {
            if (CPropertyInfoLayer* info = InfoLayerOf(ship))
                info->RemoveInfo(GetObjectIcon(ship));
            CKIControlEngine* ai = g_GameEngine ? g_GameEngine->GetKIControlEngine() : nullptr;
            CAIComputer* computer = ai ? ai->GetComputerPlayer(ship->m_PlayerID) : nullptr;
            // The supply ship leaves quietly after a success and is destroyed otherwise. Without a
            // computer player for its owner nobody could order it away, so it is destroyed in that
            // case too.
            if (m_QuestState != QuestState::Solved || !computer) {
                ship->PlayDestroyEffects(false);
            } else if (wares->GetShipMovesAway()) {
                SetDamageLook(*ship, 0);
                // The order goes through the computer player that owns the ship, with the delay
                // from the definition. A ship that should not sail off is removed in place after
                // the same delay.
                computer->OrderShipAway(ship->m_ID, wares->GetShipDelay());
            } else {
                ship->ScheduleRemoval(wares->GetShipDelay(), false);
            }
        }
    // 7.
    if (world && (m_Definition && (m_Definition->GetMapQuest() || m_Definition->GetPuzzlePicture())))
        for (const int32 islandId : m_Islands)
            if (CIslandRecord* record = world->GetIsland(islandId, false))
                for (int32 player = 0; player < CGameEngine::kPlayerCount; ++player)
                    while (record->HasQuest(m_QuestID, player))
                        record->RemoveQuest(m_QuestID, player);
    // 8.
    if (m_Task)
        m_Task->OnEndQuest(m_QuestState == QuestState::Solved);
    // 9.
    m_SpawnedObjects.clear();
    m_ObjectSelected = false;
    // The blocking time counts from the end of the run: ended at 2000 with a block of 600, the
    // next start is allowed from 2600.
    m_NextAllowedStartTime = Now() + (quest ? quest->GetQuestBlockTime() : 0);
    for (const int32 hid : m_Wrecks)
        if (CHandle* wreck = Object(hid); world && IsLivingObject(wreck))
            world->RemoveObject(wreck);
    m_Wrecks.clear();
    m_PingObjects.clear();
}

// --- Display -------------------------------------------------------------------

int32 CQuestInstance::SendReminder(int32 player)
{
    // Picks the message by the player's own state: an invited player gets the invitation again,
    // another participant a reminder. The result is -1 when the player has no entry or the quest
    // is hidden from them.
    const auto entry = m_PlayerData.find(player);
    if (entry != m_PlayerData.end() && entry->second.m_QuestState == QuestState::Invited)
        return SendInvitation(player);
    if (entry != m_PlayerData.end() && GetPlayerState(player) != QuestState::Hidden)
        return ShowQuestMessage(kQuestReminder, player);
    return -1;
}

// Stores the new quest object and marks it. The old marker is not removed here, so a caller that
// replaces an object has to call ClearQuestObject first.
void CQuestInstance::SetQuestObject(int32 hid)
{
    m_QuestObjectID = hid;
    // A hidden quest normally shows no marker, as that would give it away. It gets one when its
    // goal is to select an object.
    const bool selectGoal = m_Definition && m_Definition->GetSelectObjectQuest() &&
                            m_Definition->GetSelectObjectQuest()->GetObjectToSelect() != 0;
    if (!IsHiddenQuest() || selectGoal)
        ShowObjectMarker(hid);
}

// Chooses the marker icon for an object. ClearQuestObject and EndQuest call this again to learn
// which icon to remove, so for the same object and quest it has to give the same answer as when
// the marker was set.
int32 CQuestInstance::GetObjectIcon(const CHandle* object) const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    // A value of 79 in the definition leaves the choice to the tests below; another value is used
    // as it stands.
    if (quest && quest->GetQuestObjectInfoIcon() != 79)
        return quest->GetQuestObjectInfoIcon();
    const bool selectGoal = m_Definition && m_Definition->GetSelectObjectQuest() &&
                            m_Definition->GetSelectObjectQuest()->GetObjectToSelect() != 0;
    // The plain icon serves a missing object, the object to be selected, and a quest that neither
    // collects wares nor has targets. The tests below can therefore rely on an existing object.
    if (!object || (selectGoal && object->m_ID == m_QuestObjectID) ||
        (!(m_Definition && m_Definition->GetGetWares()) && GetTargetCount() == 0))
        return 1;
    if (object->m_PlayerID != m_PlayerID)
        return 70;
    if (CGOPManager::IsSpecialGUIDRange(object->m_GUID))
        return 68;
    const bool ship = object->GetProperty(PROPERTYTYPE_TRANSPORT) != nullptr;
    const int32 place = quest ? quest->GetExecutionPlace() : 0;
    if (place == 5 && ship)
        return 65;
    if (place != 6)
        return 69;
    return ship ? 65 : 1;
}

// Adds the quest's marker to an object that is still living, provided the definition wants an
// arrow. The quest id is stored in the marker, and a mask limits who sees it.
void CQuestInstance::ShowObjectMarker(int32 hid)
{
    CHandle* object = Object(hid);
    const CQuestDataQuest* quest = GetQuestGroup();
    if (!IsLivingObject(object) || !quest || !quest->GetShowQuestArrow())
        return;
    CPropertyInfoLayer* info = InfoLayerOf(object);
    if (!info)
        return;
    InfoLayerData marker;
    marker.m_Type = GetObjectIcon(object);
    // Sets one bit for each participant from 0 to 14: players 0 and 2 give 1 + 4 = 5. The object's
    // owner, or the player using that owner, is added below even without taking part.
    for (const auto& [id, data] : m_PlayerData)
        if (id >= 0 && id < 15)
            marker.m_ShowToPlayerID |= 1 << id;
    const CPlayer* owner = FindPlayer(object->m_PlayerID);
    const int32 shownTo = owner && owner->m_UsingPlayer != -1 ? owner->m_UsingPlayer : object->m_PlayerID;
    if (shownTo >= 0 && shownTo < 15)
        marker.m_ShowToPlayerID |= 1 << shownTo;
    marker.m_GameTickStart = Now();
    marker.m_QuestID = m_QuestID;
    info->AddInfo(marker);
}

// Takes the quest and its marker off the quest object. m_QuestObjectID keeps its value, so a
// caller that wants another object has to set it.
void CQuestInstance::ClearQuestObject()
{
    CHandle* object = Object(m_QuestObjectID);
    if (!IsLivingObject(object))
        return;
    object->RemoveQuest(m_QuestID);
    const int32 icon = GetObjectIcon(object);
    CQuestManager* manager = Manager();
    // The marker is removed by icon, which would also strip another quest that shows the same icon
    // on this object. In that case the other quest sets its marker again and the removal is
    // skipped.
    for (const int32 other : object->m_Quests)
        if (CQuestInstance* quest = manager ? manager->FindQuestInstance(other) : nullptr;
            quest && quest != this && quest->GetObjectIcon(object) == icon) {
            quest->ShowObjectMarker(object->m_ID);
            return;
        }
    if (CPropertyInfoLayer* info = InfoLayerOf(object))
        info->RemoveInfo(icon);
}

// Switches the minimap pings of the quest on or off for one player. Both ways walk the same
// decisions and differ in the flag passed on, so the targets follow the quest's present state, not
// a list of what was pinged before.
void CQuestInstance::ShowPings(int32 player, bool on)
{
    CWorldManager* world = World();
    const CQuestDataQuest* quest = GetQuestGroup();
    if (!world || !m_Definition)
        return;
    const int32 flag = on ? 1 : 0;
    auto pingObject = [&](int32 hid) { world->PingObject(hid, player, flag); };
    auto pingAt = [&](const CFixedVector3& position) { world->PingPosition(position, player, flag); };
    auto pingIsland = [&](int32 islandId) {
        if (const CIsland* island = world->GetIsland(islandId)) {
            const RECT rect = island->GetArea();
            // The middle of the tile rectangle in world units: edges at 10 and 20 give 30 * 4096 /
            // 2 = 61440, which is tile 15. Halving last keeps half tiles exact.
            pingAt(CFixedVector3(int64 {rect.left + rect.right} * kTile / 2, 0,
                                 int64 {rect.top + rect.bottom} * kTile / 2));
        }
    };
    // 1.
    const std::vector<int32> carriers = QuestGoodsCarriers();
    const bool goodsOnTheWay = !carriers.empty();
    const bool mapQuest = m_Definition->GetMapQuest() != nullptr;
    // Asks the island's record whether the quest is noted there for this player. The strict form
    // also requires an item to be dropped there.
    auto marked = [&](int32 islandId, bool withMapOnly) {
        const CIslandRecord* record = world->GetIsland(islandId, false);
        return record && (withMapOnly ? record->HasQuestDroppingItem(m_QuestID, player)
                                      : record->HasQuest(m_QuestID, player));
    };
    bool spawned = CountLiveSpawnedObjects() > 0;
    // A map quest has islands to search instead of objects, so "spawned" here means that at least
    // one of them still holds the item for this player.
    if (mapQuest)
        spawned = std::any_of(m_Islands.begin(), m_Islands.end(), [&](int32 id) { return marked(id, true); });
    // 2.
    for (const int32 hid : m_PingObjects)
        pingObject(hid);
    // 3.
    if (GetQuestType(true) == kStoryQuest || !quest)
        return;
    // 4.
    if (quest->GetShowMinimapPing() && m_Task && m_Task->PingTargets(player))
        return;
    // 5.
    if (quest->GetShowQuestObjectPings()) {
        // These branches send the player to where the goods go. The last one points to the quest
        // object while nothing is spawned and no quest goods are aboard a ship; after that the
        // pings further down lead on.
        if (quest->GetExecutionPlace() == 2) {
            if (player != -1)
                pingObject(world->GetIslandObject(player));
        } else if (quest->GetShowMinimapPing() && quest->GetExecutionPlace() == 5) {
            pingObject(m_SpawnedShipHID);
        } else if (!spawned && !goodsOnTheWay) {
            pingObject(m_QuestObjectID);
        }
    }
    // 6.
    if (!quest->GetShowMinimapPing())
        return;
    const bool puzzle = m_Definition->GetPuzzlePicture() != nullptr;
    // 7.
    if (spawned) {
        const CQuestDataCatchShip* catchShip = m_Definition->GetCatchShip();
        // A waiting ship and a blockade are shown by the place they were set up at. For other
        // quests the spawned objects themselves are pinged, except for a puzzle, whose place is
        // pinged near the end.
        if (catchShip && catchShip->GetShipWaitingTime() != 0)
            pingAt(m_SpawnPosition);
        else if (m_Definition->GetShipBlockade())
            pingAt(m_SpawnPosition);
        else if (!puzzle)
            for (const int32 hid : m_SpawnedObjects)
                pingObject(hid);
    }
    // 8.
    for (const int32 hid : carriers)
        pingObject(hid);
    // 9.
    for (const int32 hid : m_ProblemObjects)
        pingObject(hid);
    // 10.
    for (const CZQString& name : quest->GetMinimapAreas())
        if (const CWorldArea* area = world->FindArea(name)) {
            const CFixedVector2 centre = CWorldArea::GetPointListCentre(*area);
            pingAt(CFixedVector3(centre.m_x, 0, centre.m_z));
        }
    // Also points out the local player's ships that carry the named item. They are searched with
    // quest id 0, unlike the carriers above, which are found by this quest's id.
    if (const int32 item = quest->GetPingItem(); item != 0)
        for (const int32 hid : world->GetWaterTransports()) {
            const CHandle* holder = Object(hid);
            const auto* cargo = IsLivingObject(holder) && holder->m_PlayerID == LocalPlayer()
                                    ? dynamic_cast<const CPropertyTransport*>(holder->GetProperty(PROPERTYTYPE_TRANSPORT))
                                    : nullptr;
            if (cargo && cargo->GetAmountOf(item, 0) > 0)
                pingObject(hid);
        }
    // 11.
    if (CQuestManager* manager = Manager())
        for (const int32 id : m_SubQuests)
            if (CQuestInstance* sub = manager->FindQuestInstance(id); sub && sub != this && sub->HasActivePlayer(player))
                sub->ShowPings(player, on);
    // 12.
    if (m_Definition->GetObjectInInfluence()) {
        pingObject(m_InfluenceObjectID);
        return;
    }
    if (puzzle && spawned) {
        // Several puzzle pieces share one ping at the place where they were set out.
        pingAt(m_SpawnPosition);
        return;
    }
    // 13.
    if (mapQuest && !goodsOnTheWay && spawned) {
        // Goes by the record of each island, so an island whose entry for this player is gone no
        // longer gets a ping.
        for (const int32 islandId : m_Islands)
            if (marked(islandId, false))
                pingIsland(islandId);
        return;
    }
    if (!m_Islands.empty() && (m_Definition->GetBuildObjects() || m_Definition->GetWinConditions()))
        for (const int32 islandId : m_Islands)
            pingIsland(islandId);
}

// Lists the water transports that hold goods tagged with this quest, whoever owns them. A ship
// appears once, however many of its slots match, and an emptied slot does not count even if it
// still carries the quest's id.
std::vector<int32> CQuestInstance::QuestGoodsCarriers() const
{
    std::vector<int32> carriers;
    CWorldManager* world = World();
    if (!world)
        return carriers;
    for (const int32 hid : world->GetWaterTransports()) {
        const CHandle* carrier = Object(hid);
        const auto* cargo = IsLivingObject(carrier)
                                ? dynamic_cast<const CPropertyTransport*>(carrier->GetProperty(PROPERTYTYPE_TRANSPORT))
                                : nullptr;
        if (!cargo)
            continue;
        for (int32 slot = 0; slot < cargo->GetSlotCount(); ++slot)
            if (const TransportSlot& held = cargo->GetSlot(slot); held.m_QuestID == m_QuestID && held.m_amount > 0) {
                carriers.push_back(hid);
                break;
            }
    }
    return carriers;
}

// Turns the selection of an object into a step of the quest. It changes no state itself: accepting
// is posted as a command or offered in a message, and the quest moves on when that command is
// handled.
void CQuestInstance::OnObjectSelected(int32 hid)
{
    IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr;
    const int32 local = LocalPlayer();
    // Names the quest by its GUID, while the denial of an escort further down names it by
    // m_QuestID. The two numbers are not interchangeable.
    const std::vector<int32> accept{kCmdAcceptStart, 3, m_PlayerID, local, m_QuestGUID};
    const CQuestDataQuest* quest = GetQuestGroup();
    switch (m_QuestState) {
    case QuestState::AwaitingSelection:
        if (hid == m_QuestObjectID && link)
            link->PostGameCommand(accept);
        break;
    case QuestState::Hidden: {
        // For puzzles, recovery quests and execution place 5, selecting the quest object is not
        // enough to uncover the quest. There it takes the spawned ship or one of the spawned
        // objects.
        const bool plainObject = !m_Definition->GetPuzzlePicture() && !m_Definition->GetRecover() &&
                                 !(quest && quest->GetExecutionPlace() == 5);
        if (link && (hid == m_SpawnedShipHID || (plainObject && hid == m_QuestObjectID) || IsSpawnedObject(hid)))
            link->PostGameCommand(accept);
        break;
    }
    case QuestState::EscortOffered:
        // An escort is not accepted by the click itself. The message carries both commands, and
        // the player's answer decides which one is sent.
        if (IsSpawnedObject(hid))
            ShowQuestMessage(kEscortInvitation, local, accept, {kCmdDenyEscort, 4, kEscortDenied, m_PlayerID, local, m_QuestID});
        break;
    default:
        break;
    }
}

// Centres the camera on the quest object if the quest's owner has found the player, and otherwise
// repeats the message. In the first case no message is sent, even when the camera belongs to
// another machine and stays where it is.
void CQuestInstance::ShowQuestObject(int32 player)
{
    const CPlayer* owner = FindPlayer(m_PlayerID);
    if (owner && owner->HasFoundPlayer(player)) {
        // The camera is this machine's own: it centres for the local player only.
        CWorldManager* world = World();
        CGameEngine* engine = world ? world->GetGameEngine() : nullptr;
        if (engine && player == engine->m_CurPlayerID && m_QuestObjectID != 0) {
            engine->SetCameraTargetToObject(m_QuestObjectID);
            engine->UpdateCurrentIsland();
        }
        return;
    }
    SendReminder(player);
}

// Loads the wares and items that a running collecting quest asks for onto the local player's
// units, or onto the first selected object where a warehouse is the destination.
void CQuestInstance::ReloadQuestGoods()
{
    IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr;
    CWorldManager* world = World();
    // Acts just with exactly one human slot, because the cargo is changed directly here and not
    // through a command that other machines would receive.
    if (!link || link->CountHumanSlots() != 1 || !world || !m_Definition)
        return;
    if (IsHiddenQuest())
        ShowPings(LocalPlayer(), false);
    if (!IsRunning())
        return;
    // TODO: least form: the puzzle units' mesh value 10.0 is not set
    // (searched "first parameter": the mesh's parameter is named, never
    // defined).
    const CQuestDataGetWares* wares = m_Definition->GetGetWares();
    if (!wares)
        return;
    const CQuestDataQuest* quest = GetQuestGroup();
    const int32 place = quest ? quest->GetExecutionPlace() : 0;
    std::vector<int32> receivers;
    if (place == 2 || place == 3) {
        // For places 2 and 3 the selection decides, and with nothing selected the list stays empty
        // and no goods are added.
        if (const CBaseObject* first = world->GetFirstSelected())
            receivers.push_back(first->m_ID);
    } else if (place == 1 || (place >= 5 && place <= 8)) {
        if (const CPlayer* local = FindPlayer(LocalPlayer())) {
            // A copy, so that appending the troops does not alter the player's own list of ships.
            receivers = local->m_Ships;
            receivers.insert(receivers.end(), local->m_Troops.begin(), local->m_Troops.end());
        }
    }
    for (const int32 hid : receivers) {
        CHandle* unit = Object(hid);
        auto* cargo = IsLivingObject(unit) ? dynamic_cast<CPropertyTransport*>(unit->GetProperty(PROPERTYTYPE_TRANSPORT))
                                           : nullptr;
        if (!cargo)
            continue;
        // Each receiver gets the full amounts: with 20 of a ware asked for and three ships, up to
        // 60 are loaded in total.
        for (int32 ware = 0; ware < kProductCount; ++ware)
            if (wares->GetWaresToGet(ware) != 0)
                cargo->AddGoods(ware, wares->GetWaresToGet(ware), false, 0);
        for (const SQuestItemCount& item : wares->GetItemsToGet())
            cargo->AddGoods(item.m_Item, item.m_ItemCount, false, 0);
    }
}

// Registers an object for ShowPings, which pings these first, before the tests that can end it
// early. An object already on the list is not added again, and EndQuest empties the list.
void CQuestInstance::AddPingObject(int32 hid)
{
    if (std::find(m_PingObjects.begin(), m_PingObjects.end(), hid) == m_PingObjects.end())
        m_PingObjects.push_back(hid);
}

// Lets one piece of the quest's item drift beside a ship and returns its HID, or 0 when the quest
// has no data or nothing was created. The piece carries the quest's id, unlike surplus rewards,
// which drift with id 0.
int32 CQuestInstance::DropQuestItem(const CHandle& ship, int32 messageID) const
{
    const CQuestDataQuest* quest = GetQuestGroup();
    if (!quest)
        return 0;
    const int32 drop =
        CPropertyObjectSpawner::SpawnFlotsam(quest->GetQuestItem(), ship.m_PlayerID, ship.m_Position, 1, m_QuestID);
    // A message id of 0 drops the item without a notice. When a notice is sent it refers to the
    // drifting item, not to the ship.
    if (drop != 0 && messageID != 0 && g_GameEngine)
        if (CGameMessageQueue* queue = g_GameEngine->GetMessageQueue()) {
            CGameMessage message;
            message.m_MsgId = messageID;
            message.m_HID = drop;
            message.m_playerID = g_GameEngine->m_CurPlayerID;
            queue->AddMessage(message);
        }
    return drop;
}
