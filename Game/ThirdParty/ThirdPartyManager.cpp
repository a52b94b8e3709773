/*
 * Routes game events to the players they concern and returns the id of a shown message, with -1
 * standing for none. Player, quest and treaty actions go through the matching Send method, which
 * calls the handlers of the player records and then raises further actions for third players
 * according to alliance, friendship, rivalry or war. ReportTreatyChange feeds SendTreatyAction and
 * then NotifyTreatyChange, so one change reaches both sides before the friends and rivals of
 * either. The hooks at the end turn a HID into a living object and its owner, then raise actions
 * or game messages and steer the message window. Lasting state sits mostly in the player records,
 * such as the kontor flags and the demands for assistance; the manager itself keeps just the small
 * talk time. Where direct state changes are not allowed, a posted command carries the kontor flag
 * and comes back through ApplyFiringCommand.
 */
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/ThirdParty/ThirdPartyWares.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "platform/CrtRandom.h"

#include <cstdlib>

namespace
{

namespace Type = ThirdPartyMessageType;

constexpr int32 kPlayerCount = CGameEngine::kPlayerCount;

// Without an engine these helpers give 0, null or -1 instead of failing, so callers test the
// result and not the engine. A time of 0 also means "before the first tick" to the treaty reports
// below.
int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }
int32 LocalPlayer() { return g_GameEngine ? g_GameEngine->m_CurPlayerID : -1; }
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
CThirdMessageList* MessageWindow() { return g_GameEngine ? g_GameEngine->GetThirdMessageList() : nullptr; }

// The living object of a HID, else null.
CHandle* LivingObject(int32 hid)
{
    CWorldManager* world = World();
    // 0 and -1 both stand for "no object" and are sorted out before the lookup.
    CHandle* object = world && hid != 0 && hid != -1 ? GetHandleByHID(hid, world) : nullptr;
    return IsLivingObject(object) ? object : nullptr;
}

CPlayer* OwnerOf(const CHandle& object)
{
    // An owner id outside the player slots gives null, so a caller's single null test covers
    // unowned objects as well.
    return object.m_PlayerID >= 0 && object.m_PlayerID < kPlayerCount ? FindPlayer(object.m_PlayerID) : nullptr;
}

CPropertyThirdPartyObject* ThirdPartyPropertyOf(CHandle& object)
{
    // The cast yields null both for a missing property and for one of another class, so callers
    // test one pointer.
    return dynamic_cast<CPropertyThirdPartyObject*>(object.GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT));
}

constexpr int32 kNationCorsair = 4;
constexpr int32 kNationBeggars = 16;
constexpr int32 kNationBandits = 17;

} // namespace

