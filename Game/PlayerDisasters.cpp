// The player's house disasters: the periodic damage and infection checks,
// the cataclysm checks of a house whose timer ran out, and the start of a
// fire or plague cataclysm. Every chance is a draw of the game engine's
// table in a fixed order, so that all participants take the same decisions.

#include "Game/Player.h"

#include "Game/Cataclysm.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/SharedRecords.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>

namespace
{
// The resident levels whose houses can be damaged or infected.
constexpr int32 kFirstDisasterLevel = POPULATION_PEASANT;
// Both ends are inclusive: DisasterHouses compares with <= and HouseChance loops up to and
// including its last level.
constexpr int32 kLastDisasterLevel = POPULATION_NOBLEMAN;
// The infection factors are read for levels 0 to kLevelCount - 1, so that table must hold an entry
// for each of these 11 levels.
constexpr int32 kLevelCount = 11;
// The party whose buildings protect their users against the plague.
constexpr int32 kNationPlagueProtection = 8;
constexpr int32 kActionPlagueStarted = 45;
constexpr int32 kMessageOwnFireCataclysm = 301001;
constexpr int32 kMessageOwnPlagueCataclysm = 301002;
constexpr int32 kMessagePlagueCataclysm = 301003;
constexpr int32 kMessageKind = 3;

// Gives null for a null house, for a house without the residence property and for a property of
// another class, so callers need one test for all three.
CPropertyResidenceBuilding* ResidenceOf(CHandle* house)
{
    return house ? dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                 : nullptr;
}

// The player's houses of levels 7..10 on the island, in the island's order.
std::vector<CHandle*> DisasterHouses(const CIsland& island, int32 player, CWorldManager* world)
{
    // The order of this list matters: the callers pick a house by a random index, so all
    // participants must build it in the same order to hit the same house.
    std::vector<CHandle*> houses;
    for (const int32 hid : island.GetBuildingList(CIsland::CATEGORY_RESIDENCE, player)) {
        CHandle* house = GetHandleByHID(hid, world);
        const CPropertyResidenceBuilding* residence = ResidenceOf(house);
        // A handle that can't be resolved has no residence and is dropped here, so the callers may
        // use the entries without a null check.
        if (residence && residence->GetLevel() >= kFirstDisasterLevel && residence->GetLevel() <= kLastDisasterLevel)
            houses.push_back(house);
    }
    return houses;
}

// The sum over the levels of the player's houses times the level's factor.
int64 HouseChance(const CIsland& island, int32 player, const int64* factors, int32 first, int32 last)
{
    // The factors are indexed by the level itself, not by its distance from first. With 3 houses
    // at a factor of 200 and 2 at a factor of 300 the sum is 600 + 600 = 1200, in the unit that
    // DrawFraction is compared with.
    int64 chance = 0;
    for (int32 level = first; level <= last; ++level)
        chance += static_cast<int64>(island.CountPerLevelList(level, player)) * factors[level];
    return chance;
}

// Saturates at the int32 limits, where a plain cast would wrap a large time or duration into a
// wrong and possibly negative one.
int32 ClampToInt32(int64 value)
{
    return static_cast<int32>(std::clamp<int64>(value, INT32_MIN, INT32_MAX));
}
} // namespace

// Does nothing without an engine or a message queue, so the cataclysm starts can call it
// unconditionally.
void CPlayer::QueueCataclysmMessage(int32 text, int32 islandId, int32 hid) const
{
    CGameMessageQueue* queue = m_GameEngine ? m_GameEngine->GetMessageQueue() : nullptr;
    if (!queue)
        return;
    CGameMessage message;
    message.m_MsgId = text;
    message.m_type = kMessageKind;
    message.m_islandID = islandId;
    message.m_HID = hid;
    message.m_playerID = m_PlayerID;
    queue->AddMessage(message);
}

// --- Periodic checks ------------------------------------------------------------------

