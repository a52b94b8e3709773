/*
 * Drives how one party deals with the other players: treaties offered, answered and dissolved,
 * tributes, credits, calls for help, warnings and ship purchases. Update runs the steps in a fixed
 * order, and most of them wait on a stored game time in milliseconds, where 0 usually means that
 * the timer has not been started. Each player slot has a record with such times, flags for offers
 * already used and stored decision results. CheckDecision is the common gate: it compares the
 * strength of both sides and may draw a random number, so asking it can change state.
 * OnReputationChanged and OnTreatyChanged restart the timers and clear the flags that the next
 * Update reads.
 */
#include "Game/ThirdParty/ThirdPartyDiplomacy.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/WarePrices.h"
#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/ThirdParty/ThirdPartyShipTrade.h"
#include "Components2/GOP/IslandRecord.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataDiplomacy.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDataQuest.h"
#include "data/ProfileDataRelations.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/UpgradedValue.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{

constexpr int32 kMissionGameType = 4;
constexpr int32 kNationPlayer = 0;
constexpr int32 kNationOrient = 1;
constexpr int32 kNationOkzident = 2;
constexpr int32 kNationCorsair = 4;
// Floor for the resident levels that pick an amount: a player at level 5 is treated like one at
// level 7.
constexpr int32 kLowestLevel = 7;
// One minute of game time, in milliseconds.
constexpr int32 kBuyShipInterval = 60000;
constexpr int32 kCounterBoughtCorsairTradeTreaties = 21;
constexpr int32 kDiplomacyActionOrderTribute = 0;

// Game messages and player actions of the decisions.
constexpr int32 kMessageTroops = 67;
constexpr int32 kMessageWarships = 71;
constexpr int32 kMessageCrazyWar = 207;
constexpr int32 kMessageAssistanceWar = 220;
constexpr int32 kActionStronger = 40;
constexpr int32 kActionWeaker = 41;
constexpr int32 kActionTributeRefused = 63;

// Relations.
constexpr int32 kRelationNeutral = 0;
constexpr int32 kRelationWar = 1;
constexpr int32 kRelationPeace = 2;
constexpr int32 kRelationTrade = 3;
constexpr int32 kRelationAlly = 4;
constexpr int32 kRelationAvoidWar = 5;

// Regression kinds of the reputation profile.
enum ERegression : int32 { REG_NEUTRAL, REG_NEGATIVE, REG_POSITIVE, REG_CENTER, REG_INCREASE, REG_DECREASE };

// Support preconditions.
constexpr int32 kSupportNever = 0;
constexpr int32 kSupportWar = 1;
constexpr int32 kSupportLessWarships = 2;

CGameEngine* Engine() { return g_GameEngine; }
// Without an engine the time is 0, the same value that marks a timer as not started.
int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }
CPlayer* FindPlayer(int32 id) { return g_GameEngine ? g_GameEngine->GetPlayer(id) : nullptr; }
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }
// The mask clears the sign bit, so the result is at least 0 and a remainder such as Draw() % 50
// lies in 0 to 49. A call advances the engine's generator, so adding, dropping or reordering calls
// changes the numbers drawn afterwards.
int32 Draw() { return g_GameEngine ? static_cast<int32>(g_GameEngine->NextRandom() & 0x7fffffff) : 0; }

// Products and quotients of amounts and percentages do not fit 32 bits for
// large gold values: computed in 64 bits, the result clamped.
int32 Clamp32(int64 value)
{
    // The limits apply before the cast: 3000000000 becomes 2147483647 instead of wrapping to a
    // negative number.
    return static_cast<int32>(std::clamp<int64>(value, std::numeric_limits<int32>::min(),
                                                  std::numeric_limits<int32>::max()));
}
// A zero divisor gives 0. The division truncates towards zero, so MulDiv(-7, 50, 100) is -3.
// Called with 100 and 1 it serves as a clamped multiplication by 100.
int32 MulDiv(int64 a, int64 b, int64 c) { return c == 0 ? 0 : Clamp32(a * b / c); }

// Null while the profile definitions or their balancing group are absent; callers then use 0 for
// the missing value or leave the step out.
const CProfileDataBalancing* AIBalancing()
{
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* properties = definitions ? definitions->GetPropertyDefinitions() : nullptr;
    return properties ? properties->GetBalancing() : nullptr;
}

// Keeps a level inside the tables that have one entry per population level, whatever the world
// reports.
int32 LevelIndex(int32 level) { return std::clamp(level, 0, kPopulationLevelCount - 1); }

// The average highest resident level of the active players 0..7 of nation 0, at least 7.
int32 AverageLevel()
{
    CWorldManager* world = World();
    // Without a world the average counts as 0 and the floor applies, so the result can index the
    // amount tables without another check.
    return LevelIndex(std::max(world ? world->GetAverageResidentLevel(true) : 0, kLowestLevel));
}

bool Exists(int32 player) { return FindPlayer(player) != nullptr; }

int32 WholeGold(const CPlayer& player) { return Clamp32(player.GetResource(0)); }

// Writes hours only from one hour on: 3725000 ms gives 01:02:05, 125000 ms gives 02:05. Negative
// times show as 00:00. The returned pointer belongs to out and is good only as long as out is left
// unchanged.
const char* DurationText(const char* label, int32 ms, CZQString& out)
{
    const int32 seconds = std::max(ms, 0) / 1000;
    if (seconds >= 3600)
        out.Format("%s %02d:%02d:%02d", label, seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        out.Format("%s %02d:%02d", label, seconds / 60, seconds % 60);
    return out.GetString();
}

} // namespace

// --- Savegame -----------------------------------------------------------------------

bool CThirdPartyDiplomacy::SPlayerData::Serialize(CInOut& ar)
{
    ar.SerializeInt("NextOfferTreatyTime", m_NextOfferTreatyTime);
    ar.SerializeInt("LastReputation", m_LastReputation);
    // Written unconditionally, but entered on reading only when present; otherwise the values
    // already in the record stay.
    if (!ar.IsReading() || ar.HasElement("Competence")) {
        ar.BeginElement("Competence");
        for (int32 kind = 0; kind < kCompetenceKindCount; ++kind)
            ar.SerializeInt(CompetenceCategoryToName(kind), m_Competence[kind]);
        ar.EndElement("Competence");
    }
    ar.SerializeInt("NextCheckTroopsTime", m_NextCheckTroopsTime);
    ar.SerializeInt("NextOrderTributeTime", m_NextOrderTributeTime);
    ar.SerializeInt("NextCheckActionsTime", m_NextCheckActionsTime);
    ar.SerializeBool("HasUsedTributeValueBad", m_HasUsedTributeValueBad);
    ar.SerializeBool("HasUsedTributeValueGood", m_HasUsedTributeValueGood);
    ar.SerializeInt("NextCheckCreditTime", m_NextCheckCreditTime);
    ar.SerializeInt("NextIsCrazyTime", m_NextIsCrazyTime);
    ar.SerializeInt("NextDissolveTreatyTime", m_NextDissolveTreatyTime);
    ar.SerializeInt("NextOfferPeacePactTime", m_NextOfferPeacePactTime);
    ar.SerializeBool("HasOfferedPeacePact", m_HasOfferedPeacePact);
    ar.SerializeInt("NextBegForPeaceTime", m_NextBegForPeaceTime);
    if (!ar.IsReading() || ar.HasElement("CompetenceStorage")) {
        ar.BeginElement("CompetenceStorage");
        for (int32 decision = 0; decision < kDecisionCount; ++decision) {
            const char* name = CompetenceActionToName(decision);
            // The entries are keyed by the decision's name, not by position, so a decision that
            // the save lacks keeps its current values while the others load.
            if (ar.IsReading() && !ar.HasElement(name))
                continue;
            ar.BeginElement(name);
            ar.SerializeBool("CheckPassed", m_CompetenceStorage[decision].m_CheckPassed);
            ar.SerializeInt("NextCalculateTime", m_CompetenceStorage[decision].m_NextCalculateTime);
            ar.EndElement(name);
        }
        ar.EndElement("CompetenceStorage");
    }
    return true;
}