// Delivers in fixed steps: check the actor, broadcast if there is no addressee, swap in the
// first-time kontor type, deliver to both sides, then raise the follow-ups. Follow-ups may call
// this method again, but with types that have no case in the switch, so the recursion ends after
// one level. What the follow-ups show does not enter the result.
int32 CThirdPartyManager::SendPlayerAction(int32 type, int32 acting, int32 other, int32 third,
                                           const std::vector<int32>& yes, const std::vector<int32>& no, int32 amount,
                                           const std::vector<int32>& extra, int32 islandID, int32 hid)
{
    // 1.
    if (!g_GameEngine || acting < 0 || acting >= kPlayerCount || !FindPlayer(acting))
        return -1;
    // 2.
    if (other == -1) {
        // The broadcast includes the acting player and returns before the later steps, so it
        // causes neither a kontor swap nor follow-ups. If several players show a message, the one
        // with the highest slot supplies the result.
        int32 result = -1;
        for (int32 id = 0; id < kPlayerCount; ++id)
            if (CPlayer* player = FindPlayer(id))
                if (const int32 shown = player->HandlePlayerAction(type, acting, other, third, yes, no, amount, extra,
                                                                   islandID, hid);
                    shown != -1)
                    result = shown;
        return result;
    }
    // 3.
    CPlayer* target = FindPlayer(other);
    // The target's flag for this actor decides between the first greeting and the ordinary one.
    // The posted values after the count 6 follow the layout that ApplyFiringCommand reads: sender,
    // owner, type, index -1, player concerned, fired 0. On that path the flag stays unset until
    // the command has run.
    if (type == Type::ACTIVATE_KONTOR && target && !target->m_WasKontorActivatedByPlayer[acting]) {
        // The activation is this machine's GUI alone: where others play along
        // the flag is set by the posted command, on every participant.
        if (g_GameEngine->AllowsDirectStateChanges())
            target->m_WasKontorActivatedByPlayer[acting] = 1;
        else if (IMainControlLink* link = g_GameEngine->GetMainControlLink())
            link->PostGameCommand({kCmdApplyFiring, 6, acting, other, Type::ACTIVATE_KONTOR_FIRST_TIME, -1, acting, 0});
        // Changing the parameter makes the delivery below use the first-time type in place of the
        // ordinary one.
        type = Type::ACTIVATE_KONTOR_FIRST_TIME;
    }
    // 4.
    int32 result = -1;
    // The lower slot is served first, whoever acts. With acting 5 and other 2, player 2 handles
    // the action before player 5, and if both show a message the id from player 5 is returned.
    for (int32 id : {std::min(acting, other), std::max(acting, other)}) {
        if (acting == other && id != acting)
            continue;
        if (CPlayer* player = FindPlayer(id))
            if (const int32 shown =
                    player->HandlePlayerAction(type, acting, other, third, yes, no, amount, extra, islandID, hid);
                shown != -1)
                result = shown;
        // An action on oneself has a single receiver, so the second pass must not deliver it
        // again.
        if (acting == other)
            break;
    }
    // 5.
    if (!target)
        return result;
    for (int32 id = 0; id < kPlayerCount; ++id) {
        CPlayer* player = FindPlayer(id);
        if (!player)
            continue;
        // A bystander is neither side of the action. The cases below apply this test where the two
        // sides must not get the follow-up on top of their own message.
        const bool bystander = id != acting && id != other;
        switch (type) {
        case Type::KILLED:
            if (!bystander || !player->IsActive())
                break;
            // The ally hears it on its own record alone, with the killed player passed as third.
            // The friend and rival follow-ups go through SendPlayerAction instead, so the acting
            // player's record handles them too. The tests are independent, and one bystander can
            // match more than one.
            if (target->HasAllianceWith(id))
                player->HandlePlayerAction(Type::ALLY_KILLED, acting, id, other, {}, {}, 0, {}, -1, 0);
            if (player->IsFriendOf(other))
                SendPlayerAction(Type::FRIEND_KILLED, acting, id, other);
            if (player->IsRivalOf(other))
                SendPlayerAction(Type::RIVAL_KILLED, acting, id, other);
            break;
        case Type::SHIP_KILLED:
            // The others learn of the loss without being told whose it was: addressee and third
            // are -1, and just the HID identifies the ship.
            if (bystander)
                player->HandlePlayerAction(Type::OTHER_SHIP_KILLED, acting, -1, -1, {}, {}, 0, {}, -1, hid);
            break;
        case Type::TRIBUTE_PAYED:
            if (!player->IsActive())
                break;
            // Here the relation is read from the target's side, unlike the KILLED case, which asks
            // how the bystander regards the victim.
            if (target->IsFriendOf(id))
                SendPlayerAction(Type::TRIBUTE_PAID_FRIEND, acting, id, other);
            if (target->IsRivalOf(id))
                SendPlayerAction(Type::TRIBUTE_PAID_RIVAL, acting, id, other);
            break;
        case Type::UNIT_KILLED:
            // Counts as help when the bystander has no treaty with the unit's owner and its call
            // for help to the actor is still open. An end time of 5000 still holds at 4999 and has
            // lapsed at 5000.
            if (bystander && !player->HasTreatyWith(other) && player->m_CallForHelpEndTime[acting] > Now())
                player->HandlePlayerAction(Type::HELP_ENEMY_UNIT_KILLED, acting, -1, -1, {}, {}, 0, {}, -1, hid);
            break;
        default:
            break;
        }
    }
    return result;
}

