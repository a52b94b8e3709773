// The world manager's diplomacy between two players: treaty offers and their
// answers, dissolving, gold, tributes, assistance and military support.
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEventHooks.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/ThirdParty/ThirdPartyShipTrade.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "data/ProfileDataContainer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "data/ProfileDataMilitary.h"
#include "Game/UpgradeList.h"
#include "data/AssetDefinitions.h"
#include "data/BalancingRecords.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/UpgradedValue.h"

#include <algorithm>

#include <limits>

namespace {

// Game messages the diplomacy posts.
constexpr int32 kMessageRefused = 28;
constexpr int32 kMessageTributeQuestion = 66;
// Player action of an ally asked for help.
constexpr int32 kActionAssistanceDemanded = 11;

// One step down from a status: 2/3 War, 4/5 PeaceTreaty, 6/7 TradeTreaty.
int32 LoweredTreaty(int32 status)
{
    // Both forms of a treaty fall to the treaty form of the next step down, never to a pact. War
    // and any unknown value give -1, which DissolveTreaty rejects.
    switch (status) {
    case TREATY_PEACETREATY:
    case TREATY_PEACEPACT: return TREATY_WAR;
    case TREATY_TRADETREATY:
    case TREATY_TRADEPACT: return TREATY_PEACETREATY;
    case TREATY_ALLIANCETREATY:
    case TREATY_ALLIANCEPACT: return TREATY_TRADETREATY;
    default: return -1;
    }
}

// Null when the player, its third party data or its diplomacy is missing. Callers take null as a
// party that does not answer by itself, so the offer or order is left standing.
CThirdPartyDiplomacy* DiplomacyOf(const CPlayer* player)
{
    const CThirdPartyData* data = player ? player->GetThirdPartyData() : nullptr;
    return data ? data->GetDiplomacy() : nullptr;
}

CThirdPartyShipTrade* ShipTradeOf(const CPlayer* player)
{
    const CThirdPartyData* data = player ? player->GetThirdPartyData() : nullptr;
    return data ? data->GetShipTrade() : nullptr;
}

} // namespace

// Saturates instead of wrapping. Negating the lowest int32 in 64 bits gives 2147483648, which
// comes back as 2147483647.
int32 CWorldManager::ClampToInt32(int64 value)
{
    if (value > std::numeric_limits<int32>::max())
        return std::numeric_limits<int32>::max();
    if (value < std::numeric_limits<int32>::min())
        return std::numeric_limits<int32>::min();
    return static_cast<int32>(value);
}

// Each player keeps its own status for the other, so both records must change together. If either
// player is missing, neither is touched.
void CWorldManager::SetTreatyBothSides(int32 a, int32 b, int32 status)
{
    CPlayer* pa = FindPlayer(a);
    CPlayer* pb = FindPlayer(b);
    if (!pa || !pb)
        return;
    pa->SetTreatyStatus(b, status);
    pb->SetTreatyStatus(a, status);
}

// War needs no consent and takes effect at once. Any other treaty is only stored on the receiver,
// and it must be stored before the diplomacy is asked, because AnswerTreatyOffer accepts nothing
// but the standing offer. The range check relies on the treaty values running from war up to the
// alliance pact.
void CWorldManager::OfferTreaty(int32 from, int32 to, int32 treaty, int32 amount)
{
    CPlayer* offerer = FindPlayer(from);
    CPlayer* receiver = FindPlayer(to);
    if (!offerer || !receiver || from == to || treaty < TREATY_WAR || treaty > TREATY_ALLIANCEPACT)
        return;
    if (treaty == TREATY_WAR) {
        SetTreatyBothSides(from, to, TREATY_WAR);
        GameEventHooks::ShowTreatyChange(m_GameEngine, from, to, TREATY_WAR);
        return;
    }
    // The offer's question belongs to the third party messages; no message id yet.
    receiver->SetTreatyOffer(from, treaty, -1);
    // The party answers through AnswerTreatyOffer, or with an offer of its own.
    if (CThirdPartyDiplomacy* diplomacy = DiplomacyOf(receiver))
        diplomacy->AnswerTreatyOffer(from, treaty, amount);
}

