#include "Game/Island/PropertyBuilding.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace
{
constexpr int32 kSpawnLine = 1116;
constexpr int32 kMarketPlaceCategory = 11;

CGameEngine* Engine()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameEngine() : nullptr;
}

// Hidden while 3, shown again when leaving 3.
// TODO: out of the selection each time (the selection property, issue
// "Buildings, residences, resources and selection").
void CycleStatus(CHandle* unit)
{
    unit->SetStatus(CHandle::STATUS_HIDDEN);
    unit->SetStatus(CHandle::STATUS_NORMAL);
}
} // namespace

template <typename TCompute>
bool CPropertyBuilding::Cached(SReachCache& cache, int32 changeTime, int32 hid, TCompute compute)
{
    if (changeTime > cache.m_Time) {
        cache.m_Answers.clear();
    } else if (auto found = cache.m_Answers.find(hid); found != cache.m_Answers.end()) {
        return found->second;
    }
    if (cache.m_Answers.empty()) {
        CGameEngine* engine = Engine();
        cache.m_Time = engine ? engine->GetGameTime() : 0;
    }
    const bool answer = compute();
    cache.m_Answers[hid] = answer;
    return answer;
}

bool CPropertyBuilding::GetWorkerState(int32 hid)
{
    CIsland* island = GetIsland();
    const int32 changeTime = island ? island->GetStreetChangeTime() : 0;
    return Cached(m_ReachCache, changeTime, hid,
                  [&] { return CPropertyWalking::CanReachByStreet(GetOwnerHID(), hid); });
}

bool CPropertyBuilding::CanReachByPath(int32 hid)
{
    CIsland* island = GetIsland();
    const int32 changeTime = island ? island->GetObjectChangeTime() : 0;
    return Cached(m_PathCache, changeTime, hid, [&] {
        return CPropertyWalking::CanReachObject(hid, m_Owner, CPlayer::GetAllianceMask(m_Owner->m_PlayerID));
    });
}

int32 CPropertyBuilding::SpawnUnit(int32 guid, int32 targetHID, int32 player, int32 spawnMode)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CGameEngine* engine = Engine();
    if (!manager || !engine)
        return -1;
    // 1. and 2.
    const int32 count = manager->GetBuildableVariationCount(guid);
    const int32 variation = count > 0 ? static_cast<int32>(engine->NextRandom() % static_cast<uint32>(count)) : 0;
    CFixedVector3 position = m_Owner->m_Position;
    int64 direction = m_Owner->m_Direction;
    // TODO: with a spawn mode the object spawner's free position within
    // "ShipTradingDistance" and a random direction (issue "Items, cargo,
    // trade and ships"); the unit starts at the building until then.
    // 3.
    const int32 hid = manager->CreateObjectHID("Game/Island/PropertyBuilding", kSpawnLine,
                                               "CPropertyBuilding::SpawnUnit", player, &position, direction, guid,
                                               variation, 0);
    if (spawnMode != -1)
        return hid;
    // 4.
    CHandle* unit = GetHandleByHID(hid);
    if (!unit)
        return -1;
    if (!GetHandleByHID(targetHID))
        targetHID = -1;
    auto* walking = static_cast<CPropertyWalking*>(unit->GetProperty(PROPERTYTYPE_WALKING));
    if (!walking) {
        unit->RequestRemoval();
        return -1;
    }
    // 5.
    if (targetHID == -1) {
        walking->PrepareMoveToObject(GetOwnerHID(), false);
    } else {
        const CHandle* target = GetHandleByHID(targetHID);
        const CFixedVector2 from(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z);
        const CFixedVector2 to(target->m_Position.m_x, target->m_Position.m_z);
        unit->UpdateMeshTransform(from.AngleTo(to), 0, 0, kFixedDegrees90, true);
        if (!walking->PrepareMoveBetweenObjects(GetOwnerHID(), targetHID)) {
            unit->RequestRemoval();
            return -1;
        }
    }
    // 6. and 7. The result of the started walk is not the spawn's.
    CycleStatus(unit);
    if (targetHID == -1)
        walking->ExecuteRequest();
    return hid;
}

int32 CPropertyBuilding::SpawnMarketWalker(int32 guid)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CGameEngine* engine = Engine();
    CIsland* island = GetIsland();
    if (!manager || !engine || !island)
        return 0;
    const int32 count = manager->GetBuildableVariationCount(guid);
    const int32 variation = count > 0 ? static_cast<int32>(engine->NextRandom() % static_cast<uint32>(count)) : 0;
    const int32 player = m_Owner->m_PlayerID;
    CBaseObject* created = manager->CreateObject(player, guid, variation, &m_Owner->m_Position, m_Owner->m_Direction, 0);
    if (!created)
        return 0;
    CHandle* walker = created->IsEngineObject() ? nullptr : static_cast<CHandle*>(created);
    auto* walking = walker ? static_cast<CPropertyWalking*>(walker->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
    if (!walking) {
        created->RequestRemoval();
        return 0;
    }
    if (island->GetObjectChangeTime() > m_MarketTargetTime) {
        m_MarketTargetTime = island->GetObjectChangeTime();
        m_MarketTarget = CFixedVector2();
        // Nearest first; objects that no longer exist come last, by HID.
        struct SCandidate {
            bool m_Missing;
            int64 m_Distance;
            int32 m_HID;
            bool operator<(const SCandidate& other) const
            {
                return std::tie(m_Missing, m_Distance, m_HID) < std::tie(other.m_Missing, other.m_Distance, other.m_HID);
            }
        };
        std::vector<SCandidate> candidates;
        for (int32 hid : island->GetBuildingList(kMarketPlaceCategory, player)) {
            const CBaseObject* market = manager->FindObject(hid);
            int64 distance = 0;
            if (market) {
                const int64 dx = market->m_Position.m_x - m_Owner->m_Position.m_x;
                const int64 dy = market->m_Position.m_y - m_Owner->m_Position.m_y;
                const int64 dz = market->m_Position.m_z - m_Owner->m_Position.m_z;
                distance = std::min<int64>((FixedWrapMul(dx, dx) + FixedWrapMul(dy, dy) + FixedWrapMul(dz, dz)) >> 12,
                                           2147483647);
            }
            candidates.push_back({market == nullptr, market ? distance : 0, hid});
        }
        std::sort(candidates.begin(), candidates.end());
        for (const SCandidate& candidate : candidates) {
            CFixedVector2 own;
            CFixedVector2 market;
            if (!candidate.m_Missing && walking->FindClosestPointPair(GetOwnerHID(), candidate.m_HID, own, market)) {
                m_MarketTarget = own;
                break;
            }
        }
    }
    if (!(m_MarketTarget == CFixedVector2()))
        walker->SetPosition(CFixedVector3(m_MarketTarget.m_x, walker->m_Position.m_y, m_MarketTarget.m_z), true, false, false);
    else
        walking->PlaceOnObjectArea(GetOwnerHID());
    CycleStatus(walker);
    return walker->m_ID;
}
