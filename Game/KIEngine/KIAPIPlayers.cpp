// The native families of the players and their treaties (group 25) and of
// the third parties' merchant fleets (group 30). The player is the module
// engine's; only the beggar offer leaves the game thread's direct path, as a
// game command through the main control's router.

#include "Game/KIEngine/KIAPINatives.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdMessageList.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <vector>

using namespace KINative;

namespace
{

// Answers the script calls about players, treaties, residents and beggars and, in a second
// dispatcher, those about merchant fleets and quest objects. Each dispatcher takes a function id,
// pops the arguments from the top of the script stack, so the last one comes first, and returns
// true; an id it has no case for returns false with the stack untouched. The table gives the name
// and argument count of each id, and that count has to match the pops of its case. In the player
// cases a missing engine, world or player leads to a neutral answer such as 0 or -1.
enum EKIPlayerFunction : int32 {
    FN_FIND_PLAYER_OF_NATION = 0x1900418,
    FN_GET_USING_PLAYER = 0x190269F,
    FN_IS_HOSTILE_TO = 0x19605D4,
    FN_GET_HIGHEST_RESIDENT_LEVEL = 0x196026A,
    FN_MEETS_RESIDENT_REQUIREMENT = 0x19CEBDD,
    FN_MEETS_RESIDENT_REQUIREMENT_VALUE = 0x19D1B41,
    FN_GET_ISLAND_ID_OF_OBJECT = 0x19D777A,
    FN_HAS_CATACLYSM_ON_ISLAND = 0x19EA12B,
    FN_OFFER_BEGGAR_DEAL = 0x19AB456,

    FN_GET_FLEET_FIRST_ROUTE_DELAY = 0x1E31610,
    FN_GET_FLEET_SIZE = 0x1E4994C,
    FN_GET_FLEET_NEXT_ROUTE_DELAY = 0x1E8DDFB,
    FN_GET_FLEET_SHIP_TYPE = 0x1EFAF2D,
    FN_TRADE_WITH_KONTOR = 0x1E7EAF9,
    FN_COLLECT_MERCHANT_FLEET_TARGETS = 0x1EFC04B,
    FN_PLAN_MERCHANT_FLEET_ROUTE = 0x1E077F3,
    FN_IS_OBJECT_IN_QUEST = 0x1EA2EC2,
};

// Player ids run from 0 to 29; the limit guards both the player lookup and the treaty lookup.
constexpr int32 kPlayerLimit = 30;
constexpr int32 kHighestLevel = 10;
// The island command of the beggars: (island, group, player, count, HID).
constexpr int32 kCmdBeggars = 0x60000006;
// The third party message that asks the local player.
constexpr int32 kBeggarOfferMessage = 176;

// Gives null for a missing engine and for ids outside 0 to 29, so a script's -1 for "no player"
// never reaches GetPlayer.
CPlayer* PlayerOf(CGameEngine* game, int32 player)
{
    return game && player >= 0 && player < kPlayerLimit ? game->GetPlayer(player) : nullptr;
}

// The island whose object lists hold the object; -1 when none.
int32 IslandHoldingObject(CWorldManager* world, int32 hid)
{
    const CHandle* object = world ? GetHandleByHID(hid, world) : nullptr;
    if (!object)
        return -1;
    // The islands list their objects per category and owner, so the search needs the object's own
    // player, not the one the script plays.
    const int32 owner = object->m_PlayerID;
    for (const auto& entry : world->GetIslands()) {
        const CIsland* island = entry.second;
        if (!island)
            continue;
        bool held = false;
        // The callback cannot end the visit, so it keeps the hit by or-ing; a plain assignment
        // would let the next listed object reset it. The category loop itself stops after the
        // first hit.
        for (int32 category = 0; category < CIsland::CATEGORY_COUNT && !held; ++category)
            island->ForEachObject(category, owner, [&held, hid](int32 listed) { held = held || listed == hid; });
        if (held)
            return entry.first;
    }
    return -1;
}

} // namespace