// The sign of the amount decides who pays on acceptance: 500 moves 500 gold from the offerer to
// the receiver, -500 moves 500 the other way, and 0 moves nothing.
bool CWorldManager::AnswerTreatyOffer(int32 offerer, int32 receiver, int32 treaty, int32 amount, bool accept)
{
    CPlayer* o = FindPlayer(offerer);
    CPlayer* r = FindPlayer(receiver);
    // An answer to an offer that is not standing would let anyone set a treaty.
    if (!o || !r || r->GetTreatyOffer(offerer) != treaty)
        return false;
    // Cleared before any gold moves, so the offer is used up even when it is declined or the
    // payment fails.
    r->ClearTreatyOffer(offerer);
    bool paid = true;
    if (accept && amount > 0)
        paid = GiveMoney(offerer, receiver, amount, true);
    else if (accept && amount < 0)
        paid = GiveMoney(receiver, offerer, ClampToInt32(-int64 {amount}), true);
    // A payer without enough gold ends like a refusal: the message goes out and the standing
    // treaty is unchanged.
    if (!accept || !paid) {
        SendGameMessage(kMessageRefused, offerer, receiver);
        return false;
    }
    SetTreatyBothSides(offerer, receiver, treaty);
    GameEventHooks::ShowTreatyEvent(m_GameEngine, offerer, receiver, treaty);
    return true;
}

// Without an amount the treaty drops at once. With one, a demand is placed on the other side, and
// the true returned then means only that it was placed, not that it was paid.
bool CWorldManager::DissolveTreaty(int32 from, int32 to, int32 treaty, int32 amount, bool /*notify*/)
{
    CPlayer* a = FindPlayer(from);
    CPlayer* b = FindPlayer(to);
    const int32 lowered = LoweredTreaty(treaty);
    if (!a || !b || from == to || lowered < 0 || a->GetTreatyStatus(to) == lowered)
        return false;
    if (amount <= 0) {
        SetTreatyBothSides(from, to, lowered);
        GameEventHooks::ShowTreatyChange(m_GameEngine, from, to, lowered);
        return true;
    }
    // Pay or lose: the lowered treaty stands as the offer, the amount as the order.
    const int32 message = SendGameMessage(kMessageTributeQuestion, to, from);
    // Offer and order share one message id and must both be stored before the answer, since
    // AnswerTributeOrder reads the amount and the threatened treaty back from this player.
    b->SetTreatyOffer(from, lowered, message);
    b->SetTributeOrder(from, amount, message);
    if (CThirdPartyDiplomacy* diplomacy = DiplomacyOf(b))
        AnswerTributeOrder(from, to, diplomacy->AnswerTributeOrder(from, amount));
    return true;
}

// Everything is checked before either balance changes, so a transfer happens whole or not at all.
// Amounts below 1 are rejected; a caller holding a negative amount has to swap the sides and
// negate it, as AnswerTreatyOffer does.
bool CWorldManager::GiveMoney(int32 from, int32 to, int32 amount, bool /*silent*/)
{
    CPlayer* giver = FindPlayer(from);
    CPlayer* taker = FindPlayer(to);
    if (!giver || !taker || from == to || amount < 1 || giver->GetResource(0) < amount)
        return false;
    giver->AddResource(0, -int64 {amount});
    taker->AddResource(0, amount);
    return true;
}

// Places the same kind of demand as DissolveTreaty but stores no lowered treaty with it.
bool CWorldManager::OrderTribute(int32 from, int32 to, int32 amount, int32 /*flag*/)
{
    CPlayer* a = FindPlayer(from);
    CPlayer* b = FindPlayer(to);
    if (!a || !b || from == to || amount < 1)
        return false;
    const int32 message = SendGameMessage(kMessageTributeQuestion, to, from);
    b->SetTributeOrder(from, amount, message);
    if (CThirdPartyDiplomacy* diplomacy = DiplomacyOf(b))
        AnswerTributeOrder(from, to, diplomacy->AnswerTributeOrder(from, amount));
    return true;
}