bool CThirdPartyDiplomacy::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_PlayerID", m_PlayerID);
    ar.SerializeInt("m_NextCompetenceCalculateTime", m_NextCompetenceCalculateTime);
    // Writing puts out one "i" element per slot in slot order. The element holds no slot number,
    // so its position is the only link to the player.
    if (!ar.IsReading()) {
        ar.BeginElement("m_PlayerData");
        for (SPlayerData& record : m_PlayerData) {
            ar.BeginElement("i");
            record.Serialize(ar);
            ar.EndElement("i");
        }
        ar.EndElement("m_PlayerData");
    } else if (ar.HasElement("m_PlayerData")) {
        ar.BeginElement("m_PlayerData");
        int32 slot = 0;
        // Reading hands the "i" children to the slots in the order met and passes over other
        // names. The false returned after the last slot is what keeps the index from running past
        // m_PlayerData when there are more children.
        ar.ForEachChild([&](const CZQString& child) {
            if (child != "i")
                return true;
            m_PlayerData[slot++].Serialize(ar);
            return slot < kSlotCount;
        });
        ar.EndElement("m_PlayerData");
    }
    ar.SerializeInt("m_NextMilitaryCompareTime", m_NextMilitaryCompareTime);
    ar.SerializeInt("m_NextChangeReputationTime", m_NextChangeReputationTime);
    ar.SerializeInt("m_NextCheckMilitarySupportTime", m_NextCheckMilitarySupportTime);
    ar.SerializeInt("m_NextCheckWarshipsTime", m_NextCheckWarshipsTime);
    // A value of 0 makes the next Update merely start this timer, without a relation drift. For
    // the ship timer in the line below, 0 means that buying is tried at once.
    ar.SerializeIntDefault("m_NextCheckRelationsTime", m_NextCheckRelationsTime, 0);
    ar.SerializeIntDefault("m_NextBuyShipTime", m_NextBuyShipTime, 0);
    // This time is not part of the save. At 0, the first CheckAssistance after loading only starts
    // the timer and calls nobody to war.
    if (ar.IsReading())
        m_NextCheckAssistanceTime = 0;
    return true;
}

// --- Look-ups -----------------------------------------------------------------------

CPlayer* CThirdPartyDiplomacy::Party() const { return FindPlayer(m_PlayerID); }

const CProfileDataContainer* CThirdPartyDiplomacy::Profile() const
{
    const CPlayer* party = Party();
    return party ? party->GetProfileData() : nullptr;
}

// Party, Profile and Group are looked up anew on each call and can be null, so a caller has to
// test the result before use.
const CProfileDataDiplomacy* CThirdPartyDiplomacy::Group() const
{
    const CProfileDataContainer* profile = Profile();
    return profile ? profile->GetDiplomacy() : nullptr;
}

// The meeting is looked up on the party's side: what counts is its own m_FoundPlayer entry for the
// player. The range test stands before that array access. A true result also means that
// FindPlayer(player) is not null, which the callers rely on when they use the player without a
// further test.
bool CThirdPartyDiplomacy::IsMetAndActive(int32 player) const
{
    const CPlayer* party = Party();
    const CPlayer* other = FindPlayer(player);
    return party && other && player != m_PlayerID && player >= 0 && player < kSlotCount &&
           party->m_FoundPlayer[player] != 0 && other->IsActive();
}

void CThirdPartyDiplomacy::SendPlayerAction(int32 action, int32 to, int32 amount) const
{
    CWorldManager* world = World();
    if (CThirdPartyManager* manager = world ? world->GetThirdPartyManager() : nullptr)
        manager->SendPlayerAction(action, m_PlayerID, to, -1, {}, {}, amount);
}

// Varies an amount or interval to 75 to 124 percent of itself: 60000 becomes something from 45000
// to 74400. Parties with equal intervals thus drift apart instead of acting in the same tick. It
// uses up one draw even for x = 0.
int32 CThirdPartyDiplomacy::Spread(int32 x) { return MulDiv(x, 75 + Draw() % 50, 100); }

// --- Timer operations -----------------------------------------------------------------

void CThirdPartyDiplomacy::ResetActionTime(int32 player)
{
    const CProfileDataDiplomacy* group = Group();
    if (player < 0 || player >= kSlotCount || !group)
        return;
    SPlayerData& record = m_PlayerData[player];
    // A time of 0 means that this slot was not started before, so the first wait is the
    // exploration cooldown. Later resets use the regular interval between actions.
    const int32 interval =
        record.m_NextCheckActionsTime == 0 ? group->GetExplorationCooldown() : group->GetTributeContractsIntervall();
    record.m_NextCheckActionsTime = Clamp32(int64 {Now()} + Spread(interval));
}

void CThirdPartyDiplomacy::ResetOrderTributeTime(int32 player)
{
    const CProfileDataDiplomacy* group = Group();
    const CPlayer* party = Party();
    if (player < 0 || player >= kSlotCount || !group || !party)
        return;
    // For a corsair party the interval is adjusted by the upgrades of the player who pays, not by
    // those of the party.
    int32 interval = group->GetOrderTributeIntervall();
    if (party->m_NationID == kNationCorsair)
        if (const CPlayer* other = FindPlayer(player))
            interval = UpgradeInt(interval, other->m_GlobalUpgrades.GetFeatures(),
                                  &CFeatureDataContainer::GetDiplomacyUpgrade,
                                  &CFeatureDataDiplomacyUpgrade::GetCorsairTradeDuration);
    // With an interval of 0 the time is simply now, and no random number is drawn.
    m_PlayerData[player].m_NextOrderTributeTime = interval == 0 ? Now() : Clamp32(int64 {Now()} + Spread(interval));
}

void CThirdPartyDiplomacy::ResetCreditTime(int32 player)
{
    const CProfileDataDiplomacy* group = Group();
    if (player >= 0 && player < kSlotCount && group)
        m_PlayerData[player].m_NextCheckCreditTime =
            Clamp32(int64 {Now()} + Spread(group->GetOfferCreditIntervall()));
}

void CThirdPartyDiplomacy::ResetIsCrazyTime(int32 player)
{
    const CProfileDataDiplomacy* group = Group();
    if (player >= 0 && player < kSlotCount && group)
        m_PlayerData[player].m_NextIsCrazyTime = Clamp32(int64 {Now()} + Spread(group->IsCrazyIntervall()));
}

// --- Competences ------------------------------------------------------------------------

int32 CThirdPartyDiplomacy::GetCompetenceValue(int32 kind, int32 p) const
{
    const CPlayer* player = FindPlayer(p);
    CWorldManager* world = World();
    if (!player || !world)
        return 0;
    // Gives the raw amount of one kind of strength for player p. More is better in all kinds,
    // since CompareCompetence reads a larger number as the stronger side. An unknown kind gives 0,
    // as does a missing player or world.
    switch (kind) {
    case 0: {
        int32 sum = 0;
        for (const auto& [id, island] : world->GetIslands())
            sum += island->CountObjects(p);
        return sum;
    }
    // The claim is a fixed-point number with 12 fraction bits; the shift keeps the whole part, so
    // 8192 becomes 2.
    case 1: return Clamp32(world->GetMilitaryClaimUsed(p) >> 12);
    case 2: {
        int32 count = 0;
        const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
        // Counts ships with at least one cargo slot. The ship's own upgrades enter the slot count,
        // so a ship can qualify through an upgrade alone.
        for (const int32 hid : player->m_Ships) {
            const CHandle* ship = GetHandleByHID(hid, world);
            const CPropertyDataContainer* asset = ship && assets ? assets->FindByGUID(ship->m_GUID) : nullptr;
            const CPropertyDataTransport* transport = asset ? asset->GetTransport() : nullptr;
            if (transport && transport->GetSlotCount(ship->m_Upgrades.GetFeatures()) > 0)
                ++count;
        }
        return count;
    }
    case 3: return player->CountFreeShips();
    case 4: {
        int32 sum = 0;
        if (const CAssetDefinitions* assets = CAssetDefinitions::GetInstance())
            for (const auto& [guid, asset] : assets->GetAssets())
                if (asset && asset->GetResource())
                    sum += world->GetGuidCount(p, guid);
        return sum;
    }
    case 5: {
        int32 sum = 0;
        // Only islands where p has a building of the market house category count. A fertility
        // present on two such islands is counted twice.
        for (const auto& [id, island] : world->GetIslands()) {
            if (island->GetBuildingList(CIsland::CATEGORY_MARKETHOUSE, p).empty())
                continue;
            if (CIslandRecord* record = world->GetIsland(id, false))
                sum += static_cast<int32>(record->GetFertilities().size());
        }
        return sum;
    }
    // Counts the neutral players that p is currently using, found through their m_UsingPlayer
    // entry.
    case 6: {
        int32 count = 0;
        for (int32 id = 0; id < CPlayer::kPlayerCount; ++id)
            if (const CPlayer* other = FindPlayer(id);
                other && id != p && other->m_Type == PLAYERTYPE_NEUTRAL && other->m_UsingPlayer == p)
                ++count;
        return count;
    }
    case 7: return WholeGold(*player);
    // Level 7 gives 1 and level 10 gives 4; level 6 and below give 0.
    case 8: return std::max(world->GetHighestResidentLevel(p) - 6, 0);
    case 9: return world->GetResidentCountOfLevel(p, 7);
    case 10: return world->GetResidentCountOfLevel(p, 8);
    case 11: return world->GetResidentCountOfLevel(p, 9);
    case 12: return world->GetResidentCountOfLevel(p, 10);
    case 13: return Clamp32(player->GetResource(1));
    // Wars are a drawback, so the number is turned round to keep more as better: 3 wars give 5,
    // none gives 8. Only active players of nation 0 count as enemies here.
    case 14: {
        int32 wars = 0;
        for (int32 id = 0; id < CPlayer::kPlayerCount; ++id)
            if (const CPlayer* other = FindPlayer(id); other && id != p && other->IsActive() &&
                                                       other->m_NationID == kNationPlayer &&
                                                       player->GetTreatyStatus(id) == TREATY_WAR)
                ++wars;
        return 8 - wars;
    }
    // The comparison with >= relies on the treaty values rising from war to alliance, as do the
    // other treaty comparisons in this class.
    case 15: {
        int32 allies = 0;
        for (int32 id = 0; id < kSlotCount; ++id)
            if (const CPlayer* other = FindPlayer(id); other && other->IsActive() && id != p &&
                                                       player->GetTreatyStatus(id) >= TREATY_ALLIANCETREATY)
                ++allies;
        return allies;
    }
    case 16: return 0;
    case 17: return player->m_TalentManager.GetTotalInvestedHonor();
    case 18: return world->GetResidentCountOfLevel(p, 4);
    case 19: return world->GetResidentCountOfLevel(p, 5);
    case 20: {
        int32 count = 0;
        // Islands with an id below 1 are left out, as in the warehouse test of Update.
        for (const auto& [id, island] : world->GetIslands())
            if (id >= 1 && island->GetWarehouseHID(p) >= 0)
                ++count;
        return count;
    }
    default: return 0;
    }
}