void CPlayer::CheckHouseDamage()
{
    CWorldManager* world = World();
    if (!world || !g_pBalancing)
        return;
    const SBalancingFire& fire = *g_pBalancing->GetFireSettings();
    const int32 now = Now();
    // 1. IsIntermediateLevelReached answers true while the world's switch
    // counts every goal as reached.
    if (!IsIntermediateLevelReached(fire.m_DamageIntermediateLevel)) {
        // While the goal is open the due time is dragged along with the clock. The first call
        // after the goal is reached therefore checks at once, and no backlog of missed intervals
        // builds up, since the interval is later added to this time.
        m_CheckDamageIntervalTime = now;
        return;
    }
    // 2.
    if (now < m_CheckDamageIntervalTime)
        return;
    // 3.
    const int64 r = DrawFraction(m_GameEngine);
    // 4.
    for (const auto& [id, island] : world->GetIslands()) {
        // Zero means that the fire cataclysm clock has not started. It starts with the first
        // damage check that visits an island, and CheckFireCataclysm measures its minimum time
        // from here.
        if (m_CheckFireCataclysmLastTime == 0)
            m_CheckFireCataclysmLastTime = now;
        int64 c = HouseChance(*island, m_PlayerID, fire.m_ResidentDamageFactors, kFirstDisasterLevel,
                              kLastDisasterLevel);
        // The maximum is applied last and so wins should the two limits cross. The minimum also
        // holds for an island where the house sum is 0.
        c = std::min(std::max(c, fire.m_DamageChanceMin), fire.m_DamageChanceMax);
        // The one draw r is compared with each island in turn, so a further island costs no
        // further draw and the islands' order decides which one is hit.
        if (r >= c)
            continue;
        const std::vector<CHandle*> houses = DisasterHouses(*island, m_PlayerID, world);
        if (!houses.empty()) {
            // The draws come in a fixed order: first the house, then the damage. Both are taken
            // before the hitpoints are looked at, so their number does not depend on the state of
            // the house.
            CHandle* house = houses[m_GameEngine->NextRandom() % houses.size()];
            const int64 damage =
                ScaleByFraction(fire.m_DamageHitpointsMin, fire.m_DamageHitpointsMax, DrawFraction(m_GameEngine));
            CPropertyHitpoints* hitpoints = house->GetHitpointsProperty();
            if (hitpoints && hitpoints->GetHitpoints() > 0 && fire.m_SmokingDamagePerMinute != 0) {
                // The damage is not applied at once but turned into a smoking time in
                // milliseconds. A damage of 50 at 100 per minute gives 50 * 60000 / 100 = 30000
                // ms. The test above keeps a rate of 0 out of the division.
                const int64 ms = damage * 60000 / fire.m_SmokingDamagePerMinute;
                if (ms > 0)
                    hitpoints->StartSmoking(ClampToInt32(ms));
            }
        }
        // The first island whose chance exceeds r ends the check, so at most one house is damaged
        // per call.
        break;
    }
    // 5.
    const int64 g = DrawFraction(m_GameEngine);
    // The interval is added to the old due time, not to now, so late calls do not stretch the
    // rhythm. Due at 10000, called at 10400 and with an interval of 5000, the next check is due at
    // 15000.
    m_CheckDamageIntervalTime +=
        ClampToInt32(ScaleByFraction(fire.m_CheckDamageIntervalMinTime, fire.m_CheckDamageIntervalMaxTime, g));
}