// The names follow the demand, not the gold: `from` made the demand and `to` pays it. The amount
// comes from the stored order, so whoever answers decides only whether to pay.
bool CWorldManager::AnswerTributeOrder(int32 from, int32 to, bool pay)
{
    CPlayer* a = FindPlayer(from);
    CPlayer* b = FindPlayer(to);
    if (!a || !b)
        return false;
    // Both values are read up front because the treaty offer is cleared below, while the refusal
    // branch still needs it.
    const int32 amount = b->GetTributeOrder(from);
    const int32 offer = b->GetTreatyOffer(from);
    // An offer below the standing treaty is the treaty a pay-or-lose demand takes away.
    const bool payOrLose = offer >= TREATY_WAR && offer < b->GetTreatyStatus(from);
    // With no order standing, this leaves before the clearing, so an ordinary treaty offer between
    // the two survives a stray answer.
    if (amount < 1)
        return false;
    // Being willing to pay is not enough: if GiveMoney fails for lack of gold, the answer counts
    // as a refusal with all its consequences.
    const bool paid = pay && GiveMoney(to, from, amount, true);
    b->ClearTreatyOffer(from);
    if (paid) {
        b->NoteTributePaid(amount, from);
    } else {
        SendGameMessage(kMessageRefused, from, to);
        // For example, a trade treaty threatened through DissolveTreaty has the peace treaty as
        // its offer. That is lower than the standing status, so refusing sets both sides to the
        // peace treaty.
        if (payOrLose) {
            SetTreatyBothSides(from, to, offer);
            GameEventHooks::ShowTreatyChange(m_GameEngine, from, to, offer);
        }
    }
    return paid;
}

// The demand is recorded on the helper even when there is no third party manager to announce it
// to.
void CWorldManager::DemandAssistance(int32 from, int32 ally, int32 enemy)
{
    CPlayer* asker = FindPlayer(from);
    CPlayer* helper = FindPlayer(ally);
    if (!asker || !helper || from == ally)
        return;
    helper->SetDemandedAssistance(from, enemy);
    if (m_ThirdPartyManager)
        m_ThirdPartyManager->SendPlayerAction(kActionAssistanceDemanded, from, ally);
}

// The supporter's profile must offer military support, the orderer needs at least its honour cost
// (resource 1), and one ship claim must still be free.
bool CWorldManager::CanOrderMilitarySupport(int32 from, int32 supporter) const
{
    const CPlayer* orderer = FindPlayer(from);
    const CPlayer* party = FindPlayer(supporter);
    if (!orderer || !party)
        return false;
    const CProfileDataContainer* profile = party->GetProfileData();
    const CProfileDataMilitarySupport* support = profile ? profile->GetMilitarySupport() : nullptr;
    if (!support || orderer->GetResource(1) < support->GetHonourCost())
        return false;
    // Strictly less: with 4 of 5 claims used the order is possible, with 5 of 5 it is not.
    return GetShipClaimUsed(from) < GetShipClaimTotal(from);
}

bool CWorldManager::OrderMilitarySupport(int32 from, int32 supporter)
{
    if (!CanOrderMilitarySupport(from, supporter) || !m_GameEngine)
        return false;
    CPlayer* orderer = FindPlayer(from);
    // The chain is followed without null checks because CanOrderMilitarySupport has just found the
    // party, its profile and its support. Keep that check ahead of it.
    const CProfileDataMilitarySupport* support = FindPlayer(supporter)->GetProfileData()->GetMilitarySupport();
    // The honour is charged before the draw, so an order that fails costs as much as one that
    // succeeds.
    orderer->AddResource(1, -int64 {support->GetHonourCost()});
    // At a success percentage of 30, remainders 0 to 29 succeed and 30 to 99 fail. The draw is
    // taken only for an order that has been paid for.
    const bool success = static_cast<int32>(m_GameEngine->NextRandom() % 100) < support->GetSuccessPercentage();
    // TODO: (searched OrderMilitarySupport, "MilitarySupport", "support
    // level": only the profile's levels and the order's name are given)
    // which support level's ships appear, where, for whom, and the
    // messages that tell of them are given by no rule of the world manager
    // yet: none is spawned. A ship a computer player gets joins its fleet
    // through its ship list at its next update.
    return success;
}

// The two players may be given in either order; who sells follows from the ship's owner.
void CWorldManager::TradeShip(int32 first, int32 second, int32 shipHID)
{
    CPlayer* a = FindPlayer(first);
    CPlayer* b = FindPlayer(second);
    const CHandle* ship = GetHandleByHID(shipHID, this);
    if (!a || !b || !ship || first == second)
        return;
    // The ship's owner is the seller, so neither side can sell what the other owns.
    const int32 seller = ship->m_PlayerID;
    if (seller != first && seller != second)
        return;
    // If first is 1, second is 9 and the ship belongs to 9, then 9 sells and 1 buys. The seller's
    // ship trade handles the deal when it has one, otherwise the buyer's does; if neither side has
    // one, nothing happens.
    const int32 buyer = seller == first ? second : first;
    // A command may name any ship: the party sells only to a buyer it may sell to.
    if (CThirdPartyShipTrade* trade = ShipTradeOf(FindPlayer(seller))) {
        if (trade->CanBuyShip(buyer, shipHID))
            trade->SellShip(buyer, shipHID);
    }
    else if (CThirdPartyShipTrade* party = ShipTradeOf(FindPlayer(buyer)))
        party->BuyShip(seller, shipHID);
}

