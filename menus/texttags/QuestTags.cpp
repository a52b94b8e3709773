// Quest, third party and message tags: quests found by id in the world
// manager's quest lists, and the context fields of a queued message.

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestTaskCallForHelp.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "Game/DiplomacyBehaviour.h"
#include "Game/GUITargets.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDataRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDefinitions.h"
#include "data/QuestDataEconomy.h"
#include "data/QuestDataLinks.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataRecords.h"
#include "data/QuestDataSea.h"
#include "data/QuestDataStandard.h"
#include "data/QuestDataTasks.h"
#include "engine/base/EnumNames.h"
#include "Game/DiplomacyMenuState.h"
#include "Game/IngameListenerSet.h"
#include "menus/InGameListeners.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/objectmenus/NeutralBaseMenu.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace TextTags;

namespace
{
// Compared with the quest's type when TAG_QUEST_SENDER_AUTOSIZE_ICON decides whose picture to
// show.
constexpr int32 kStoryQuestType = 9;
// The nation ("Faction") of the Orient.
constexpr int32 kNationOrient = 1;
// Both icon ids also serve as text ids: TAG_QUEST_TYPE_READABLE prints the icon and then Text of
// the same number.
constexpr int32 kSideQuestIcon = 1164;
constexpr int32 kMainQuestIcon = 1163;
// Handed to FindPlayerByValue to find which player is the corsair.
constexpr int32 kCorsairNation = 4;
// The corsair's quest types and the player counters their win conditions read.
constexpr int32 kKillCorsairShipsQuest = 7;
// Quest types and counters belong together in pairs, 7 with 20 and 8 with 21. The corsair case
// picks both by one flag, so a pair has to change together.
constexpr int32 kBuyCorsairTreatiesQuest = 8;
constexpr int32 kKilledCorsairShipsCounter = 20;
constexpr int32 kBoughtCorsairTreatiesCounter = 21;

// The quest of the context id, else of the argument read as a number.
const CQuestInstance* FindQuest(const STagCall& call)
{
    // A missing world or quest manager ends in the same null as an unknown quest, so callers need
    // only one test.
    if (call.m_World == nullptr || call.m_World->GetQuestManager() == nullptr)
        return nullptr;
    // The context id wins and the argument is read only when that id is -1. With context quest 7,
    // an argument of 12 still shows quest 7; without a context quest it shows quest 12.
    int32 id = TagContext::HIDOrQuest(call.m_Format);
    if (id == -1)
        id = ReadInt(call.TrimmedArgs());
    return call.m_World->GetQuestManager()->FindQuestInstance(id);
}

// A city's name belongs to an island and a player together, so the two ids must fit each other. A
// negative player or an unknown island leaves the text as it is.
void InsertCityName(STagCall& call, int32 islandId, int32 player)
{
    if (call.m_World == nullptr || player < 0)
        return;
    if (const CIsland* island = call.m_World->GetIsland(islandId))
        call.Insert(island->GetCityName(player));
}
// The wares and items a quest asks for, as reward lines with their amounts.
CZQStringW QuestWaresText(const CQuestInstance* quest, int32 form)
{
    CZQStringW text;
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    // A null quest is allowed: every pointer in this chain then stays null and the result is an
    // empty text.
    const CQuestDataGetWares* wares = definition != nullptr ? definition->GetGetWares() : nullptr;
    // Form 2 and up, or a quest without wares to get, lists what a
    // "NeededWaresQuest" asks for.
    if (wares == nullptr || form >= 2) {
        // Form 2 and up takes this list even when the quest also has wares to get. Entries with a
        // product outside the ware range or without a positive count are skipped.
        const CQuestDataNeededWaresQuest* needed = definition != nullptr ? definition->GetNeededWaresQuest() : nullptr;
        if (needed != nullptr)
            for (const SQuestProductCount& entry : needed->GetNeededWares())
                if (entry.m_Product >= 0 && entry.m_Product < kProductCount && entry.m_Count > 0)
                    AppendRewardLine(entry.m_Product, text, entry.m_Count, true, false, true);
        // There is no way back to the wares to get from here, so form 2 of a quest without a
        // needed list gives an empty text.
        return text;
    }
    // Goods come first in ware order, then the items in the order the quest stores them. A ware
    // that is not asked for has an amount of 0 and gets no line.
    for (int32 ware = 0; ware < kProductCount; ++ware)
        if (wares->GetWaresToGet(ware) > 0)
            AppendRewardLine(ware, text, wares->GetWaresToGet(ware), true, false, true);
    for (const SQuestItemCount& item : wares->GetItemsToGet())
        if (item.m_Item != 0)
            AppendRewardLine(item.m_Item, text, item.m_ItemCount, true, false, true);
    return text;
}

// Minutes and seconds of a quest's time left, in red at or below the warning time.
CZQStringW QuestClock(int32 remaining)
{
    // Works on milliseconds and drops the rest below a second: 125000 gives 2 minutes and 125 -
    // 120 = 5 seconds, shown as 2:05.
    const int32 minutes = remaining / 60000;
    const int32 seconds = remaining / 1000 - minutes * 60;
    // Without the GUI balancing the warning time is 0, so red starts only when no time is left.
    const int32 warning = g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetQuestTimeLeftWarning() : 0;
    CZQStringW text;
    // Both formats are fed by the same two arguments, so they must keep the same placeholders in
    // the same order.
    text.Format(remaining > warning ? u"%d:%02d" : u"[COLOR FFFF0000]%d:%02d[DEFAULTCOLOR]", minutes, seconds);
    return text;
}

// Whether the quest's escort offer is still waiting for the player.
bool EscortTimeRuns(const CQuestInstance* quest)
{
    // A null quest, or one without an escort part, gives null here and so counts as not waiting.
    // Callers may pass the result of FindQuest untested, and after a true result they can use the
    // quest directly.
    const CQuestDataEscortShip* escort =
        quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetEscortShip() : nullptr;
    // A maximum waiting time of 0 means the offer has no clock. A remaining time of exactly 0
    // still counts as running, and only a negative one ends it.
    return escort != nullptr && escort->GetMaxWaitingTime() > 0 && quest->GetRemainingEscortTime() >= 0;
}

// The delivery quest of the selected building of a producing third party
// (nations 7, 9 and 12): the wares a production size asks for, red where the
// local player's warehouse on the island holds less; texts for a finished
// delivery and for a quest without wares to get.
void InsertNativeQuestAmount(STagCall& call)
{
    const CHandle* building = call.m_Selected;
    const auto* function =
        building != nullptr
            ? dynamic_cast<const CPropertyThirdPartyObject*>(building->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT))
            : nullptr;
    // The nation is tested on the building's owner, while the stock further down is the local
    // player's. The two are different players when a player looks at a third party's building.
    const CPlayer* owner = building != nullptr ? call.Player(building->m_PlayerID) : nullptr;
    if (function == nullptr || owner == nullptr ||
        (owner->m_NationID != 7 && owner->m_NationID != 9 && owner->m_NationID != 12))
        return;
    const CQuestInstance* quest = function->GetGetWaresQuest();
    const CQuestDataGetWares* wares =
        quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetGetWares() : nullptr;
    // This also catches a null quest, since wares can only be set when the quest is. The state of
    // the quest may therefore be read below without another test.
    if (wares == nullptr) {
        call.Insert(Text(170048));
        return;
    }
    // Tested before the amounts, because the wares have been delivered by then and only the
    // finished text makes sense.
    if (quest->m_QuestState == QuestState::RewardPending) {
        call.Insert(Text(170047));
        return;
    }
    // Only a running or an offered quest lists its wares; in every other state the tag stays
    // empty.
    if (quest->m_QuestState != QuestState::Running && quest->m_QuestState != QuestState::Invited)
        return;
    const CQuestDataBalancing* balancing = QuestWorld::Balancing();
    // The argument is a production size that selects the percentage, so it is checked against the
    // number of classes before it is used.
    const int32 size = ReadInt(call.TrimmedArgs());
    if (balancing == nullptr || size < 0 || size >= CQuestDataBalancing::NATIVE_CLASS_COUNT)
        return;
    const int64 percent = balancing->GetNativeProductModulator(size);
    // Without a local player or a warehouse storage stays null. The list is still shown, with
    // every stock taken as 0 and so every ware marked as lacking.
    const CWarehouse* storage =
        call.m_LocalPlayerId >= 0 ? GetIslandWarehouse(call.m_World, building->GetIslandID(), call.m_LocalPlayerId)
                                  : nullptr;
    CZQStringW text;
    for (int32 ware = 0; ware < kProductCount; ++ware) {
        const int32 amount = wares->GetWaresToGet(ware);
        if (amount <= 0)
            continue;
        // The product is built in 64 bits and the division drops the fraction: 10 at 25 percent
        // gives 2. An amount of 1 at 25 percent would give 0 and is raised to 1, so a ware the
        // quest asks for never shows as nothing.
        const int32 needed = std::max<int32>(1, static_cast<int32>(int64 {amount} * percent / 100));
        // The stock is kept in thousandths of the unit that needed uses. 4999 counts as 4, which
        // is too little for a need of 5.
        const int32 stock = storage != nullptr ? storage->GetStock(ware, 0, true) / 1000 : 0;
        // Exactly the needed stock is enough, so only a smaller one turns the line red.
        AppendRewardLine(ware, text, needed, true, stock < needed, true);
    }
    call.Insert(text);
}