int32 CThirdPartyDiplomacy::CompareCompetence(int32 p, int32 kind, bool& valid) const
{
    // c is the party's value and d that of player p, so a positive result means that the party is
    // ahead. A side outside the slots counts as 0.
    int64 c = m_PlayerID >= 0 && m_PlayerID < kSlotCount ? GetCompetenceValue(kind, m_PlayerID) : 0;
    int64 d = p >= 0 && p < kSlotCount ? GetCompetenceValue(kind, p) : 0;
    // When both sides have nothing, the kind tells nothing about them; GetOverallCompetence then
    // leaves it out of the average instead of counting a draw.
    valid = c != 0 || d != 0;
    const CProfileDataBalancing* balancing = AIBalancing();
    const int64 g = balancing && kind >= 0 && kind < kCompetenceKindCount ? balancing->GetCompetenceGrayZone(kind) : 0;
    // A difference inside the gray zone counts as equal. This also catches c == d with a zone of
    // 0, so the code below can rely on the two being different.
    if (g >= std::llabs(c - d))
        return 0;
    // The zone is taken off the larger side, so the result grows from zero at its edge instead of
    // jumping. With c = 150, d = 100 and g = 10, c becomes 140 and the result is 40 percent. The
    // larger side stays above the smaller one, because the difference was more than g.
    if (d < c)
        c -= g;
    else
        d -= g;
    const int32 most = balancing ? balancing->GetMaxCompetenceResult() : 0;
    // A side with nothing gives the full result at once. The test of d also keeps the division
    // below from dividing by zero.
    if (c == 0)
        return -most;
    if (d == 0)
        return most;
    // The result is not symmetric: 140 against 100 gives 40, while 100 against 140 gives -29. The
    // clamp bounds it to the same limit as the cases above.
    return Clamp32(std::clamp<int64>(c * 100 / d - 100, -int64 {most}, int64 {most}));
}

int32 CThirdPartyDiplomacy::GetOverallCompetence(int32 p, int32 type) const
{
    const CProfileDataDiplomacy* group = Group();
    if (!group || p < 0 || p >= kSlotCount || type < 0 || type > 1)
        return 0;
    // Weighted sum divided by the number of kinds that counted, not by the sum of the weights.
    // Weights 100 and 50 with comparisons 40 and -20 give 40 - 10 = 30, divided by 2 is 15. Kinds
    // with weight 0 are skipped before the costly comparison.
    int64 sum = 0;
    int32 count = 0;
    for (int32 kind = 0; kind < kCompetenceKindCount; ++kind) {
        const int32 weight = group->GetCompetenceWeight(type, kind);
        if (weight == 0)
            continue;
        bool valid = false;
        const int32 comparison = CompareCompetence(p, kind, valid);
        if (!valid)
            continue;
        sum += int64 {weight} * comparison / 100;
        ++count;
    }
    const CProfileDataBalancing* balancing = AIBalancing();
    const int64 most = balancing ? balancing->GetMaxCompetenceResult() : 0;
    const int64 result = count > 0 ? sum / count : sum;
    return Clamp32(std::clamp<int64>(result, -most, most));
}

// Decides whether the party may take this decision towards player p. The current strength is
// tested afresh on each call, while the random part is stored, so repeated calls in one cooldown
// agree as long as the strength stays in range.
bool CThirdPartyDiplomacy::CheckDecision(int32 decision, int32 p)
{
    const CPlayer* party = Party();
    const CProfileDataDiplomacy* group = Group();
    if (!party || !group || decision < 0 || decision >= kDecisionCount)
        return false;
    // The limits below bind computer players only; for another type of party the decision passes
    // without a draw and even for a p outside the slots.
    if (party->m_Type != PLAYERTYPE_COMPUTER)
        return true;
    if (p < 0 || p >= kSlotCount)
        return false;
    const ProfileCompetenceRange& range = group->GetCompetenceUsageRange(decision);
    const int32 overall = GetOverallCompetence(p, range.m_CompetenceType);
    if (overall < range.m_Min || overall > range.m_Max)
        return false;
    // A certain decision uses no random number and leaves the stored entry alone.
    if (range.m_Percentage == 100)
        return true;
    SStoredCheck& entry = m_PlayerData[p].m_CompetenceStorage[decision];
    // A new draw is made only once the stored time has passed; until then the last answer holds.
    // Without this a decision asked on every tick would soon pass at even a small percentage. With
    // 30 percent, the numbers 0 to 29 pass.
    if (entry.m_NextCalculateTime < Now()) {
        entry.m_NextCalculateTime = Clamp32(int64 {Now()} + range.m_Cooldown);
        entry.m_CheckPassed = Draw() % 100 < range.m_Percentage;
    }
    return entry.m_CheckPassed;
}

// Level 0 and any value outside 1 to 3 mean war.
int32 CThirdPartyDiplomacy::TreatyForReputationLevel(int32 level)
{
    switch (level) {
    case 1: return TREATY_PEACETREATY;
    case 2: return TREATY_TRADETREATY;
    case 3: return TREATY_ALLIANCETREATY;
    default: return TREATY_WAR;
    }
}

// --- Update cycle ----------------------------------------------------------------------

void CThirdPartyDiplomacy::Update()
{
    // 1.
    CPlayer* party = Party();
    CWorldManager* world = World();
    if (!Engine() || Engine()->m_GameType == kMissionGameType || m_PlayerID < 0 ||
        m_PlayerID >= CPlayer::kPlayerCount || !party || !world || !Group())
        return;
    // A party without a warehouse on any island with id 1 or higher takes no part in diplomacy:
    // all timers and checks below stand still.
    bool hasWarehouse = false;
    for (const auto& [id, island] : world->GetIslands())
        hasWarehouse = hasWarehouse || (id >= 1 && island->GetWarehouseHID(m_PlayerID) >= 0);
    if (!hasWarehouse)
        return;
    const int32 now = Now();
    // 2.
    for (int32 i = 0; i < kSlotCount; ++i)
        if (party->m_FoundPlayer[i] != 0 && m_PlayerData[i].m_NextCheckActionsTime == 0) {
            // Runs once for a newly met player, while the time is still 0. ResetActionTime sees
            // that 0 and picks the exploration cooldown, which holds back the first demand or
            // gift.
            ResetActionTime(i);
            ResetIsCrazyTime(i);
        }
    // 3.
    if (m_PlayerID < kSlotCount && now >= m_NextCompetenceCalculateTime) {
        // The table is a stored copy for the record. CheckDecision does not read it but compares
        // the two sides afresh. The party's own slot compares equal.
        for (int32 i = 0; i < kSlotCount; ++i)
            for (int32 kind = 0; kind < kCompetenceKindCount; ++kind) {
                bool valid = false;
                m_PlayerData[i].m_Competence[kind] = CompareCompetence(i, kind, valid);
            }
        const CProfileDataBalancing* balancing = AIBalancing();
        m_NextCompetenceCalculateTime = Clamp32(int64 {now} + (balancing ? balancing->GetCompetenceIntervall() : 0));
    }
    // 4. - 5.
    if (now >= m_NextChangeReputationTime) {
        // The first pass only starts the timer, so there is no drift at the very start. The
        // relation timer and the military comparison below follow the same pattern.
        if (m_NextChangeReputationTime != 0)
            ReputationDrift(false);
        if (const CProfileDataDiplomacy* group = Group())
            m_NextChangeReputationTime = Clamp32(int64 {now} + group->GetReputationChangeIntervall());
    }
    if (now >= m_NextCheckRelationsTime) {
        if (m_NextCheckRelationsTime != 0)
            ReputationDrift(true);
        if (const CProfileDataDiplomacy* group = Group())
            m_NextCheckRelationsTime = Clamp32(int64 {now} + group->GetRelationChangeIntervall());
    }
    // 6. - 7.
    UpdateTreaties();
    // Comes after UpdateTreaties on purpose: a treaty step that restarts m_NextCheckActionsTime
    // thereby also holds back the credit here and the tribute order below, so the player is not
    // pressed with several things at once.
    OfferCredits();
    // 8.
    if (m_PlayerID < kSlotCount && now >= m_NextMilitaryCompareTime) {
        if (m_NextMilitaryCompareTime != 0)
            CompareMilitary();
        if (const CProfileDataDiplomacy* group = Group())
            m_NextMilitaryCompareTime = Clamp32(int64 {now} + group->GetMilitaryCompareIntervall());
    }
    // 9.
    CheckTroops();
    // Tributes come after credits. A credit just given restarts the action time that OrderTributes
    // waits on, so the party does not demand money straight after giving it.
    OrderTributes();
    CheckMilitarySupport();
    CheckAssistance();
    CheckWarships();
    // 10.
    if (now >= m_NextBuyShipTime) {
        // Unlike the timers above, this one also acts on its first pass.
        BuyShips();
        m_NextBuyShipTime = Clamp32(int64 {now} + kBuyShipInterval);
    }
}