const std::vector<CKIAPIFunctionInfo>& GetKIAPIPlayersFunctionTable()
{
    // Built on the first call and shared by reference from then on. A new native needs its id, a
    // row here and a case whose number of pops equals the row's count.
    static const std::vector<CKIAPIFunctionInfo> table = {
        {FN_FIND_PLAYER_OF_NATION, "FindPlayerOfNation", 1},
        {FN_GET_USING_PLAYER, "GetUsingPlayer", 0},
        {FN_IS_HOSTILE_TO, "IsHostileTo", 1},
        {FN_GET_HIGHEST_RESIDENT_LEVEL, "GetHighestResidentLevel", 0},
        {FN_MEETS_RESIDENT_REQUIREMENT, "MeetsResidentRequirement", 1},
        {FN_MEETS_RESIDENT_REQUIREMENT_VALUE, "MeetsResidentRequirementValue", 1},
        {FN_GET_ISLAND_ID_OF_OBJECT, "GetIslandIDOfObject", 1},
        {FN_HAS_CATACLYSM_ON_ISLAND, "HasCataclysmOnIsland", 3},
        {FN_OFFER_BEGGAR_DEAL, "OfferBeggarDeal", 2},
        {FN_GET_FLEET_FIRST_ROUTE_DELAY, "GetFleetFirstRouteDelay", 1},
        {FN_GET_FLEET_SIZE, "GetFleetSize", 1},
        {FN_GET_FLEET_NEXT_ROUTE_DELAY, "GetFleetNextRouteDelay", 1},
        {FN_GET_FLEET_SHIP_TYPE, "GetFleetShipType", 1},
        {FN_TRADE_WITH_KONTOR, "TradeWithKontor", 1},
        {FN_COLLECT_MERCHANT_FLEET_TARGETS, "CollectMerchantFleetTargets", 1},
        {FN_PLAN_MERCHANT_FLEET_ROUTE, "PlanMerchantFleetRoute", 2},
        {FN_IS_OBJECT_IN_QUEST, "IsObjectInQuest", 1},
    };
    return table;
}

bool CKIAPI::CallPlayerFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    CGameEngine* game = GameOf(module);
    CWorldManager* world = WorldOf(module);
    // The player this API object acts for; null when there is no engine or the id is out of range,
    // which the cases below test for.
    CPlayer* self = PlayerOf(game, m_PlayerID);
    switch (functionId) {
    case FN_FIND_PLAYER_OF_NATION: {
        const int32 nation = PopScriptValue(stack);
        out = game ? game->FindPlayerByValue(nation) : -1;
        return true;
    }
    case FN_GET_USING_PLAYER: out = self ? self->m_UsingPlayer : -1; return true;
    case FN_IS_HOSTILE_TO: {
        const int32 other = PopScriptValue(stack);
        if (!self)
            out = 0;
        else
            out = other < 0 || other >= kPlayerLimit || self->GetTreatyStatus(other) <= TREATY_WAR ? 1 : 0;
        return true;
    }
    case FN_GET_HIGHEST_RESIDENT_LEVEL: {
        out = 0;
        if (!world)
            return true;
        for (const auto& [id, island] : world->GetIslands()) {
            if (!island || !island->IsSettledBy(m_PlayerID))
                continue;
            // Counts down from 10 to just above the best level so far, so the first hit is the
            // island's highest. If one island yields 5, the next is searched from 10 to 6 only,
            // and after a 10 no further level is looked at.
            for (int32 level = kHighestLevel; level > out; --level)
                if (island->GetResidents(m_PlayerID, level) > 0) {
                    out = level;
                    break;
                }
        }
        return true;
    }
    case FN_MEETS_RESIDENT_REQUIREMENT:
    case FN_MEETS_RESIDENT_REQUIREMENT_VALUE: {
        const int32 requirement = PopScriptValue(stack);
        // Both ids run the same test, against the island of the calling module, and answer 1 or 0.
        out = self && self->MeetsResidentRequirement(requirement, ModuleIsland(module), m_PlayerID) ? 1 : 0;
        return true;
    }
    case FN_GET_ISLAND_ID_OF_OBJECT: out = IslandHoldingObject(world, PopScriptValue(stack)); return true;
    case FN_HAS_CATACLYSM_ON_ISLAND: {
        const int32 type = PopScriptValue(stack);
        const int32 island = PopScriptValue(stack);
        // The script passes (player, island, type). The player is an argument here and may differ
        // from m_PlayerID; one out of range gives 0.
        const CPlayer* player = PlayerOf(game, PopScriptValue(stack));
        out = player && player->HasCataclysmOnIsland(type, island) ? 1 : 0;
        return true;
    }
    case FN_OFFER_BEGGAR_DEAL: {
        // The amount lies on top of the value, the reverse of the order in which OfferBeggarDeal
        // takes them after the module.
        const int32 amount = PopScriptValue(stack);
        const int32 value = PopScriptValue(stack);
        OfferBeggarDeal(module, value, amount);
        return true;
    }
    default: return false;
    }
}

