// The island commands 0x60000002..0x60000013: every change a player, the
// developer console or a computer player makes to an island arrives here at
// a game tick, in the same order on every machine. Only the local player's
// messages, sounds and the tournament stamps differ between machines.

#include "Game/Island/Island.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/EventManager.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/FixedPoint.h"
#include "sound/SoundManager.h"

#include <algorithm>

namespace
{

// Values of record[0]. The numbering has gaps: 0x60000003, 0x6000000a, 0x6000000d and 0x6000000e
// reach no case in HandleMessage and fall through to its empty default.
enum : int32 {
    CMD_DEMOLISH = 0x60000002,
    CMD_RESERVE = 0x60000004,
    CMD_CLEAR_RESERVATION = 0x60000005,
    CMD_BEGGARS = 0x60000006,
    CMD_SPEND_CHARGES = 0x60000007,
    CMD_ADD_GOODS = 0x60000008,
    CMD_SUPPLY_BLOCK = 0x60000009,
    CMD_TRADE_SLOT = 0x6000000b,
    CMD_TAX = 0x6000000c,
    CMD_AUTOMATIC_UPGRADE = 0x6000000f,
    CMD_BUILD_OBJECTS = 0x60000010,
    CMD_REMOVE_STREETS = 0x60000011,
    CMD_BUILD_STREETS = 0x60000012,
    CMD_TOURNAMENT = 0x60000013,
};

constexpr int32 kTextBlockedByTerritory = 145020;
constexpr int32 kTextAutomaticUpgradeOn = 145043;
constexpr int32 kTextAutomaticUpgradeOff = 145042;
constexpr int32 kMessageTournament = 118;
constexpr int32 kStatBeggars = 64;
// Index into m_Cooldown. HoldTournament stamps slots 1 to 3 of the same array, so this one has to
// stay clear of them.
constexpr int32 kBeggarCooldown = 4;
constexpr int32 kLevelOutlaw = 0;
constexpr int32 kLevelStreetBeggar = 1;
constexpr int32 kDeveloperGoodsFee = 100;
constexpr int32 kTournamentEventType = 10;
constexpr int32 kStreetTypes = 16;
// Street type plus this value gives the GUID whose build costs are looked up, so types 0 to 15 map
// to GUIDs 10 to 25.
constexpr int32 kFirstStreetGUID = 10;

// Tested before a number from a record is used as a player slot. Code that works on per-resident
// data checks against RESIDENT_PLAYER_COUNT instead.
bool IsSlotValue(int32 player) { return player >= 0 && player < CIsland::PLAYER_COUNT; }

void PlayUISound(int32 soundID)
{
    if (CSoundManager* sound = CSoundManager::GetInstance())
        sound->PlayUISound(soundID);
}

const SBalancingUISounds* UISounds() { return g_pBalancing ? g_pBalancing->GetUISounds() : nullptr; }

// Whole units paid out of the player's money (raw, the fraction stays).
void PayMoney(CPlayer* player, int64 whole)
{
    // Resource 0 holds money with 1024 raw units to the whole unit, so a fee of 100 is booked as
    // -102400. A missing player pays nothing, and the caller carries on.
    if (player)
        player->AddResourceRaw(0, -whole * 1024);
}

} // namespace

