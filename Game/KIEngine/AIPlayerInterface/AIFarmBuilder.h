#pragma once
// The computer player's builder outside the town centre: farm areas laid out
// from farm patterns and filled step by step, farms and production buildings
// in reserved rectangles, mines, water resources, warehouses at a distance,
// the noria beside a dry farm, position searches and the upkeep of the
// player's production buildings and areas.
//
// Why it is built this way:
// - Areas keep their creation order and every search walks them, their
//   nodes and their elements in stored order, so every participant of a
//   game builds alike.
// - The resource ratings are an ordered map and are not saved: scripts add
//   them again after a load.

#include "Game/KIEngine/AIPlayerInterface/AIBuildingList.h"
#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <array>
#include <map>
#include <vector>

class CAIPattern;
class CAIPatternNode;
class CAIAreaReservation;
class CHandle;
class CKIModule;
struct CAIPatternElement;

// The cells of the noria search: (x, z) in 0..15 around (8, 8), a spiral
// from the centre outwards, then the corners.
using NoriaSearchTable = std::array<POINT, 256>;
const NoriaSearchTable& GetNoriaSearchTable();

class CAIFarmBuilder : public CAIComponent {
public:
    // Result codes of the builds.
    static constexpr int32 kNotPlaceable = -1;
    static constexpr int32 kNothingToTry = -2;
    static constexpr int32 kCreationFailed = -3;
    static constexpr int32 kCostsRefused = -4;
    static constexpr int32 kNoriaGUID = 34021;
    static constexpr int32 kNoriaPaymentGUID = 34031;
    static constexpr int32 kVillageCenterGUID = 34000;

    // "m_FarmAreas", "m_UnefficientFarmBuilding", "m_IsLockedFillFarmFields",
    // "m_SpecialFactory", "m_IgnoreClime", "m_LastRebuildTime".
    bool Serialize(CInOut& archive) override;

    // --- Single buildings ------------------------------------------------------
    // World rectangles (20.12, low 32 bits); the HID or a result code.
    int32 BuildFarmInRect(const RECT& rect, int32 guid, int32 islandId, int32 direction, int32 offsetX,
                          int32 offsetZ);
    int32 BuildProductionInRect(const RECT& rect, int32 guid, int32 islandId);
    void BuildMine(int32 guid, int32 x, int32 z, int32 referenceHid);
    void BuildWaterRessourceObject(int32 guid, int32 x, int32 z, int32 direction, int32 referenceHid);
    int32 ProoveWarehouseInDistance(int64 x, int64 z, int32 tileOffsetX, int32 tileOffsetZ, int32 guid);
    void BuildRadiusRessource(int32 x, int32 z, int32 guid, int32 referenceHID);
    // Drops the first farm area whose origin lies closer than the distance
    // (tiles, height included) to the position; at most one goes.
    void RemoveFarmAreaNear(const CFixedVector3& position, int32 tiles);
    bool IsRebuildDue();
    // The profile's rebuild delay, raised to a minute.
    static int32 RebuildDelay(int32 profileDelay);
    bool LockFillFarmFields();
    void AddResourceRating(int32 resourceHid, int32 amount);

    // --- The noria -------------------------------------------------------------
    // Watered enough: the four corner values (each capped at 255) sum to 750.
    static bool IsWatered(const int32 corners[4]);
    // The offsets (world units) of the search cells that lie closer to the
    // farm than the radius (tiles), in table order.
    static std::vector<CFixedVector2> NoriaCandidates(int32 radius);
    void CheckBuildNoria(int32 farmHid, const RECT& rect);

    // --- Farm areas ------------------------------------------------------------
    bool CreateFarmArea(int32 fertilityValue, int32 islandId, int32 buildingGuid, CKIModule* module);
    int32 CreateFarmAreaAt(int64 x, int64 z, int32 islandId);
    int32 BuildFarm(int32 farmGuid, int32 fallbackFlag);
    int32 BuildProduction1P(int32 productionGuid, int32 restrictFlag, int32 excludedIslandId);
    int32 BuildProduction2x1(int32 productionGuid, int32 firstFarmGuid, int32 secondFarmGuid, int32 onlyPreferred);
    // The child of type t that fits; fromAlternatives tells where it came from.
    CAIPatternNode* FindNextPatternChild(CAIFarmPositions& area, int32 childType, bool bigFarm,
                                         bool& fromAlternatives);
    bool FitsPatternChild(const CAIFarmPositions& area, const CAIPatternNode* child,
                          const std::vector<CFixedVector3>& targets, bool bigFarm, int32 childType);
    bool OverlapsFarmArea(int32 x1, int32 z1, int32 x2, int32 z2);
    // The farm's tile offset in its reservation.
    static POINT GetFarmOffset(int32 fieldWidth, int32 fieldDepth, int32 streetDirection, bool near);
    POINT GetFarmOffset(int32 farmGuid, const CAIAreaReservation& reservation, const CAIFarmPositions& area) const;