// The third party message the window shows; null without one.
const CThirdMessage* ThirdParty(const STagCall& call)
{
    // A missing engine or message list ends in the same null as a missing message, so one test of
    // the result covers all three.
    const CThirdMessageList* list = call.m_Engine != nullptr ? call.m_Engine->GetThirdMessageList() : nullptr;
    return list != nullptr ? list->GetCurrentMessage() : nullptr;
}

// How many targets the quest counts (ships, maps, pictures, objects to recover).
void InsertQuestAmount(STagCall& call, const CQuestInstance* quest)
{
    // A count of 0 means the quest has no targets to count, and the tag then vanishes instead of
    // showing 0.
    if (quest != nullptr && quest->GetTargetCount() != 0)
        call.Insert(Number(quest->GetTargetCount()));
}

// What the quest's targets are called: its own singular or plural by the
// amount, else the building, the ship to escort or the ship to catch.
void InsertQuestNumber(STagCall& call, const CQuestInstance* quest)
{
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    if (definition == nullptr)
        return;
    const CQuestDataNumber* number = definition->GetNumber();
    int32 name = 0;
    // Only a target count of exactly 1 takes the singular, so 0 and 3 both take the plural. Having
    // either name is enough to use the quest's own names; the branches below are tried in order
    // and the first part the definition has decides.
    if (number != nullptr && (number->GetSingular() != 0 || number->GetPlural() != 0))
        name = quest->GetTargetCount() == 1 ? number->GetSingular() : number->GetPlural();
    else if (const CQuestDataBuildObjects* build = definition->GetBuildObjects())
        name = build->GetBuildObjectGUID();
    else if (const CQuestDataEscortShip* escort = definition->GetEscortShip())
        name = escort->GetShipToEscort();
    else if (const CQuestDataCatchShip* hunt = definition->GetCatchShip())
        name = hunt->GetShipToCatch();
    // A name that ended up as 0 is not a text id and inserts nothing.
    if (name > 0)
        call.Insert(Text(name));
}

// Callers pass ids on untested, for example the -1 of VisiblePlayer, so the test of the player
// found is what keeps an id that names nobody out of the text.
void InsertName(STagCall& call, int32 player)
{
    if (const CPlayer* named = call.Player(player))
        call.Insert(named->m_Name);
}

// The player the window shows: the message's, else the strategy map's
// selection, else the selected third party.
int32 VisiblePlayer(const STagCall& call, const CThirdMessage* tp)
{
    // A message without a player does not end the search. It goes on with the selections, which
    // can be set while no message is shown.
    if (tp != nullptr && tp->m_PlayerID >= 0)
        return tp->m_PlayerID;
    // The list is fetched again instead of being reached through tp, because tp is null when the
    // list exists but holds no current message.
    const CThirdMessageList* list = call.m_Engine != nullptr ? call.m_Engine->GetThirdMessageList() : nullptr;
    if (list == nullptr)
        return -1;
    const int32 map = list->GetStrategyMapSelectedPlayer();
    // The map's selection counts only from 0 up; otherwise the list's own selection is returned as
    // it stands, even if it names nobody.
    return map >= 0 ? map : list->m_SelectedPlayerID;
}

// The support fleet the message's party sends the local player: the ships of
// the last level the local player qualifies for (a level without a needed
// achievement, or one whose achievement the player owns), or what the
// request still lacks.
void InsertSupportFleetTag(STagCall& call, const CThirdMessage* tp)
{
    // Each pointer depends on the one before, so testing support covers party and profile too.
    // party is used below without a test of its own for that reason.
    const CPlayer* party = tp != nullptr ? call.Player(tp->m_PlayerID) : nullptr;
    const CProfileDataContainer* profile = party != nullptr ? party->GetProfileData() : nullptr;
    const CProfileDataMilitarySupport* support = profile != nullptr ? profile->GetMilitarySupport() : nullptr;
    const CPlayer* player = call.LocalPlayer();
    if (support == nullptr || player == nullptr || call.m_World == nullptr)
        return;
    const int32 lp = call.m_LocalPlayerId;
    CZQStringW text;
    if (call.m_Id == TAG_SUPPORTFLEET_SHIPS) {
        const ProfileSupportLevel* level = nullptr;
        // There is no break on purpose of the rule: a later level replaces an earlier one, so the
        // list has to run from the lowest to the highest. With levels needing nothing, A and B, a
        // player who owns only A gets the second, and one who owns only B gets the third.
        for (const ProfileSupportLevel& candidate : support->GetLevels())
            if (candidate.m_NeededAchievement == 0 ||
                call.m_World->GetGuidCount(lp, candidate.m_NeededAchievement) > 0)
                level = &candidate;
        if (level == nullptr)
            return;
        for (const ProfileShipCount& ship : level->m_ShipList)
            if (ship.m_Ship > 0 && ship.m_Count > 0)
                AppendRewardLine(ship.m_Ship, text, ship.m_Count, true, false, true);
        call.Insert(text);
        return;
    }
    // Each condition of a request with its met or unmet colour; the cooldown
    // only while it runs.
    const auto line = [&text](bool met, int32 guid) {
        CZQStringW prefix;
        SelectUnitSuffixText(prefix, met, 2, 0);
        CZQStringW next;
        next.Format(u"%s[CR]%s%s[DEFAULTCOLOR]", text.GetString(), prefix.GetString(), Text(guid).GetString());
        text = next;
    };
    // Honour that exactly equals the cost already meets the condition.
    line(player->GetResource(1) >= support->GetHonourCost(), 175061);
    // The claims in use must stay below the total, so that at least one is free for the support
    // ships.
    line(call.m_World->GetShipClaimUsed(lp) < call.m_World->GetShipClaimTotal(lp), 175062);
    // The readiness is asked of the party towards the local player. The line appears only while
    // the action is not ready and therefore always carries the unmet look.
    if (!party->IsDiplomacyActionReady(DIPLOMACYACTION_ORDERMILITARYSUPPORT, lp))
        line(false, 175063);
    call.Insert(text);
}