// Unpacks one command record: record[0] is the command, record[1] the number of arguments, and the
// arguments start at record[2]. The count includes args[0], so a case that reads args[3] must
// first see a count of at least 4.
void CIsland::HandleMessage(const int32* record)
{
    if (!record || record[1] < 1 || !m_World)
        return;
    const int32 count = record[1];
    const int32* args = record + 2;
    CGameEngine* engine = m_World->GetGameEngine();
    // Gives null for an argument beyond the record, a number outside the player slots or a missing
    // engine. The index is compared with count before args[index] is read, and that order must
    // stay.
    auto player = [&](int32 index) -> CPlayer* {
        return engine && index < count && IsSlotValue(args[index]) ? engine->GetPlayer(args[index]) : nullptr;
    };
    const int32 local = engine ? engine->m_CurPlayerID : -1;
    switch (record[0]) {
    case CMD_DEMOLISH:
        // Gets the whole record rather than single arguments, because the list of object ids
        // varies in length and the handler checks it against the count itself.
        DemolishObjects(record);
        break;
    case CMD_RESERVE: {
        CPlayer* owner = player(1);
        if (!owner || count < 4)
            break;
        // A requested reserve of zero is stored as -1, which keeps it distinct from the 0 written
        // by CMD_CLEAR_RESERVATION. So 500 stays 500, while 0 becomes -1; the honor reserve works
        // the same way.
        owner->m_ReservedMoney = args[2] != 0 ? args[2] : -1;
        owner->m_ReservedHonor = args[3] != 0 ? args[3] : -1;
        // Goods follow as pairs of good and amount from args[4] on. The test on i + 1 drops an
        // unpaired last value: with a count of 7, args[4] and args[5] are used and args[6] is
        // ignored.
        if (CWarehouse* warehouse = GetWarehouse(args[1]))
            for (int32 i = 4; i + 1 < count; i += 2)
                warehouse->SetReservedStock(args[i], args[i + 1]);
        break;
    }
    case CMD_CLEAR_RESERVATION: {
        CPlayer* owner = player(1);
        if (!owner)
            break;
        owner->m_ReservedMoney = 0;
        owner->m_ReservedHonor = 0;
        if (CWarehouse* warehouse = GetWarehouse(args[1]))
            warehouse->ClearReservedStock();
        break;
    }
    case CMD_BEGGARS:
        if (count >= 5)
            HandleBeggars(args[1] != 0, args[2], args[3], args[4]);
        break;
    case CMD_SPEND_CHARGES: {
        if (count < 4)
            break;
        const int32 p = args[1];
        const int32 level = args[2];
        if (p < 0 || p >= RESIDENT_PLAYER_COUNT || level < 1 || level > 9)
            break;
        // Each upgraded building consumes its own charge through its type change.
        while (GetUpgradeCharges(p, level) > 0) {
            // Stops at the first failed upgrade, since a charge that cannot be spent would
            // otherwise keep the loop running forever. With three charges, args[3] == 0 upgrades
            // one building, and any other value goes on for up to three.
            if (!UpgradeOneBuilding(level, p, true) || args[3] == 0)
                break;
        }
        break;
    }
    case CMD_ADD_GOODS: {
        // The console posts it only while it is enabled; here every machine
        // must decide alike, so only the game's own state counts: one human.
        if (count < 4 || CountHumanPlayers() != 1)
            break;
        CPlayer* owner = player(1);
        CWarehouse* warehouse = GetWarehouse(args[1]);
        // All three conditions are tested before the stock is touched, so a refused command
        // neither adds goods nor charges the fee.
        if (!owner || !warehouse || GetWarehouseHID(args[1]) < 0)
            break;
        warehouse->ChangeStock(args[2], args[3], true, 0);
        PayMoney(owner, kDeveloperGoodsFee);
        warehouse->ResetDemandHistory();
        break;
    }
    case CMD_SUPPLY_BLOCK: {
        if (count < 4 || !IsSlotValue(args[1]) || GetWarehouseHID(args[1]) < 0)
            break;
        CWarehouse* warehouse = GetWarehouse(args[1]);
        const int32 ware = GetWareIndex(args[3]);
        // The command carries no target state; it flips the present one. Two equal commands cancel
        // each other out, so each must be applied exactly once on every machine.
        warehouse->SetGoodBlocked(args[2], ware, !warehouse->IsGoodBlocked(args[2], ware));
        break;
    }
    case CMD_TRADE_SLOT:
        // The player's slot comes last here, in args[6], while args[1] is the trade slot; hence
        // the minimum count of 7.
        if (count >= 7 && IsSlotValue(args[6]))
            if (CWarehouse* warehouse = GetWarehouse(args[6]))
                warehouse->SetTradeSlot(args[1], STradeSlot {args[2], args[3], args[4], args[5]});
        break;
    case CMD_TAX:
        if (count >= 5)
            SetTax(args[4] != 0, args[1], args[2], args[3], true);
        break;
    case CMD_AUTOMATIC_UPGRADE:
        if (count >= 3)
            SetAutomaticUpgrade(args[1], args[2] != 0);
        break;
    case CMD_BUILD_OBJECTS:
        MsgBuildObjects(record);
        break;
    case CMD_REMOVE_STREETS:
        RemoveStreetsInRect(record);
        break;
    case CMD_BUILD_STREETS:
        MsgBuildStreets(record);
        break;
    case CMD_TOURNAMENT:
        if (count >= 3)
            HoldTournament(args[1], args[2], local);
        break;
    default:
        break;
    }
}

// Without a world or an engine the result is 0, which also makes CMD_ADD_GOODS refuse, as that
// needs exactly one human.
int32 CIsland::CountHumanPlayers() const
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    int32 humans = 0;
    for (int32 id = 0; engine && id < PLAYER_COUNT; ++id)
        if (const CPlayer* record = engine->GetPlayer(id); record && record->m_Type == PLAYERTYPE_HUMAN)
            ++humans;
    return humans;
}