// Each active player's record gets the quest action, not just the addressee. The first message
// shown supplies the result, the reverse of SendPlayerAction, but the remaining receivers are
// still called.
int32 CThirdPartyManager::SendQuestAction(const std::vector<int32>& yes, int32 kind, int32 owner, int32 player,
                                          int32 questId, const std::vector<int32>& no)
{
    CPlayer* giver = FindPlayer(owner);
    CQuestInstance* quest = FindListedQuestInstance(questId);
    if (!giver || !FindPlayer(player) || !quest)
        return -1;
    int32 result = -1;
    for (int32 id = 0; id < kPlayerCount; ++id)
        if (CPlayer* receiver = FindPlayer(id); receiver && receiver->IsActive())
            if (const int32 shown = receiver->HandleQuestAction(player, kind, owner, questId, yes, no);
                shown != -1 && result == -1)
                result = shown;
    // Follow-ups are kept to ordinary finished quests; single, sub and win quests stop after the
    // direct messages. The quest and its giver were looked up above, so both are valid here.
    if (kind == Type::QUEST_FINISHED && !quest->m_IsSingleQuest && !quest->m_IsSubQuest && !quest->IsWinQuest()) {
        BroadcastQuestFinishedByProfile(player, GetPlayerProfileGUID(*giver), owner);
        for (int32 id = 0; id < kPlayerCount; ++id) {
            CPlayer* receiver = FindPlayer(id);
            if (!receiver || !receiver->IsActive())
                continue;
            // Three separate tests, so a receiver that has no treaty with the giver and is also
            // its rival gets both messages.
            if (!giver->HasTreatyWith(id))
                SendPlayerAction(Type::QUEST_FINISHED_ENEMY, player, id, owner);
            if (receiver->IsFriendOf(owner))
                SendPlayerAction(Type::QUEST_FINISHED_FRIEND, player, id, owner);
            if (receiver->IsRivalOf(owner))
                SendPlayerAction(Type::QUEST_FINISHED_RIVAL, player, id, owner);
        }
    }
    return result;
}

int32 CThirdPartyManager::BroadcastQuestFinishedByProfile(int32 player, int32 profileGUID, int32 third)
{
    // An unknown player ends the broadcast before any party is asked. Active players without third
    // party data are skipped.
    if (!FindPlayer(player))
        return -1;
    int32 result = -1;
    for (int32 id = 0; id < kPlayerCount; ++id)
        if (CPlayer* receiver = FindPlayer(id); receiver && receiver->IsActive())
            if (CThirdPartyData* data = receiver->GetThirdPartyData())
                if (const int32 shown = data->OnQuestFinishedByProfile(player, profileGUID, third);
                    shown != -1 && result == -1)
                    result = shown;
    return result;
}

