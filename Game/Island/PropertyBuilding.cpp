#include "Game/Island/PropertyBuilding.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"

namespace
{
constexpr int32 kSpawnLine = 1116;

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
