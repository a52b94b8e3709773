/*
 * Answers the balancing questions of the AI scripts. GetKIBalancingFunctionTable lists each
 * function's id, name and argument count, and CallFunction switches on the id, pops the arguments
 * from the script stack and puts the answer into the result. Most answers are plain fields of the
 * two global balancing data sets; others are interpolated, drawn at random or read from the
 * module's island and player. Extra outputs go back through script variable references. StartRaid
 * and GetRaidProbability are coupled through m_NextRaidCooldown, which the first sets and the
 * second tests.
 */
#include "Game/KIEngine/KIBalancingAPI.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/KIEngine/KIAPINatives.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/UpgradedValue.h"
#include "engine/services/Logger.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>

using namespace KINative;

namespace
{

// The ids are sparse keys, not indexes, so CallFunction needs a switch. An id has to appear in
// three places to work: here, in the function table with its argument count, and as a case in
// CallFunction. The int32 base matches the functionId parameter, so the constants serve directly
// as case labels.
enum EKIBalancingFunction : int32 {
    FN_GET_CATEGORY_QUOTES = 0xB077F0,
    FN_GET_BEGGAR_RESPAWN_INTERVAL = 0xB087B7,
    FN_GET_FIRE_FEEDBACK_DELAY_AFTER_DEMONSTRATION = 0xB0C4F9,
    FN_GET_PRODUCT_LEVEL_VALUE = 0xB18E54,
    FN_GET_INVENTION_PROBABILITY = 0xB19E17,
    FN_GET_RAID_PROBABILITY = 0xB1DB69,
    FN_GET_RAID_CAMP_COUNT = 0xB1EDD6,
    FN_GET_CATEGORY_EFFICIENCY = 0xB20497,
    FN_GET_EPIPHANY_PROBABILITY = 0xB20F0B,
    FN_GET_PLAGUE_FLEEING_FEEDBACK_UNITS = 0xB2F2AE,
    FN_GET_BEGGAR_LEAVE_INTERVAL = 0xB3D50C,
    FN_GET_FIRE_FIGHTER_HEALING_PER_MINUTE = 0xB3DC86,
    FN_GET_MAX_FEEDBACK_UNIT_COUNT_PER_ISLAND = 0xB3E556,
    FN_GET_PRODUCTION_WARNING_TIME = 0xB42460,
    FN_GET_DEMAND_TIME = 0xB44970,
    FN_GET_STOP_PROTEST_MIN_MORAL_DURATION = 0xB4B2EE,
    FN_GET_REBEL_SPAWN_RATIO = 0xB4EF44,
    FN_GET_FIRE_FLEEING_FEEDBACK_UNITS = 0xB4F114,
    FN_GET_NEUTRAL_FEEDBACK_UNIT_CHILD_COUNT = 0xB52769,
    FN_GET_BANDIT_CAMP_GUID = 0xB546BA,
    FN_GET_NEUTRAL_FEEDBACK_UNIT_COUNT = 0xB549CB,
    FN_GET_MONUMENT_PRODUCTION_BOOST_PERCENT = 0xB57F94,
    FN_GET_TWISTER_VALUE = 0xB59DCF,
    FN_GET_DISASTER_DELAY = 0xB5D1B0,
    FN_GET_POPULATE_REPEATER = 0xB5D27C,
    FN_GET_DEBTORS_PRISON_EXECUTIONER_TAUNT_COUNT = 0xB6C842,
    FN_GET_SHIP_TRADING_DISTANCE = 0xB707E6,
    FN_START_RAID = 0xB752DA,
    FN_GET_FIRE_LOOK_AT_PROBABILITY = 0xB7590F,
    FN_GET_INTERMEDIATE_GOODS_MIN_TRANSPORT_AMOUNT = 0xB7806A,
    FN_GET_REPAIR_HITPOINTS_PER_MINUTE = 0xB7CA12,
    FN_GET_SHIP_TRADE_TIME = 0xB80017,
    FN_GET_SOUND_GATE_CLOSE = 0xB810F2,
    FN_GET_STOP_REVOLT_MIN_MORAL_DURATION = 0xB89E17,
    FN_GET_EPIPHANY_CHECK_INTERVAL = 0xB95C0D,
    FN_IS_CART_GUID = 0xB9A928,
    FN_GET_TOURNAMENT_ROUND_COUNT = 0xBAF9BA,
    FN_GET_FIRE_FIGHTER_HEALING_INTERVAL = 0xBBAD9A,
    FN_GET_SANDSTORM_VALUE = 0xBC68BA,
    FN_GET_HEALING_HITPOINTS_PER_FEEDBACK_UNIT = 0xBC7020,
    FN_GET_SOUND_GATE_OPEN = 0xBCC440,
    FN_GET_DOCTOR_PLAGUE_CATACLYSM_HEALING_TIME = 0xBD23CD,
    FN_GET_BEGGAR_MALUS = 0xBD30F4,
    FN_GET_THUNDERSTORM_VALUE = 0xBD3E26,
    FN_GET_INVENTION_CHECK_INTERVAL = 0xBDA941,
    FN_START_PILGRIMAGE = 0xBDBCE3,
    FN_GET_RESIDENT_TIME = 0xBE4C5F,
    FN_GET_MAX_CITY_ANIMAL_COUNT_PER_ISLAND = 0xBE51C4,
    FN_GET_SMOKING_HEAL_TIME = 0xBE5F17,
    FN_GET_DISASTER_CHANCE = 0xBEE9C9,
    FN_GET_DOCTOR_HEALING_TIME = 0xBF30F4,
    FN_GET_MIN_DEMONSTRATION_GROUP_UNIT_COUNT = 0xBF8BA9,
    FN_GET_DEMO_DURATION_PER_BUILDING = 0xBFD494,
};

// Bounds for the level and category numbers that scripts pass in. They are counts, so a valid
// number is below them, and they also size the name arrays used in the error reports.
constexpr int32 kLevelCount = 11;
constexpr int32 kCategoryCount = 13;
// Unlike the two counts above, this is the highest valid number itself, so the range check uses >
// and not >=. Products 0 to 67 pass and 68 is refused.
constexpr int32 kLastProduct = 67;
// The production kind of the inventor, whose boost the monuments get.
constexpr int32 kInventorProduction = 10;
// The player counter "OutlawAttacks".
constexpr int32 kRaidCounter = 12;

// Indexed by the level number of the balancing data, so the order matters. Index 1 is the same
// level whose residents GetBeggarMalus counts.
const char* const kLevelNames[kLevelCount] = {"Outlaw",  "Beggar_on_street", "Beggar_in_hospice", "Ruin_of_ambassador",
                                              "Nomad",   "Ambassador",       "Ruin_of_peasant",   "Peasant",
                                              "Citizen", "Patrician",        "Nobleman"};
const char* const kCategoryNames[kCategoryCount] = {"NoCategory", "Food",           "Drink",   "Clothes", "Property",
                                                    "OrientDrink", "OrientProperty", "Company", "Faith",   "Amusement",
                                                    "Security",    "OrientFaith",    "OrientAmusement"};
// Indexed by the lower and upper city size picked in GetCategoryQuotes. A report therefore names
// "Small-ExtraLarge" for an interpolated quote and the same size twice when only one end applied.
const char* const kSizeNames[2] = {"Small", "ExtraLarge"};

// The minimum plus a game random draw modulo (maximum - minimum) when the
// maximum lies above the minimum; an empty interval gives its minimum.
int32 GameInterval(CKIModule* module, int32 minimum, int32 maximum)
{
    CGameEngine* game = GameOf(module);
    // The order check also keeps the modulo below from dividing by zero when both bounds are
    // equal. Without a game there is no source for a draw, so the minimum stands in.
    if (maximum <= minimum || !game)
        return minimum;
    // The maximum itself is not reached: with 60 and 90 the remainder runs from 0 to 29, which
    // gives 60 to 89.
    return minimum + static_cast<int32>(game->NextRandom() % static_cast<uint32>(maximum - minimum));
}

// The minimum plus an AI random draw of 0 to (maximum - minimum) when that is positive.
int32 AIInterval(CKIModule* module, int32 minimum, int32 maximum)
{
    // Takes its draw from the AI's random function instead of the game's, so exchanging this
    // helper with GameInterval changes which random source is used as well as the range.
    return maximum - minimum > 0 ? minimum + AIRandom(module, maximum - minimum) : minimum;
}

// GetCategoryQuotes calls this each time it meets inconsistent data, so the same entry can be
// reported repeatedly.
void ReportBrokenData(const char* text)
{
    // The text goes in as an argument of "%s", so a percent sign in it is printed and not taken as
    // a format.
    CLogger::GetInstance()->Printf("AI", "Balancing", "ERROR", "%s", text);
    Platform::ShowNoticeA(text, "ERROR", Platform::MB_ICONERROR);
}

// Does the casts to and from the unsigned table function, so that the raid timing can stay in
// int32. Both callers pass half of a configured time as n.
int32 TableAt(int32 n)
{
    return static_cast<int32>(RandomTableAt(static_cast<uint32>(n)));
}

} // namespace