// Both sides handle the action first, acting before other regardless of slot, so the other side's
// message wins if both show one. For an acceptance the treaty is the new one, for a dissolution
// the old one; the bystander tests below depend on that.
int32 CThirdPartyManager::SendTreatyAction(int32 profileGUID, int32 acting, int32 type, int32 other, int32 treaty,
                                           int32 third, const std::vector<int32>& yes, const std::vector<int32>& no,
                                           int32 amount)
{
    CPlayer* a = FindPlayer(acting);
    CPlayer* b = FindPlayer(other);
    int32 result = -1;
    for (CPlayer* side : {a, b})
        if (side)
            if (const int32 shown = side->HandleTreatyAction(type, acting, other, treaty, third, amount, yes, no,
                                                             profileGUID);
                shown != -1)
                result = shown;
    // The bystander rules compare both sides' treaties, so they need two existing players.
    if (!a || !b)
        return result;
    for (int32 id = 0; id < kPlayerCount; ++id) {
        CPlayer* player = FindPlayer(id);
        if (!player || id == acting || id == other)
            continue;
        // An alliance concerns those at war with one of its members. This goes straight to the
        // party's data, hence the checks for an active player with triggers enabled and data
        // present.
        if (type == Type::TREATY_ACCEPTED && (treaty == TREATY_ALLIANCETREATY || treaty == TREATY_ALLIANCEPACT)) {
            if (!player->IsActive() || !player->m_ThirdPartyTriggerEnabled)
                continue;
            CThirdPartyData* data = player->GetThirdPartyData();
            if (!data)
                continue;
            // The new ally is passed as actor and the enemy as third. If 1 and 2 become allies
            // while 5 is at war with 1, party 5 gets the action with 2 acting and 1 as third. A
            // party at war with both gets one for each.
            if (a->GetTreatyStatus(id) == TREATY_WAR)
                data->HandlePlayerAction(Type::ALLY_WITH_ENEMY, other, id, acting);
            if (b->GetTreatyStatus(id) == TREATY_WAR)
                data->HandlePlayerAction(Type::ALLY_WITH_ENEMY, acting, id, other);
        } else if (type == Type::TREATY_DISSOLVED && (treaty == TREATY_PEACETREATY || treaty == TREATY_PEACEPACT)) {
            // The bystander had asked its ally for help against the player who has now ended the
            // peace. Example: 5 is allied with 2 and demanded help against 1; when 1 dissolves its
            // peace with 2, the help counts as given by 2.
            if (a->GetTreatyStatus(id) == TREATY_WAR && player->HasAllianceWith(other) &&
                player->m_DemandedAssistancePlayer[other] == acting) {
                SendPlayerAction(Type::ASSISTANCE_EXECUTED, other, id, acting);
                // Clearing the demand keeps a later break between the same two from counting as
                // help again.
                player->m_DemandedAssistancePlayer[other] = -1;
            }
            // The mirrored case, where the dissolving side fulfils the demand. Without such a
            // demand the acting player still gets credit for a war with the bystander's enemy; the
            // side that was left gets no such credit above.
            if (b->GetTreatyStatus(id) == TREATY_WAR) {
                if (player->HasAllianceWith(acting) && player->m_DemandedAssistancePlayer[acting] == other) {
                    SendPlayerAction(Type::ASSISTANCE_EXECUTED, acting, id, other);
                    player->m_DemandedAssistancePlayer[acting] = -1;
                } else {
                    SendPlayerAction(Type::WAR_WITH_ENEMY, acting, id, other);
                }
            }
            // Treaty values are compared as a rising scale, so this covers whatever ranks above
            // the trade pact between the bystander and the side that was left.
            if (b->GetTreatyStatus(id) > TREATY_TRADEPACT)
                SendPlayerAction(Type::WAR_WITH_ALLY, acting, id, other);
        }
    }
    return result;
}

void CThirdPartyManager::NotifyTreatyChange(int32 a, int32 b, int32 oldStatus, int32 newStatus)
{
    // Passes a change to war, to an alliance treaty or higher, or to any better status. A drop
    // that ends between war and the alliance treaty is not announced. Time 0 is excluded because
    // start treaties are set then.
    if (!(newStatus == TREATY_WAR || newStatus >= TREATY_ALLIANCETREATY || newStatus > oldStatus) || Now() == 0)
        return;
    CPlayer* first = FindPlayer(a);
    CPlayer* second = FindPlayer(b);
    if (!first || !second)
        return;
    // Each side is the subject once, with the other as its partner, so a bystander linked to both
    // hears of the change twice.
    for (const auto& [subject, partner] : {std::pair {first, second}, std::pair {second, first}}) {
        for (int32 id = 0; id < kPlayerCount; ++id) {
            CPlayer* player = FindPlayer(id);
            if (!player || !player->IsActive() || id == a || id == b)
                continue;
            // The partner is sent as actor and the bystander as addressee, while the subject's id
            // travels in the amount parameter. The friend test comes first, so a subject who is
            // both friend and rival raises one message. These types match neither bystander branch
            // of SendTreatyAction, so nothing cascades.
            if (player->IsFriendOf(subject->m_PlayerID))
                SendTreatyAction(GetPlayerProfileGUID(*subject), partner->m_PlayerID, Type::TREATY_WITH_FRIEND, id, newStatus, -1,
                                 {}, {}, subject->m_PlayerID);
            else if (player->IsRivalOf(subject->m_PlayerID))
                SendTreatyAction(GetPlayerProfileGUID(*subject), partner->m_PlayerID, Type::TREATY_WITH_RIVAL, id, newStatus, -1,
                                 {}, {}, subject->m_PlayerID);
        }
    }
}