void CWorldManager::ShuffleThirdPartyItems(int32 player, int32 party, int32 level)
{
    const CPlayer* owner = FindPlayer(party);
    // The shuffling player is looked up only to make sure it exists. A missing link anywhere in
    // this chain skips the shuffle without an error.
    const CThirdPartyData* data = owner && FindPlayer(player) ? owner->GetThirdPartyData() : nullptr;
    CThirdPartyWares* wares = data ? data->GetWares() : nullptr;
    if (CThirdPartyProductActivation* activation = wares ? wares->Find(level) : nullptr;
        activation && activation->CanShuffle(player))
        activation->ShuffleItems(player);
    // The local player's open trade with the party shows the new items: only
    // the menu of this machine is told, the game state is the same everywhere.
    if (!m_GameEngine || player != m_GameEngine->m_CurPlayerID || m_GameEngine->m_TradeFlag == 0)
        return;
    // An open trade with some other party must not be reset, so the owner of the trade partner is
    // compared with the party whose items were shuffled.
    const CActiveTransaction* record = m_GameEngine->GetActiveTransaction();
    const CHandle* partner = record ? GetHandleByHID(record->m_PartnerHID, this) : nullptr;
    if (partner && partner->m_PlayerID == party)
        if (CGUICore* gui = CGUICore::GetInstance())
            gui->PostListenerMessage(CGUIListenerMessage("REINIT_TRADE_MENU", ""));
}

// --- The diplomacy menu's tributes and actions ---------------------------------------------

namespace {

// Serves as a floor: a player whose highest level ever is lower is reckoned at this one, so the
// tribute tables are not read below this index.
constexpr int32 kLowestTributeLevel = 7;
// This value and the next are also handed to IsReady as they are, so they must agree with the
// action numbers of the diplomacy behaviour. The call for help uses
// DIPLOMACYACTION_ORDERMILITARYSUPPORT there instead.
constexpr int32 kActionIngratiate = 2;
constexpr int32 kActionIntimidate = 3;
constexpr int32 kActionAskForHelp = 5;

bool IsFaction(const CPlayer& player) { return player.m_NationID == 1 || player.m_NationID == 2; }

// Guards the index into the intensity, percentage and honour tables, so it has to run before any
// of them is read.
bool IsTributeLevel(int32 level) { return level >= 0 && level <= 2; }

} // namespace

// For a demand, `from` is the one demanding, as PayFactionDemand calls it; for a gift it is the
// giver. In both cases its highest resident level picks the table row. Missing players or
// balancing data and an invalid level give 0.
int32 CWorldManager::GetTributeAmount(int32 from, int32 level, bool demand, int32 to) const
{
    const CPlayer* giver = FindPlayer(from);
    const CPlayer* receiver = FindPlayer(to);
    const SBalancingDiplomacy* diplomacy = g_Balancing ? g_Balancing->GetDiplomacy() : nullptr;
    if (!giver || !receiver || !diplomacy || !IsTributeLevel(level))
        return 0;
    // Level 3 is raised to 7, and a level past the table is cut to its last index.
    const int32 population = std::min(std::max(GetMaximumResidentsLevelEver(from), kLowestTributeLevel),
                                       kPopulationLevelCount - 1);
    const bool faction = IsFaction(*receiver);
    const int64 base = faction ? diplomacy->m_DiplomacyFactionsTributeAmount[population]
                               : diplomacy->m_DiplomacyTributeAmount[population];
    // Multiplied in 64 bits before dividing, so little is lost to rounding: a base of 1000 with a
    // factor of 150 gives 1500.
    int64 amount = base * diplomacy->m_DiplomacyIntensityFactor[level] / 100;
    // A gift to a faction grows with the giver's wealth. With 50000 gold, a cap of 20000 and 10
    // percent, the share is 2000, which counts only if it exceeds the table amount. A cap of 0 or
    // less means no cap.
    if (faction && !demand) {
        int64 gold = giver->GetResource(0);
        if (diplomacy->m_DiplomacyFactionsMoneyCapForTribute > 0)
            gold = std::min<int64>(gold, diplomacy->m_DiplomacyFactionsMoneyCapForTribute);
        amount = std::max(amount, gold * diplomacy->m_DiplomacyFactionsCreditMoneyPercentage[level] / 100);
    }
    int32 result = ClampToInt32(amount);
    // Upgrades affect only demands on parties that are not factions; without an upgrade list the
    // amount stays as computed.
    if (demand && !faction)
        if (const CUpgradeList* upgrades = GetPlayerUpgrades(from))
            result = UpgradeInt(result, upgrades->GetFeatures(), &CFeatureDataContainer::GetTributeUpgrade,
                                &CFeatureDataTributeUpgrade::GetMaxTributeAmount);
    return result;
}

