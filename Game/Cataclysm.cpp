/*
 * Spreads fire or plague from house to house. Start marks the first house as visited and queues
 * it; each Update takes the queued houses that are due, draws for their unvisited neighbours,
 * infects some and queues those in turn with a later time and the next entry of the chance list.
 * The base class holds the queue, the visited set and the timing, while the fire and plague
 * classes decide what infected, healed and switched off mean. Random draws come from the game
 * engine, so their number and order are part of the game's course.
 */
#include "Game/Cataclysm.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/PropertyData.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{
// Null when the house has no such property, so callers test the result.
CPropertyResidenceBuilding* ResidenceOf(CHandle& house)
{
    return dynamic_cast<CPropertyResidenceBuilding*>(house.GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
}
} // namespace

// --- Records and saved form -----------------------------------------------------------

bool CCataclysmObjects::SWaitingRecord::Serialize(CInOut& ar)
{
    ar.SerializeInt("hid", hid);
    ar.SerializeInt("timestamp", timestamp);
    ar.SerializeInt("infectionRate", infectionRate);
    return true;
}

// The caller owns the new object. Any other class type gives null.
CCataclysmObjects* CCataclysmObjects::Create(int32 classType)
{
    if (classType == CLASS_FIRE)
        return new CFireCataclysm();
    if (classType == CLASS_PLAGUE)
        return new CPlagueCataclysm();
    return nullptr;
}

bool CCataclysmObjects::Serialize(CInOut& ar)
{
    // m_Owner is not among the saved members. While it is null, Engine() falls back to the world
    // manager and Update skips the switched-off check.
    ar.SerializeInt64("m_InfectionRadius", m_InfectionRadius);
    ar.SerializeInt("m_InfectionMinTime", m_InfectionMinTime);
    ar.SerializeInt("m_InfectionMaxTime", m_InfectionMaxTime);
    ar.SerializeInt64List("m_RateChance", m_RateChance);
    ar.SerializeIntSetMember("m_VisitedBuildings", m_VisitedBuildings);
    ar.SerializeNamedMember("m_WaitingForInfection", m_WaitingForInfection);
    ar.SerializeInt("m_IslandID", m_IslandID);
    return true;
}

bool CPlagueCataclysm::Serialize(CInOut& ar)
{
    CCataclysmObjects::Serialize(ar);
    ar.SerializeInt("m_InfectedBuildingCount", m_InfectedBuildingCount);
    ar.SerializeInt("m_PlagueStartBuilding", m_PlagueStartBuilding);
    return true;
}

void CCataclysmObjects::Dump(std::vector<CZQString>& lines) const
{
    CZQString line;
    // The radius is 20.12 fixed point: 40960 is printed as 10.00.
    line.Format("InfectionRadius: %.2f ", static_cast<double>(static_cast<float>(m_InfectionRadius) / 4096.0f));
    lines.push_back(line);
    line.Format("InfectionMinTime: %d", m_InfectionMinTime);
    lines.push_back(line);
    line.Format("InfectionMaxTime: %d", m_InfectionMaxTime);
    lines.push_back(line);
    line.Format("Numbers visited Buildings: %d", static_cast<int32>(m_VisitedBuildings.size()));
    lines.push_back(line);
    line.Format("Waiting for Infection Buildings: %d", static_cast<int32>(m_WaitingForInfection.size()));
    lines.push_back(line);
}

// --- Start and spreading --------------------------------------------------------------

CGameEngine* CCataclysmObjects::Engine() const
{
    if (m_Owner && m_Owner->GetGameEngine())
        return m_Owner->GetGameEngine();
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

CWorldManager* CCataclysmObjects::World() const
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetWorldManager() : CWorldManager::GetWorldManager();
}

int32 CCataclysmObjects::Now() const
{
    CGameEngine* engine = Engine();
    return engine ? engine->GetGameTime() : 0;
}