void CThirdPartyDiplomacy::ApplyTreatyRegression(CPlayer& party, int32 i, const CProfileDataDiplomacy& group)
{
    // The clamp protects the table lookups, which have one entry per treaty status.
    const int32 t = std::clamp(party.GetTreatyStatus(i), 0, kTreatyStatusCount - 1);
    int32 a = group.GetTreatyRegression(t);
    const ProfileTreatyRegression& longer = group.GetLongTreatyRegression(t);
    // Once the current treaty has lasted long enough, the long-term value replaces the normal one;
    // the two are not added. A minimum duration of 0 switches the long-term value off.
    if (longer.m_MinDuration != 0 && int64 {Now()} - party.m_CurrentTreatyStartTime[i] >= longer.m_MinDuration)
        a = longer.m_ReputationBoost;
    // The profile value is scaled by 100, so 3 becomes a change of 300. A step of 100 in
    // LevelDrift thus weighs as much as a profile value of 1.
    party.ChangeReputation(i, MulDiv(a, 100, 1));
}

// Serves two timers. The treaty's own effect is applied on both; beyond that, a player with a
// neutral relation drifts by reputation level on the one, and a player with any other relation is
// pulled on the other. Thus LevelDrift and RelationPull do not both work on the same relation.
void CThirdPartyDiplomacy::ReputationDrift(bool relations)
{
    CPlayer* party = Party();
    const CProfileDataDiplomacy* group = Group();
    if (!party || !party->m_KIProfile || !group)
        return;
    for (int32 i = 0; i < CPlayer::kPlayerCount; ++i) {
        // Players that the party has not met are left out, so reputation does not move before
        // first contact.
        if (i == m_PlayerID || party->m_FoundPlayer[i] == 0 || !Exists(i))
            continue;
        ApplyTreatyRegression(*party, i, *group);
        const int32 relation = party->GetRelation(i);
        if (!relations && relation == kRelationNeutral)
            LevelDrift(*party, i);
        else if (relations && relation != kRelationNeutral)
            RelationPull(*party, i);
    }
}

void CThirdPartyDiplomacy::LevelDrift(CPlayer& party, int32 i)
{
    const CProfileDataContainer* profile = Profile();
    const CProfileDataReputation* reputation = profile ? profile->GetReputation() : nullptr;
    const int32 level = party.GetReputationLevel(i);
    // The regression table covers the levels 0 to 3. Any other level is treated as neutral and
    // does not drift.
    const bool inTable = level >= 0 && level <= 3;
    const int32 kind = inTable && reputation ? reputation->GetRegression(level) : REG_NEUTRAL;
    // A level begins where the one below ends, and level 0 begins at 0. With limits of 1000 and
    // 3000 for the levels 0 and 1, level 1 has its centre at 2000.
    const int64 low = level <= 0 ? 0 : CPlayer::GetReputationLimit(profile, level - 1);
    const int64 high = inTable ? CPlayer::GetReputationLimit(profile, level) : 0;
    const int64 centre = (low + high) / 2;
    const int64 r = party.GetReputation(i);
    int32 change = 0;
    switch (kind) {
    case REG_NEGATIVE: change = -100; break;
    case REG_POSITIVE: change = 100; break;
    case REG_CENTER: change = r > centre ? -100 : (r < centre ? 100 : 0); break;
    // Lifts the reputation no further than the centre of its level. At level 0 this stops while
    // troops of that player stand on the party's island, so an invader is not forgiven by waiting.
    case REG_INCREASE:
        if (r < centre && !(level <= 0 && m_PlayerID < kSlotCount && party.HasForeignTroopsOnIsland(i)))
            change = 100;
        break;
    // The mirror image: lowers the reputation only while it is above the centre.
    case REG_DECREASE:
        if (r > centre)
            change = -100;
        break;
    default: break;
    }
    if (change != 0)
        party.ChangeReputation(i, change);
}

void CThirdPartyDiplomacy::RelationPull(CPlayer& party, int32 i)
{
    const CProfileDataBalancing* balancing = AIBalancing();
    const int32 relation = party.GetRelation(i);
    // The range test relies on the pulling relations being numbered without a gap from war to
    // avoid-war; it guards the strength lookup at the end.
    if (!balancing || relation < kRelationWar || relation > kRelationAvoidWar)
        return;
    const int32 level = party.GetReputationLevel(i);
    bool pull = false;
    switch (relation) {
    // War and alliance pull without a limit. Peace and trade stop once the level belonging to that
    // treaty is reached, level 1 and level 2.
    case kRelationWar:
    case kRelationAlly: pull = true; break;
    case kRelationPeace: pull = level < 1; break;
    case kRelationTrade: pull = level < 2; break;
    case kRelationAvoidWar: {
        const CProfileDataContainer* profile = Profile();
        const int64 middle =
            (int64 {CPlayer::GetReputationLimit(profile, 1)} + CPlayer::GetReputationLimit(profile, 2)) / 2;
        pull = level <= 1 && party.GetReputation(i) < middle;
        break;
    }
    default: break;
    }
    // The relation decides whether to pull; direction and size come from the balancing table,
    // scaled by 100 like the treaty values.
    if (pull)
        party.ChangeReputation(i, MulDiv(balancing->GetRelationStrength(relation), 100, 1));
}

// Keeps the treaty side in step with a new reputation. At level 0 without war, the reputation is
// lifted back to level 1 if the party would not want war now, so a party held to peace does not
// stay in the war range. Nothing happens in the mission game type.
void CThirdPartyDiplomacy::OnReputationChanged(int32 p)
{
    CPlayer* party = Party();
    if (!Engine() || Engine()->m_GameType == kMissionGameType || p < 0 || p >= kSlotCount || !party)
        return;
    // 1. The call to a level reports the change again; it then finds level 1.
    if (party->GetReputationLevel(p) == 0 && party->GetTreatyStatus(p) != TREATY_WAR &&
        GetDesiredTreaty(p) != TREATY_WAR)
        party->SetReputationToLevel(p, 1);
    // 2.
    SPlayerData& record = m_PlayerData[p];
    const int32 now = Now();
    if (const CProfileDataDiplomacy* group = Group()) {
        // Holds treaty changes back for a while after a change of reputation. The maximum keeps a
        // longer wait that is already running: at time 10000 with a shift of 5000, a stored 20000
        // stays and a stored 12000 becomes 15000.
        const int32 shifted = Clamp32(int64 {now} + group->GetChangeTreatyShift());
        record.m_NextOfferTreatyTime = std::max(record.m_NextOfferTreatyTime, shifted);
        record.m_NextDissolveTreatyTime = std::max(record.m_NextDissolveTreatyTime, shifted);
    }
    // 3.
    record.m_HasUsedTributeValueBad = false;
    // Both paid offers become available again, since the distance to the level limits has changed.
    record.m_HasUsedTributeValueGood = false;
    ResetActionTime(p);
    ResetOrderTributeTime(p);
}

void CThirdPartyDiplomacy::OnTreatyChanged(int32 p, int32 oldTreaty, int32 newTreaty)
{
    const int32 now = Now();
    // Changes at game time 0, before play has begun, set no timers and clear no flags.
    if (p < 0 || p >= kSlotCount || now == 0)
        return;
    // 1.
    SPlayerData& record = m_PlayerData[p];
    record.m_HasUsedTributeValueBad = false;
    record.m_HasUsedTributeValueGood = false;
    // Allows a new peace pact: while this flag is set, UpdateTreaties makes no further offer of
    // its own during a war.
    record.m_HasOfferedPeacePact = false;
    ResetOrderTributeTime(p);
    ResetActionTime(p);
    const CProfileDataDiplomacy* group = Group();
    if (!group)
        return;
    // The lock stops a quick return to the old state: after a better treaty the party may not
    // dissolve for this long, after a worse one it may not offer.
    const int32 locked = Clamp32(int64 {now} + group->GetTreatyLockTime());
    // 2.
    if (oldTreaty == TREATY_WAR && newTreaty == TREATY_PEACETREATY) {
        // A fresh peace holds for the longer of its minimum duration and the lock. The time is set
        // outright, so an older and later dissolve time is replaced here, unlike in step 4.
        record.m_NextDissolveTreatyTime = std::max(Clamp32(int64 {now} + group->GetMinPeaceTreatyDuration()), locked);
        return;
    }
    // 3.
    if (newTreaty == TREATY_WAR)
        record.m_NextOfferPeacePactTime = Clamp32(int64 {now} + group->GetOfferPeacePactCooldown());
    // 4.
    if (oldTreaty < newTreaty)
        record.m_NextDissolveTreatyTime = std::max(record.m_NextDissolveTreatyTime, locked);
    else if (newTreaty < oldTreaty)
        record.m_NextOfferTreatyTime = std::max(record.m_NextOfferTreatyTime, locked);
}