// The price in honour for making a demand on a faction, not the gold demanded. It is 0 for any
// other party, which is why demands on those cost no honour.
int32 CWorldManager::GetFactionDemandAmount(int32 faction, int32 player, int32 level) const
{
    const CPlayer* party = FindPlayer(faction);
    const SBalancingDiplomacy* diplomacy = g_Balancing ? g_Balancing->GetDiplomacy() : nullptr;
    if (!party || !IsFaction(*party) || !diplomacy || !IsTributeLevel(level))
        return 0;
    const int32 population = std::min(std::max(GetMaximumResidentsLevelEver(player), kLowestTributeLevel),
                                       kPopulationLevelCount - 1);
    return ClampToInt32(int64 {diplomacy->m_DiplomacyHonourAmount[population]} *
                        diplomacy->m_DiplomacyHonourPerIntensity[level] / 100);
}

// Only tests the honour; PayFactionDemand is what takes it.
bool CWorldManager::CanDemandTribute(int32 player, int32 other, int32 level) const
{
    const CPlayer* demander = FindPlayer(player);
    if (!demander)
        return false;
    return demander->GetResource(1) >= GetFactionDemandAmount(other, player, level);
}

// The demand arrives as an amount without its level, so the level is recovered by computing the
// amount of each one again. With amounts of 500, 1000 and 2000, a demand of 1000 is charged at
// level 1. An amount that matches no level is rejected without charge.
bool CWorldManager::PayFactionDemand(int32 from, int32 to, int32 amount)
{
    CPlayer* demander = FindPlayer(from);
    const CPlayer* party = FindPlayer(to);
    if (!demander || !party)
        return false;
    if (!IsFaction(*party))
        return true;
    for (int32 level = 0; level <= 2; ++level) {
        // This comparison works because a demand on a faction depends on the resident level and
        // the tables, not on anyone's current gold. If two levels give the same amount, the lower
        // one sets the price.
        if (GetTributeAmount(from, level, true, to) != amount)
            continue;
        const int32 price = GetFactionDemandAmount(to, from, level);
        if (demander->GetResource(1) < price) {
            SendGameMessage(kMessageRefused, from, to);
            return false;
        }
        demander->AddResource(1, -int64 {price});
        return true;
    }
    return false;
}

void CWorldManager::ExecuteDiplomaticAction(int32 action, int32 from, int32 to)
{
    CPlayer* actor = FindPlayer(from);
    CPlayer* party = FindPlayer(to);
    if (!actor || !party || from == to)
        return;
    switch (action) {
    case kActionIngratiate:
    case kActionIntimidate:
        // The menu's actions carry no item: certain by the party's chance,
        // changed only by the actor's upgrades.
        if (!party->m_DiplomacyBehaviour.IsReady(action, from))
            return;
        if (action == kActionIngratiate)
            actor->Ingratiate(to, 100, 0, 0);
        else
            actor->Intimidate(to, 100, 0, 0);
        break;
    case kActionAskForHelp:
        // Both conditions are tested before the start time is set, so a request that cannot be
        // ordered does not use up the party's readiness.
        if (!party->m_DiplomacyBehaviour.IsReady(DIPLOMACYACTION_ORDERMILITARYSUPPORT, from) ||
            !CanOrderMilitarySupport(from, to))
            return;
        party->m_DiplomacyBehaviour.SetStartTime(DIPLOMACYACTION_ORDERMILITARYSUPPORT, from);
        // No enemy is named here, so -1 is passed. The result of the order below is ignored: the
        // start time stays set even when the draw fails.
        DemandAssistance(from, to, -1);
        OrderMilitarySupport(from, to);
        break;
    default: break;
    }
}