// Turns a random number into a 20.12 fraction: 16384 gives 2048 (one half) and 32767 gives 4096
// (one). Without an engine the result is 0.
int64 DrawFraction(CGameEngine* engine) { return engine ? static_cast<int64>(engine->NextRandom()) * 4096 / 32767 : 0; }

int32 CCataclysmObjects::DrawDelay() const
{
    return static_cast<int32>(ScaleByFraction(m_InfectionMinTime, m_InfectionMaxTime, DrawFraction(Engine())));
}

// Keeps the queue sorted by time, which Update relies on when it looks at the front alone.
// upper_bound puts equal times behind each other in order of entry: a new 200 goes after the 200s
// already there.
void CCataclysmObjects::EnterWaiting(const SWaitingRecord& record)
{
    const auto later = std::upper_bound(
        m_WaitingForInfection.begin(), m_WaitingForInfection.end(), record,
        [](const SWaitingRecord& entry, const SWaitingRecord& other) { return entry.timestamp < other.timestamp; });
    m_WaitingForInfection.insert(later, record);
}

void CCataclysmObjects::Start(CPlayer* owner, CHandle* house, int32 minTime, int32 maxTime, int64 radius,
                              const std::vector<int64>& chances)
{
    // 1.
    m_InfectionMinTime = minTime;
    m_InfectionMaxTime = maxTime;
    m_InfectionRadius = radius;
    m_RateChance = chances;
    m_Owner = owner;
    // Without a house nothing is visited or queued, so the next Update reports the end.
    if (!house)
        return;
    // 2.
    m_VisitedBuildings.insert(house->m_ID);
    m_IslandID = house->GetIslandID();
    // 3.
    OnStart(*house);
    // 4. The start house passes on entry 1 of the list (entry 0 is never used).
    const int32 now = Now();
    EnterWaiting({house->m_ID, now + DrawDelay(), 1});
}

void CPlagueCataclysm::OnStart(CHandle& house)
{
    // The start house is not counted; the number rises only in Infect.
    m_InfectedBuildingCount = 0;
    m_PlagueStartBuilding = house.m_ID;
}

// Returns 1 when the cataclysm is over and 0 while it goes on.
int32 CCataclysmObjects::Update()
{
    CWorldManager* world = World();
    // 1. Switched off: every visited house is healed and the cataclysm ends.
    if (m_Owner && !IsEnabled(*m_Owner)) {
        for (const int32 hid : m_VisitedBuildings)
            if (CHandle* house = GetHandleByHID(hid, world))
                Heal(*house);
        return 1;
    }
    // 2.
    if (m_WaitingForInfection.empty()) {
        // With nobody left to spread it, the cataclysm lasts until no visited house is burning or
        // infected. Houses that no longer exist do not hold it up.
        for (const int32 hid : m_VisitedBuildings)
            if (CHandle* house = GetHandleByHID(hid, world); house && IsActive(*house))
                return 0;
        return 1;
    }
    // 3.
    const int32 now = Now();
    std::vector<CBaseObject*> found;
    // Handles all records that are due, not just one. A record added below with a delay of 0 is
    // taken in the same call; the loop still ends, since each house can be visited once.
    while (!m_WaitingForInfection.empty() && m_WaitingForInfection.front().timestamp <= now) {
        // A copy, because the erase below would leave a reference dangling.
        const SWaitingRecord record = m_WaitingForInfection.front();
        m_WaitingForInfection.erase(m_WaitingForInfection.begin());
        // A chance list too short for the record's generation spreads to
        // nobody: the record is dropped without a read past the list.
        const bool known =
            record.infectionRate >= 0 && record.infectionRate < static_cast<int32>(m_RateChance.size());
        CHandle* house = GetHandleByHID(record.hid, world);
        if (!house || !known)
            continue;
        QueryGroupInCircle(PROPERTYGROUP_RESIDENCEBUILDING, house->m_Position, m_InfectionRadius, found);
        // The query's order follows the object grid; the HID order is the
        // same on every participant and after a load.
        std::sort(found.begin(), found.end(),
                  [](const CBaseObject* a, const CBaseObject* b) { return a->m_ID < b->m_ID; });
        for (CBaseObject* object : found) {
            CHandle* neighbour = GetHandleByHID(object->m_ID, world);
            // The insert both tests and marks. It comes before the draw, so a house that is spared
            // once is not drawn for again by this cataclysm.
            if (!neighbour || !m_VisitedBuildings.insert(neighbour->m_ID).second)
                continue;
            // A chance of 1024 is a quarter: a draw of 1023 infects, 1024 spares the house.
            if (DrawFraction(Engine()) >= m_RateChance[record.infectionRate])
                continue;
            Infect(*neighbour);
            // The last generation is infected but not queued. With three entries, the start house
            // uses entry 1 and its victims entry 2, and the houses those infect pass nothing on.
            if (record.infectionRate + 1 < static_cast<int32>(m_RateChance.size()))
                EnterWaiting({neighbour->m_ID, now + DrawDelay(), record.infectionRate + 1});
        }
    }
    return 0;
}