// --- Amounts -----------------------------------------------------------------------------

int32 CThirdPartyDiplomacy::GetTributeAmount(int32 p, bool spread) const
{
    const CPlayer* party = Party();
    const CProfileDataDiplomacy* group = Group();
    if (!party || !group || !g_Balancing)
        return 0;
    const SBalancingDiplomacy* balancing = g_Balancing->GetDiplomacy();
    const int32 level = AverageLevel();
    // 1. - 3.
    const bool faction = party->m_NationID == kNationOrient || party->m_NationID == kNationOkzident;
    // The amount depends on the average level of the players, not on the party's own; the nations
    // orient and okzident read their own table.
    const int32 base =
        balancing ? (faction ? balancing->m_DiplomacyFactionsTributeAmount[level] : balancing->m_DiplomacyTributeAmount[level])
                  : 0;
    int32 amount = MulDiv(base, group->GetTributeAmountPercentage(), 100);
    if (spread) {
        // Corsairs ask for the exact amount, and no number is drawn for them.
        const int32 f = party->m_NationID == kNationCorsair ? 100 : 75 + Draw() % 50;
        amount = MulDiv(amount, f, 100);
    }
    // 4.
    const CPlayer* other = FindPlayer(p);
    if (other && other->m_NationID == kNationPlayer) {
        CWorldManager* world = World();
        const int32 h = LevelIndex(std::max(world ? world->GetHighestResidentLevel(p) : 0, kLowestLevel));
        // A share other than 0 replaces the table amount, including its spread, with a percentage
        // of the player's gold.
        if (const int32 share = group->GetTributePercentageToPlayer(h); share != 0)
            amount = MulDiv(share, other->GetResource(0), 100);
        // The cap is applied after the floor and therefore wins. With 50000 gold and a share of 10
        // the amount is 5000; a minimum of 6000 raises it to 6000, a maximum of 5500 then lowers
        // it to 5500. A maximum of 0 means no cap.
        amount = std::max(amount, group->GetMinTributePerLevel(h));
        if (const int32 most = group->GetMaxTributePerLevel(h); most != 0)
            amount = std::min(amount, most);
    }
    return amount;
}

int32 CThirdPartyDiplomacy::GetCreditAmount() const
{
    const CProfileDataDiplomacy* group = Group();
    const SBalancingDiplomacy* balancing = g_Balancing ? g_Balancing->GetDiplomacy() : nullptr;
    if (!group || !balancing)
        return 0;
    const int32 amount =
        MulDiv(balancing->m_DiplomacyTributeAmount[AverageLevel()], group->GetCreditAmountPercentage(), 100);
    // Varies the amount to 75 to 124 percent, so two calls in a row can give different sums.
    return MulDiv(amount, 75 + Draw() % 50, 100);
}

int32 CThirdPartyDiplomacy::GetBegForPeaceAmount() const
{
    const CProfileDataDiplomacy* group = Group();
    const SBalancingDiplomacy* balancing = g_Balancing ? g_Balancing->GetDiplomacy() : nullptr;
    if (!group || !balancing)
        return 0;
    const int32 amount =
        MulDiv(balancing->m_DiplomacyTributeAmount[AverageLevel()], group->GetBegForPeaceAmountPercentage(), 100);
    // The amount is positive here; UpdateTreaties negates it for the offer.
    return MulDiv(amount, 75 + Draw() % 50, 100);
}

int32 CThirdPartyDiplomacy::GetPeacePactAmount(int32 p) const
{
    const CProfileDataDiplomacy* group = Group();
    // Uses the tribute without spread, so the price stays the same while gold and levels do, and
    // asking for it uses no draw.
    return group ? MulDiv(GetTributeAmount(p, false), group->GetOfferPeacePactAmount(), 100) : 0;
}

// --- Treaties ------------------------------------------------------------------------------

int32 CThirdPartyDiplomacy::GetDesiredTreaty(int32 p)
{
    // 1.
    CPlayer* party = Party();
    // Finds the treaty that the party wants with p now. This is more than a look-up: it can draw
    // numbers, store decision results and restart the crazy timer, so a call should not be added
    // just to read the value.
    const CPlayer* other = FindPlayer(p);
    const CProfileDataDiplomacy* group = Group();
    if (p < 0 || p >= kSlotCount || !party || !other || !group)
        return TREATY_WAR;
    // 2. - 4.
    int32 w = TreatyForReputationLevel(party->GetReputationLevel(p));
    // During an ice age the party goes no further than peace, however high the reputation is.
    if (party->IsInIceAge(p) && (w == TREATY_TRADETREATY || w == TREATY_ALLIANCETREATY))
        w = TREATY_PEACETREATY;
    // For a party that is not a computer player, reputation and ice age alone decide.
    if (party->m_Type != PLAYERTYPE_COMPUTER)
        return w;
    const int32 now = Now();
    const int32 current = party->GetTreatyStatus(p);
    SPlayerData& record = m_PlayerData[p];
    // 5.
    if (other->m_Type == PLAYERTYPE_HUMAN && now >= record.m_NextIsCrazyTime &&
        party->GetRelation(p) != kRelationAlly && CheckDecision(ISCRAZY, p) &&
        group->GetTreatyForIsCrazy().Has(current)) {
        // The timer restarts before war is returned, so this answer comes once; until the timer
        // runs out, calls follow the reputation again. The caller has to act on the result at once
        // or it is lost.
        ResetIsCrazyTime(p);
        return TREATY_WAR;
    }
    const bool hasTreaty = current >= TREATY_PEACETREATY;
    // 6.
    if (w == TREATY_WAR) {
        // Early in the game an existing treaty is kept, although the reputation calls for war.
        if (now < group->GetDeclareWarMinPlayTime() && hasTreaty)
            w = TREATY_PEACETREATY;
        // At war with the reputation still at war level, the party may nevertheless seek peace by
        // begging, once the cooldown is over.
        if (!hasTreaty && CheckDecision(BEGFORPEACE, p) && record.m_NextBegForPeaceTime <= now)
            return TREATY_PEACETREATY;
        // With a treaty, the party falls back to peace if it is not allowed to declare war; a
        // higher treaty is given up all the same.
        if (hasTreaty && !CheckDecision(DECLAREWAR, p))
            return TREATY_PEACETREATY;
        return w;
    }
    // 7.
    if (w == TREATY_PEACETREATY && !hasTreaty && !CheckDecision(OFFERPEACE, p))
        return TREATY_WAR;
    // Trade and alliance get here without a decision check, as does peace when a treaty already
    // exists.
    return w;
}