// The third value of an entry has to equal the number of values its case pops in CallFunction,
// since that method ignores the count it is given. A mismatch would leave a value on the stack or
// take one too many.
const std::vector<CKIAPIFunctionInfo>& GetKIBalancingFunctionTable()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers that hold on to it.
    static const std::vector<CKIAPIFunctionInfo> table = {
        {FN_GET_CATEGORY_QUOTES, "GetCategoryQuotes", 5},
        {FN_GET_BEGGAR_RESPAWN_INTERVAL, "GetBeggarRespawnInterval", 0},
        {FN_GET_FIRE_FEEDBACK_DELAY_AFTER_DEMONSTRATION, "GetFireFeedbackDelayAfterDemonstration", 0},
        {FN_GET_PRODUCT_LEVEL_VALUE, "GetProductLevelValue", 3},
        {FN_GET_INVENTION_PROBABILITY, "GetInventionProbability", 1},
        {FN_GET_RAID_PROBABILITY, "GetRaidProbability", 2},
        {FN_GET_RAID_CAMP_COUNT, "GetRaidCampCount", 1},
        {FN_GET_CATEGORY_EFFICIENCY, "GetCategoryEfficiency", 2},
        {FN_GET_EPIPHANY_PROBABILITY, "GetEpiphanyProbability", 1},
        {FN_GET_PLAGUE_FLEEING_FEEDBACK_UNITS, "GetPlagueFleeingFeedbackUnits", 0},
        {FN_GET_BEGGAR_LEAVE_INTERVAL, "GetBeggarLeaveInterval", 0},
        {FN_GET_FIRE_FIGHTER_HEALING_PER_MINUTE, "GetFireFighterHealingPerMinute", 0},
        {FN_GET_MAX_FEEDBACK_UNIT_COUNT_PER_ISLAND, "GetMaxFeedbackUnitCountPerIsland", 0},
        {FN_GET_PRODUCTION_WARNING_TIME, "GetProductionWarningTime", 1},
        {FN_GET_DEMAND_TIME, "GetDemandTime", 0},
        {FN_GET_STOP_PROTEST_MIN_MORAL_DURATION, "GetStopProtestMinMoralDuration", 0},
        {FN_GET_REBEL_SPAWN_RATIO, "GetRebelSpawnRatio", 0},
        {FN_GET_FIRE_FLEEING_FEEDBACK_UNITS, "GetFireFleeingFeedbackUnits", 0},
        {FN_GET_NEUTRAL_FEEDBACK_UNIT_CHILD_COUNT, "GetNeutralFeedbackUnitChildCount", 0},
        {FN_GET_BANDIT_CAMP_GUID, "GetBanditCampGUID", 0},
        {FN_GET_NEUTRAL_FEEDBACK_UNIT_COUNT, "GetNeutralFeedbackUnitCount", 0},
        {FN_GET_MONUMENT_PRODUCTION_BOOST_PERCENT, "GetMonumentProductionBoostPercent", 0},
        {FN_GET_TWISTER_VALUE, "GetTwisterValue", 1},
        {FN_GET_DISASTER_DELAY, "GetDisasterDelay", 2},
        {FN_GET_POPULATE_REPEATER, "GetPopulateRepeater", 0},
        {FN_GET_DEBTORS_PRISON_EXECUTIONER_TAUNT_COUNT, "GetDebtorsPrisonExecutionerTauntCount", 0},
        {FN_GET_SHIP_TRADING_DISTANCE, "GetShipTradingDistance", 0},
        {FN_START_RAID, "StartRaid", 1},
        {FN_GET_FIRE_LOOK_AT_PROBABILITY, "GetFireLookAtProbability", 0},
        {FN_GET_INTERMEDIATE_GOODS_MIN_TRANSPORT_AMOUNT, "GetIntermediateGoodsMinTransportAmount", 0},
        {FN_GET_REPAIR_HITPOINTS_PER_MINUTE, "GetRepairHitpointsPerMinute", 0},
        {FN_GET_SHIP_TRADE_TIME, "GetShipTradeTime", 0},
        {FN_GET_SOUND_GATE_CLOSE, "GetSoundGateClose", 0},
        {FN_GET_STOP_REVOLT_MIN_MORAL_DURATION, "GetStopRevoltMinMoralDuration", 0},
        {FN_GET_EPIPHANY_CHECK_INTERVAL, "GetEpiphanyCheckInterval", 0},
        {FN_IS_CART_GUID, "IsCartGUID", 1},
        {FN_GET_TOURNAMENT_ROUND_COUNT, "GetTournamentRoundCount", 0},
        {FN_GET_FIRE_FIGHTER_HEALING_INTERVAL, "GetFireFighterHealingInterval", 0},
        {FN_GET_SANDSTORM_VALUE, "GetSandstormValue", 1},
        {FN_GET_HEALING_HITPOINTS_PER_FEEDBACK_UNIT, "GetHealingHitpointsPerFeedbackUnit", 0},
        {FN_GET_SOUND_GATE_OPEN, "GetSoundGateOpen", 0},
        {FN_GET_DOCTOR_PLAGUE_CATACLYSM_HEALING_TIME, "GetDoctorPlagueCataclysmHealingTime", 0},
        {FN_GET_BEGGAR_MALUS, "GetBeggarMalus", 1},
        {FN_GET_THUNDERSTORM_VALUE, "GetThunderstormValue", 1},
        {FN_GET_INVENTION_CHECK_INTERVAL, "GetInventionCheckInterval", 0},
        {FN_START_PILGRIMAGE, "StartPilgrimage", 0},
        {FN_GET_RESIDENT_TIME, "GetResidentTime", 0},
        {FN_GET_MAX_CITY_ANIMAL_COUNT_PER_ISLAND, "GetMaxCityAnimalCountPerIsland", 0},
        {FN_GET_SMOKING_HEAL_TIME, "GetSmokingHealTime", 0},
        {FN_GET_DISASTER_CHANCE, "GetDisasterChance", 1},
        {FN_GET_DOCTOR_HEALING_TIME, "GetDoctorHealingTime", 0},
        {FN_GET_MIN_DEMONSTRATION_GROUP_UNIT_COUNT, "GetMinDemonstrationGroupUnitCount", 0},
        {FN_GET_DEMO_DURATION_PER_BUILDING, "GetDemoDurationPerBuilding", 0},
    };
    return table;
}