// The record holds the player in args[1], the number of objects in args[2] and their ids from
// args[3] on. Refunds are gathered over the loop and paid in one go at the end.
void CIsland::DemolishObjects(const int32* record)
{
    const int32 count = record[1];
    const int32* args = record + 2;
    // The count must match the list exactly: two ids need a count of 5. The sum is made in 64 bits
    // because a huge args[2] plus 3 would overflow an int32 and could defeat the check.
    if (count < 3 || args[2] <= 0 || static_cast<int64>(args[2]) + 3 != count || !m_World)
        return;
    const int32 player = args[1];
    const int32 n = args[2];
    CGameEngine* engine = m_World->GetGameEngine();
    const bool local = engine && engine->m_CurPlayerID == player;
    SBuildCosts refund;
    CFixedVector3 position;
    int32 removed = 0;
    for (int32 i = 0; i < n; ++i) {
        CBaseObject* object = m_World->FindObject(args[3 + i]);
        // Another player's object is left alone, as if it were not there.
        if (!object || object->m_PlayerID != player)
            continue;
        // The mission script learns of the order before anything is demolished.
        if (CTriggerEngine* triggers = CTriggerEngine::GetInstance())
            triggers->NoteDemolitionTry(object->m_ID);
        // Kept outside the loop because the refund is paid at the position of the last own object
        // looked at, after the loop has ended.
        position = object->m_Position;
        CHandle* handle = dynamic_cast<CHandle*>(object);
        // Buildings that may be demolished take the path with the territory test and the destroy
        // effects. Whatever fails one of these tests is removed through the engine instead.
        const bool removable = handle && handle->HasProperty(PROPERTYTYPE_BUILDING) && handle->CanDemolish(false);
        if (removable) {
            if (m_World->IsBlockedByOtherPlayers(player, object->GetPropertyData(), position.m_x, position.m_z,
                                                 m_IslandID, false)) {
                if (local) {
                    if (CIngameMessageFrame* frame = engine->GetIngameMessageFrame())
                        frame->AddMessage(kTextBlockedByTerritory, position);
                    if (const SBalancingUISounds* sounds = UISounds())
                        PlayUISound(sounds->m_RazeModeNegative);
                }
                // Ends the whole order, not just this object. What was demolished earlier in the
                // list stays demolished, and its refund is still paid below.
                break;
            }
            handle->PlayDestroyEffects(true);
        } else if (!m_World->RemoveObjectThroughEngine(object->m_ID)) {
            break;
        }
        AddDemolitionRefund(object, refund);
        ++removed;
    }
    PayDemolitionRefund(refund, player, position);
    if (removed > 0 && local)
        if (const SBalancingUISounds* sounds = UISounds())
            PlayUISound(sounds->m_RemoveMultipleObjects);
    m_ObjectChangeTime = Now();
}

// Three events share this command. A hid other than -1 means people landing from a ship, where
// group decides between street beggars and outlaws. With hid at -1, a nonzero count invites
// bandits back, and a count of zero is the soul hunter's visit.
void CIsland::HandleBeggars(bool group, int32 player, int32 count, int32 hid)
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    CPlayer* record = engine && IsSlotValue(player) ? engine->GetPlayer(player) : nullptr;
    const bool local = engine && engine->m_CurPlayerID == player;
    const SBalancingBeggars* beggars = g_pBalancing ? g_pBalancing->GetBeggars() : nullptr;
    CThirdPartyManager* parties = m_World->GetThirdPartyManager();
    CKIControlEngine* ki = engine ? engine->GetKIControlEngine() : nullptr;
    auto faction = [&](int32 type, int32 profile) {
        if (local && parties)
            parties->SendFactionMessage(type, profile, player);
    };
    // Asks for at least five, because GetBeggarsToShow can return zero or less. It reads the
    // resident numbers when called, so the calls below come after ChangeResidents.
    auto spawn = [&](int32 mode, int32 object) {
        if (ki)
            ki->StartKIModule(player, "BeggarSpawner", {m_IslandID, std::max(5, GetBeggarsToShow(player)), mode},
                              object);
    };
    const int32 beggarProfile = beggars ? beggars->m_BeggarProfileGUID : 0;
    if (hid != -1) {
        // People landing from a ship.
        faction(group ? 177 : 178, beggarProfile);
        // The counter goes up by one per command, however many people were turned away; the
        // statistic takes their number.
        if (!group && record) {
            record->AddPlayerCounter(PLAYERCOUNTER_BEGGARSKICKED, 1);
            record->AddStatistic(kStatBeggars, 0, count);
        }
        ChangeResidents(player, group ? kLevelStreetBeggar : kLevelOutlaw, count, 1);
        spawn(group ? 2 : 3, hid);
        if (group)
            m_Cooldown[kBeggarCooldown] = Now();
        return;
    }
    if (count != 0) {
        // The bandits are invited back into the town.
        PayMoney(record, GetBanditInvitationCost(player));
        // Must stay behind the payment: the price depends on the number of outlaws still on the
        // island, and moving them first would change it.
        ChangeResidents(player, kLevelOutlaw, -count, 1);
        faction(187, beggars ? beggars->m_BanditProfileGUID : 0);
        ChangeResidents(player, kLevelStreetBeggar, count, 1);
        m_World->DismissBanditCamps(player, m_IslandID);
        m_Cooldown[kBeggarCooldown] = Now();
        return;
    }
    // The soul hunter takes street beggars away as outlaws.
    const int32 taken = std::min(GetResidents(player, kLevelStreetBeggar), beggars ? beggars->m_SoulhunterAmount : 0);
    // The price is flat. With 12 street beggars and an amount of 50, only 12 are taken, but the
    // full cost is still paid.
    PayMoney(record, beggars ? beggars->m_SoulhunterCost : 0);
    if (record)
        record->AddStatistic(kStatBeggars, 0, taken);
    ChangeResidents(player, kLevelStreetBeggar, -taken, 1);
    faction(182, beggarProfile);
    ChangeResidents(player, kLevelOutlaw, taken, 1);
    spawn(3, -1);
    m_Cooldown[kBeggarCooldown] = Now();
}

