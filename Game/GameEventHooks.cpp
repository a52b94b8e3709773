/*
 * Turns events of the running game into their consequences: news for the local player, loot,
 * player counters, and notices to quests and third parties. The functions keep no state of their
 * own; they reach players, world and queues through the engine passed in, and do nothing without
 * one. Both treaty functions share one path that first decides whether the local player may hear
 * of it. Sunk ships and destroyed trading posts share DropLoot. News depends on which player is
 * local and so differs between machines, while counters, loot and game messages do not look at the
 * local player.
 */
#include "Game/GameEventHooks.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "data/ProfileDataDiplomacy.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyDataContainer.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataMilitary.h"
#include "Game/SharedRecords.h"

#include <algorithm>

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
constexpr int32 kMessagePlayersShareIsland = 16;
constexpr int32 kMessageMilitaryDestroyed = 197;
constexpr int32 kTextSettlementFounded = 303510;
constexpr int32 kLowestLootLevel = 7;
constexpr int32 kLootDrawKind = 3;
constexpr int32 kActionSettledNorth = 191;
constexpr int32 kActionSettledSouth = 192;
constexpr int32 kActionNeighbourSettled = 15;
constexpr int32 kItemTypeWhiteFlag = 11;
constexpr int32 kMeetingPlayers = 8;
constexpr int32 kLastPlayer = 29;

// Found by its HID and not on its way out.
CHandle* AliveObject(CWorldManager* world, int32 hid)
{
    // An object waiting for removal counts as gone, so the hooks that use this must run before the
    // object is marked.
    CHandle* object = world ? GetHandleByHID(hid, world) : nullptr;
    return object && object->m_Status != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// Null is no corsair, so callers may pass a player they did not find.
bool IsCorsair(const CPlayer* player) { return player && player->m_NationID == kCorsairNation; }

// The two players of a treaty message, when the local player may hear of it:
// both exist, neither is the local player, and both know the local player.
bool TreatyAudience(CGameEngine* engine, int32 a, int32 b, CPlayer*& first, CPlayer*& second)
{
    if (!engine || !engine->GetMessageQueue())
        return false;
    const int32 local = engine->m_CurPlayerID;
    // Both pointers are written before the tests, so they are only good for use when the result is
    // true.
    first = engine->GetPlayer(a);
    second = engine->GetPlayer(b);
    if (!first || !second || a == local || b == local || local < 0 || local > 29)
        return false;
    // What counts is that both parties have found the local player, not that the local player has
    // found them.
    return first->HasFoundPlayer(local) && second->HasFoundPlayer(local);
}

// The corsair gives the partner's place to the other player.
CGameMessage TreatyMessage(int32 a, int32 b, const CPlayer* first, int32 textId)
{
    CGameMessage message;
    // With the corsair as a in slot 20 and b in slot 3, the message names player 3 and partner 20.
    // When the corsair is b, it is the partner already, so only the first player needs the test.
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
    // Either side can be the corsair; some texts have a wording of their own for it.
    const bool corsair = IsCorsair(first) || IsCorsair(second);
    int32 text = 0;
    if (change) {
        // Changes have texts for war, peace and trade. Another state, such as an alliance, leaves
        // the text at 0 and posts nothing.
        if (value == TREATY_WAR)
            text = kTextWar;
        else if (value == TREATY_PEACETREATY)
            text = corsair ? kTextPeaceCorsair : kTextPeace;
        else if (value == TREATY_TRADETREATY)
            text = kTextTrade;
    } else {
        // Requests have texts for peace, trade and alliance, but none for war.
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
    // Only news of a change carries the partner a second time, in m_playerID2; a request leaves
    // that field as the message was created.
    if (change)
        message.m_playerID2 = message.m_treatypartnerID;
    engine->GetMessageQueue()->AddMessage(message);
}
} // namespace

void ShowTreatyChange(CGameEngine* engine, int32 a, int32 b, int32 state) { PostTreatyNews(engine, a, b, state, true); }

void ShowTreatyEvent(CGameEngine* engine, int32 a, int32 b, int32 event) { PostTreatyNews(engine, a, b, event, false); }

void ShowPlayerLevel(CGameEngine* engine, int32 player, int32 level)
{
    // Only reaching level 7 is news; the levels before and after it pass without a message.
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
    // The message points to the island of the player's home object, or to -1 when there is none.
    message.m_islandID = home ? home->GetIslandID() : -1;
    engine->GetMessageQueue()->AddMessage(message);
}

// The victim's count of lost ships rises whoever sank the ship. Loot, the message and the
// corsair's counter need an attacker that is a ship, and the quests are told in either case.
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
    // An attacking ship whose player is not found still passes; one in ship state 18 does not. The
    // world needs no test inside, because the attacker was found through it.
    if (attacker && attacker->GetProperty(PROPERTYTYPE_SHIP) &&
        (!hunter || hunter->GetAIShipState(attackerHID) != kShipStateNoLoot)) {
        // The loot the attacker's profile names: its ship fight, else its ship spawner.
        int32 pool = 0;
        int32 chance = 0;
        // Pool and chance are taken from the same source, so they always belong together. Without
        // a profile or a matching group the pool stays 0 and DropLoot ends at once.
        if (const CProfileDataContainer* profile = hunter ? hunter->GetProfileData() : nullptr) {
            if (const CProfileDataShipFight* fight = profile->GetShipFight(); fight && fight->GetShipDropPool() != 0) {
                pool = fight->GetShipDropPool();
                chance = fight->GetShipDropItemPercentage();
            } else if (const CProfileDataShipSpawner* spawner = profile->GetShipSpawner()) {
                pool = spawner->GetShipLoadPool();
                chance = spawner->GetShipHasLoadPercentage();
            }
        }
        // Only a human's loss drops loot, and it is spawned at the attacker, not at the sunk ship.
        if (victim && victim->m_Type == PLAYERTYPE_HUMAN)
            DropLoot(engine, pool, attackerHID, chance);
        world->SendGameMessage(kMessageShipSunk, owner, attacker->m_PlayerID);
        if (victim && IsCorsair(hunter))
            victim->AddPlayerCounter(kCounterSunkByCorsair, 1);
    }
    if (CQuestManager* quests = world ? world->GetQuestManager() : nullptr)
        quests->GetQuestPoolList().NotifyShipDestroyed(shipHID, world->GetObjectOwner(attackerHID));
}