// --- Fire -----------------------------------------------------------------------------

bool CFireCataclysm::IsEnabled(const CPlayer& owner) const { return owner.m_FireEnabled; }

bool CFireCataclysm::IsActive(CHandle& house) const
{
    const CPropertyHitpoints* hitpoints = house.GetHitpointsProperty();
    return hitpoints && hitpoints->IsBurning();
}

void CFireCataclysm::Heal(CHandle& house)
{
    // A house that is not burning is left alone, as the visited set also holds houses that were
    // spared.
    if (CPropertyHitpoints* hitpoints = house.GetHitpointsProperty(); hitpoints && hitpoints->IsBurning())
        hitpoints->Extinguish();
}

void CFireCataclysm::Infect(CHandle& house)
{
    // Below the burn threshold, so the fire runs its whole course (damage,
    // counters, the house's fire report).
    if (CPropertyHitpoints* hitpoints = house.GetHitpointsProperty())
        hitpoints->Ignite(0, true);
}

// --- Plague ---------------------------------------------------------------------------

bool CPlagueCataclysm::IsEnabled(const CPlayer& owner) const { return owner.m_PlagueEnabled; }

bool CPlagueCataclysm::IsActive(CHandle& house) const
{
    const CPropertyResidenceBuilding* residence = ResidenceOf(house);
    return residence && residence->GetInfectionTime() > 0;
}

void CPlagueCataclysm::Heal(CHandle& house)
{
    if (CPropertyResidenceBuilding* residence = ResidenceOf(house); residence && residence->IsInfected())
        residence->Cure(true);
}

// Infects the house and counts it; a house without the residence property is neither infected nor
// counted.
void CPlagueCataclysm::Infect(CHandle& house)
{
    CPropertyResidenceBuilding* residence = ResidenceOf(house);
    if (!residence)
        return;
    // The duration comes from the balancing's cataclysm range.
    residence->Infect(-1, 0);
    // The test is for equality, so the script below is tried once, at exactly that count, and not
    // for later houses.
    if (++m_InfectedBuildingCount != kPlagueScriptHouseCount)
        return;
    CWorldManager* world = World();
    CHandle* start = GetHandleByHID(m_PlagueStartBuilding, world);
    CGameEngine* engine = Engine();
    CKIControlEngine* ai = engine ? engine->GetKIControlEngine() : nullptr;
    // The script needs a start house that still stands. If it is gone or about to be removed, the
    // plague goes on without the script.
    if (!start || !ai || start->GetStatus() == CHandle::STATUS_REMOVAL_PENDING ||
        !start->GetProperty(PROPERTYTYPE_BUILDING))
        return;
    // Runs for the player who owns the start house, with that house's HID, not the one just
    // infected.
    ai->StartKIModuleFromString(start->m_PlayerID, "Plague()", start->m_ID);
}