void CThirdPartyManager::ReportTreatyChange(int32 player, int32 other, int32 oldTreaty, int32 newTreaty)
{
    const CPlayer* actor = FindPlayer(player);
    // An unchanged treaty is no event. Without this test it would fall into the else branch below
    // and be reported as a dissolution.
    if (!actor || !FindPlayer(other) || newTreaty == oldTreaty)
        return;
    // The level's start treaties are set before the first tick: no party has
    // acted, and a reaction fired then would gate its message for the
    // profile's timeout into play.
    if (Now() == 0)
        return;
    // A better treaty is an acceptance, a worse one the dissolution of the old treaty.
    if (newTreaty > oldTreaty)
        SendTreatyAction(GetPlayerProfileGUID(*actor), player, Type::TREATY_ACCEPTED, other, newTreaty, -1, {}, {}, 0);
    else
        SendTreatyAction(GetPlayerProfileGUID(*actor), player, Type::TREATY_DISSOLVED, other, oldTreaty, -1, {}, {}, 0);
    // Applies its own filter: after a mild worsening, the friends and rivals hear nothing although
    // both sides have already reacted.
    NotifyTreatyChange(player, other, oldTreaty, newTreaty);
}

void CThirdPartyManager::ApplyFiringCommand(const int32* arguments, int32 count)
{
    // {sender, owner, type, index, player concerned, fired}; the sender was checked by the command path.
    if (!arguments || count < 6)
        return;
    // The owner comes out of a command, so its range is checked before it is used for a lookup.
    const int32 owner = arguments[1];
    if (owner < 0 || owner >= kPlayerCount)
        return;
    CPlayer* party = FindPlayer(owner);
    const int32 sender = arguments[0];
    // The sender indexes the flag array and is therefore checked as well. Setting the flag again
    // changes nothing, so a repeated command does no harm here.
    if (party && arguments[2] == Type::ACTIVATE_KONTOR_FIRST_TIME && sender >= 0 && sender < kPlayerCount)
        party->m_WasKontorActivatedByPlayer[sender] = 1;
    // Runs for the kontor type too, which arrives with index -1 and fired 0. An owner without
    // third party data still keeps the flag set above.
    if (CThirdPartyData* data = party ? party->GetThirdPartyData() : nullptr)
        data->ApplyPostedFiring(arguments[2], arguments[3], arguments[4], arguments[5] != 0);
}

// The stored time starts at 0, so small talk is due from the start until ResetSmallTalkTime is
// called.
bool CThirdPartyManager::IsSmallTalkDue() const { return Now() >= m_NextSmallTalkTime; }

void CThirdPartyManager::ResetSmallTalkTime()
{
    // Without balancing data the delay is 0, which makes small talk due again at once.
    const int32 delay = g_Balancing ? g_Balancing->GetDiplomacy()->m_SmallTalkDelay : 0;
    // Scales the delay by 75 to 124 percent. With a delay of 1000 and a random remainder of 30,
    // the next time lies 105 * 1000 / 100 = 1050 ahead. The product is formed in 64 bits because
    // 124 times a delay above roughly 17.3 million would overflow an int32.
    m_NextSmallTalkTime =
        Now() + static_cast<int32>((static_cast<int64>(std::abs(Platform::CrtRand()) % 50 + 75) * delay) / 100);
}

void CThirdPartyManager::NotifyThirdPartiesOfGUID(int32 /*guid*/, int32 player)
{
    for (int32 id = 0; id < CPlayer::kPlayerCount; ++id) {
        const CPlayer* party = g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr;
        const CThirdPartyData* data = party && party->IsActive() ? party->GetThirdPartyData() : nullptr;
        // The wares are told just which player is concerned and find out for themselves what has
        // changed. Parties without data or wares are passed over.
        if (CThirdPartyWares* wares = data ? data->GetWares() : nullptr)
            wares->OnObjectCountChanged(player);
    }
}