// Serves the tags about the current third party message. The message is looked up once and may be
// null, so each case tests it or hands it to a helper that does. A known id returns kTagTrue even
// when nothing is shown; only an unknown id returns kTagNotMine, which lets ExpandQuestTag go on
// with its own cases.
ETagResult ExpandThirdPartyTag(STagCall& call)
{
    const CThirdMessage* tp = ThirdParty(call);
    switch (call.m_Id) {
    case TAG_THIRDPARTY_VISIBLE_PLAYER:
        InsertName(call, VisiblePlayer(call, tp));
        return kTagTrue;
    case TAG_THIRDPARTY_ACTIVE_PLAYER:
    case TAG_THIRDPARTY_PASSIVE_PLAYER:
    case TAG_THIRDPARTY_THIRD_PLAYER:
    case TAG_THIRDPARTY_SELECTED_PLAYER:
        // The conditions pick one player id of the message by tag. The last branch needs no test,
        // as only the selected player's tag is left by then.
        if (tp != nullptr)
            InsertName(call, call.m_Id == TAG_THIRDPARTY_ACTIVE_PLAYER    ? tp->m_ActivePlayerID
                             : call.m_Id == TAG_THIRDPARTY_PASSIVE_PLAYER ? tp->m_PassivePlayerID
                             : call.m_Id == TAG_THIRDPARTY_THIRD_PLAYER   ? tp->m_ThirdPlayerID
                                                                          : tp->m_PlayerID);
        return kTagTrue;
    case TAG_THIRDPARTY_SENDER_PLAYER:
        // The sender's profile names it; without one the sending player.
        if (tp != nullptr) {
            if (tp->m_ProfileGUID != 0)
                call.Insert(Text(tp->m_ProfileGUID));
            else
                InsertName(call, tp->m_PlayerID);
        }
        return kTagTrue;
    case TAG_THIRDPARTY_RESIDENT_LEVEL:
        // The level is an index into the resident names, so both bounds are tested before the
        // lookup in the same condition. The order of these tests must stay.
        if (tp != nullptr && g_pGUIBalancing != nullptr && tp->m_LastResidentLevel >= 0 &&
            tp->m_LastResidentLevel < kGUIPopulationLevelCount &&
            g_pGUIBalancing->GetResidentName(tp->m_LastResidentLevel).m_Singular > 0)
            call.Insert(Text(g_pGUIBalancing->GetResidentName(tp->m_LastResidentLevel).m_Singular));
        return kTagTrue;
    case TAG_THIRDPARTY_TRIBUTE:
        if (tp != nullptr && g_pGUIBalancing != nullptr) {
            CZQStringW text;
            // The sign is dropped, so tributes of 500 and -500 both show 500. The value is widened
            // first because the lowest 32-bit number has no positive counterpart in 32 bits, and
            // the result is then capped to fit %d.
            text.Format(u"[AUTOSIZE_ICONGUID %d 0]%d", g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon,
                        static_cast<int32>(std::min<int64>(std::llabs(int64{tp->m_LastTribute}), 0x7FFFFFFF)));
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_THIRDPARTY_CITY:
        if (tp != nullptr && call.m_World != nullptr) {
            // An island id of -1 means the message names none, and the local player's main island
            // takes its place. The city name is the local player's in both cases.
            const int32 island =
                tp->m_IslandID != -1 ? tp->m_IslandID : call.m_World->GetPlayerMainIsland(call.m_LocalPlayerId);
            InsertCityName(call, island, call.m_LocalPlayerId);
        }
        return kTagTrue;
    case TAG_THIRDPARTY_OBJECT:
    case TAG_THIRDPARTY_GUID:
        // The object is looked up by its id when the text is built, so one that no longer exists
        // gives no name. The object tag shows the name of this one object, the GUID tag the text
        // of its type.
        if (tp != nullptr)
            if (const CHandle* object = GetHandleByHID(tp->m_HID, call.m_World))
                call.Insert(call.m_Id == TAG_THIRDPARTY_OBJECT ? object->GetHandleName() : Text(object->m_GUID));
        return kTagTrue;
    case TAG_THIRDPARTY_UPGRADEREQUIREMENTS:
        // The requirements of what the third party's object upgrades to.
        if (tp != nullptr)
            if (const CHandle* object = GetHandleByHID(tp->m_HID, call.m_World)) {
                CZQStringW text;
                // The requirements are asked for the asset the object turns into, not for the
                // object's own GUID.
                BuildRequirementsText(CWorldManager::GetAssetUpgradeGUID(object->m_GUID), text, false);
                call.Insert(text);
            }
        return kTagTrue;
    case TAG_THIRDPARTY_QUEST_NAME:
        if (tp != nullptr && tp->m_QuestID > 0) {
            CZQStringW text;
            // Writes a QUEST_NAME tag with the quest's id rather than the name, which leaves the
            // lookup of the name to the case of that tag.
            text.Format(u"[QUEST_NAME %d]", tp->m_QuestID);
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_THIRDPARTY_QUEST_INFOTEXT:
        // The two flags are the same pair that TAG_QUEST_INFOTEXT passes for its plain form, so
        // the running sub-quests are listed.
        if (tp != nullptr && tp->m_QuestID > 0)
            InsertQuestInfoText(call, tp->m_QuestID, true, false);
        return kTagTrue;
    case TAG_THIRDPARTY_QUEST_REWARD:
    case TAG_THIRDPARTY_REWARD:
    case TAG_THIRDPARTY_REWARD_TOOLTIP: {
        const CQuestManager* quests = call.m_World != nullptr ? call.m_World->GetQuestManager() : nullptr;
        const CQuestInstance* quest =
            tp != nullptr && quests != nullptr ? quests->FindQuestInstance(tp->m_QuestID) : nullptr;
        if (quest == nullptr) {
            // Without a quest: what the message's object last handed out.
            const CHandle* object = tp != nullptr && call.m_Id == TAG_THIRDPARTY_REWARD
                                        ? GetHandleByHID(tp->m_HID, call.m_World)
                                        : nullptr;
            const auto* function =
                object != nullptr
                    ? dynamic_cast<const CPropertyThirdPartyObject*>(object->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT))
                    : nullptr;
            if (function == nullptr)
                return kTagTrue;
            // An item goes before goods and is listed once, without an amount of its own. Goods
            // need a positive amount; if neither is there, an empty text is inserted.
            const TransActionItem& reward = function->m_LastReward;
            CZQStringW text;
            if (reward.ItemGUID != 0)
                AppendRewardLine(reward.ItemGUID, text, 1, false, false, true);
            else if (reward.Amount > 0)
                AppendRewardLine(reward.Product, text, reward.Amount, false, false, true);
            call.Insert(text);
            return kTagTrue;
        }
        CZQStringW text;
        // The tool tip names the reward choice in its argument, while the other two tags show the
        // choice stored last in the quest.
        AppendQuestRewardText(quest, text,
                              call.m_Id == TAG_THIRDPARTY_REWARD_TOOLTIP ? ReadInt(call.TrimmedArgs())
                                                                         : quest->m_LastRewardChoice);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_THIRDPARTY_QUEST_AMOUNT:
    case TAG_THIRDPARTY_QUEST_NUMBER: {
        const CQuestManager* quests = call.m_World != nullptr ? call.m_World->GetQuestManager() : nullptr;
        const CQuestInstance* quest =
            tp != nullptr && quests != nullptr ? quests->FindQuestInstance(tp->m_QuestID) : nullptr;
        // Both helpers accept a null quest, so the lookup above needs no test of its own here.
        if (call.m_Id == TAG_THIRDPARTY_QUEST_AMOUNT)
            InsertQuestAmount(call, quest);
        else
            InsertQuestNumber(call, quest);
        return kTagTrue;
    }
    case TAG_THIRDPARTY_QUEST_WARES: {
        const CQuestManager* quests = call.m_World != nullptr ? call.m_World->GetQuestManager() : nullptr;
        // The form comes from the context's integer and not from the argument; 2 or more asks for
        // the list of needed wares.
        if (tp != nullptr && quests != nullptr)
            call.Insert(QuestWaresText(quests->FindQuestInstance(tp->m_QuestID), TagContext::Integer(call.m_Format)));
        return kTagTrue;
    }
    case TAG_THIRDPARTY_TRADEQUEST_CURRENTGOLD:
    case TAG_THIRDPARTY_TRADEQUEST_MAXGOLD:
    case TAG_THIRDPARTY_TRADEQUEST_HONOUR:
    case TAG_THIRDPARTY_QUEST_REPUTATION: {
        // The party's running trade quest, as the local player trades for it.
        const CQuestManager* quests = call.m_World != nullptr ? call.m_World->GetQuestManager() : nullptr;
        const CQuestInstance* quest =
            tp != nullptr && quests != nullptr ? quests->FindTradeWaresQuest(tp->m_PlayerID) : nullptr;
        const int32 lp = call.m_LocalPlayerId;
        // A quest can only be found when tp is set, so this test also covers the uses of tp below.
        // The player id has to be valid because each of the values but the reputation is asked for
        // that player.
        if (quest == nullptr || lp < 0)
            return kTagTrue;
        if (call.m_Id == TAG_THIRDPARTY_TRADEQUEST_CURRENTGOLD) {
            // The gold reached so far is stored with the trading player, per party. The goals and
            // rewards in the other branch come from the quest.
            if (const CPlayer* trader = call.Player(lp))
                call.Insert(Number(trader->GetWaresTraded(tp->m_PlayerID)));
        } else {
            call.Insert(Number(call.m_Id == TAG_THIRDPARTY_TRADEQUEST_MAXGOLD  ? quest->GetTradeGoldGoal(lp)
                               : call.m_Id == TAG_THIRDPARTY_TRADEQUEST_HONOUR ? quest->GetHonourReward(lp)
                                                                               : quest->GetRewardReputation()));
        }
        return kTagTrue;
    }
    case TAG_THIRDPARTY_REPUTATION:
        if (tp != nullptr)
            call.Insert(Number(tp->m_ReputationBonus));
        return kTagTrue;
    case TAG_THIRDPARTY_HONOUR:
        if (tp != nullptr)
            call.Insert(Number(tp->m_HonourBonus));
        return kTagTrue;
    case TAG_THIRDPARTY_DATA:
        if (tp != nullptr)
            call.Insert(Number(tp->m_Data));
        return kTagTrue;
    case TAG_THIRDPARTY_PREFERRED_GOODS: {
        // The party's preferred wares in ware order, two to a row.
        const CPlayer* party = tp != nullptr ? call.Player(tp->m_PlayerID) : nullptr;
        const CProfileDataContainer* profile = party != nullptr ? party->GetProfileData() : nullptr;
        const CProfileDataTrade* trade = profile != nullptr ? profile->GetTrade() : nullptr;
        if (trade == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        // Taken once before the loop, which then asks it for each ware.
        const ProfileProductSet preferred = trade->GetPreferredWares();
        CZQStringW text;
        int32 shown = 0;
        for (int32 ware = 0; ware < kProductCount; ++ware) {
            if (!preferred.Has(ware))
                continue;
            const int32 icon = g_pGUIBalancing->GetProductIconGUID(ware);
            CZQStringW entry;
            // Each second entry shown starts at the centre position. shown counts only the wares
            // listed, so gaps do not matter: wares 2, 5 and 9 stand left, centre and left again.
            entry.Format(u"%s[AUTOSIZE_ICONGUID %d 0] %s %d", shown % 2 == 1 ? u"[CENTERXPOS]" : u"", icon,
                         Text(icon).GetString(), trade->GetPreferredSellWares(ware));
            text += entry;
            ++shown;
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_SUPPORTFLEET_SHIPS:
    case TAG_SUPPORTFLEET_PRECONDITIONS:
        // The helper tests tp itself and tells the two tags apart by the id in call.
        InsertSupportFleetTag(call, tp);
        return kTagTrue;
    case TAG_SUPPORTFLEET_HONOUR_COSTS:
    case TAG_SUPPORTFLEET_COOLDOWN: {
        // The party's price and pause for sending its support fleet.
        const CPlayer* party = tp != nullptr ? call.Player(tp->m_PlayerID) : nullptr;
        const CProfileDataContainer* profile = party != nullptr ? party->GetProfileData() : nullptr;
        const CProfileDataMilitarySupport* support = profile != nullptr ? profile->GetMilitarySupport() : nullptr;
        if (support == nullptr)
            return kTagTrue;
        if (call.m_Id == TAG_SUPPORTFLEET_HONOUR_COSTS)
            call.Insert(Number(support->GetHonourCost()));
        else
            call.Insert(CGUIListenerHelper::FormatDuration(support->GetCooldown() / 1000));
        return kTagTrue;
    }
    case TAG_THIRDPARTY_CITYSTATUS:
        // The status's oriental name for a party of the Orient, else its occidental one.
        if (tp != nullptr && g_pBalancing != nullptr && tp->m_CityStatus >= 0 &&
            tp->m_CityStatus < kSettlementLevelCount) {
            // The id comes from the message and is checked against the number of players before
            // the lookup. If it names nobody, owner is null and the occidental name is used.
            const CPlayer* owner = call.m_Engine != nullptr && tp->m_PlayerID >= 0 && tp->m_PlayerID < CThirdMessageList::kPlayerCount
                                       ? call.m_Engine->GetPlayer(tp->m_PlayerID)
                                       : nullptr;
            const SBalancingCitylevel* level = g_pBalancing->GetCitylevel(tp->m_CityStatus);
            const int32 name = owner != nullptr && owner->m_NationID == kNationOrient ? level->m_OrientName
                                                                                    : level->m_OccidentName;
            if (name > 0)
                call.Insert(Text(name));
        }
        return kTagTrue;
    default:
        return kTagNotMine;
    }
}
} // namespace

// Serves one quest, message or diplomacy tag. Third party tags are tried first and any answer but
// kTagNotMine is final. The remaining cases take their ids from the format's context or from the
// tag's argument, collect what they need and insert it once the text is complete. Missing data
// leaves the tag empty but still returns kTagTrue, so kTagNotMine is left for ids that have no
// case.
ETagResult TextTags::ExpandQuestTag(STagCall& call)
{
    const CTextFormat& format = call.m_Format;
    const ETagResult thirdParty = ExpandThirdPartyTag(call);
    if (thirdParty != kTagNotMine)
        return thirdParty;
    switch (call.m_Id) {
    case TAG_MSGQUEUE_CITYNAME:
        InsertCityName(call, TagContext::Island(format), TagContext::Player(format));
        return kTagTrue;
    case TAG_MSGQUEUE_GUIDNAME:
        if (call.m_Engine != nullptr && TagContext::GUID(format) > 0)
            call.Insert(Text(TagContext::GUID(format)));
        return kTagTrue;
    case TAG_MSGQUEUE_IMPROVEDMINE:
        // The name stands five text ids above the context's GUID: GUID 1200 shows text 1205. The
        // texts have to keep this distance.
        if (call.m_Engine != nullptr && TagContext::GUID(format) > 0)
            call.Insert(Text(TagContext::GUID(format) + 5));
        return kTagTrue;
    case TAG_MSGQUEUE_TRADEROUTE_NAME:
        // The route is looked up among the local player's own routes; if the id is not found
        // there, no name is shown.
        if (const CPlayer* player = call.LocalPlayer())
            if (const CTradeRoute* route = player->m_tradeRouteManager.FindRoute(TagContext::RouteId(format)))
                call.Insert(route->m_Name);
        return kTagTrue;
    case TAG_MSGQUEUE_SHIPNAME:
        // The object's name while it exists, else the name the message kept.
        if (const CHandle* object = GetHandleByHID(TagContext::HIDOrQuest(format), call.m_World))
            call.Insert(object->GetHandleName());
        else
            call.Insert(TagContext::String(format));
        return kTagTrue;
    case TAG_MSGQUEUE_WARESAMOUNT:
        call.Insert(Number(TagContext::WaresAmount(format)));
        return kTagTrue;
    case TAG_MSGQUEUE_MONEYAMOUNT:
        call.Insert(Number(TagContext::MoneyAmount(format)));
        return kTagTrue;
    case TAG_MSGQUEUE_TREATYPARTNER:
    case TAG_MSGQUEUE_PLAYERNAME:
        // The two tags differ only in which context field holds the player.
        if (const CPlayer* player = call.Player(call.m_Id == TAG_MSGQUEUE_TREATYPARTNER
                                                    ? TagContext::TreatyPartner(format)
                                                    : TagContext::Player(format)))
            call.Insert(player->m_Name);
        return kTagTrue;
    case TAG_QUEST_NAME: {
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
        bool hasStandard = false;
        // hasStandard is set by the call and not by the GUID. It starts as false, so a missing
        // quest or definition is handled by the same test below.
        const int32 guid = definition != nullptr ? definition->GetStandardGUID(hasStandard) : 0;
        if (hasStandard)
            call.Insert(Text(guid));
        return kTagTrue;
    }
    case TAG_QUEST_REWARD: {
        const CQuestInstance* quest = FindQuest(call);
        if (quest == nullptr)
            return kTagTrue;
        CZQStringW text;
        const int32 honour = quest->GetHonourReward(call.m_LocalPlayerId);
        // The honour is written first and the other rewards are appended to the same text, which
        // fixes their order. Honour of 0 or below gets no line.
        if (honour > 0) {
            const int32 icon =
                g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_HonourCostIcon : 0;
            // The icon's id is used a second time as the text id of its name.
            text.Format(u"[CR][AUTOSIZE_ICONGUID %d 0]%d %s", icon, honour, Text(icon).GetString());
        }
        AppendQuestRewardText(quest, text, 0);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_INFOTEXT: {
        const CQuestInstance* quest = FindQuest(call);
        if (quest == nullptr)
            return kTagTrue;
        // Form 4 lists every sub-quest; the plain and the tool-tip forms
        // (1, 3) the running ones.
        const bool all = TagContext::Integer(format) == 4;
        // The two flags are always opposites: form 4 passes false and true, every other form true
        // and false.
        InsertQuestInfoText(call, quest->m_QuestID, !all, all);
        return kTagTrue;
    }
    case TAG_FLOWCONTROL_VARIABLE_VALUE_NUMBER:
    case TAG_ABLVARIABLE:
        // The name is passed on as written, apart from the trimming, and the value is shown even
        // if it is 0.
        if (const CTriggerEngine* triggers = call.m_Engine != nullptr ? call.m_Engine->GetTriggerEngine() : nullptr)
            call.Insert(Number(triggers->GetVariable(CZQString(call.TrimmedArgs().c_str()))));
        return kTagTrue;
    case TAG_FLOWCONTROL_VARIABLE_VALUE_TEXTID:
        if (const CTriggerEngine* triggers = call.m_Engine != nullptr ? call.m_Engine->GetTriggerEngine() : nullptr) {
            std::string name = call.TrimmedArgs();
            // Only the letters A to Z are changed, so the result does not depend on the locale:
            // "MyText_1" becomes "mytext_1". The lookup then uses this lower-case form of the
            // name.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            const int32 text = triggers->GetVariable(CZQString(name.c_str()));
            // The variable holds a text id, not a number to show, so 0 and below insert nothing.
            if (text > 0)
                call.Insert(Text(text));
        }
        return kTagTrue;
    case TAG_ABLTIMER: {
        const CTriggerEngine* triggers = call.m_Engine != nullptr ? call.m_Engine->GetTriggerEngine() : nullptr;
        // The -1 for a missing trigger engine falls under the same test as a negative timer, and
        // neither shows anything.
        const int32 ms = triggers != nullptr ? triggers->GetTimer(CZQString(call.TrimmedArgs().c_str())) : -1;
        if (ms < 0)
            return kTagTrue;
        const int32 minutes = ms / 60000;
        const int32 seconds = ms / 1000 - 60 * minutes;
        CZQStringW text;
        // From one minute up the clock is plain; below that it gets a colour. 125000 ms shows 2:05
        // in plain text, 59000 ms shows 0:59 in colour.
        if (minutes != 0)
            text.Format(u"%i:%02i", minutes, seconds);
        else
            text.Format(u"[COLOR 0xFF800000]%i:%02i[DEFAULTCOLOR]", minutes, seconds);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_GETWARES:
        // A quest that is not found may be passed on, since QuestWaresText gives an empty text for
        // null.
        call.Insert(QuestWaresText(FindQuest(call), TagContext::Integer(format)));
        return kTagTrue;
    case TAG_QUEST_MAPWARES: {
        // The price of a mapping task: its goods in tons, then one of each item.
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataMapQuest* map =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetMapQuest() : nullptr;
        if (map == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        CZQStringW text;
        // The amounts are already in tons and are printed without a division. Wares with an amount
        // of 0 are left out.
        for (int32 ware = 0; ware < kProductCount; ++ware)
            if (const int32 tons = map->GetMapProducts(ware); tons > 0) {
                const int32 icon = g_pGUIBalancing->GetProductIconGUID(ware);
                CZQStringW line;
                // text goes in as the first argument and comes back with the new line added, so a
                // separate string has to take the result before text is replaced.
                line.Format(u"%s[CR][AUTOSIZE_ICONGUID %d 0]%dt %s", text.GetString(), icon, tons,
                            Text(icon).GetString());
                text = line;
            }
        // The list holds item ids without counts, which is why the 1 is a fixed part of the
        // format. An id of 0 is an empty place.
        for (const int32 item : map->GetMapItems())
            if (item != 0) {
                CZQStringW line;
                line.Format(u"%s[CR][AUTOSIZE_ICONGUID %d 0] 1 %s", text.GetString(), item, Text(item).GetString());
                text = line;
            }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_STORYTEXT: {
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataQuest* group =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetQuest() : nullptr;
        // A text id of 0 means the quest has no story text, and the tag stays empty.
        if (group != nullptr && group->GetQuestStoryText() != 0)
            call.Insert(Text(group->GetQuestStoryText()));
        return kTagTrue;
    }
    case TAG_QUEST_SENDER: {
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataQuest* group =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetQuest() : nullptr;
        if (group == nullptr)
            return kTagTrue;
        // The sender's own name, else the talking profile's; the quest
        // owner's profile names it last.
        int32 name = group->GetQuestSender() != 0 ? group->GetQuestSender() : group->GetTalkingProfile();
        // Reached only when neither the sender nor the talking profile is set. The quest is known
        // to exist here, because group was read from its definition.
        if (name == 0)
            if (const CPlayer* owner = call.Player(quest->m_PlayerID))
                name = owner->m_ProfileGUID;
        if (name > 0)
            call.Insert(Text(name));
        return kTagTrue;
    }
    case TAG_QUEST_MONEYTOPAY: {
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataQuest* group =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetQuest() : nullptr;
        if (group == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        CZQStringW text;
        // The amount is always shown, even when it is 0, as long as the quest has this part.
        text.Format(u"[AUTOSIZE_ICONGUID %d 0]%d", g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon,
                    group->GetMoneyToPay());
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_DIFFICULTY: {
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataQuest* group =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetQuest() : nullptr;
        const int32 difficulty = group != nullptr ? group->GetDifficulty() : 0;
        if (difficulty >= 1 && difficulty <= 3) {
            CZQStringW text;
            // Writes a GUIDNAME tag for one of three neighbouring texts: difficulty 1 gives
            // 179019, 2 gives 179020 and 3 gives 179021. Values outside 1 to 3 were turned away
            // above, as they would name another text.
            text.Format(u"[GUIDNAME %d]", 179018 + difficulty);
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_CORSAIR_NEEDED_TREATIES:
    case TAG_CORSAIR_NEEDED_SHIPSTOKILL: {
        // The corsair's quest of buying treaties or of sinking its ships, and
        // the count its win condition on that player counter asks for.
        const bool treaties = call.m_Id == TAG_CORSAIR_NEEDED_TREATIES;
        const CQuestManager* quests = call.m_World != nullptr ? call.m_World->GetQuestManager() : nullptr;
        // Without an engine the id is -1, which the test below treats like a game without a
        // corsair.
        const int32 corsair = call.m_Engine != nullptr ? call.m_Engine->FindPlayerByValue(kCorsairNation) : -1;
        const CQuestInstance* quest =
            quests != nullptr && corsair >= 0
                ? quests->FindQuestOfType(corsair, treaties ? kBuyCorsairTreatiesQuest : kKillCorsairShipsQuest)
                : nullptr;
        const CQuestDataWinConditions* win =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetWinConditions() : nullptr;
        if (win == nullptr)
            return kTagTrue;
        const int32 counter = treaties ? kBoughtCorsairTreatiesCounter : kKilledCorsairShipsCounter;
        // The first condition on the wanted counter decides. Without the break, a second condition
        // on the same counter would insert a second number.
        for (const SQuestCounterRange& condition : win->GetPlayerCounterToWin())
            if (condition.m_Counter == counter) {
                call.Insert(Number(condition.m_Min));
                break;
            }
        return kTagTrue;
    }
    case TAG_QUEST_CALLCOUNT:
        // The count is kept per player, and the local player's is the one shown.
        if (const CQuestInstance* quest = FindQuest(call))
            call.Insert(Number(quest->GetCallCount(call.m_LocalPlayerId)));
        return kTagTrue;
    case TAG_QUEST_TOOLTIP: {
        if (call.m_World == nullptr || call.m_World->GetQuestManager() == nullptr)
            return kTagTrue;
        int32 player = -1;
        int32 questId = -1;
        // The argument is the player and then the quest. A value that is missing keeps its -1, so
        // an empty argument leads to the fallback to the context quest below.
        std::sscanf(call.m_Args.c_str(), "%d %d", &player, &questId);
        const CQuestInstance* quest = call.m_World->GetQuestManager()->FindQuestInstance(questId);
        if (quest == nullptr) {
            // The context quest and its player stand in.
            quest = call.m_World->GetQuestManager()->FindQuestInstance(TagContext::HIDOrQuest(format));
            player = quest != nullptr ? quest->m_PlayerID : -1;
        }
        if (quest == nullptr || quest->GetDefinition() == nullptr)
            return kTagTrue;
        // The parts stand in reverse order of insertion: name, info text,
        // time left, the waiting escort's note.
        CZQStringW part;
        if (EscortTimeRuns(quest))
            call.Insert(Text(500797));
        // The clock is shown only to the player the tool tip names, and only for a quest that has
        // a time limit.
        if (quest->GetTimeLimit() > 0 && player == call.m_LocalPlayerId) {
            part.Format(u"[CR][QUEST_TIMELEFT %d]", quest->m_QuestID);
            call.Insert(part);
        }
        // The info text in its tool-tip form, which lists the running sub-quests.
        part.Format(u"[CR][QUEST_INFOTEXT %d]", quest->m_QuestID);
        call.Insert(part);
        part.Format(u"[COLOR 0xFFFFA928][QUEST_NAME %d][DEFAULTCOLOR]", quest->m_QuestID);
        call.Insert(part);
        return kTagTrue;
    }
    case TAG_QUEST_TIMELEFT: {
        const CQuestInstance* quest = FindQuest(call);
        const int32 remaining = quest != nullptr ? quest->GetRemainingTime() : -1;
        // -1 stands both for a quest that was not found and for one that reports no time left to
        // show.
        if (remaining == -1)
            return kTagTrue;
        CZQStringW text;
        text.Format(u"%s %s", Text(179004).GetString(), QuestClock(remaining).GetString());
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_CITY:
    case TAG_QUEST_EXECUTIONCITY: {
        const CQuestInstance* quest = FindQuest(call);
        if (quest == nullptr)
            return kTagTrue;
        // The quest's island: the execution island of the player it names.
        const int32 player = call.m_Id == TAG_QUEST_EXECUTIONCITY ? call.m_LocalPlayerId : quest->m_PlayerID;
        // The player is used twice and has to be the same both times: it picks the island and then
        // whose city on that island is named.
        InsertCityName(call, quest->GetExecutionIsland(player), player);
        return kTagTrue;
    }
    case TAG_MSGQUEUE_TREATYSTATUS: {
        // The context player's treaty with the message's partner, in its colour.
        const CPlayer* player = call.Player(TagContext::Player(format));
        const int32 partner = TagContext::TreatyPartner(format);
        // The partner is tested as well as the player, because its id is used for the treaty
        // lookup right after.
        if (player == nullptr || call.Player(partner) == nullptr)
            return kTagTrue;
        const int32 status = player->GetTreatyStatus(partner);
        const CZQStringW name = TreatyStatusName(status);
        // A status without a name ends here, so that no empty pair of colour tags gets into the
        // text.
        if (name.IsEmpty())
            return kTagTrue;
        CZQStringW text;
        text.Format(u"[COLOR 0x%X]%s[DEFAULTCOLOR]", static_cast<uint32>(g_pGUIBalancing->GetDiplomacyStateColor(status)),
                    name.GetString());
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_TREATYPARTNER_NEXT_TREATY: {
        // The treaty the local player may offer the partner next.
        const CPlayer* player = call.LocalPlayer();
        const int32 partner = TagContext::TreatyPartner(format);
        if (player == nullptr || call.Player(partner) == nullptr)
            return kTagTrue;
        const int32 status = player->GetTreatyStatus(partner);
        // Treaty states are taken in pairs and each pair leads to the next even one: 0 and 1 show
        // the name of 2, 2 and 3 that of 4, and everything above that of 6. Status 3 therefore
        // shows the name of status 4.
        call.Insert(TreatyStatusName(status <= 1 ? 2 : status <= 3 ? 4 : 6));
        return kTagTrue;
    }
    case TAG_TREATYPARTNER_REPUTATION:
    case TAG_TREATYPARTNER_REPUTATION_THRESHOLD: {
        // How the partner (a computer player) thinks of the local player, and
        // the reputation its profile asks for a treaty level.
        const CPlayer* partner = call.Player(TagContext::TreatyPartner(format));
        const CPlayer* player = call.LocalPlayer();
        if (partner == nullptr || player == nullptr)
            return kTagTrue;
        if (call.m_Id == TAG_TREATYPARTNER_REPUTATION) {
            // A negative reputation is not a value to show, while 0 is.
            if (const int32 reputation = partner->GetReputation(call.m_LocalPlayerId); reputation >= 0)
                call.Insert(Number(reputation));
            return kTagTrue;
        }
        int32 level = 0;
        // An argument names the level directly and goes before the treaty in force, even when it
        // is 0.
        if (!call.TrimmedArgs().empty()) {
            level = ReadInt(call.TrimmedArgs());
        } else {
            const int32 status = player->GetTreatyStatus(partner->m_PlayerID);
            // Two treaty states share a level: 2 and 3 give 1, 4 and 5 give 2, 6 and 7 give 3. Any
            // other state gives level 0.
            level = status == 2 || status == 3 ? 1 : status == 4 || status == 5 ? 2 : status == 6 || status == 7 ? 3 : 0;
        }
        // The level may come straight from the argument, so it is checked before the limit is
        // looked up.
        if (level >= 0 && level <= 3 && partner->GetProfileData() != nullptr)
            call.Insert(Number(CPlayer::GetReputationLimit(partner->GetProfileData(), level)));
        return kTagTrue;
    }
    case TAG_QUEST_SENDER_AUTOSIZE_ICON: {
        // A story quest shows its sender, any other its owner's coat of arms.
        const CQuestInstance* quest = FindQuest(call);
        if (quest == nullptr)
            return kTagTrue;
        int32 icon = 0;
        // The type decides alone. A story quest without a sender keeps icon 0 and shows nothing;
        // it does not fall back to its owner's coat of arms.
        if (quest->GetQuestType() == kStoryQuestType) {
            const CQuestDataQuest* group = quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetQuest() : nullptr;
            icon = group != nullptr ? group->GetQuestSender() : 0;
        } else if (const CPlayer* owner = call.Player(quest->m_PlayerID)) {
            icon = owner->m_symbolGUID;
        }
        if (icon > 0) {
            CZQStringW text;
            text.Format(u"[AUTOSIZE_ICONGUID %d 0]", icon);
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_QUEST_TYPE_READABLE: {
        const CQuestInstance* quest = FindQuest(call);
        if (quest == nullptr)
            return kTagTrue;
        // Side quests of any difficulty and main quests have icons of their
        // own; the others take the quest log's icon of their type.
        const int32 type = quest->GetQuestType();
        // Types 0, 10, 11 and 12 share the side quest icon and type 1 has the main quest icon.
        // Type 9, for example, goes to the last branch and takes the quest log's icon.
        const int32 icon = type == 0 || (type >= 10 && type <= 12) ? kSideQuestIcon
                           : type == 1                             ? kMainQuestIcon
                                                                   : quest->GetQuestLogIcon();
        if (icon > 0) {
            CZQStringW text;
            text.Format(u"[AUTOSIZE_ICONGUID %d 0] %s", icon, Text(icon).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_QUEST_VALUE: {
        // The quest of the context only; the argument counts the values from 1.
        const CQuestManager* quests = call.m_World != nullptr ? call.m_World->GetQuestManager() : nullptr;
        const CQuestInstance* quest =
            quests != nullptr ? quests->FindQuestInstance(TagContext::HIDOrQuest(format)) : nullptr;
        const CQuestDataTextTags* values =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetTextTags() : nullptr;
        const int32 n = ReadInt(call.TrimmedArgs());
        // The argument starts at 1 and the vector at 0, so 1 reads element 0 and the vector's size
        // is the last valid number. Anything outside that range shows nothing.
        if (values != nullptr && n >= 1 && n <= static_cast<int32>(values->GetTextTagAmounts().size()))
            call.Insert(Number(values->GetTextTagAmounts()[static_cast<size_t>(n - 1)]));
        return kTagTrue;
    }
    case TAG_QUEST_ESCORTWAITINGTIME: {
        // The time left to accept the escort; an offer that never times out
        // shows none.
        const CQuestInstance* quest = FindQuest(call);
        // A true result also means that the quest exists, so it can be used in the next line
        // without a test.
        if (EscortTimeRuns(quest))
            call.Insert(QuestClock(quest->GetRemainingEscortTime()));
        return kTagTrue;
    }
    case TAG_NATIVE_QUEST_AMOUNT:
        InsertNativeQuestAmount(call);
        return kTagTrue;
    case TAG_QUEST_MINSURVIVORS: {
        const CQuestInstance* quest = FindQuest(call);
        // The minimum is shown as stored, 0 included, for a quest with an escort part.
        if (const CQuestDataEscortShip* escort =
                quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetEscortShip() : nullptr)
            call.Insert(Number(escort->GetMinSurvivors()));
        return kTagTrue;
    }
    case TAG_QUEST_GETRESIDENTSPERLEVEL: {
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataGetResidentLevel* residents =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetGetResidentLevel() : nullptr;
        if (residents == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        // One line per level the quest asks residents of, with the level's name.
        CZQStringW text;
        // level indexes both the quest's residents and the table of names, so the loop stops at
        // the smaller of the two limits.
        for (int32 level = 0; level < kQuestLevelCount && level < kGUIPopulationLevelCount; ++level) {
            const int32 count = residents->GetResidentsPerLevel(level);
            if (count <= 0)
                continue;
            // A count names the level in the plural; one resident takes the
            // singular where the level has one.
            const ResidentNameEntry& name = g_pGUIBalancing->GetResidentName(level);
            CZQStringW line;
            // With a singular name set, a count of 1 uses it; a count of 5, or a level without a
            // singular, takes the plural.
            line.Format(u"%s[CR]%d %s", text.GetString(), count,
                        Text(count == 1 && name.m_Singular > 0 ? name.m_Singular : name.m_Plural).GetString());
            text = line;
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_PLAYERCOUNTER: {
        // Each counter the quest is won by, with its name and the count asked for.
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataWinConditions* win =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetWinConditions() : nullptr;
        const CQuestDefinitions* definitions = GetQuestDefinitions();
        const auto* properties = definitions != nullptr ? definitions->GetPropertyDefinitions() : nullptr;
        const CQuestDataBalancing* balancing = properties != nullptr ? properties->GetBalancing() : nullptr;
        // balancing is null as soon as any link before it is missing, so this one test stands for
        // the whole chain.
        if (win == nullptr || balancing == nullptr)
            return kTagTrue;
        CZQStringW text;
        for (const SQuestCounterRange& condition : win->GetPlayerCounterToWin()) {
            // The counter is the index of its name, so a number outside the statistics is skipped
            // before the lookup.
            if (condition.m_Counter < 0 || condition.m_Counter >= kStatisticCount)
                continue;
            const int32 name = balancing->GetPlayerCounterName(condition.m_Counter).m_Name;
            CZQStringW line;
            // The first line has no break in front. The empty text is still passed then, because
            // both formats expect three arguments. The string that Text returns lives until the
            // end of this statement, which is long enough for its pointer to be read.
            line.Format(text.IsEmpty() ? u"%s%s%d" : u"%s[CR]%s%d", text.GetString(),
                        name > 0 ? Text(name).GetString() : u"", condition.m_Min);
            text = line;
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_WINCONDITION_OBJECTS: {
        // Each object type the quest is won by: its icon, name and the local
        // player's count against the minimum.
        const CQuestInstance* quest = FindQuest(call);
        const CQuestDataWinConditions* win =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetWinConditions() : nullptr;
        if (win == nullptr || call.m_LocalPlayerId < 0)
            return kTagTrue;
        CZQStringW text;
        for (const SQuestObjectAreaRange& condition : win->GetObjectsToWin()) {
            // An object id of 0 or below names no type, so it gets no line.
            if (condition.m_Object <= 0)
                continue;
            CZQStringW line;
            line.Format(u"%s[CR][AUTOSIZE_ICONGUID %d 0] %s %d/%d", text.GetString(), condition.m_Object,
                        Text(condition.m_Object).GetString(),
                        call.m_World->GetGuidCount(call.m_LocalPlayerId, condition.m_Object), condition.m_Min);
            text = line;
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_THIRDPARTY_WARES: {
        // What the second player's warehouse on the context player's home
        // island last traded with the context player: goods, then gold and honour.
        const int32 player = TagContext::Player(format);
        // The home island is that of the context player. The second player is only the owner of
        // the warehouse looked for on it.
        const CIsland* home = call.m_World != nullptr && call.Player(player) != nullptr
                                  ? call.m_World->GetIsland(call.m_World->GetPlayerMainIsland(player))
                                  : nullptr;
        const int32 owner = TagContext::SecondPlayer(format);
        const CWarehouse* warehouse =
            home != nullptr && home->GetWarehouseHID(owner) >= 0 ? home->GetWarehouse(owner) : nullptr;
        if (warehouse == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        // Held in a local variable, because the loop below walks over lines that belong to this
        // entry and it has to outlive the loop.
        const CTradeLogEntry entry = warehouse->GetTradeLogEntry(player);
        // Only the presence of an argument counts, not its value. It switches the prefix numbers
        // of the goods lines from 2 and 0 to 3 and 1.
        const bool argument = !call.TrimmedArgs().empty();
        CZQStringW text;
        for (const CTradeLogEntry::STradeLine& line : entry.GetLines()) {
            if (line.ware < 0 || line.amount == 0)
                continue;
            // The GUID serves as the icon and again as the text id of the ware's name.
            const int32 icon = GetWareGUID(line.ware);
            CZQStringW prefix;
            SelectUnitSuffixText(prefix, line.amount > 0, argument ? 3 : 2, argument ? 1 : 0);
            CZQStringW amount = CGUIListenerHelper::FormatNumber(line.amount);
            // The plus sign is added by hand, since the formatted number is already a string here:
            // an amount of 12 becomes +12, followed by the t of the line's format.
            if (line.amount > 0) {
                CZQStringW signed_;
                signed_.Format(u"+%s", amount.GetString());
                amount = signed_;
            }
            CZQStringW next;
            next.Format(u"%s[CR][AUTOSIZE_ICONGUID %d 0]%s%st %s%s", text.GetString(), icon, prefix.GetString(),
                        amount.GetString(), Text(icon).GetString(), u"[DEFAULTCOLOR]");
            text = next;
        }
        const auto& icons = g_pGUIBalancing->GetFrequentlyUsedIcons();
        // Unlike the goods, gold and honour are listed even at 0. %+d then prints +0, with the
        // prefix for a value that is not above 0. Both pairs in the braces must have the same
        // type, or the list cannot be formed.
        for (const auto& [icon, value] : {std::pair {icons.m_GoldTradeCostIcon, entry.GetGold()},
                                          std::pair {icons.m_HonourCostIcon, entry.GetHonour()}}) {
            CZQStringW prefix;
            SelectUnitSuffixText(prefix, value > 0, 3, 1);
            CZQStringW next;
            next.Format(u"%s[CR][AUTOSIZE_ICONGUID %d 0] %s%+d[DEFAULTCOLOR]", text.GetString(), icon,
                        prefix.GetString(), value);
            text = next;
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_QUEST_ENEMY: {
        // The player whose attack a call for help answers, once the quest chose one.
        const CQuestInstance* quest = FindQuest(call);
        // The cast gives null for a quest with any other kind of task, and the tag then stays
        // empty.
        const auto* help =
            quest != nullptr ? dynamic_cast<const CQuestTaskCallForHelp*>(quest->GetTask()) : nullptr;
        if (help != nullptr && help->m_EnemyPlayerID >= 0)
            InsertName(call, help->m_EnemyPlayerID);
        return kTagTrue;
    }
    case TAG_QUEST_AMOUNT:
        // The quest is passed on untested, since the helper accepts null; the same holds for the
        // number below.
        InsertQuestAmount(call, FindQuest(call));
        return kTagTrue;
    case TAG_QUEST_NUMBER:
        InsertQuestNumber(call, FindQuest(call));
        return kTagTrue;
    case TAG_QUEST_VICTORYCONDITION_PLAYERCOUNTER:
    case TAG_QUEST_VICTORYCONDITION_PLAYERCOUNTER_MIN:
    case TAG_QUEST_VICTORYCONDITION_PLAYERCOUNTER_CURVALUE:
    case TAG_QUEST_VICTORYCONDITION_OBJECTSTOWIN:
    case TAG_QUEST_VICTORYCONDITION_OBJECTSTOWIN_CURVALUE: {
        // The context quest only; the argument picks a win condition, counted from 0.
        const CQuestManager* quests = call.m_World != nullptr ? call.m_World->GetQuestManager() : nullptr;
        const CQuestInstance* quest =
            quests != nullptr ? quests->FindQuestInstance(TagContext::HIDOrQuest(format)) : nullptr;
        const CQuestDataWinConditions* win =
            quest != nullptr && quest->GetDefinition() != nullptr ? quest->GetDefinition()->GetWinConditions() : nullptr;
        const CPlayer* player = call.LocalPlayer();
        const int32 n = ReadInt(call.TrimmedArgs());
        // Stops negative numbers here; the upper bound depends on which of the two lists is used
        // and is tested in each branch.
        if (win == nullptr || player == nullptr || n < 0)
            return kTagTrue;
        // True for the three counter tags. They read the list of player counters, the two object
        // tags the list of objects, and the number n counts within the list chosen.
        const bool counters = call.m_Id != TAG_QUEST_VICTORYCONDITION_OBJECTSTOWIN &&
                              call.m_Id != TAG_QUEST_VICTORYCONDITION_OBJECTSTOWIN_CURVALUE;
        int32 current = 0;
        int32 target = 0;
        if (counters) {
            if (n >= static_cast<int32>(win->GetPlayerCounterToWin().size()))
                return kTagTrue;
            const SQuestCounterRange& condition = win->GetPlayerCounterToWin()[static_cast<size_t>(n)];
            // The counter is used as an index into the player's statistics, so it has to lie
            // within them.
            if (condition.m_Counter < 0 || condition.m_Counter >= kStatisticCount)
                return kTagTrue;
            current = player->GetPlayerCounter(condition.m_Counter);
            target = condition.m_Min;
        } else {
            if (n >= static_cast<int32>(win->GetObjectsToWin().size()))
                return kTagTrue;
            const SQuestObjectAreaRange& condition = win->GetObjectsToWin()[static_cast<size_t>(n)];
            current = call.m_World->GetGuidCount(call.m_LocalPlayerId, condition.m_Object);
            target = condition.m_Min;
        }
        // Tested before the target's size, so that this tag shows the target even when that is 0
        // or 1.
        if (call.m_Id == TAG_QUEST_VICTORYCONDITION_PLAYERCOUNTER_MIN) {
            call.Insert(CGUIListenerHelper::FormatNumber(target));
        } else if (call.m_Id == TAG_QUEST_VICTORYCONDITION_PLAYERCOUNTER_CURVALUE ||
                   call.m_Id == TAG_QUEST_VICTORYCONDITION_OBJECTSTOWIN_CURVALUE || target <= 1) {
            call.Insert(CGUIListenerHelper::FormatNumber(current));
        } else {
            // Left for the two plain tags when more than one is asked for: 2 reached of 5 shows "2
            // / 5". With a target of 1 or less the branch above shows the current count alone.
            CZQStringW text;
            text.Format(u"%s / %s", CGUIListenerHelper::FormatNumber(current).GetString(),
                        CGUIListenerHelper::FormatNumber(target).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_QUEST_ISLANDCOUNT:
        // The local player's islands, as a quest's island-count bound counts them.
        if (call.m_World != nullptr)
            call.Insert(CGUIListenerHelper::FormatNumber(
                static_cast<int32>(call.m_World->GetIslandsWithPlayer(call.m_LocalPlayerId).size())));
        return kTagTrue;
    case TAG_SHUFFLE_HONOUR:
    case TAG_SHUFFLE_COOLDOWN:
    case TAG_SHUFFLE_GOLD: {
        // The shuffle offer of the level the neutral base menu shows.
        const CNeutralBaseListener* menu = GetNeutralBaseListener(call.m_Engine);
        const CThirdPartyProductActivation* shown = menu != nullptr ? menu->GetShownActivation() : nullptr;
        const ProfileLevelTradeData* level = shown != nullptr ? shown->GetLevelTradeData() : nullptr;
        if (level == nullptr)
            return kTagTrue;
        CZQStringW text;
        // The cooldown goes through the duration formatter, from milliseconds to seconds, while
        // the two costs are printed as plain numbers.
        if (call.m_Id == TAG_SHUFFLE_COOLDOWN)
            text = CGUIListenerHelper::FormatDuration(level->m_ShuffleItems.m_Cooldown / 1000);
        else
            text.Format(u"%d", call.m_Id == TAG_SHUFFLE_HONOUR ? level->m_ShuffleItems.m_HonourCost
                                                              : level->m_ShuffleItems.m_GoldCost);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_DIPLOMACY_SUCCESSPERCENTAGE: {
        // Any other offer: the caller's context carries its text and chance.
        CZQStringW text;
        // The doubled percent sign prints a single one: a text "Peace" with the integer 75 becomes
        // "Peace (75%)".
        text.Format(u"%s (%d%%)", TagContext::String(format).GetString(), TagContext::Integer(format));
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_DIPLOMACY_OFFER_TRIBUTE_SUCCESSPERCENTAGE:
    case TAG_DIPLOMACY_DEMAND_TRIBUTE_SUCCESSPERCENTAGE: {
        // The tribute of the diplomacy menu's level towards the tool tip's
        // party: its amount and the party's chance to take or pay it.
        const bool offer = call.m_Id == TAG_DIPLOMACY_OFFER_TRIBUTE_SUCCESSPERCENTAGE;
        const CInGameListenerSet* set = call.m_Engine != nullptr ? call.m_Engine->GetListenerSet() : nullptr;
        // Offering and demanding keep their levels under separate keys, so the flag has to choose
        // the key here as it chooses the amount and the chance below.
        const int32 stored = set != nullptr ? set->GetDiplomacyValue(offer ? IDiplomacyMenuState::kOfferTributeLevelKey
                                                                          : IDiplomacyMenuState::kDemandTributeLevelKey)
                                            : -1;
        // -1 means that no level has been stored yet, or that there is no listener set; both start
        // at level 1. A stored 0 is kept as 0.
        const int32 level = stored == -1 ? 1 : stored;
        const int32 partyID = TagContext::Player(format);
        const CPlayer* party = call.Player(partyID);
        if (party == nullptr || call.m_World == nullptr)
            return kTagTrue;
        // The amount and the chance must be asked for the same level, party and direction, or the
        // percentage would belong to another sum. The direction is passed inverted here, true for
        // a demand, and as 1 for an offer in the call below.
        const int32 amount = call.m_World->GetTributeAmount(call.m_LocalPlayerId, level, !offer, partyID);
        CZQStringW text;
        text.Format(u"%s (%d%%)", CGUIListenerHelper::FormatNumber(amount).GetString(),
                    party->GetTributeSuccessChance(call.m_LocalPlayerId, offer ? 1 : 0, level));
        call.Insert(text);
        return kTagTrue;
    }
    default:
        // TODO: the family's other rows insert nothing: searched "AchievementDescription" and the
        // achievement group: what the description's "%d/%d" progress counts is not given (an
        // asset's achievement group keeps only its description text and the prestige flag, and no
        // condition list belongs to an asset), nor which texts follow the description in its plain
        // and coloured form.
        return kTagNotMine;
    }
}