// Runs the same steps as CheckHouseDamage, but with a resident minimum per island, a ceiling that
// beggars can raise, and two draws for the infection itself.
void CPlayer::CheckHouseInfection()
{
    CWorldManager* world = World();
    if (!world || !g_pBalancing)
        return;
    const SBalancingPlague& plague = *g_pBalancing->GetPlague();
    const int32 now = Now();
    // 1.
    if (!IsIntermediateLevelReached(plague.m_InfectionIntermediateLevel)) {
        // As with the damage check, the due time follows the clock until the goal is reached, so
        // the first check then comes without delay.
        m_CheckInfectionIntervallTime = now;
        return;
    }
    // 2.
    if (now < m_CheckInfectionIntervallTime)
        return;
    // 3.
    const int64 r = DrawFraction(m_GameEngine);
    // 4.
    for (const auto& [id, island] : world->GetIslands()) {
        if (island->GetResidentCount(m_PlayerID) < plague.m_IslandResidentMinCount)
            continue;
        // This lies behind the resident minimum, so the plague cataclysm clock starts only once an
        // island has enough residents and a check is due.
        if (m_CheckPlagueCataclysmLastTime == 0)
            m_CheckPlagueCataclysmLastTime = now;
        // Houses of all 11 levels raise the chance, although the house to be infected is later
        // picked from the disaster levels alone.
        int64 c = HouseChance(*island, m_PlayerID, plague.m_ResidentInfectionFactors, 0, kLevelCount - 1);
        const int64 beggars = island->GetResidents(m_PlayerID, POPULATION_BEGGAR_ON_STREET);
        // Street beggars lift the ceiling, not the chance itself. With 50 per 100 beggars and 250
        // beggars b is 125, which has an effect only where the house sum lies above the normal
        // maximum.
        const int64 b = plague.m_InfectionMaxChancePer100StreetBeggars * beggars / 100;
        c = std::min(std::max(c, plague.m_InfectionMinChance), plague.m_InfectionMaxChance + b);
        if (r >= c)
            continue;
        const std::vector<CHandle*> houses = DisasterHouses(*island, m_PlayerID, world);
        if (!houses.empty()) {
            CHandle* house = houses[m_GameEngine->NextRandom() % houses.size()];
            // The two draws stand in statements of their own because C++ does not fix the order in
            // which call arguments are evaluated. The duration must take the first draw and the
            // incubation the second for all participants.
            const int64 f1 = DrawFraction(m_GameEngine);
            const int32 duration = ClampToInt32(ScaleByFraction(plague.m_InfectionMinTime, plague.m_InfectionMaxTime, f1));
            const int64 f2 = DrawFraction(m_GameEngine);
            const int32 incubation = ClampToInt32(
                ScaleByFraction(plague.m_InfectionIncubationMinTime, plague.m_InfectionIncubationMaxTime, f2));
            // The residence can't be null here, because DisasterHouses keeps only houses that have
            // one.
            ResidenceOf(house)->Infect(duration, incubation);
        }
        break;
    }
    // 5.
    const int64 g = DrawFraction(m_GameEngine);
    // Added to the old due time, as in CheckHouseDamage. If the clock is several intervals ahead,
    // each call makes one check until the due time has caught up.
    m_CheckInfectionIntervallTime +=
        ClampToInt32(ScaleByFraction(plague.m_CheckInfectionIntervalMinTime, plague.m_CheckInfectionIntervalMaxTime, g));
}

// --- Cataclysm checks -----------------------------------------------------------------

void CPlayer::CheckFireCataclysm(CHandle* house)
{
    // 1.
    if (!house || !m_GameEngine || !g_pBalancing || m_PlayerID >= kMapPlayerCount ||
        !g_GameCreateParameters.IsDisasterEnabled(kDisasterFireBit))
        return;
    const SBalancingFire& fire = *g_pBalancing->GetFireSettings();
    const int32 now = Now();
    // 2.
    if (!IsIntermediateLevelReached(fire.m_FireIntermediateLevel)) {
        // Moving the clock along makes the minimum time count from the moment the goal is reached,
        // not from the start of the game.
        m_CheckFireCataclysmLastTime = now;
        return;
    }
    // 3.
    const int64 e = static_cast<int64>(now) - m_CheckFireCataclysmLastTime - fire.m_FireCataclysmMinTime;
    // e is the time past the minimum and w the width of the window; the test below also keeps w =
    // 0 out of the division. With times of 600000 to 1200000 and chances of 100 to 500, an elapsed
    // 900000 gives e = 300000, w = 600000 and c = 100 + 400 * 300000 / 600000 = 300.
    const int64 w = static_cast<int64>(fire.m_FireCataclysmMaxTime) - fire.m_FireCataclysmMinTime;
    if (e <= 0 || w <= 0)
        return;
    // 4. e is not capped: the chance keeps rising past the maximum.
    const int64 c =
        fire.m_FireCataclysmChanceMin + (fire.m_FireCataclysmChanceMax - fire.m_FireCataclysmChanceMin) * e / w;
    // 5.
    if (DrawFraction(m_GameEngine) >= c)
        return;
    // 6.
    StartFireCataclysm(house);
    // The cooldown puts the clock into the future, so e stays negative until the cooldown and then
    // the minimum time have passed. Started at 1000000 with a cooldown of 300000 and a minimum of
    // 600000, the next chance comes after 1900000.
    m_CheckFireCataclysmLastTime = ClampToInt32(static_cast<int64>(now) + fire.m_FireCataclysmCoolDown);
}