void CThirdPartyManager::NotifyThirdPartiesOfMeeting(int32 player)
{
    for (int32 id = 0; id < CPlayer::kPlayerCount; ++id) {
        const CPlayer* party = g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr;
        const CThirdPartyData* data = party && party->IsActive() ? party->GetThirdPartyData() : nullptr;
        if (CThirdPartyWares* wares = data ? data->GetWares() : nullptr)
            wares->OnPlayerMet(player);
    }
}

int32 CThirdPartyManager::SendScenarioMessage(int32 player, int32 value)
{
    // Asks this one player's own data, without a broadcast and without requiring the player to be
    // active.
    const CPlayer* record = player >= 0 && player < kPlayerCount ? FindPlayer(player) : nullptr;
    CThirdPartyData* data = record ? record->GetThirdPartyData() : nullptr;
    return data ? data->FireScenarioMessage(player, value) : -1;
}

int32 CThirdPartyManager::BroadcastObjectBuilt(int32 builder, int32 hid, int32 islandID)
{
    if (builder < 0 || builder >= kPlayerCount || !FindPlayer(builder))
        return -1;
    int32 result = -1;
    for (int32 id = 0; id < kPlayerCount; ++id) {
        const CPlayer* player = FindPlayer(id);
        CThirdPartyData* data = player && player->IsActive() ? player->GetThirdPartyData() : nullptr;
        // Later parties are still called once a message is found; the second half of the condition
        // just keeps the first id. The builder's own data, if it has any, is asked like the rest.
        if (const int32 shown = data ? data->OnObjectBuilt(builder, hid, islandID) : -1; shown != -1 && result == -1)
            result = shown;
    }
    return result;
}

int32 CThirdPartyManager::BroadcastCityStatusReached(int32 player, int32 other, int32 level, int32 islandID)
{
    if (player < 0 || player >= kPlayerCount || !FindPlayer(player))
        return -1;
    int32 result = -1;
    for (int32 id = 0; id < kPlayerCount; ++id) {
        const CPlayer* receiver = FindPlayer(id);
        CThirdPartyData* data = receiver && receiver->IsActive() ? receiver->GetThirdPartyData() : nullptr;
        // Follows the same rule as BroadcastObjectBuilt: each receiver with data hears of it, and
        // the first id shown is kept.
        if (const int32 shown = data ? data->OnCityStatusReached(player, other, level, islandID) : -1;
            shown != -1 && result == -1)
            result = shown;
    }
    return result;
}

void CThirdPartyManager::OnKontorActivated(int32 hid)
{
    CHandle* object = LivingObject(hid);
    CPlayer* owner = object ? OwnerOf(*object) : nullptr;
    const int32 local = LocalPlayer();
    if (!owner || local < 0 || local >= kPlayerCount)
        return;
    const int32 o = owner->m_PlayerID;
    // Sent before the test for the player's own kontor, so activating that one still raises the
    // action but neither selects a party nor asks for tribute.
    SendPlayerAction(Type::ACTIVATE_KONTOR, local, o);
    if (o == local)
        return;
    if (CThirdMessageList* window = MessageWindow())
        window->SelectThirdParty(o);
    // A corsair at war asks for its tribute; the order travels as a command.
    const CThirdPartyData* data = owner->GetThirdPartyData();
    const CThirdPartyDiplomacy* diplomacy = data ? data->GetDiplomacy() : nullptr;
    // A tribute order that is already open blocks a new one, so repeated activation does not stack
    // demands.
    if (owner->m_NationID != kNationCorsair || !diplomacy || owner->GetTreatyStatus(local) != TREATY_WAR ||
        owner->GetTributeOrder(local) != 0)
        return;
    // The engine needs no test here, since a living object was found through its world. The amount
    // is computed on this machine and travels as one of the five values after the count.
    if (IMainControlLink* link = g_GameEngine->GetMainControlLink())
        link->PostGameCommand(
            {CWorldManager::kCmdTribute, 5, o, local, diplomacy->GetTributeAmount(local, false), 1, -1});
}