// Charges for all the player's outlaws here, not for the number in the command. With a base of 500
// and 10 per outlaw, 20 outlaws cost 700. Without balancing data the invitation is free.
int32 CIsland::GetBanditInvitationCost(int32 player) const
{
    const SBalancingBeggars* beggars = g_pBalancing ? g_pBalancing->GetBeggars() : nullptr;
    if (!beggars)
        return 0;
    return beggars->m_BanditsInvitationCost + GetResidents(player, kLevelOutlaw) * beggars->m_PerBanditInvitationCost;
}

// Tells how many beggar units are still lacking: the smallest of the configured maximum, the real
// number of beggars and a scaled square root, less the units already there. The result is negative
// when more units exist than wanted.
int32 CIsland::GetBeggarsToShow(int32 player) const
{
    if (!m_FeedBackGrid)
        return 0;
    const int32 beggars = GetResidents(player, kLevelStreetBeggar);
    const FeedbackBeggarSettings* settings = g_pFeedbackBalancing ? g_pFeedbackBalancing->GetMaxBeggarCount() : nullptr;
    const int32 maximum = settings ? settings->m_MaxBeggarCount : 0;
    const int64 factor = settings ? settings->m_BeggarFactor : 0;
    // The root and the product in 20.12, truncated to a whole number.
    const int64 root = FixedSqrt64(static_cast<int64>(beggars) << 12);
    // Both factors carry 12 fraction bits, so the product carries 24, and the shift drops them
    // all. For 100 beggars the root is 40960; with a factor of 6144 (1.5) the result is 15.
    const int64 scaled = (root * factor) >> 24;
    const int32 target = static_cast<int32>(std::min<int64>({maximum, beggars, scaled}));
    return target - m_FeedBackGrid->CountBeggarUnits(player);
}

void CIsland::SetAutomaticUpgrade(int32 player, bool on)
{
    if (player < 0 || player >= RESIDENT_PLAYER_COUNT)
        return;
    m_automaticUpgrade[player] = on ? 1 : 0;
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    CPlayer* record = engine ? engine->GetPlayer(player) : nullptr;
    // Only switching off is noted as a used action; switching on leaves no trace in the player's
    // record.
    if (!on && record)
        record->NoteActionUsed(PLAYERACTION_TURNEDOFFAUTOMATICUPGRADE);
    // The message needs a place on the map and takes that of the first selected object, so with
    // nothing selected none appears.
    if (engine && engine->m_CurPlayerID == player)
        if (CBaseObject* selected = m_World->GetFirstSelected())
            if (CIngameMessageFrame* frame = engine->GetIngameMessageFrame())
                frame->AddMessage(on ? kTextAutomaticUpgradeOn : kTextAutomaticUpgradeOff, selected->m_Position);
}