// Looks up the party of the nation, requires that this player is the one using it, and returns the
// production of one of its buildings. Null covers every other case, which the three callers below
// turn into 0 or false.
CPropertyProduction* CPlayer::FindUsedPartyProduction(int32 nation) const
{
    CWorldManager* world = World();
    const int32 party = m_GameEngine ? m_GameEngine->FindPlayerByValue(nation) : -1;
    const CPlayer* owner = party >= 0 ? OtherPlayer(party) : nullptr;
    if (!world || !owner || owner->m_UsingPlayer != m_PlayerID)
        return nullptr;
    // The first building of the party with a production part decides; later ones in the world's
    // list are not added up.
    for (const int32 hid : world->GetThirdPartyObjects()) {
        CHandle* building = GetHandleByHID(hid, world);
        if (!building || building->m_PlayerID != party)
            continue;
        // The production part is the farm's or the factory's.
        CObjectProperty* part = building->GetProperty(PROPERTYTYPE_FARM);
        // The factory is asked only if there is no farm part.
        if (!part)
            part = building->GetProperty(PROPERTYTYPE_FACTORY);
        if (auto* production = dynamic_cast<CPropertyProduction*>(part))
            return production;
    }
    return nullptr;
}

// An unused party and one whose production stands still both give 0, so the result does not tell
// them apart.
int32 CPlayer::GetNationProductivity(int32 nation) const
{
    const CPropertyProduction* production = FindUsedPartyProduction(nation);
    return production ? production->GetCurrentProductivity() : 0;
}

bool CPlayer::IsThirdPartyBoostActive(int32 kind) const
{
    const CPropertyProduction* production = FindUsedPartyProduction(kind);
    return production && production->GetCurrentProductivity() > 0;
}

int32 CPlayer::GetPlagueProtection() const
{
    // The status icon follows the productivity the protection reads.
    CPropertyProduction* production = FindUsedPartyProduction(kNationPlagueProtection);
    // The call updates the building's icon as well as returning the value, so this query has a
    // visible effect. CheckPlagueCataclysm takes the result as a percentage.
    return production ? production->UpdateStatusIcon() : 0;
}

void CPlayer::CheckPlagueCataclysm(CHandle* house)
{
    // 1.
    if (!house || !m_GameEngine || !g_pBalancing || m_PlayerID >= kMapPlayerCount ||
        !g_GameCreateParameters.IsDisasterEnabled(kDisasterPlagueBit))
        return;
    // Unlike the fire check, this one asks for no intermediate goal; the clock started by
    // CheckHouseInfection is what holds it back.
    const SBalancingPlague& plague = *g_pBalancing->GetPlague();
    const int32 now = Now();
    // 2.
    const int64 e = static_cast<int64>(now) - m_CheckPlagueCataclysmLastTime - plague.m_PlagueCataclysmMinTime;
    // w is the divisor below and must be positive. e is capped at w in the chance, so unlike the
    // fire's chance this one stops at its maximum.
    const int64 w = static_cast<int64>(plague.m_PlagueCataclysmMaxTime) - plague.m_PlagueCataclysmMinTime;
    if (e <= 0 || w <= 0)
        return;
    // 3.
    const int64 c = plague.m_PlagueCataclysmMinChance +
                    (plague.m_PlagueCataclysmMaxChance - plague.m_PlagueCataclysmMinChance) * std::min(e, w) / w;
    // 4.
    const int64 protection = GetPlagueProtection();
    // The protection lowers the chance by its percentage: c = 500 with a protection of 40 gives
    // 500 * 60 / 100 = 300, and a protection of 100 gives 0.
    const int64 lowered = c * (100 - protection) / 100;
    // 5.
    if (DrawFraction(m_GameEngine) >= lowered)
        return;
    // 6.
    StartPlagueCataclysm(house);
    // As with fire, a clock in the future makes the cooldown run before the minimum time. It is
    // set after a start only, so a failed draw leaves the chance rising.
    m_CheckPlagueCataclysmLastTime = ClampToInt32(static_cast<int64>(now) + plague.m_PlagueCataclysmCoolDown);
}