namespace
{
constexpr int32 kNeutralBuildingHonor = 3;

// The production state of a party's function: the production of an asset
// with a ware production group; none without one.
const CPropertyProduction* ProductionStateOf(const CHandle& object)
{
    const CPropertyDataContainer* data = object.GetPropertyData();
    if (!data || !data->GetWareProduction())
        return nullptr;
    return dynamic_cast<const CPropertyProduction*>(object.GetProductionProperty());
}

// Shut down, running or waiting for its wares; an honour building runs while
// its production does and is otherwise available once its wares are there.
int32 FunctionStateMessage(const CHandle& object, const CPropertyProduction& production)
{
    // A stopped production outranks its stock: with 10 goods in store the answer is still the
    // shutdown message.
    if (production.IsProductionStopped())
        return Type::FUNCTION_NOT_AVAILABLE_SHUTDOWN;
    const bool waresPresent = production.GetGoods(false) > 0;
    const CPropertyDataContainer* data = object.GetPropertyData();
    const CPropertyDataThirdpartyObject* neutral = data ? data->GetThirdpartyObject() : nullptr;
    // The two kinds read the same stock differently. With goods present but no production running,
    // an honour building is available while another function counts as running. With no goods, an
    // honour building in production is still running while the other one lacks wares.
    if (neutral && neutral->GetNeutralBuildingType() == kNeutralBuildingHonor) {
        if (production.m_IsProducing)
            return Type::FUNCTION_RUNNING;
        return waresPresent ? Type::FUNCTION_AVAILABLE : Type::FUNCTION_NOT_AVAILABLE_WARES;
    }
    return waresPresent ? Type::FUNCTION_RUNNING : Type::FUNCTION_NOT_AVAILABLE_WARES;
}
} // namespace

// Picks at most one message for the selected object, then shows its owner in the message window.
// The tests run from the owner's nation through access to the function's state, and each relies on
// the earlier ones having failed.
void CThirdPartyManager::OnObjectSelected(int32 hid)
{
    CHandle* object = LivingObject(hid);
    CPlayer* owner = object ? OwnerOf(*object) : nullptr;
    const int32 local = LocalPlayer();
    CWorldManager* world = World();
    if (!owner || !world || local < 0 || local >= kPlayerCount)
        return;
    const int32 o = owner->m_PlayerID;
    if (owner->m_NationID == kNationBeggars) {
        // Beggars go through SendPlayerAction, which can swap in the first-time type. The other
        // owners use the world's SendGameMessage below.
        SendPlayerAction(Type::ACTIVATE_KONTOR, local, o);
    } else {
        int32 type = -1;
        CPropertyThirdPartyObject* function = ThirdPartyPropertyOf(*object);
        if (owner->m_NationID == kNationBandits) {
            type = Type::ACTIVATE_KONTOR;
        } else {
            // An object without the third party property gives -1, which never equals the local
            // player's valid slot, so it ends in the first branch. That branch asks for a street
            // if the local player has settled the island and otherwise greets like a kontor. Past
            // it, the local player holds the gate and must also be the owner's using player before
            // quest, production or caravan decide.
            const int32 user = function ? function->GetGatePlayer() : -1;
            const CIsland* island = object->GetGameIsland();
            if (user != local)
                type = island && island->IsSettledBy(local) ? int32 {Type::FUNCTION_NOT_AVAILABLE_STREET}
                                                            : int32 {Type::ACTIVATE_KONTOR};
            else if (owner->m_UsingPlayer != local)
                type = Type::FUNCTION_NOT_AVAILABLE_STREET;
            else if (const CQuestInstance* quest = function ? function->GetGetWaresQuest() : nullptr)
                type = quest->m_QuestState == QuestState::RewardPending ? Type::FUNCTION_RUNNING : -1;
            else if (const CPropertyProduction* production = ProductionStateOf(*object))
                type = FunctionStateMessage(*object, *production);
            else if (function && function->HasTradeData())
                // The trade function: busy while its caravan runs, then cooling down.
                type = function->m_isCaravanActive
                           ? int32 {Type::FUNCTION_RUNNING}
                           : (function->GetCooldownRemaining(false) > 0 ? int32 {Type::FUNCTION_NOT_AVAILABLE_COOLDOWN}
                                                                        : -1);
            else
                type = Type::FUNCTION_NOT_AVAILABLE_COOLDOWN;
        }
        // -1 means there is nothing to say, as for a wares quest whose reward is not pending or a
        // trade function that is ready. The party is still selected below.
        if (type != -1)
            world->SendGameMessage(type, local, o);
    }
    // The player's own objects do not change the selected party.
    if (o != local)
        if (CThirdMessageList* window = MessageWindow())
            window->SelectThirdParty(o);
}

