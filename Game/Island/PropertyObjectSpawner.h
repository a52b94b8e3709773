#pragma once
// The object spawner: free functions that put objects of the world player
// (15) on the water around a point, flotsam that carries dropped cargo and
// the parts of a ship wreck. It has no state and is not pooled.
//
// The free-position search draws from the game engine's random table, so
// every participant finds the same spot. It is bounded: around a point where
// no position can pass (land, the world's edge) it gives up instead of
// hanging the simulation, and the callers then spawn nothing.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CHandle;

class CPropertyObjectSpawner {
public:
    static constexpr int32 kWorldPlayer = 15;
    // The flotsam of items without item data (and of wares).
    static constexpr int32 kDefaultFlotsamGUID = 15900;
    // Tries of the free-position search on the radius once its distance passed it.
    static constexpr int32 kExtraSearchTries = 100;
    // The search modes: -1 a coast spot, m > 0 a free water square of 2m tiles.
    enum : int32 { MODE_COAST = -1 };

    // An object of the GUID for player 15, direction in whole degrees; null
    // when none was made or it is not live.
    static CHandle* SpawnHandle(int32 direction, int32 guid, const CFixedVector3& position);
    // A free water position near the given one (radius 20.12) and a random
    // direction in degrees. False when the bounded search found none: then
    // neither argument changed.
    static bool FindFreeSpawnPosition(CFixedVector3& position, int32& direction, int64 radius, int32 mode);
    static bool IsSpawnPositionFree(const CFixedVector3& position, int32 mode);
    // The item's "SpawnFlotsamGUID"; 15900 without item data.
    static int32 GetFlotsamGUID(int32 item);
    // The flotsam's HID, or 0.
    static int32 SpawnFlotsam(int32 item, int32 player, const CFixedVector3& position, int32 amount, int32 questId);
    static int32 SpawnFlotsamAt(CHandle* object, int32 amount, int32 questId, int32 item);
    // Command 0x5000000B: amount -1 drops the whole slot.
    static void DropSlotAsFlotsam(CHandle* object, int32 slot, int32 amount);
    // Appends up to count HIDs (-1 for a part that could not be made).
    static void SpawnShipWreckParts(std::vector<int32>& hids, int32 count, const CFixedVector3& position);
};
