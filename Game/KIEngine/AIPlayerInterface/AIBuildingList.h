#pragma once
// The small records the computer player's builders share and keep in
// savegames: the building list of the resource manager, the city builder's
// reserved zones, placed city patterns and special-building sites, and the
// farm builder's farm areas. Pattern definitions are held by pointer at run
// time and by name in savegames.

#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CAIPattern;
class CAIPatternNode;
class CInOut;

// One request of the resource manager's queue; a plain value.
struct BuildingListEntry {
    // Its fields as child elements; the two links are not kept (they come
    // back null, and nothing reads them from a list's copies).
    bool Serialize(CInOut& archive);

    int32 m_Kind = 0;
    std::vector<int32> m_GUIDs;
    int32 m_IslandID = -1;
    int32 m_Priority = 1000;
    bool m_Started = false;
    int32 m_ChainID = -1;
    // Links the entries of one chain in the chain catalogue; not owned.
    BuildingListEntry* m_ChainLink = nullptr;
    // Always null.
    void* m_Spare = nullptr;
};

// The debug name of an entry kind; "NONE" for the kinds without one.
const char* GetBuildingListKindName(int32 kind);

class CAIBuildingList : public CAccess {
public:
    // Rebuilds the sorted sequence: descending priority, equal priorities in
    // pending order.
    void SortByPriority();
    // Both sequences, one "i" child an entry: a savegame written in the
    // middle of a planning cycle goes on with that cycle's requests. Reading
    // empties them first, so a savegame with the empty element (an older
    // one) reads back empty sequences.
    bool Serialize(CInOut& archive) override;

    std::vector<BuildingListEntry> m_Pending;
    std::vector<BuildingListEntry> m_Sorted;
};

// A free rectangle of a city kept for residences.
class AICityReservedZone : public CAccess {
public:
    AICityReservedZone() = default;
    // A free residential area (type 3) of the island.
    explicit AICityReservedZone(int32 islandId) : m_IslandID(islandId), m_Type(3) {}
    bool Serialize(CInOut& archive) override;

    int32 m_IslandID = -1;
    // Tiles; right and bottom exclusive.
    RECT m_Rec {0, 0, 0, 0};
    int32 m_Type = 0;
};

// A city pattern placed in a zone of the city plan.
class AICityPattern : public CAccess {
public:
    AICityPattern() = default;
    AICityPattern(CAIPattern* pattern, int32 islandId, int32 zoneIndex)
        : m_Pattern(pattern), m_ZoneIndex(zoneIndex), m_IslandID(islandId)
    {
    }
    bool Serialize(CInOut& archive) override;

    CAIPattern* m_Pattern = nullptr;
    int32 m_ZoneIndex = 0;
    bool m_Completed = false;
    int32 m_IslandID = -1;
    bool m_bSpecialPattern = false;
    std::vector<int32> m_UsedIndexListe;
};

// One farm area: the site of a farm pattern.
class CAIFarmPositions : public CAccess {
public:
    CAIFarmPositions() = default;
    CAIFarmPositions(const CFixedVector3& location, int32 islandId) : m_loc(location), m_IslandID(islandId) {}
    bool Serialize(CInOut& archive) override;
    // The last loaded pattern of type 1, its main node current; nothing
    // changes without one.
    void SetDefaultFarmPattern();
    // The current node and all its parents.
    std::vector<CAIPatternNode*> GetNodeChain() const;

    CFixedVector3 m_loc;
    int32 m_IslandID = -1;
    CAIPattern* m_Pattern = nullptr;
    CAIPatternNode* m_CurrentNode = nullptr;
    int32 m_ID = -1;
    std::vector<CAIPatternNode*> m_AlternativePatternChilds;
};

// A special building of the city builder.
struct SpecialBuildingSite {
    int32 m_GUID = 0;
    CFixedVector3 m_Location;
    // 20.12 degrees.
    int64 m_Direction = 0;
};

// The definition of that exact name among the loaded patterns, in their
// order; null when none (or no pattern manager).
CAIPattern* FindAIPatternByName(const char* name);