void CThirdPartyDiplomacy::UpdateTreaties()
{
    CPlayer* party = Party();
    CWorldManager* world = World();
    const CProfileDataDiplomacy* group = Group();
    const CProfileDataBalancing* balancing = AIBalancing();
    if (!party || !party->m_KIProfile || !group || !world)
        return;
    const CProfileDataContainer* profile = Profile();
    for (int32 i = 0; i < kSlotCount; ++i) {
        // A treaty whose end time still lies ahead is left alone until that time is reached.
        if (!IsMetAndActive(i) || party->m_TreatyEndTime[i] > Now())
            continue;
        const int32 now = Now();
        SPlayerData& record = m_PlayerData[i];
        const int32 d = party->GetTreatyStatus(i);
        // The wanted treaty f is compared with the current one d: higher leads to an offer, lower
        // to dissolving, and an equal one leaves room for offers and threats that involve money.
        const int32 f = GetDesiredTreaty(i);
        if (f > d) {
            int32 amount = 0;
            if (party->m_Type == PLAYERTYPE_COMPUTER && f == TREATY_PEACETREATY && CheckDecision(BEGFORPEACE, i)) {
                record.m_NextBegForPeaceTime = Clamp32(int64 {now} + group->GetBegForPeaceCooldown());
                // The negated amount distinguishes begging from the offers below, where the party
                // asks for payment with a positive one.
                amount = Clamp32(-int64 {GetBegForPeaceAmount()});
                ResetActionTime(i);
            }
            if (now >= record.m_NextOfferTreatyTime) {
                world->OfferTreaty(m_PlayerID, i, f, amount);
                // The cooldown keeps the party from repeating the same offer on every tick while
                // it stays unanswered.
                record.m_NextOfferTreatyTime =
                    Clamp32(int64 {now} + (balancing ? balancing->GetOfferTreatyCooldown() : 0));
            }
        } else if (f < d) {
            if (now < record.m_NextDissolveTreatyTime)
                continue;
            // Tells two kinds of war apart. If the reputation itself is at war level or the aim is
            // not war, the treaty is dissolved in the regular way. Otherwise the wish for war came
            // from the crazy decision, and the else branch breaks the peace with other arguments
            // and its own message.
            if (f != TREATY_WAR || TreatyForReputationLevel(party->GetReputationLevel(i)) == TREATY_WAR) {
                world->DissolveTreaty(m_PlayerID, i, d, 0, true);
            } else {
                world->DissolveTreaty(m_PlayerID, i, TREATY_PEACETREATY, 0, false);
                world->SendGameMessage(kMessageCrazyWar, i, m_PlayerID);
            }
        } else {
            if (f == TREATY_WAR && !record.m_HasOfferedPeacePact)
                OfferPeacePact(i);
            // No paid offer is made before the action timer has started and run out, nor while a
            // tribute order is still open between the two.
            if (now < record.m_NextCheckActionsTime || record.m_NextCheckActionsTime == 0 ||
                party->m_TributeOrder[i] != 0)
                continue;
            const int64 r = party->GetReputation(i);
            const int32 level = party->GetReputationLevel(i);
            if (level < 0 || level > 3)
                continue;
            const ProfileTributeValues& values = group->GetTributeValues(level);
            // The good offer first, then the bad threat.
            if (!record.m_HasUsedTributeValueGood && level < 3 && values.m_TributeValueGood != 0 &&
                CPlayer::GetReputationLimit(profile, level) - r <= values.m_TributeValueGood) {
                // Applies when the reputation is just short of the next level: with a limit of
                // 3000, a reputation of 2800 and a threshold of 300, the gap of 200 is small
                // enough. The player may then buy the next treaty.
                const int32 amount =
                    MulDiv(GetTributeAmount(i, true), values.m_TributeAmountGoodPercentage, 100);
                int32 next = -1;
                if (d == TREATY_WAR)
                    next = TREATY_PEACETREATY;
                else if (d == TREATY_PEACETREATY)
                    next = TREATY_TRADETREATY;
                else if (d == TREATY_TRADETREATY)
                    next = TREATY_ALLIANCETREATY;
                // An alliance has no higher treaty, so next stays -1 and nothing is offered. The
                // flag below is set all the same, which ends the attempts until the reputation or
                // treaty changes.
                if (next >= 0)
                    world->OfferTreaty(m_PlayerID, i, next, amount);
                record.m_HasUsedTributeValueGood = true;
                ResetActionTime(i);
            }
            if (!record.m_HasUsedTributeValueBad && level > 0 && d != TREATY_WAR && values.m_TributeValueBad != 0 &&
                r - CPlayer::GetReputationLimit(profile, level - 1) <= values.m_TributeValueBad) {
                // The counterpart for a reputation just above the lower limit of its level: the
                // current treaty is put at stake with an amount attached. Level 0 has no lower
                // level to fall to and is excluded by the test above.
                const int32 amount = MulDiv(GetTributeAmount(i, true), values.m_TributeAmountBadPercentage, 100);
                world->DissolveTreaty(m_PlayerID, i, d, amount, true);
                record.m_HasUsedTributeValueBad = true;
                ResetActionTime(i);
            }
        }
    }
}

// Offers peace for money and returns true if the offer went out. UpdateTreaties calls it during a
// war and AnswerTreatyOffer as a reply to a free peace offer; that reply is not bound by
// m_HasOfferedPeacePact.
bool CThirdPartyDiplomacy::OfferPeacePact(int32 p)
{
    CPlayer* party = Party();
    CWorldManager* world = World();
    const CProfileDataDiplomacy* group = Group();
    if (p < 0 || p >= kSlotCount || !party || !group || !world || !Exists(p))
        return false;
    SPlayerData& record = m_PlayerData[p];
    // The decision is asked last, so that no number is drawn while the cooldown runs, an offer is
    // pending or the profile has no pact amount.
    if (Now() < record.m_NextOfferPeacePactTime || party->m_Type != PLAYERTYPE_COMPUTER ||
        party->GetTreatyOffer(p) != -1 || group->GetOfferPeacePactAmount() == 0 || !CheckDecision(OFFERPEACEPACT, p))
        return false;
    int64 amount = GetPeacePactAmount(p);
    const int32 level = party->GetReputationLevel(p);
    // The further the reputation is from the end of its level, the dearer the peace. With a base
    // of 1000, 5 per point and a gap of 200, the price is 2000. Level 3 pays the base alone.
    if (level >= 0 && level < 3)
        amount += int64 {group->GetPeacePactAmountPerReputation()} *
                  (int64 {CPlayer::GetReputationLimit(Profile(), level)} - party->GetReputation(p));
    world->OfferTreaty(m_PlayerID, p, TREATY_PEACETREATY, Clamp32(amount));
    record.m_HasOfferedPeacePact = true;
    ResetActionTime(p);
    return true;
}

void CThirdPartyDiplomacy::AnswerTreatyOffer(int32 o, int32 t, int32 a)
{
    // 1.
    CPlayer* party = Party();
    CWorldManager* world = World();
    // o is the player who offers, t the treaty and a the amount. The offer ends in one of three
    // ways: a tribute order, a paid counter-offer or a plain answer. The first two return early
    // and skip the plain answer at the end.
    const CProfileDataDiplomacy* group = Group();
    const CPlayer* offerer = FindPlayer(o);
    if (!party || !group || !world || !offerer)
        return;
    // 2.
    if (t == TREATY_TRADETREATY && party->m_NationID == kNationCorsair) {
        // Corsairs do not accept a trade treaty outright but name a price for it, without spread.
        world->OrderTribute(m_PlayerID, o, GetTributeAmount(o, false), 0);
        return;
    }
    // 3.
    bool accept = (party->m_Type == PLAYERTYPE_COMPUTER && offerer->m_Type == PLAYERTYPE_COMPUTER &&
                   t == TREATY_PEACETREATY) ||
                  GetDesiredTreaty(o) >= t;
    // 4.
    if (!accept && o >= 0 && o < kSlotCount) {
        // Counter-offers are made only for an offer without money; one that already names an
        // amount gets a plain yes or no.
        if (t == TREATY_PEACETREATY && a == 0 && OfferPeacePact(o))
            return;
        SPlayerData& record = m_PlayerData[o];
        const int64 r = party->GetReputation(o);
        const int32 level = party->GetReputationLevel(o);
        if (!record.m_HasUsedTributeValueGood && level >= 0 && level < 3 && a == 0 &&
            CPlayer::GetReputationLimit(Profile(), level) - r <= group->GetTributeValues(level).m_TributeValueGood) {
            // Offers the same treaty back for a payment if the reputation is almost sufficient.
            // The flag is shared with UpdateTreaties, so the price is named once in total,
            // whichever side begins.
            world->OfferTreaty(m_PlayerID, o, t,
                               MulDiv(GetTributeAmount(o, false),
                                      group->GetTributeValues(level).m_TributeAmountGoodPercentage, 100));
            record.m_HasUsedTributeValueGood = true;
            return;
        }
    }
    // 5.
    world->AnswerTreatyOffer(o, m_PlayerID, t, a, accept);
}

bool CThirdPartyDiplomacy::AnswerTributeOrder(int32 o, int32 a)
{
    const CPlayer* party = Party();
    const CPlayer* orderer = FindPlayer(o);
    const CProfileDataDiplomacy* group = Group();
    if (!party)
        return false;
    // 1.
    if (orderer && orderer->m_NationID == kNationCorsair) {
        const int64 gold = party->GetResource(0);
        // Share of the party's gold that is demanded, in percent: 500 of 2000 gives 25. Without
        // gold the value is 1000, which stands for far too much and avoids a division by zero.
        const int64 ratio = gold > 0 ? int64 {a} * 100 / gold : 1000;
        // The number is drawn only if the price is low enough; after that the percentage decides.
        if (group && ratio <= group->GetCorsairTreatyMaxCost() && Draw() % 100 < group->GetCorsairTreatyPercentage())
            return true;
    } else if (orderer && party->HasTreatyWith(o) && CheckDecision(PAYTRIBUTE, o)) {
        // 2.
        return true;
    }
    // 3.
    SendPlayerAction(kActionTributeRefused, o, a);
    // Reached in all cases of refusal, also when the orderer does not exist. The action sent above
    // is what tells the other side about it.
    return false;
}

// --- Tributes, credit, troops ----------------------------------------------------------------