// --- Starts ---------------------------------------------------------------------------

void CPlayer::StartFireCataclysm(CHandle* house)
{
    if (!house || !g_pBalancing)
        return;
    const SBalancingFire& fire = *g_pBalancing->GetFireSettings();
    auto* cataclysm = new CFireCataclysm();
    // The cataclysm is started before it joins the list, so HasCataclysmOnIsland and
    // IsHouseInCataclysm do not see it until Start has returned.
    cataclysm->Start(this, house, fire.m_FireCataclysmInfectionCheckTimeMin, fire.m_FireCataclysmInfectionCheckTimeMax,
                     fire.m_FireCataclysmRadius, fire.m_FireCataclysmInfectionChance);
    m_CurrentCataclysms.push_back(cataclysm);
    // The local player differs between participants, so only the message may depend on this test,
    // not the cataclysm or a draw.
    if (IsLocalPlayer())
        QueueCataclysmMessage(kMessageOwnFireCataclysm, house->GetIslandID(), house->m_ID);
}

void CPlayer::StartPlagueCataclysm(CHandle* house)
{
    if (!house || !g_pBalancing)
        return;
    const SBalancingPlague& plague = *g_pBalancing->GetPlague();
    const int32 island = house->GetIslandID();
    CWorldManager* world = World();
    // The third parties are told before the cataclysm object exists. Without a world or a manager
    // this step is skipped and the plague starts all the same.
    if (CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr)
        parties->SendPlayerAction(kActionPlagueStarted, m_PlayerID, -1, -1, {}, {}, 0, {}, island);
    // In contrast to fire, a plague is announced for other players' houses too, with a text of its
    // own.
    QueueCataclysmMessage(IsLocalPlayer() ? kMessageOwnPlagueCataclysm : kMessagePlagueCataclysm, island, house->m_ID);
    auto* cataclysm = new CPlagueCataclysm();
    cataclysm->Start(this, house, plague.m_PlagueCataclysmInfectionCheckTimeMin,
                     plague.m_PlagueCataclysmInfectionCheckTimeMax, plague.m_PlagueCataclysmRadius,
                     plague.m_PlagueCataclysmInfectionChance);
    m_CurrentCataclysms.push_back(cataclysm);
}

// --- Queries and switches -------------------------------------------------------------

bool CPlayer::HasCataclysmOnIsland(int32 kind, int32 islandId) const
{
    // Kind and island must match in the same cataclysm; a fire here and a plague elsewhere do not
    // answer for a plague here.
    return std::any_of(m_CurrentCataclysms.begin(), m_CurrentCataclysms.end(), [&](const CCataclysmObjects* cataclysm) {
        return cataclysm->GetType() == kind && cataclysm->GetIslandID() == islandId;
    });
}

bool CPlayer::IsHouseInCataclysm(int32 hid) const
{
    return std::any_of(m_CurrentCataclysms.begin(), m_CurrentCataclysms.end(),
                       [&](const CCataclysmObjects* cataclysm) { return cataclysm->HoldsObject(hid); });
}

void CPlayer::DisablePlague()
{
    // The switch is set before the world is looked up, so it holds even when there are no houses
    // to cure yet.
    m_PlagueEnabled = false;
    CWorldManager* world = World();
    if (!world)
        return;
    for (const auto& [id, island] : world->GetIslands())
        for (const int32 hid : island->GetBuildingList(CIsland::CATEGORY_RESIDENCE, m_PlayerID))
            if (CPropertyResidenceBuilding* residence = ResidenceOf(GetHandleByHID(hid, world));
                residence && residence->IsInfected())
                residence->Cure(true);
}