void CThirdPartyManager::OnFunctionExecuted(int32 hid, int32 player)
{
    CHandle* object = LivingObject(hid);
    const CPlayer* owner = object ? OwnerOf(*object) : nullptr;
    // Limits the action to functions of neutral parties; a neutral owner's object without the
    // property raises nothing.
    if (!owner || owner->m_Type != PLAYERTYPE_NEUTRAL || !ThirdPartyPropertyOf(*object))
        return;
    SendPlayerAction(Type::FUNCTION_EXECUTED, player, owner->m_PlayerID);
}

namespace
{
void ClearSelectedParty()
{
    CThirdMessageList* window = MessageWindow();
    if (!window)
        return;
    // The old value is read before it is overwritten, so the window is marked as changed just when
    // a party really was selected.
    const bool wasSelected = window->m_SelectedPlayerID != -1;
    window->m_SelectedPlayerID = -1;
    if (wasSelected)
        window->SetChanged();
}
} // namespace

void CThirdPartyManager::OnSelectionCleared(int32 hid)
{
    // Closing the messages needs a living object. Clearing the selection below does not, so the
    // party is deselected even if the object has died in the meantime.
    if (CThirdMessageList* window = LivingObject(hid) ? MessageWindow() : nullptr)
        window->CloseMessagesOf(Type::ACTIVATE_KONTOR);
    ClearSelectedParty();
}

void CThirdPartyManager::OnFunctionSelectionCleared(int32 hid)
{
    // These are the function states OnObjectSelected can raise. A state added there belongs in
    // this list too, or its message stays open after deselection. The kontor greeting is left to
    // OnSelectionCleared.
    if (CThirdMessageList* window = LivingObject(hid) ? MessageWindow() : nullptr)
        for (const int32 type : {Type::FUNCTION_AVAILABLE, Type::FUNCTION_RUNNING, Type::FUNCTION_NOT_AVAILABLE_COOLDOWN,
                                 Type::FUNCTION_NOT_AVAILABLE_WARES, Type::FUNCTION_NOT_AVAILABLE_SHUTDOWN,
                                 Type::FUNCTION_NOT_AVAILABLE_STREET})
            window->CloseMessagesOf(type);
    ClearSelectedParty();
}

void CThirdPartyManager::OnMilitaryProduced(int32 hid)
{
    CHandle* object = LivingObject(hid);
    const CPlayer* owner = object ? OwnerOf(*object) : nullptr;
    const CIsland* island = object ? object->GetGameIsland() : nullptr;
    CWorldManager* world = World();
    if (!owner || !island || !world)
        return;
    // Tells each active player except the owner, whether or not they have anything on the island.
    for (int32 id = 0; id < 8; ++id) {
        const CPlayer* player = FindPlayer(id);
        if (!player || id == owner->m_PlayerID || !player->IsActive())
            continue;
        // The count of the receiver's own objects on the island chooses the text: 0 gives the
        // general message, 1 or more the one for players present there.
        world->SendGameMessage(island->CountObjects(id) < 1 ? Type::MILITARY_PRODUCED : Type::MILITARY_PRODUCED_AT_CPU,
                               owner->m_PlayerID, id);
    }
}

int32 CThirdPartyManager::SendFactionMessage(int32 type, int32 profileGUID, int32 player)
{
    CThirdMessageList* window = MessageWindow();
    // Shows the message just on the machine where this player is the local one; elsewhere the
    // result is -1. The test for a negative id keeps a player of -1 from matching a machine whose
    // current player is -1.
    if (!window || player < 0 || player != LocalPlayer())
        return -1;
    return PostThirdPartyMessage(profileGUID, window, type);
}