void CThirdPartyDiplomacy::OrderTributes()
{
    CPlayer* party = Party();
    CWorldManager* world = World();
    const CProfileDataDiplomacy* group = Group();
    if (!party || !group || !world || group->GetOrderTributeIntervall() == 0)
        return;
    for (int32 i = 0; i < kSlotCount; ++i) {
        if (!IsMetAndActive(i))
            continue;
        SPlayerData& record = m_PlayerData[i];
        const int32 now = Now();
        // 1.
        if (now < record.m_NextCheckActionsTime || now < record.m_NextOrderTributeTime ||
            !group->GetTreatyToOrderTribute().Has(party->GetTreatyStatus(i)))
            continue;
        // 2.
        CPlayer* other = FindPlayer(i);
        const bool corsair = party->m_NationID == kNationCorsair;
        // At 0 the order timer was not started yet, so this pass only starts it. A corsair with a
        // treaty demands payment without looking at the gold; other parties, and corsairs at war,
        // require the minimum amount.
        if (record.m_NextOrderTributeTime != 0 && CheckDecision(ORDERTRIBUTE, i) &&
            ((corsair && party->GetTreatyStatus(i) != TREATY_WAR) ||
             other->GetResource(0) >= group->GetMinMoneyToOrderTribute())) {
            world->OrderTribute(m_PlayerID, i, GetTributeAmount(i, true), 0);
            ResetActionTime(i);
            // Counted when the order is placed, on the side of the player who is to pay.
            if (party->GetTreatyStatus(i) == TREATY_TRADETREATY && corsair)
                other->AddPlayerCounter(kCounterBoughtCorsairTradeTreaties, 1);
        }
        // 3.
        ResetOrderTributeTime(i);
    }
}

void CThirdPartyDiplomacy::OfferCredits()
{
    CPlayer* party = Party();
    CWorldManager* world = World();
    const CProfileDataDiplomacy* group = Group();
    if (!party || !group || !world || group->GetOfferCreditIntervall() == 0)
        return;
    for (int32 i = 0; i < kSlotCount; ++i) {
        if (!IsMetAndActive(i))
            continue;
        SPlayerData& record = m_PlayerData[i];
        const int32 now = Now();
        if (now < record.m_NextCheckActionsTime || now < record.m_NextCheckCreditTime)
            continue;
        // The first pass only starts the timer. The treaty test comes before the decision, so no
        // number is drawn for a player who could not get a credit anyway.
        if (record.m_NextCheckCreditTime != 0 && group->GetTreatyToOfferCredit().Has(party->GetTreatyStatus(i)) &&
            CheckDecision(OFFERCREDIT, i)) {
            const CPlayer* other = FindPlayer(i);
            // The limit depends on the player's highest level, and 0 means no limit. It keeps
            // gifts away from players who are already rich.
            const int32 cap = group->GetMaxMoneyToOfferCredit(LevelIndex(world->GetHighestResidentLevel(i)));
            if (cap == 0 || other->GetResource(0) <= cap) {
                world->GiveMoney(m_PlayerID, i, GetCreditAmount(), false);
                ResetActionTime(i);
                // Starts the tribute entry of the party's behaviour record for this player, along
                // with the gift.
                party->m_DiplomacyBehaviour.SetStartTime(kDiplomacyActionOrderTribute, i);
            }
        }
        // The wait starts again whether or not money was given, so a refused check is not repeated
        // on the next tick.
        ResetCreditTime(i);
    }
}

void CThirdPartyDiplomacy::CheckTroops()
{
    CPlayer* party = Party();
    CWorldManager* world = World();
    const CProfileDataDiplomacy* group = Group();
    if (!party || !group || !world || m_PlayerID >= kSlotCount)
        return;
    for (int32 i = 0; i < kSlotCount; ++i) {
        if (i == m_PlayerID || !Exists(i))
            continue;
        SPlayerData& record = m_PlayerData[i];
        // The timer restarts only with a warning, so troops that land after a quiet time are
        // noticed at once, while staying troops cause a message once per interval. Having met the
        // player is not required.
        if (record.m_NextCheckTroopsTime < Now() && party->HasForeignTroopsOnIsland(i)) {
            world->SendGameMessage(kMessageTroops, i, m_PlayerID);
            record.m_NextCheckTroopsTime = Clamp32(int64 {Now()} + group->GetCheckTroopsIntervall());
        }
    }
}

void CThirdPartyDiplomacy::CompareMilitary()
{
    for (int32 i = 0; i < kSlotCount; ++i) {
        const CPlayer* other = FindPlayer(i);
        if (i == m_PlayerID || !other || !other->IsActive())
            continue;
        // Stronger is asked first and weaker only if that fails, so a player gets at most one of
        // the two remarks per comparison.
        if (CheckDecision(MILITARYSTRONGER, i))
            SendPlayerAction(kActionStronger, i);
        else if (CheckDecision(MILITARYWEAKER, i))
            SendPlayerAction(kActionWeaker, i);
    }
}

// --- Assistance, support, warships ------------------------------------------------------------

void CThirdPartyDiplomacy::CheckAssistance()
{
    CPlayer* party = Party();
    CWorldManager* world = World();
    const CProfileDataDiplomacy* group = Group();
    if (!party || !world || Now() < m_NextCheckAssistanceTime)
        return;
    if (m_NextCheckAssistanceTime != 0 && group) {
        for (int32 i = 0; i < kSlotCount; ++i) {
            if (!IsMetAndActive(i))
                continue;
            const CPlayer* ally = FindPlayer(i);
            // A possible enemy is an active player other than the party itself and the ally i.
            auto candidate = [&](int32 j) {
                const CPlayer* enemy = FindPlayer(j);
                return j != m_PlayerID && j != i && enemy && enemy->IsActive();
            };
            // If the treaty with i obliges the party to help, it looks for an enemy of i with whom
            // it still has a treaty. Friends are spared unless the profile permits acting against
            // them.
            if (group->GetTreatyToExecuteAssistance().Has(party->GetTreatyStatus(i))) {
                for (int32 j = 0; j < kSlotCount; ++j) {
                    if (!candidate(j) || ally->HasTreatyWith(j) || !party->HasTreatyWith(j) ||
                        (!group->GetExecuteAssistanceVersusFriend() && party->IsFriendOf(j)))
                        continue;
                    // The decision concerns the enemy j here, because the party weighs its own
                    // strength against him. The break limits this to one new war per ally and
                    // check; a failed decision moves on to the next enemy.
                    if (CheckDecision(EXECUTEASSISTANCE, j)) {
                        world->DissolveTreaty(m_PlayerID, j, TREATY_PEACETREATY, 0, false);
                        world->SendGameMessage(kMessageAssistanceWar, j, i);
                        break;
                    }
                }
            } else if (group->GetTreatyToDemandForAssistance().Has(party->GetTreatyStatus(i))) {
                for (int32 j = 0; j < kSlotCount; ++j) {
                    if (!candidate(j) || !ally->HasTreatyWith(j) || party->HasTreatyWith(j))
                        continue;
                    // The other direction: the party is without a treaty with j, while i still has
                    // one. The decision concerns the ally i, who is asked for help.
                    if (CheckDecision(DEMANDFORASSISTANCE, i)) {
                        world->DemandAssistance(m_PlayerID, i, j);
                        break;
                    }
                }
            }
        }
    }
    if (group)
        m_NextCheckAssistanceTime = Clamp32(int64 {Now()} + group->GetCheckAssistanceIntervall());
}

bool CThirdPartyDiplomacy::MayOrderMilitarySupport()
{
    // 1. Every active slot is asked (each ask may draw).
    bool passed = false;
    // The loop does not stop at the first success, since leaving out later calls would change the
    // order of random numbers and the stored results.
    for (int32 i = 0; i < kSlotCount; ++i) {
        const CPlayer* other = FindPlayer(i);
        if (other && other->IsActive() && CheckDecision(ORDERMILITARYSUPPORT, i))
            passed = true;
    }
    if (!passed)
        return false;
    // 2.
    const CPlayer* party = Party();
    const CProfileDataDiplomacy* group = Group();
    if (!party || !Profile() || party->m_NationID != kNationPlayer || !group)
        return false;
    // 3.
    const ProfileSupportPreconditionSet preconditions = group->GetOrderMilitarySupportPreconditions();
    if (preconditions.Has(kSupportNever))
        return false;
    // Each precondition is searched for separately, so one human player may fulfil the war
    // condition and another the one about ships.
    auto anyHuman = [&](auto&& test) {
        for (int32 i = 0; i < kSlotCount; ++i)
            if (const CPlayer* other = FindPlayer(i);
                other && other->IsActive() && other->m_Type == PLAYERTYPE_HUMAN && test(i, *other))
                return true;
        return false;
    };
    if (preconditions.Has(kSupportWar) &&
        !anyHuman([&](int32 i, const CPlayer&) { return party->GetTreatyStatus(i) < TREATY_PEACETREATY; }))
        return false;
    if (preconditions.Has(kSupportLessWarships) &&
        !anyHuman([&](int32, const CPlayer& other) { return other.CountFreeShips() > party->CountFreeShips(); }))
        return false;
    return true;
}