// Settles the offer in one of three ways: the local player is asked by a message carrying both
// answers, a human player who is not local is left alone, and for any other player the accepting
// command is sent at once.
void CKIAPI::OfferBeggarDeal(CKIModule* module, int32 value, int32 amount)
{
    CGameEngine* game = GameOf(module);
    const CHandle* object = ModuleObject(module);
    if (!game || !object || amount == 0)
        return;
    // The two commands differ only in the fourth field, 1 to accept and 0 to decline. Both are
    // complete before the question is posted, so the answer needs nothing more from the script.
    const CCommandBlock accept{kCmdBeggars, 5, value, 1, m_PlayerID, amount, object->m_ID};
    const CCommandBlock decline{kCmdBeggars, 5, value, 0, m_PlayerID, amount, object->m_ID};
    const CPlayer* player = PlayerOf(game, m_PlayerID);
    if (game->m_CurPlayerID == m_PlayerID) {
        const SBalancingBeggars* beggars = g_pBalancing ? g_pBalancing->GetBeggars() : nullptr;
        CThirdMessageList* messages = game->GetThirdMessageList();
        const int32 id = beggars && messages ? PostThirdPartyMessage(beggars->m_BeggarProfileGUID, messages,
                                                                     kBeggarOfferMessage, accept, decline)
                                             : -1;
        // An id other than -1 also proves that messages is not null, because the posting is
        // skipped without a list or without the beggars' record.
        if (id != -1)
            messages->SetData(id, amount);
        return;
    }
    // A human's answer comes from the message on his own machine; sending the accepting command
    // here would decide for him.
    if (player && player->m_Type == PLAYERTYPE_HUMAN)
        return;
    // The script runs in the tick on every machine: the router carries the
    // answer out there, once per game.
    if (IMainControlLink* link = game->GetMainControlLink())
        link->DispatchGameCommand(accept);
}

bool CKIAPI::CallTraderFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32& out)
{
    // Set on every call, before the switch, so that the fleets work with the engine of the module
    // now calling.
    m_MerchantFleets.SetGameEngine(GameOf(module));
    switch (functionId) {
    case FN_GET_FLEET_FIRST_ROUTE_DELAY:
        out = m_MerchantFleets.GetFirstRouteDelay(m_PlayerID, PopScriptValue(stack));
        return true;
    case FN_GET_FLEET_SIZE: out = m_MerchantFleets.GetFleetSize(m_PlayerID, PopScriptValue(stack)); return true;
    case FN_GET_FLEET_NEXT_ROUTE_DELAY:
        out = m_MerchantFleets.GetNextRouteDelay(m_PlayerID, PopScriptValue(stack));
        return true;
    case FN_GET_FLEET_SHIP_TYPE: out = m_MerchantFleets.GetShipType(m_PlayerID, PopScriptValue(stack)); return true;
    case FN_TRADE_WITH_KONTOR:
        m_MerchantFleets.MerchantFleetTradeWithKontor(m_PlayerID, PopScriptValue(stack));
        return true;
    case FN_COLLECT_MERCHANT_FLEET_TARGETS:
        // The list id is popped inside the condition, so the stack stays balanced even when no
        // list belongs to it.
        if (std::vector<int32>* list = GetList(PopScriptValue(stack)))
            m_MerchantFleets.CollectFleetTargets(m_MerchantFleetStarted, m_PlayerID, *list);
        return true;
    case FN_PLAN_MERCHANT_FLEET_ROUTE: {
        std::vector<int32>* list = GetList(PopScriptValue(stack));
        // Unlike the other fleet cases, this one plans for the player the script names, not for
        // m_PlayerID. Both pops come before the test of list and module.
        const int32 player = PopScriptValue(stack);
        if (list && module)
            m_MerchantFleets.PlanRoute(player, *list, module->m_HID);
        return true;
    }
    case FN_IS_OBJECT_IN_QUEST: {
        const int32 hid = PopScriptValue(stack);
        CWorldManager* world = WorldOf(module);
        const CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
        // The objects a quest refers to are the ones some quest spawned.
        out = quests && quests->IsQuestSpawnedObject(hid) ? 1 : 0;
        return true;
    }
    default: return false;
    }
}