    // --- Searches and production upkeep ----------------------------------------
    bool FindRiverRessourceObject(const CAIScriptReference& islandId, int32 guid, const CAIScriptReference& x,
                                  const CAIScriptReference& z, const CAIScriptReference& direction);
    bool FindNewMine(int32 buildingGuid, int32 resourceGuid, const CAIScriptReference& islandId,
                     const CAIScriptReference& hid);
    // The rating entry of the resource after one evaluation: a missing entry
    // is entered with 0, an existing one raised by 50 (0 once positive).
    int32 TakeResourceRating(int32 resourceHid);
    int32 RateExpansionPosition(int32 targetX, int32 targetZ, int64 candidateX, int64 candidateZ, int32 islandId,
                                int32 guid);
    // Pause when the stock is above the limit's share of the capacity (kg).
    static bool IsStockAboveLimit(int32 limit, int32 stock, int32 capacity);
    void CheckStopProduction(int32 hid);
    // How many producers go: a / (60000000 / t) - 2 clamped to 1..6; 1
    // without a usable production time.
    static int32 PipelineDemolitionCount(int32 amount, int32 productionTime);
    void DeleteProductionPipeline(int32 product, int32 amount);
    void UpgradeBuildings();
    int32 FillFarmFields(int32 hid);

    // --- Area upkeep -----------------------------------------------------------
    void OnDeleteFarmFactory(CHandle* object, int32 reason, bool keep);
    // The last removal that reached the builder (for the owner's checks).
    struct SFarmRemoval {
        int32 m_HID = 0;
        int32 m_Reason = 0;
        bool m_Own = false;
    };
    const SFarmRemoval& GetLastFarmRemoval() const { return m_LastFarmRemoval; }
    void ReleaseAreaNode(CAIFarmPositions& area, CAIPatternNode* node, bool keep);
    bool FindFarmAreaAt(const CFixedVector3& position, CAIFarmPositions* area, const CAIPatternElement** element,
                        bool* notFirst);
    void UpdateFarmConnection(int32 hid);
    void UpdateFactoryConnection(int32 hid);
    static int32 BuildingLevelTarget(int32 chainLength, int32 highestLevel);
    void CheckBuildingLevels();

    // Members in savegame-independent declaration order.
    std::vector<CAIFarmPositions> m_FarmAreas;
    std::vector<int32> m_IgnoreClime;
    std::vector<int32> m_UnefficientFarmBuilding;
    std::vector<int32> m_SpecialFactory;
    std::map<int32, int32> m_ResourceRatings;
    int32 m_LastRebuildTime = -1;
    bool m_IsLockedFillFarmFields = false;
    // The products the scripts name as special (a native row adds them).
    std::vector<int32> m_SpecialProducts;

private:
    SFarmRemoval m_LastFarmRemoval;
    // A tested placement: where and how the object would stand.
    struct SPlaced {
        CFixedVector3 m_Position;
        int64 m_Direction = 0;
        int32 m_SnapPartner = 0;
        // Only the mine and the water-resource building are made with it.
        bool m_UseSnapPartner = false;
    };
    // The placement test (flags: territory, then alignment 1) with the
    // ground's height at the reported position.
    bool TestPlace(int32 guid, const CFixedVector3& position, int64 direction, bool checkTerritory,
                   SPlaced& placed) const;
    // The creation, the automatic list and the island's time stamp; the HID
    // of a game object, else -1.
    int32 CreatePlaced(int32 guid, const SPlaced& placed, int32 line, const char* function);
    // The mine and the water-resource building: placed with the snap
    // partner the test finds, then linked to the reference building by street.
    void BuildBesideReference(int32 guid, int32 x, int32 z, int64 direction, int32 referenceHid, int32 line,
                              const char* function);
    // The farm-area builds' search of one area for a child and its fill.
    int32 BuildFarmInArea(CAIFarmPositions& area, int32 guid);
};