void CThirdPartyDiplomacy::CheckMilitarySupport()
{
    CWorldManager* world = World();
    const CProfileDataDiplomacy* group = Group();
    // The permission is asked ahead of the timer, so its decisions are worked out on each tick,
    // not merely when a check is due.
    if (!world || !group || !MayOrderMilitarySupport() || group->GetCheckMilitarySupportIntervall() == 0)
        return;
    const int32 now = Now();
    if (now < m_NextCheckMilitarySupportTime)
        return;
    if (m_NextCheckMilitarySupportTime != 0) {
        // Both claims are fixed-point numbers with 12 fraction bits, reduced to whole units. A
        // negative total counts as 0.
        const int64 total = std::max<int64>(world->GetShipClaimTotal(m_PlayerID), 0) >> 12;
        const int64 used = world->GetShipClaimUsed(m_PlayerID) >> 12;
        // Support is ordered while the fleet is small compared with its limit: 6 of 20 is 30
        // percent. The test for 0 comes first because the total is the divisor.
        if (total != 0 && used * 100 / total <= group->GetMaxShipLimitPercentageToOrderSupport()) {
            for (int32 s = 0; s < CPlayer::kPlayerCount; ++s) {
                const CPlayer* supporter = FindPlayer(s);
                const CProfileDataContainer* profile = supporter ? supporter->GetProfileData() : nullptr;
                if (profile && profile->GetMilitarySupport() && world->CanOrderMilitarySupport(m_PlayerID, s)) {
                    world->OrderMilitarySupport(m_PlayerID, s);
                    // The first supporter in id order that accepts an order is taken, and one
                    // order is placed per interval.
                    break;
                }
            }
        }
    }
    m_NextCheckMilitarySupportTime = Clamp32(int64 {now} + group->GetCheckMilitarySupportIntervall());
}

void CThirdPartyDiplomacy::CheckWarships()
{
    CWorldManager* world = World();
    const CProfileDataDiplomacy* group = Group();
    if (!world || !group || Now() < m_NextCheckWarshipsTime || group->GetWarshipCheckIntervall() == 0 ||
        group->GetWarshipCheckRadius() == 0)
        return;
    for (int32 i = 0; i < kSlotCount; ++i) {
        if (!IsMetAndActive(i))
            continue;
        for (const auto& [id, island] : world->GetIslands()) {
            if (id < 1)
                continue;
            // Islands where the party has no warehouse give no handle and are skipped.
            const CHandle* warehouse = GetHandleByHID(island->GetWarehouseHID(m_PlayerID), world);
            if (!warehouse)
                continue;
            // An unknown strength (-1) warns nobody.
            const int32 strength = GetWarshipStrengthNear(i, warehouse->m_Position, group->GetWarshipCheckRadius());
            if (strength >= 0 && strength >= group->GetWarshipCheckStrength()) {
                world->SendGameMessage(kMessageWarships, i, m_PlayerID);
                // One message per player is enough, even if his ships lie near several warehouses.
                break;
            }
        }
    }
    m_NextCheckWarshipsTime = Clamp32(int64 {Now()} + Spread(group->GetWarshipCheckIntervall()));
}

void CThirdPartyDiplomacy::BuyShips()
{
    const CPlayer* party = Party();
    const CProfileDataContainer* profile = Profile();
    const CProfileDataBuyShips* buy = profile ? profile->GetBuyShips() : nullptr;
    CGameEngine* engine = Engine();
    if (!party || !buy || !engine || !engine->GetIntermediatePrices())
        return;
    for (int32 s = 0; s < CPlayer::kPlayerCount; ++s) {
        const CPlayer* seller = FindPlayer(s);
        const CThirdPartyData* data = seller ? seller->GetThirdPartyData() : nullptr;
        CThirdPartyShipTrade* trade = data ? data->GetShipTrade() : nullptr;
        if (!trade || (seller->m_NationID == kNationCorsair && !buy->GetBuyCorsairShips()))
            continue;
        // The loop walks over a copy, so it does not depend on m_Ships staying unchanged during
        // the calls to the trade object.
        const std::vector<int32> offered = trade->m_Ships;
        for (const int32 hid : offered) {
            if (!trade->CanBuyShip(m_PlayerID, hid))
                continue;
            const int64 price = GetObjectTradePrice(hid, *engine->GetIntermediatePrices(), m_PlayerID, s, true);
            const int64 gold = party->GetResource(0);
            // Buys only if the price is a small enough part of the gold: 3000 of 20000 is 15
            // percent. A party without gold buys nothing, and the test also protects the division.
            if (gold > 0 && price * 100 / gold <= buy->GetMaxBuyShipPricePercentage()) {
                trade->SellShip(m_PlayerID, hid);
                // One ship per call, and thus at most one per interval of Update. The first
                // suitable offer is taken, not the cheapest.
                return;
            }
        }
    }
}

// --- Debug page -----------------------------------------------------------------------------

void CThirdPartyDiplomacy::WriteDebugInfo(std::vector<CZQString>& lines)
{
    const int32 local = Engine() ? Engine()->m_CurPlayerID : -1;
    for (int32 p = 0; p < CPlayer::kPlayerCount; ++p) {
        CPlayer* party = FindPlayer(p);
        const CThirdPartyData* data = party ? party->GetThirdPartyData() : nullptr;
        CThirdPartyDiplomacy* diplomacy = data ? data->GetDiplomacy() : nullptr;
        const CProfileDataContainer* profile = party ? party->GetProfileData() : nullptr;
        const CProfileDataStandard* standard = profile ? profile->GetStandard() : nullptr;
        if (!diplomacy || !profile)
            continue;
        const bool localSlot = local >= 0 && local < kSlotCount;
        // Stands in when the local player is not in one of the slots, so the lines are still
        // written without reading outside m_PlayerData.
        const SPlayerData empty;
        const SPlayerData& record = localSlot ? diplomacy->m_PlayerData[local] : empty;
        CZQString line;
        line.Format("%s(%d) Reputation : %d / 100 ReputationLevel : %d TreatyStatus = %s OrderedTribute = %d",
                    standard ? standard->GetName().GetString() : "", p, party->GetReputation(local), party->GetReputationLevel(local),
                    TreatyStatusToName(party->GetTreatyStatus(local)),
                    local >= 0 && local < CPlayer::kPlayerCount ? party->m_TributeOrder[local] : 0);
        lines.push_back(line);
        // These are points in game time, not remaining times; a time that has already passed is
        // shown too.
        const std::pair<const char*, int32> times[] = {
            {"NextActionTime:", record.m_NextCheckActionsTime},
            {"NextCreditTime:", record.m_NextCheckCreditTime},
            {"NextCheckTroopsTime:", record.m_NextCheckTroopsTime},
            {"NextOfferTreatyTime:", record.m_NextOfferTreatyTime},
            {"NextDissolveTreatyTime:", record.m_NextDissolveTreatyTime},
            {"NextOrderTributeTime:", record.m_NextOrderTributeTime},
            {"NextIsCrazyTime:", record.m_NextIsCrazyTime},
            {"NextOfferPeacePactTime:", record.m_NextOfferPeacePactTime},
            {"NextChangeReputationTime:", diplomacy->m_NextChangeReputationTime},
            {"NextChangeRelationTime:", diplomacy->m_NextCheckRelationsTime},
            {"NextCheckWarshipTime:", diplomacy->m_NextCheckWarshipsTime},
            {"NextBegForPeaceTime:", record.m_NextBegForPeaceTime},
        };
        for (const auto& [label, time] : times) {
            CZQString text;
            DurationText(label, time, text);
            lines.push_back(text);
        }
        lines.push_back(diplomacy->MayOrderMilitarySupport() ? "MAY order military support"
                                                             : "NOT allowed to order military support");
        if (p < kSlotCount) {
            const CProfileDataBalancing* balancing = AIBalancing();
            for (int32 kind = 0; kind < kCompetenceKindCount; ++kind) {
                bool valid = false;
                // The comparison is seen from party p: positive means that p is ahead of the local
                // player. Kinds in which both have nothing get no line.
                const int32 comparison = diplomacy->CompareCompetence(local, kind, valid);
                if (!valid)
                    continue;
                line.Format("%s:%d/%d->%d%% (GrayZone:%d)", CompetenceCategoryToName(kind),
                            diplomacy->GetCompetenceValue(kind, p),
                            localSlot ? diplomacy->GetCompetenceValue(kind, local) : 0, comparison,
                            balancing ? balancing->GetCompetenceGrayZone(kind) : 0);
                lines.push_back(line);
            }
            for (int32 action = 0; action < kDiplomacyActionCount; ++action) {
                // Turned into seconds here, then split into minutes and seconds for the output.
                const int32 remaining = party->m_DiplomacyBehaviour.GetRemainingCooldown(action, local) / 1000;
                line.Format("%s SuccessPercentage : %d CooldownPercentage : %d RemainingCooldownTime : %02d:%02d \n",
                            DiplomacyActionToName(action), party->m_DiplomacyBehaviour.GetChance(action, local), 100,
                            remaining / 60, remaining % 60);
                lines.push_back(line);
            }
            line = "Competence: ";
            for (int32 type = 0; type < 2; ++type) {
                CZQString part;
                // Formats into a second string and copies it back, because line is itself an
                // argument and must stay unchanged while the text is built.
                part.Format("%s%s:%d%% ", line.GetString(), CompetenceTypeToName(type),
                            diplomacy->GetOverallCompetence(local, type));
                line = part;
            }
            lines.push_back(line);
        }
        lines.push_back("----------------------------------------------------");
    }
}