// Returns three quotes for a category and level, scaled by how many residents of that level the
// player has on the module's island. The data holds quotes for two city sizes; below the small
// size the small quotes apply, from the large size on the large ones, and in between the values
// are interpolated. The answers go only through the three references, not through the result of
// CallFunction.
void CKIBalancingAPI::GetCategoryQuotes(CKIModule* module, CScriptStack& stack)
{
    // The last argument lies on top, so the pops run backwards: the script passes category, level,
    // down, minimum, up. All five come off before any check, so that an early return still leaves
    // the stack balanced.
    const int32 upRef = PopScriptValue(stack);
    const int32 minRef = PopScriptValue(stack);
    const int32 downRef = PopScriptValue(stack);
    const int32 level = PopScriptValue(stack);
    const int32 category = PopScriptValue(stack);
    CIsland* island = ModuleIsland(module);
    // On a missing island, missing data or a number out of range the three script variables keep
    // their old values.
    if (!island || !g_pBalancing || level < 0 || level >= kLevelCount || category < 0 || category >= kCategoryCount)
        return;
    const int32 s0 = g_pBalancing->GetCitysize(level, 0);
    const int32 s1 = g_pBalancing->GetCitysize(level, 1);
    // Residents are looked up only for player ids 0 to 7; another id counts as having none and so
    // falls towards the small city size.
    const int32 r = m_PlayerID >= 0 && m_PlayerID <= 7 ? island->GetResidents(m_PlayerID, level) : 0;
    // Clamped to the two sizes, so that the interpolation cannot run past either end.
    const int32 v = std::min(s1, std::max(s0, r));
    // Picks the two ends to blend. With sizes 100 and 500, 50 residents give 0 and 0, 200 give 0
    // and 1, and 500 give 1 and 1.
    const int32 lower = r >= s1 ? 1 : 0;
    const int32 upper = r >= s0 ? 1 : 0;
    const int32 cLower = g_pBalancing->GetCitysize(level, lower);
    const int32 cUpper = g_pBalancing->GetCitysize(level, upper);
    const SBalancingCategoryQuote& quote = (*g_pBalancing->GetCategoryQuotes(level))[static_cast<size_t>(category)];
    const SBalancingQuoteTriple& a = quote.m_Citysize[lower];
    const SBalancingQuoteTriple& b = quote.m_Citysize[upper];
    int32 down = a.m_DowngradeQuote;
    int32 minimum = a.m_MinQuote;
    int32 up = a.m_UpgradeQuote;
    // Equal sizes mean that both ends are the same entry or that the data gives both the same
    // size. The span would then be 0 and the division below would fail, so the quotes of the lower
    // end are taken as they are, without the caps.
    if (cLower != cUpper) {
        // Kept in 64 bits, as the product of quote difference and resident count is formed before
        // the division. Example: sizes 100 and 500 with 200 residents give at 100 and span 400, so
        // a quote going from 40 to 60 becomes 40 + 20 * 100 / 400 = 45.
        const int64 span = static_cast<int64>(cUpper) - cLower;
        const int64 at = static_cast<int64>(v) - cLower;
        auto lerp = [&](int32 from, int32 to) {
            return static_cast<int32>(from + (static_cast<int64>(to) - from) * at / span);
        };
        // The downgrade quote is capped at 90 and the other two at 100. The caps touch
        // interpolated values only.
        down = std::min(90, lerp(a.m_DowngradeQuote, b.m_DowngradeQuote));
        minimum = std::min(100, lerp(a.m_MinQuote, b.m_MinQuote));
        up = std::min(100, lerp(a.m_UpgradeQuote, b.m_UpgradeQuote));
    }
    // Written before the consistency checks, so the script gets its numbers even when the data
    // turns out to be broken.
    Write(module, downRef, down);
    Write(module, minRef, minimum);
    Write(module, upRef, up);
    // Broken balancing data is reported, never with a box that would hold
    // the game thread (and with it every participant of a network game):
    // into the log, and as a notice that does not wait (none when headless).
    char text[256];
    // The quotes have to rise in the order down, minimum, up, with equal values allowed. Both
    // checks work on the final values, so a report shows the numbers the script received, and one
    // call can raise both reports.
    if (minimum < down) {
        std::snprintf(text, sizeof(text),
                      "Fehler in Balancingdaten: PropertyBalancing:CategoryQuotes:%s:%s:%s-%s MinQuote %d ist kleiner "
                      "als DownQuote %d",
                      kLevelNames[level], kCategoryNames[category], kSizeNames[lower], kSizeNames[upper], minimum, down);
        ReportBrokenData(text);
    }
    if (up < minimum) {
        std::snprintf(text, sizeof(text),
                      "Fehler in Balancingdaten: PropertyBalancing:CategoryQuotes:%s:%s:%s-%s UpQuote %d ist kleiner "
                      "als MinQuote %d",
                      kLevelNames[level], kCategoryNames[category], kSizeNames[lower], kSizeNames[upper], up, minimum);
        ReportBrokenData(text);
    }
}

