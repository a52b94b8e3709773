#pragma once
// The computer player's city plan: per island an ordered list of square
// zones, village-centre zones of 20 tiles and building zones of 40, 20 or 10
// tiles grown one per call along the sides of the zones already planned.
// The builders take the first free zone, so the order of the list is the
// order of building; zones are only appended or cut from a point to the end.

#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <memory>
#include <vector>

class CHandle;

// One zone of a city; a plain value.
class AICityZone : public CAccess {
public:
    bool Serialize(CInOut& archive) override;

    // Tiles; right and bottom exclusive.
    RECT m_Rect {0, 0, 0, 0};
    bool m_bHasVillageCenter = false;
    bool m_bIsInUse = false;
    // The building on the zone; -1 for none. Nothing records one while the
    // game runs: only a savegame brings another value.
    int32 m_HID = -1;
};

// The planned city of one island.
class AICity : public CAccess {
public:
    bool Serialize(CInOut& archive) override;

    int32 m_IslandID = -1;
    bool m_CityHasCentralPoint = false;
    std::vector<AICityZone> m_CityZone;
    int32 m_CurrentBuildIndex = 0;
};

class CAICityPlaner : public CAIComponent {
public:
    // The village centre whose influence spaces the centres and bounds the zones.
    static constexpr int32 kVillageCenterGUID = 34000;
    // The area-test types by zone width 5, 10, 20 and 40.
    static constexpr int32 kAreaTestGUIDs[4] = {99991, 99992, 99993, 99994};

    bool Serialize(CInOut& archive) override;

    // The island's city, made when missing; never null.
    AICity* FindCity(int32 islandId);
    // Mode 0 grows the plan, 1 plans the next village centre, 2 clears it;
    // false for an island that does not exist.
    bool PlanCity(int32 islandId, int32 mode);
    bool PlanNextVillageCenter(AICity* city);
    bool PlanNextZone(AICity* city);
    // The first free zone (with villageCentreOnly the first free village-centre
    // zone); null, index untouched, when none. Marked in use on request.
    AICityZone* FindFreeZone(int32 islandId, bool villageCentreOnly, bool markInUse, int32* index = nullptr);
    bool IsNextFreeZoneVillageCenter();
    // Neither creates a city.
    AICityZone* GetZone(int32 islandId, int32 index);
    // Edges included.
    AICityZone* FindZoneAt(int32 islandId, int32 x, int32 y);
    bool IsFootprintInCityZone(int32 guid, const CFixedVector2& position);
    bool IsObjectInCityZone(int32 hid);
    void ComputeCityCenter(int32 islandId);
    int32 GetOrientMainIsland();
    // Drops the zones from the first free one near another player's building on.
    void RemoveZonesNearBuilding(int32 islandId, CHandle* building);
    int32 GetOwnerPlayerID() const;
    // The index of the first zone of the island's city not in use; the zone
    // count when all are; 0 without zones.
    int32 GetFirstFreeZoneIndex(int32 islandId);

    // The tests of the planning steps.
    bool IsInVillageCenterRange(const AICity* city, const RECT& rect);
    bool IntersectsCityZone(const AICity* city, const RECT& rect) const;
    bool CanPlaceZone(const AICity* city, const RECT& rect, bool checkRange);
    // The Manhattan distance to the nearest village-centre centre (the first
    // on ties) and that centre; -1, centre untouched, when none.
    int32 GetNearestVillageCenter(const AICity* city, int32 x, int32 y, POINT& centre) const;

    int32 m_MainIslandID = -1;
    int32 m_OrientMainIsland = -1;
    std::map<int32, std::unique_ptr<AICity>> m_CityMap;
    AICityZone m_NextVC;
    bool m_PlanedNextVC = false;
    int32 m_ProovedIndex = 0;
    int64 m_CityCenterDistance = 0;
    CFixedVector2 m_CityCenterPoint;

protected:
    // The area test of the square's width at its centre: the placement check
    // of the world.
    virtual bool CanPlaceAreaTest(const RECT& rect) const;

private:
    // The village centre's influence radius in tiles for the planner's player.
    int32 VillageCenterRadius(int32 islandId) const;
    bool IsTileRectInUsedZone(RECT rect) const;
};