// Gives what the spawner returns, or 0 when nothing is dropped. A pool of 0 ends the call before
// the roll, so it takes no number from the engine's random sequence.
int32 DropLoot(CGameEngine* engine, int32 poolGUID, int32 objectHID, int32 chance)
{
    if (!engine || poolGUID == 0)
        return 0;
    // The roll lies between 0 and 99: a chance of 25 passes for 0 to 24, 100 passes every time and
    // 0 never does.
    if (static_cast<int32>(engine->NextRandom() % 100) >= chance)
        return 0;
    CWorldManager* world = engine->GetWorldManager();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    if (!quests)
        return 0;
    // The reward level follows the human players' average resident level.
    const int32 level = std::max(kLowestLootLevel, world->GetAverageResidentLevel(true));
    // The level has a floor of 7: an average of 4 draws at level 7, an average of 9 at level 9.
    const TransActionItem reward = quests->GetRewardPoolManager().DrawReward(poolGUID, level, kLootDrawKind, {});
    // A reward is either an item or a product; the item is taken when both are set.
    const int32 drop = reward.ItemGUID != 0 ? reward.ItemGUID : reward.Product;
    if (drop == 0 || reward.Amount <= 0)
        return 0;
    return CPropertyObjectSpawner::SpawnFlotsamAt(GetHandleByHID(objectHID, world), reward.Amount, 0, drop);
}

// The meeting is one-sided: the explorer learns of the settler, not the reverse.
void MeetSettler(CGameEngine* engine, int32 explorer, int32 settler, const CFixedVector3& meetingPoint)
{
    CPlayer* other = engine ? engine->GetPlayer(explorer) : nullptr;
    if (!other || !other->IsActive())
        return;
    const CProfileDataContainer* profile = other->GetProfileData();
    const CProfileDataDiplomacy* diplomacy = profile ? profile->GetDiplomacy() : nullptr;
    // A profile without diplomacy data does not prevent the meeting; only an explicit setting
    // does.
    const bool meets = !diplomacy || diplomacy->GetDiscoverPlayers();
    if (meets && (settler < 0 || settler > kLastPlayer || !other->HasFoundPlayer(settler)))
        other->SetFoundPlayer(settler, meetingPoint, true);
}