// Gives a raid probability at most once per check interval. The time of the next check lives in a
// script variable passed by reference, while the cooldown lives in this object. Whenever no check
// is due or a check is blocked, out keeps the value the caller put there.
void CKIBalancingAPI::GetRaidProbability(CKIModule* module, CScriptStack& stack, int32& out)
{
    const int32 nextRef = PopScriptValue(stack);
    const int32 bandits = PopScriptValue(stack);
    CGameEngine* game = GameOf(module);
    int32 next = 0;
    // Without bandits the schedule is not moved either. A check time that passes meanwhile stays
    // overdue, so the first call with bandits again can count as a due check at once.
    if (bandits == 0 || !game || !g_pBalancing || !module || !module->ReadVariable(nextRef, next))
        return;
    const SBalancingBeggars& beggars = *g_pBalancing->GetBeggars();
    const int32 now = game->GetGameTime();
    // A check is due only once the game time has gone past the stored time; at exactly that time
    // it still waits.
    if (next >= now)
        return;
    // Rescheduled before the tests below, so a check that the cooldown blocks is used up and not
    // retried on the next call. Example: at time 5000 with an interval of 600 and a table value of
    // 120, the next check is due after 5720.
    Write(module, nextRef, now + beggars.m_RaidCheckInterval + TableAt(beggars.m_RaidCheckInterval / 2));
    // The first call only schedules the first check.
    if (next == 0 || m_NextRaidCooldown >= now)
        return;
    // The probabilities carry 12 fractional bits, so 4096 stands for 1. The cap applies before the
    // shift, which then drops the fraction. Example: a minimum of 20480 and 2048 per bandit give
    // 40960 for 10 bandits, which becomes 10 if the maximum is no lower.
    const int64 p = beggars.m_MinRaidProbability + beggars.m_RaidProbabilityPerBandit * bandits;
    out = static_cast<int32>(std::min(p, beggars.m_MaxRaidProbability) >> 12);
}