// Removes the player's streets between two corners given in args[2] to args[5], refunds them by
// street type and then refreshes the map there. The corners are raw fixed-point values with 12
// fraction bits and may come in any order.
void CIsland::RemoveStreetsInRect(const int32* record)
{
    if (!record || record[1] < 6 || !m_World)
        return;
    const int32* args = record + 2;
    const int32 player = args[1];
    const CFixedVector2 first(static_cast<int64>(args[2]), static_cast<int64>(args[3]));
    const CFixedVector2 second(static_cast<int64>(args[4]), static_cast<int64>(args[5]));
    CStreetBuilder* streets = m_World->GetStreetBuilder();
    std::vector<POINT> removed;
    std::vector<POINT> failed;
    int32 perType[kStreetTypes] = {};
    if (streets)
        streets->RemoveStreetsInRect(player, first, second, removed, failed, perType);
    CGameEngine* engine = m_World->GetGameEngine();
    const bool local = engine && engine->m_CurPlayerID == player;
    if (!removed.empty() && GetDemolitionRefundMode() != REFUND_NONE)
        for (int32 type = 0; type < kStreetTypes; ++type) {
            if (perType[type] <= 0)
                continue;
            // A negative amount turns the costs into a credit when they are paid. Seven tiles give
            // -7 at full refund and -3 at half, as the division truncates toward zero; a single
            // tile at half refund gives nothing.
            const int32 credited = GetDemolitionRefundMode() == REFUND_HALF ? -perType[type] / 2 : -perType[type];
            SBuildCosts costs;
            CheckBuildCosts(player, type + kFirstStreetGUID, costs, credited, false, false);
            PayBuildCosts(player, costs);
        }
    // One message is enough for the whole rectangle, so only the first failed tile is shown. The
    // shift turns its tile number back into a fixed-point position.
    if (!failed.empty() && local)
        if (CIngameMessageFrame* frame = engine->GetIngameMessageFrame())
            frame->AddMessage(kTextBlockedByTerritory,
                              CFixedVector3(static_cast<int64>(failed.front().x) << 12, 0,
                                            static_cast<int64>(failed.front().y) << 12));
    m_StreetChangeTime = Now() + 200;
    // Sorts the corners and converts them to tiles. The right and bottom edges are exclusive,
    // hence the + 1: raw x values 20480 and 8192 give left 2 and right 6, covering tiles 2 to 5.
    const RECT tiles {static_cast<LONG>(std::min(first.m_x, second.m_x) >> 12),
                      static_cast<LONG>(std::min(first.m_z, second.m_z) >> 12),
                      static_cast<LONG>((std::max(first.m_x, second.m_x) >> 12) + 1),
                      static_cast<LONG>((std::max(first.m_z, second.m_z) >> 12) + 1)};
    m_World->RefreshClipperRect(tiles, nullptr);
    m_World->RebuildBlockersInRect(tiles, false);
    if (!removed.empty() && local)
        if (const SBalancingUISounds* sounds = UISounds())
            PlayUISound(sounds->m_RemoveStreet);
}

// The index counts from 1, while the cost list counts from 0. Tournaments from the third on share
// one cooldown slot.
void CIsland::HoldTournament(int32 player, int32 index, int32 local)
{
    const SBalancingTournament* tournament = g_pBalancing ? g_pBalancing->GetTournament() : nullptr;
    const int32 n = tournament ? static_cast<int32>(tournament->m_TournamentCostGUIDs.size()) : 0;
    // Without balancing data n is 0, so every index is refused here and tournament is not
    // dereferenced below.
    if (index < 1 || index > n || !m_World)
        return;
    SBuildCosts costs;
    // Leaves before anything is paid, stamped or removed if the player cannot meet the costs.
    if (CheckBuildCosts(player, tournament->m_TournamentCostGUIDs[static_cast<size_t>(index - 1)], costs, 1, false,
                        true) != COSTCHECK_OK)
        return;
    PayBuildCosts(player, costs);
    // View state: only the local GUI reads these stamps.
    if (local == player)
        m_Cooldown[index == 1 ? 1 : index == 2 ? 2 : 3] = Now();
    CGameEngine* engine = m_World->GetGameEngine();
    if (CEventManager* events = engine ? engine->GetEventManager() : nullptr) {
        // Limits the removal to this event type on this island for this player, so the same event
        // stays in place elsewhere. Unlike the stamps above, this runs on every machine.
        CGenericEventTarget filter;
        filter.m_EventType = kTournamentEventType;
        filter.m_IslandID = m_IslandID;
        filter.m_PlayerID = player;
        events->RemoveEvents(filter, -1);
    }
    if (local == player && engine)
        m_World->SendGameMessage(kMessageTournament, player, engine->FindPlayerByValue(2));
}