void OnSettlementFounded(CGameEngine* engine, int32 player, int32 buildingHID)
{
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CHandle* building = AliveObject(world, buildingHID);
    CPlayer* founder = engine ? engine->GetPlayer(player) : nullptr;
    // A building that was found proves that the engine and the world exist, so neither is tested
    // again below.
    if (!building)
        return;
    const int32 islandId = building->GetIslandID();
    // 1. The local player hears of it where it knows the founder and the island.
    const int32 local = engine->m_CurPlayerID;
    // The founder must have found the local player, and the local player must have explored the
    // island, before the news is shown.
    if (founder && player != local && local >= 0 && local <= kLastPlayer && founder->HasFoundPlayer(local) &&
        world->GetExplorationStatus(islandId, local) > 0 && engine->GetMessageQueue()) {
        CGameMessage message;
        message.m_MsgId = kTextSettlementFounded;
        message.m_playerID = player;
        message.m_islandID = islandId;
        message.m_HID = buildingHID;
        engine->GetMessageQueue()->AddMessage(message);
    }
    // 2. The players of the island meet the founder; the third parties react.
    CIsland* island = world->GetIsland(islandId);
    if (!island)
        return;
    const CIslandRecord* record = world->GetIsland(islandId, false);
    CThirdPartyManager* parties = world->GetThirdPartyManager();
    // The founder's warehouse marks the meeting point; without one, the position stays at its
    // default.
    const CHandle* post = GetHandleByHID(island->GetWarehouseHID(player), world);
    const CFixedVector3 meetingPoint = post ? post->m_Position : CFixedVector3();
    for (int32 i = 0; i < kMeetingPlayers; ++i) {
        CPlayer* other = engine->GetPlayer(i);
        if (i != player && world->GetExplorationStatus(islandId, i) > 0)
            MeetSettler(engine, i, player, meetingPoint);
        // At game time 0 or below, players still meet, but neither third parties nor players get a
        // message.
        if (world->GetGameTime() <= 0)
            continue;
        // An island without a record is reported as settled in the north, as is one whose clime is
        // 0.
        if (parties)
            parties->SendPlayerAction(record && record->Clime != 0 ? kActionSettledSouth : kActionSettledNorth,
                                      player, -1);
        // A player with objects on the island gets the message about sharing it; mere exploration
        // is not enough.
        if (i != player && other && island->CountObjects(i) > 0)
            world->SendGameMessage(kMessagePlayersShareIsland, player, i);
        else if (parties)
            parties->SendPlayerAction(kActionNeighbourSettled, player, i);
    }
}

void OnShipAttacked(CGameEngine* engine, int32 shipHID, int32 attackerHID)
{
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CHandle* ship = AliveObject(world, shipHID);
    CPlayer* owner = ship ? engine->GetPlayer(ship->m_PlayerID) : nullptr;
    const auto* hitpoints =
        ship ? static_cast<const CPropertyHitpoints*>(ship->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
    // An owner is looked up only for a ship that was found, so testing the owner first also covers
    // a null ship.
    if (!owner || !ship->GetProperty(PROPERTYTYPE_SHIP) || !hitpoints)
        return;
    // 2. The white flag of a computer player's ship that fell to its threshold.
    auto* items = static_cast<CPropertyItemContainer*>(ship->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    const CProfileDataContainer* profile = owner->GetProfileData();
    const CProfileDataItemUsage* usage = profile ? profile->GetItemUsage() : nullptr;
    // The share counts in ten-thousandths and is brought to whole percent, rounded down: 2500
    // gives 25, and a threshold of 30 then raises the flag. A share of 3099 gives 30 and still
    // raises it.
    if (items && owner->m_Type == PLAYERTYPE_COMPUTER && usage &&
        usage->GetUseWhiteFlagPercentage() >= hitpoints->GetShare() * 100 / 10000)
        items->ActivateByItemType(kItemTypeWhiteFlag);
    // 3. The owner's computer player has already heard of the attacker: the
    // same hit's attacker note (CPropertyHitpoints::NoteAttacker) unblocks it
    // and calls for help through the ship group manager; telling the fleet
    // here too would call for help twice.
    (void)attackerHID;
}

void OnObjectDestroyedBy(CGameEngine* engine, int32 destroyedHID, int32 destroyerHID)
{
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CHandle* destroyed = AliveObject(world, destroyedHID);
    const CHandle* destroyer = AliveObject(world, destroyerHID);
    CPlayer* victim = destroyed ? engine->GetPlayer(destroyed->m_PlayerID) : nullptr;
    // Both objects must still be present and both their players known; a destroyer that has itself
    // been marked for removal ends the call.
    if (!destroyer || !victim || !engine->GetPlayer(destroyer->m_PlayerID))
        return;
    // 2. The loot of a trading post, from its owner's profile.
    const CProfileDataContainer* profile = victim->GetProfileData();
    // The drop appears at the destroyed post itself, which is why it must still be found by its
    // HID here.
    if (const CProfileDataStandard* standard = profile ? profile->GetStandard() : nullptr;
        standard && destroyed->GetBuildingType() == CPropertyBuilding::TYPE_KONTOR)
        DropLoot(engine, standard->GetDestroyKontorDropPool(), destroyedHID,
                 standard->GetDestroyKontorDropPercentage());
    // 3.
    const CPropertyDataContainer* asset = destroyed->GetPropertyData();
    // This message does not depend on the loot, and goes from the destroyer's player to the
    // victim.
    if (asset && asset->GetMilitaryObject())
        world->SendGameMessage(kMessageMilitaryDestroyed, destroyer->m_PlayerID, destroyed->m_PlayerID);
}
} // namespace GameEventHooks
