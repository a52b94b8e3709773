#pragma once
// The computer player's city builder: it lays building patterns into the
// free zones of the city plan, builds their village centres, opens their
// levels one at a time as free rectangles for residences, hands their
// street runs to the street coordinator and places public buildings in
// their slots. Every building is placed, paid and created in the world
// directly, never through the command queue.

#include "Game/KIEngine/AIPlayerInterface/AIBuildingList.h"
#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class AICityZone;
class CAIPattern;
class CAIPatternNode;
class CHandle;

class CAICityBuilder : public CAIComponent {
public:
    static constexpr int32 kVillageCenterGUID = 34000;
    // The residence type that blocks public-building slots.
    static constexpr int32 kBlockingResidenceGUID = 34036;

    CAICityBuilder() = default;
    ~CAICityBuilder() override;
    CAICityBuilder(const CAICityBuilder&) = delete;
    CAICityBuilder& operator=(const CAICityBuilder&) = delete;

    // Written into the owner's element, without one of its own.
    bool Serialize(CInOut& archive) override;

    // --- Patterns --------------------------------------------------------------
    // The best definition for the next free zone; null when none fits (the
    // zone is then given back).
    AICityPattern* CreateCityPattern(int32 islandId, bool villageCenter);
    int32 RateNeighbourPatterns(const AICityZone& zone, const CAIPattern& definition);
    bool CheckPatternBorders(const AICityZone& zone, const CAIPattern& definition, int32& runs);
    // (x, y) in tiles from the pattern's corner lies in a street run of any level.
    static bool PatternHasStreetAt(const CAIPattern& definition, int32 x, int32 y);
    int32 BuildVillageCenterPattern(int32 islandId, int32 guid, const CAIScriptReference& x,
                                    const CAIScriptReference& z);
    void ReserveCityArea(int32 islandId, int32 guid);
    void BuildPatternStreets();
    void BuildNextPatternStreets();
    int32 CountCityPatterns(int32 islandId) const;
    bool IntersectsPatternZone(const RECT& tiles);
    // An element rectangle of the definition placed on the zone (tiles).
    static RECT PlaceElement(const CAIPattern& definition, const RECT& zone, const RECT& element);

    // --- Residences and public buildings ----------------------------------------
    int32 BuildResidentBuilding(int32 islandId, int32 guid);
    CAIPatternNode* FindResidencePattern(int32 islandId, int32& patternIndex);
    void AddReservedZone(int32 islandId, const RECT& tiles);
    AICityReservedZone* FindFreeResidenceZone(int32 islandId);
    int32 FindCityBuildingPosition(int32 islandId, int32 guid, int32 patternNumber, const CAIScriptReference& slot);
    // The rating and slot index; the form the script row wraps.
    int32 FindCityBuildingPosition(int32 islandId, int32 guid, int32 patternNumber, int32& slot);
    int32 BuildPublicBuilding(int32 islandId, int32 guid, int32 patternNumber, int32 slotIndex);
    // The object's blocking footprint becomes a reserved zone of its island.
    void ReserveObjectFootprint(CHandle* object);
    void RemoveReservedZones(const RECT& tiles);
    bool IsNearVillageCenter(int32 islandId, const CFixedVector3& position);
    bool CanBuildOnIsland(int32 islandId, int32 guid);

    // --- Special buildings, ornaments and pattern chains ------------------------
    // The special pattern of that exact name on the first free zone of the
    // main island (or over a completed pattern of its size), with its streets.
    void PlaceSpecialPattern(const char* name);
    // Special patterns, completed or not.
    int32 CountSpecialPatterns() const;
    // The first special pattern not completed; null when none.
    AICityPattern* FindUnfinishedSpecialPattern() const;
    // A lost special object of the GUID rebuilt at its record, else the next
    // unbuilt object node of that GUID.
    void BuildSpecialBuilding(int32 guid);
    // Appends (without emptying the list) every ornament type of a 2 x 2 footprint.
    void CollectOrnamentGUIDs();
    // One ornament into the last two-tile remainder inside a city zone.
    void BuildOrnament();
    // Up to five farm areas from the trading post towards the target tile;
    // the number made.
    int32 BuildPatternChain(int32 islandId, int32 firstGuid, int32 secondGuid, int32 x, int32 z);

    // Members in declaration order; the patterns are owned.
    std::vector<AICityPattern*> m_CityPattern;
    std::vector<CFixedVector3> m_VillageCenterPosition;
    std::vector<int64> m_VillageCenterDirection;
    std::vector<SpecialBuildingSite> m_SpecialBuilding;
    std::vector<AICityReservedZone> m_Reservation;
    std::vector<RECT> m_PatternArea;
    int32 m_nCurrentPatternCheck = 0;
    std::vector<int32> m_OrnamentGUIDList;

private:
    int32 PlayerID() const;
    // The zone of a placed pattern in the planner's list; null when gone.
    AICityZone* ZoneOf(const AICityPattern& pattern) const;
    // The n-th pattern on the island (from 0, in list order); null when none.
    AICityPattern* PatternOnIsland(int32 islandId, int32 n) const;
    // The street runs of the pattern's used levels to the street coordinator.
    // False for a pattern without definition or zone.
    bool HandOverStreets(const AICityPattern& pattern);
    void ClearPatterns();
};