// Returns true for every id it knows, even if data, island or player is missing, and false only
// for an unknown id. Cases with arguments pop them before they test anything, so the stack stays
// balanced on each path.
bool CKIBalancingAPI::CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 /*argumentCount*/,
                                   int32* result)
{
    // Stands in for the result when the caller passes null, so that the cases can write to out
    // without testing the pointer.
    int32 ignored = -1;
    int32& out = result ? *result : ignored;
    const CPropertyDataBalancing* b = g_pBalancing;
    const CPropertyDataFeedbackBalancing* fb = g_pFeedbackBalancing;
    CGameEngine* game = GameOf(module);
    // A value of the balancing data; unchanged while none was loaded.
    auto set = [&](auto read) {
        if (b)
            out = read(*b);
    };
    // The feedback data is a second global with its own null test, so either set can be absent
    // while the other still answers.
    auto setFeedback = [&](auto read) {
        if (fb)
            out = read(*fb);
    };
    switch (functionId) {
    // The quotes travel through the script references, so out is not touched here.
    case FN_GET_CATEGORY_QUOTES: GetCategoryQuotes(module, stack); return true;
    case FN_GET_BEGGAR_RESPAWN_INTERVAL: set([](auto& d) { return d.GetBeggars()->m_BeggarRespawnInterval; }); return true;
    case FN_GET_BEGGAR_LEAVE_INTERVAL: set([](auto& d) { return d.GetBeggars()->m_BeggarLeaveInterval; }); return true;
    case FN_GET_FIRE_FEEDBACK_DELAY_AFTER_DEMONSTRATION:
        set([](auto& d) { return d.GetFireSettings()->m_FireFeedbackDelayAfterDemonstration; });
        return true;
    case FN_GET_FIRE_FIGHTER_HEALING_PER_MINUTE:
        set([](auto& d) { return d.GetFireSettings()->m_FireFighterHealingPerMinute; });
        return true;
    case FN_GET_FIRE_FIGHTER_HEALING_INTERVAL:
        set([](auto& d) { return d.GetFireSettings()->m_FireFighterHealingInterval; });
        return true;
    case FN_GET_FIRE_LOOK_AT_PROBABILITY: set([](auto& d) { return d.GetFireSettings()->m_FireLookAtProbability; }); return true;
    case FN_GET_REPAIR_HITPOINTS_PER_MINUTE:
        set([](auto& d) { return d.GetFireSettings()->m_RepairHitpointsPerMinute; });
        return true;
    case FN_GET_HEALING_HITPOINTS_PER_FEEDBACK_UNIT:
        set([](auto& d) { return d.GetFireSettings()->m_HealingHitpointsPerFeedbackUnit; });
        return true;
    case FN_GET_SMOKING_HEAL_TIME: set([](auto& d) { return d.GetFireSettings()->m_SmokingHealTime; }); return true;
    case FN_GET_DEMAND_TIME: set([](auto& d) { return d.GetDemandTiming()->m_DemandTime; }); return true;
    case FN_GET_RESIDENT_TIME: set([](auto& d) { return d.GetDemandTiming()->m_ResidentTime; }); return true;
    case FN_GET_POPULATE_REPEATER: set([](auto& d) { return d.GetDemandTiming()->m_PopulateRepeater; }); return true;
    case FN_GET_SHIP_TRADING_DISTANCE: set([](auto& d) { return d.GetShipValues()->m_ShipTradingDistance; }); return true;
    case FN_GET_SHIP_TRADE_TIME: set([](auto& d) { return d.GetShipValues()->m_ShipTradeTime; }); return true;
    case FN_GET_INTERMEDIATE_GOODS_MIN_TRANSPORT_AMOUNT:
        set([](auto& d) { return d.GetTransporter()->m_IntermediateGoodsMinTransportAmount; });
        return true;
    case FN_GET_SOUND_GATE_CLOSE: set([](auto& d) { return d.GetGlobalSounds()->m_SoundGateClose; }); return true;
    case FN_GET_SOUND_GATE_OPEN: set([](auto& d) { return d.GetGlobalSounds()->m_SoundGateOpen; }); return true;
    case FN_GET_TOURNAMENT_ROUND_COUNT: set([](auto& d) { return d.GetTournament()->m_TournamentRoundCount; }); return true;
    case FN_GET_MAX_FEEDBACK_UNIT_COUNT_PER_ISLAND:
        setFeedback([](auto& d) { return d.GetNeutralFeedbackUnitCount()->m_MaxFeedbackUnitCountPerIsland; });
        return true;
    case FN_GET_NEUTRAL_FEEDBACK_UNIT_COUNT:
        setFeedback([](auto& d) { return d.GetNeutralFeedbackUnitCount()->m_NeutralFeedbackUnitCount; });
        return true;
    case FN_GET_NEUTRAL_FEEDBACK_UNIT_CHILD_COUNT:
        setFeedback([](auto& d) { return d.GetNeutralFeedbackUnitCount()->m_NeutralFeedbackUnitChildCount; });
        return true;
    case FN_GET_MAX_CITY_ANIMAL_COUNT_PER_ISLAND:
        setFeedback([](auto& d) { return d.GetNeutralFeedbackUnitCount()->m_MaxCityAnimalCountPerIsland; });
        return true;
    case FN_GET_DEBTORS_PRISON_EXECUTIONER_TAUNT_COUNT:
        setFeedback([](auto& d) { return d.GetNeutralFeedbackUnitCount()->m_DebtorsPrisonExecutionerTauntCount; });
        return true;
    case FN_GET_STOP_PROTEST_MIN_MORAL_DURATION:
        setFeedback([](auto& d) { return d.GetStopRevoltMinMoralDuration()->m_StopProtestMinMoralDuration; });
        return true;
    case FN_GET_STOP_REVOLT_MIN_MORAL_DURATION:
        setFeedback([](auto& d) { return d.GetStopRevoltMinMoralDuration()->m_StopRevoltMinMoralDuration; });
        return true;
    case FN_GET_REBEL_SPAWN_RATIO:
        setFeedback([](auto& d) { return d.GetStopRevoltMinMoralDuration()->m_RebelSpawnRatio; });
        return true;
    case FN_GET_MIN_DEMONSTRATION_GROUP_UNIT_COUNT:
        setFeedback([](auto& d) { return d.GetStopRevoltMinMoralDuration()->m_MinDemonstrationGroupUnitCount; });
        return true;
    case FN_GET_DEMO_DURATION_PER_BUILDING:
        setFeedback([](auto& d) { return d.GetStopRevoltMinMoralDuration()->m_DemoDurationPerBuilding; });
        return true;
    // Has two answers: the level from which the product is efficient goes to the reference, and
    // the value gated by the island's requirements becomes the result. If a check fails, neither
    // is written.
    case FN_GET_PRODUCT_LEVEL_VALUE: {
        const int32 reference = PopScriptValue(stack);
        const int32 level = PopScriptValue(stack);
        const int32 product = PopScriptValue(stack);
        CIsland* island = ModuleIsland(module);
        if (!b || !island || level < 0 || level >= kLevelCount || product < 0 || product > kLastProduct)
            return true;
        const SBalancingProductLevel* record = b->GetProductLevel(product);
        Write(module, reference, record->m_EfficientFromIntermediatelevel);
        out = island->GetRequirementGatedValue(level, product, m_PlayerID);
        return true;
    }
    case FN_GET_INVENTION_PROBABILITY: {
        // The clamp keeps the answer between the configured minimum and maximum.
        const int32 p = std::clamp(PopScriptValue(stack), 0, 100);
        set([p](auto& d) {
            const SBalancingInventor& inventor = *d.GetInventor();
            // Linear between the two probabilities, multiplied in 64 bits before the division.
            // With 10 and 50, an argument of 25 gives 10 + 40 * 25 / 100 = 20.
            return static_cast<int32>(inventor.m_InventionProbabilityMin +
                                      (static_cast<int64>(inventor.m_InventionProbabilityMax) -
                                       inventor.m_InventionProbabilityMin) * p / 100);
        });
        return true;
    }
    case FN_GET_RAID_PROBABILITY: GetRaidProbability(module, stack, out); return true;
    case FN_GET_RAID_CAMP_COUNT: {
        const int32 bandits = PopScriptValue(stack);
        set([bandits](auto& d) {
            const SBalancingBeggars& beggars = *d.GetBeggars();
            // A divisor of 0 or less leaves the floor of one camp.
            const int32 camps = beggars.m_BanditsPerRaidCamp > 0 ? bandits / beggars.m_BanditsPerRaidCamp : 1;
            // The floor is applied last and so wins over the configured maximum. With 10 bandits
            // per camp and at most 5 camps, 35 bandits give 3, 80 give 5, and 4 give 1 although
            // the division yields 0.
            return std::max(1, std::min(camps, beggars.m_MaxRaidCamps));
        });
        return true;
    }
    case FN_GET_CATEGORY_EFFICIENCY: {
        const int32 level = PopScriptValue(stack);
        const int32 category = PopScriptValue(stack);
        // Zero is not written for a bad level or category; the result then keeps its earlier
        // value.
        if (b && level >= 0 && level < kLevelCount && category >= 0 && category < kCategoryCount)
            out = (*b->GetCategoryQuotes(level))[static_cast<size_t>(category)].m_Efficiency;
        return true;
    }
    case FN_GET_EPIPHANY_PROBABILITY: {
        // A negative time is treated like 0, which gives no probability at all.
        const int32 t = std::max(0, PopScriptValue(stack));
        set([t](auto& d) {
            const SBalancingPilgrimage& pilgrimage = *d.GetPilgrimage();
            const int32 full = pilgrimage.m_ActiveTimeForMaxProbability;
            // Time 0 answers 0 and not the configured minimum, so the value jumps to at least the
            // interpolated start as soon as t is positive. The test of full also guards the
            // division below.
            if (t == 0 || full == 0)
                return 0;
            // Grows linearly with t and stays at the maximum once t reaches full. With
            // probabilities 5 and 45 and a full time of 600, t = 150 gives 5 + 40 * 150 / 600 =
            // 15.
            return static_cast<int32>(pilgrimage.m_EpiphanyProbabilityMin +
                                      (static_cast<int64>(pilgrimage.m_EpiphanyProbabilityMax) -
                                       pilgrimage.m_EpiphanyProbabilityMin) * std::min(t, full) / full);
        });
        return true;
    }
    case FN_GET_PLAGUE_FLEEING_FEEDBACK_UNITS:
        if (b)
            out = AIInterval(module, b->GetPlague()->m_PlagueFleeingFeedbackUnitsMin,
                             b->GetPlague()->m_PlagueFleeingFeedbackUnitsMax);
        return true;
    case FN_GET_FIRE_FLEEING_FEEDBACK_UNITS:
        if (b)
            out = AIInterval(module, b->GetFireSettings()->m_FireFleeingFeedbackUnitsMin,
                             b->GetFireSettings()->m_FireFleeingFeedbackUnitsMax);
        return true;
    case FN_GET_DOCTOR_PLAGUE_CATACLYSM_HEALING_TIME:
    case FN_GET_DOCTOR_HEALING_TIME:
        if (b) {
            const SBalancingPlague& plague = *b->GetPlague();
            // Both ids share this case because they differ only in the interval drawn from; the
            // upgrades below apply to either draw.
            out = functionId == FN_GET_DOCTOR_HEALING_TIME
                      ? AIInterval(module, plague.m_DoctorHealingTimeMin, plague.m_DoctorHealingTimeMax)
                      : AIInterval(module, plague.m_DoctorPlagueCataclysmHealingTimeMin,
                                   plague.m_DoctorPlagueCataclysmHealingTimeMax);
            // The doctors' upgrades the player holds on the module's island.
            CIsland* island = game && game->GetPlayer(m_PlayerID) ? ModuleIsland(module) : nullptr;
            // Works on the value already drawn. Without a player, an island or an upgrade list the
            // drawn time stays as it is.
            if (const CUpgradeList* upgrades = island ? island->GetPlayerUpgrades(m_PlayerID) : nullptr)
                UpgradeDoctorHealingTime(out, upgrades->GetFeatures());
        }
        return true;
    case FN_GET_PRODUCTION_WARNING_TIME: {
        const int32 kind = PopScriptValue(stack);
        // Kind 1 asks for the first warning and kind 2 for the interval between warnings; another
        // kind leaves the result unchanged. The division drops the remainder, so 90500 gives 90.
        if (b && kind == 1)
            out = b->GetDemandTiming()->m_ProductionFirstWarning / 1000;
        else if (b && kind == 2)
            out = b->GetDemandTiming()->m_ProductionWarningInterval / 1000;
        return true;
    }
    case FN_GET_BANDIT_CAMP_GUID: {
        CIsland* island = ModuleIsland(module);
        // Without an island the status is 0, and a status outside the table also falls back to
        // entry 0, so loaded data always yields an entry of the array.
        const int32 status = island ? island->GetCityStatus(m_PlayerID) : 0;
        set([status](auto& d) {
            const int32* guids = d.GetBeggars()->m_BanditCampGuid;
            return status >= 0 && status < kSettlementLevelCount ? guids[status] : guids[0];
        });
        return true;
    }
    case FN_GET_MONUMENT_PRODUCTION_BOOST_PERCENT: {
        // The boost holds while the inventors' production the player uses runs.
        CPlayer* player = game ? game->GetPlayer(m_PlayerID) : nullptr;
        // Unlike the plain reads, this writes 0 when data or player is missing, so a script never
        // keeps an old boost.
        out = b && player && player->IsThirdPartyBoostActive(kInventorProduction)
                  ? b->GetInventor()->m_MonumentProductionBoostPercent
                  : 0;
        return true;
    }
    case FN_GET_TWISTER_VALUE: {
        const int32 index = PopScriptValue(stack);
        out = 0;
        if (b && index >= 0 && index <= 2) {
            const SBalancingTwister& twister = *b->GetTwister();
            // The position in this array is the index the scripts pass, so reordering it would
            // change what they read. The upper bound in the test above has to grow along with the
            // array.
            const int32 values[] = {twister.m_MovementVariation, twister.m_DamageRadius, twister.m_Damage};
            out = values[index];
        }
        return true;
    }
    case FN_GET_SANDSTORM_VALUE: {
        const int32 index = PopScriptValue(stack);
        out = 0;
        if (b && index >= 0 && index <= 5) {
            const SBalancingSandstorm& s = *b->GetSandstorm();
            // Same scheme as for the twister, but with its own order: index 5 is the effect radius
            // here and the damage radius in the thunderstorm.
            const int32 values[] = {s.m_Radius,         s.m_DurationMin,     s.m_DurationMax,
                                    s.m_FadeInDuration, s.m_FadeOutDuration, s.m_EffectRadius};
            out = values[index];
        }
        return true;
    }
    case FN_GET_THUNDERSTORM_VALUE: {
        const int32 index = PopScriptValue(stack);
        out = 0;
        if (b && index >= 0 && index <= 9) {
            const SBalancingThunderstorm& s = *b->GetThunderstorm();
            // Ten values for the indexes 0 to 9; a larger or negative index answers 0.
            const int32 values[] = {s.m_Radius,        s.m_DurationMin,     s.m_DurationMax,      s.m_FadeInDuration,
                                    s.m_FadeOutDuration, s.m_DamageRadius,  s.m_FlashesPerMinute, s.m_FlashDamage,
                                    s.m_StormDamagingPerMinute, s.m_StormDamage};
            out = values[index];
        }
        return true;
    }
    case FN_GET_DISASTER_DELAY: {
        const int32 maximum = PopScriptValue(stack);
        // Two flags choose one of four delays. Regular 0 selects the initial pair, and maximum 0
        // the lower bound of the pair, so a script passing 1 and 0 gets m_DelayMin.
        const int32 regular = PopScriptValue(stack);
        set([=](auto& d) {
            const SBalancingDisasterManager& m = *d.GetDisasterManager();
            if (regular == 0)
                return maximum == 0 ? m.m_InitialDelayMin : m.m_InitialDelayMax;
            return maximum == 0 ? m.m_DelayMin : m.m_DelayMax;
        });
        return true;
    }
    case FN_GET_DISASTER_CHANCE: {
        // The argument is the GUID of an asset. An unknown one, or an asset without disaster data,
        // leads to a chance of 0.
        CPropertyDataContainer* asset = GetAssetByGUID(PopScriptValue(stack));
        CPropertyDataDisaster* disaster = asset ? asset->GetDisaster() : nullptr;
        out = 0;
        if (b && disaster) {
            const SBalancingDisasterManager& m = *b->GetDisasterManager();
            const int32 type = disaster->GetDisasterType();
            out = type == 0 ? m.m_ChanceTwister : type == 1 ? m.m_ChanceStorm : type == 2 ? m.m_ChanceSandstorm : 0;
        }
        return true;
    }
    // Answers with the raid's length and starts the cooldown that GetRaidProbability respects.
    case FN_START_RAID: {
        // The argument is not used, but the table declares one, so it still has to come off the
        // stack.
        PopScriptValue(stack);
        if (!b || !game)
            return true;
        const SBalancingBeggars& beggars = *b->GetBeggars();
        const int32 d = beggars.m_RaidDuration + beggars.m_RaidDuration + TableAt(beggars.m_RaidDuration / 2);
        out = d;
        // The cooldown counts from the end of the raid, not from its start. At time 1000, with a
        // length d of 220 and a cooldown of 300, GetRaidProbability gives nothing up to and
        // including 1520.
        m_NextRaidCooldown = game->GetGameTime() + beggars.m_RaidCooldown + d;
        if (CPlayer* player = game->GetPlayer(m_PlayerID))
            player->AddPlayerCounter(kRaidCounter, 1);
        return true;
    }
    case FN_GET_EPIPHANY_CHECK_INTERVAL:
        if (b)
            out = GameInterval(module, b->GetPilgrimage()->m_EpiphanyCheckIntervalMin,
                               b->GetPilgrimage()->m_EpiphanyCheckIntervalMax);
        return true;
    case FN_GET_INVENTION_CHECK_INTERVAL:
        if (b)
            out = GameInterval(module, b->GetInventor()->m_InventionCheckIntervalMin,
                               b->GetInventor()->m_InventionCheckIntervalMax);
        return true;
    case FN_START_PILGRIMAGE:
        if (b) {
            out = GameInterval(module, b->GetPilgrimage()->m_PilgrimageMinTime, b->GetPilgrimage()->m_PilgrimageMaxTime);
            // A place of pilgrimage keeps the pilgrimage as its cooldown: the
            // scripts ask it whether one runs, and its length scales the honour.
            CHandle* object = ModuleObject(module);
            // The cast relies on the property id asked for. An object without this property gives
            // null, and then the script simply gets the length without any cooldown being stored.
            auto* place = object ? static_cast<CPropertyThirdPartyObject*>(
                                       object->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT))
                                 : nullptr;
            if (place && game) {
                // Stores the end as an absolute game time next to the full length. Both use the
                // value just drawn, so they agree with the result the script receives.
                place->m_cooldownTime = game->GetGameTime() + out;
                place->m_cooldownLength = out;
            }
        }
        return true;
    case FN_IS_CART_GUID: {
        const int32 guid = PopScriptValue(stack);
        out = 0;
        if (b) {
            const std::vector<int32>& carts = b->GetTransporter()->m_CartGUIDs;
            // Only a GUID listed in the transporter data counts as a cart; without that data the
            // answer stays 0.
            out = std::find(carts.begin(), carts.end(), guid) != carts.end() ? 1 : 0;
        }
        return true;
    }
    case FN_GET_BEGGAR_MALUS: {
        const int32 entry = PopScriptValue(stack);
        CIsland* island = ModuleIsland(module);
        out = 0;
        if (!b || !island || entry < 0 || entry >= kLevelCount)
            return true;
        const SBalancingBeggarMalus& malus = b->GetBeggars()->m_BeggarMalus[entry];
        // Level 1 is the beggars on the street. As in GetCategoryQuotes, a player id outside 0 to
        // 7 counts as having none.
        const int32 beggars = m_PlayerID >= 0 && m_PlayerID <= 7 ? island->GetResidents(m_PlayerID, 1) : 0;
        // The malus grows linearly until the configured number of beggars is reached and then
        // stays full. With a malus of 20 at 50 beggars, 10 beggars give 4 and 80 give 20. A
        // configured number of 0 cannot be divided by and leaves the malus at 0.
        if (malus.m_StreetBeggarCount != 0)
            out = static_cast<int32>(static_cast<int64>(malus.m_Malus) * std::min(beggars, malus.m_StreetBeggarCount) /
                                     malus.m_StreetBeggarCount);
        return true;
    }
    // Nothing has been popped or written for an unknown id, so the caller finds stack and result
    // as they were.
    default: return false;
    }
}
