#pragma once
// The building property (type 8): the links to the buildings in its
// influence, the workers and units it sends out and takes back, and its
// reachability caches.
//
// TODO: least form (issue "Buildings, residences, resources and
// selection"): the pooled shell with the unit spawning and the two
// reachability caches that the walking property serves; the influence links,
// the support services, the market walkers, the data and the savegame come
// with that issue, which opens its gate.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"

#include <unordered_map>

class CPropertyBuilding : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_BUILDING; }
    bool NeedsUpdate() const override { return false; }

    // Whether this building's walkers can walk from it to the object by street; cached.
    bool GetWorkerState(int32 hid);
    // Whether a path leads from the object to this building for the owner's alliance; cached.
    bool CanReachByPath(int32 hid);
    // A unit of the GUID at the building for the player: -1 when it cannot be
    // made, cannot walk or cannot prepare its walk to the target. Without a
    // target its walk to the building starts at once; with one it stays prepared.
    int32 SpawnUnit(int32 guid, int32 targetHID, int32 player, int32 spawnMode);
    // A walker of the owner's player put where the building meets its nearest
    // reachable marketplace (else on the building's first passable area
    // point); 0 when it cannot be made or cannot walk.
    int32 SpawnMarketWalker(int32 guid);

private:
    struct SReachCache {
        // Hash look-up by HID; never walked, so its order does not matter.
        std::unordered_map<int32, bool> m_Answers;
        int32 m_Time = 0;
    };
    // The cached answer, or the computed one stored under the HID.
    template <typename TCompute>
    bool Cached(SReachCache& cache, int32 changeTime, int32 hid, TCompute compute);

    // Derived state, rebuilt on demand; never saved.
    SReachCache m_ReachCache;
    SReachCache m_PathCache;
    // The building's point toward its marketplace, (0, 0) none, and the
    // island change time it was found at.
    CFixedVector2 m_MarketTarget;
    int32 m_MarketTargetTime = -1;
};
