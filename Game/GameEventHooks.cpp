#include "Game/GameEventHooks.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/GameObjectProperty.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataMilitary.h"
#include "Game/SharedRecords.h"

namespace GameEventHooks
{
namespace
{
constexpr int32 kTextWar = 303500;
constexpr int32 kTextPeace = 303504;
constexpr int32 kTextPeaceCorsair = 303505;
constexpr int32 kTextTrade = 303508;
constexpr int32 kTextPeaceRequest = 303501;
constexpr int32 kTextTradeRequest = 303502;
constexpr int32 kTextTradeRequestCorsair = 303523;
constexpr int32 kTextAllianceRequest = 303506;
constexpr int32 kTextAllianceRequestCorsair = 303507;
constexpr int32 kTextLevelSeven = 303516;
constexpr int32 kToldLevel = 7;
constexpr int32 kCounterShipsSunk = 6;
constexpr int32 kCounterSunkByCorsair = 20;
constexpr int32 kShipStateNoLoot = 18;
constexpr int32 kMessageShipSunk = 57;

bool IsCorsair(const CPlayer* player) { return player && player->m_NationID == kCorsairNation; }

// The two players of a treaty message, when the local player may hear of it:
// both exist, neither is the local player, and both know the local player.
bool TreatyAudience(CGameEngine* engine, int32 a, int32 b, CPlayer*& first, CPlayer*& second)
{
    if (!engine || !engine->GetMessageQueue())
        return false;
    const int32 local = engine->m_CurPlayerID;
    first = engine->GetPlayer(a);
    second = engine->GetPlayer(b);
    if (!first || !second || a == local || b == local || local < 0 || local > 29)
        return false;
    return first->HasFoundPlayer(local) && second->HasFoundPlayer(local);
}

// The corsair gives the partner's place to the other player.
CGameMessage TreatyMessage(int32 a, int32 b, const CPlayer* first, int32 textId)
{
    CGameMessage message;
    const bool corsairFirst = IsCorsair(first);
    message.m_playerID = corsairFirst ? b : a;
    message.m_treatypartnerID = corsairFirst ? a : b;
    message.m_MsgId = textId;
    return message;
}

// The treaty news of a change (state) or an applied request (event); the
// text by value and whether the corsair is involved, 0 for none.
void PostTreatyNews(CGameEngine* engine, int32 a, int32 b, int32 value, bool change)
{
    CPlayer* first = nullptr;
    CPlayer* second = nullptr;
    if (!TreatyAudience(engine, a, b, first, second))
        return;
    const bool corsair = IsCorsair(first) || IsCorsair(second);
    int32 text = 0;
    if (change) {
        if (value == TREATY_WAR)
            text = kTextWar;
        else if (value == TREATY_PEACETREATY)
            text = corsair ? kTextPeaceCorsair : kTextPeace;
        else if (value == TREATY_TRADETREATY)
            text = kTextTrade;
    } else {
        if (value == TREATY_PEACETREATY)
            text = kTextPeaceRequest;
        else if (value == TREATY_TRADETREATY)
            text = corsair ? kTextTradeRequestCorsair : kTextTradeRequest;
        else if (value == TREATY_ALLIANCETREATY)
            text = corsair ? kTextAllianceRequestCorsair : kTextAllianceRequest;
    }
    if (text == 0)
        return;
    CGameMessage message = TreatyMessage(a, b, first, text);
    if (change)
        message.m_playerID2 = message.m_treatypartnerID;
    engine->GetMessageQueue()->AddMessage(message);
}
} // namespace

void ShowTreatyChange(CGameEngine* engine, int32 a, int32 b, int32 state) { PostTreatyNews(engine, a, b, state, true); }

void ShowTreatyEvent(CGameEngine* engine, int32 a, int32 b, int32 event) { PostTreatyNews(engine, a, b, event, false); }

void ShowPlayerLevel(CGameEngine* engine, int32 player, int32 level)
{
    if (!engine || level != kToldLevel || !engine->GetMessageQueue())
        return;
    const int32 local = engine->m_CurPlayerID;
    const CPlayer* record = engine->GetPlayer(player);
    if (!record || player == local || local < 0 || local > 29 || !record->HasFoundPlayer(local))
        return;
    CGameMessage message;
    message.m_MsgId = kTextLevelSeven;
    message.m_playerID = player;
    CWorldManager* world = engine->GetWorldManager();
    const CBaseObject* home = world ? world->FindObject(world->GetHomeObject(player)) : nullptr;
    message.m_islandID = home ? home->GetIslandID() : -1;
    engine->GetMessageQueue()->AddMessage(message);
}

void OnShipSunk(CGameEngine* engine, int32 shipHID, int32 attackerHID, int32 owner)
{
    if (!engine)
        return;
    CPlayer* victim = engine->GetPlayer(owner);
    if (victim)
        victim->AddPlayerCounter(kCounterShipsSunk, 1);
    CWorldManager* world = engine->GetWorldManager();
    const CBaseObject* attacker = world ? world->FindObject(attackerHID) : nullptr;
    CPlayer* hunter = attacker ? engine->GetPlayer(attacker->m_PlayerID) : nullptr;
    if (attacker && attacker->GetProperty(PROPERTYTYPE_SHIP) &&
        (!hunter || hunter->GetAIShipState(attackerHID) != kShipStateNoLoot)) {
        // The loot the attacker's profile names: its ship fight, else its ship spawner.
        int32 pool = 0;
        int32 chance = 0;
        if (const CProfileDataContainer* profile = hunter ? hunter->GetProfileData() : nullptr) {
            if (const CProfileDataShipFight* fight = profile->GetShipFight(); fight && fight->GetShipDropPool() != 0) {
                pool = fight->GetShipDropPool();
                chance = fight->GetShipDropItemPercentage();
            } else if (const CProfileDataShipSpawner* spawner = profile->GetShipSpawner()) {
                pool = spawner->GetShipLoadPool();
                chance = spawner->GetShipHasLoadPercentage();
            }
        }
        // TODO: the loot drop (DropLoot with pool and chance at the attacker
        // when the sunk ship's owner is a human player; issue "Main control,
        // last Parts") once the world keeps a reward level and drops spawn.
        (void)pool;
        (void)chance;
        world->SendGameMessage(kMessageShipSunk, owner, attacker->m_PlayerID);
        if (victim && IsCorsair(hunter))
            victim->AddPlayerCounter(kCounterSunkByCorsair, 1);
    }
    if (CQuestManager* quests = world ? world->GetQuestManager() : nullptr)
        quests->GetQuestPoolList().NotifyShipDestroyed(shipHID, world->GetObjectOwner(attackerHID));
}
} // namespace GameEventHooks
