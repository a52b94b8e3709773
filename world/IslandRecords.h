#pragma once
// The small records that island files, the light island readers, the world
// description's island placements and the engine island records share: coast
// building lines, native building slots and the construction records with
// their build lists. One definition each, so every reader of an island file
// reads them alike.

#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;

struct CCoastBuildingLine {
    std::vector<CFixedVector2> m_Points;
    // One direction per segment, 20.12 degrees.
    std::vector<int64> m_Directions;
    bool Serialize(CInOut& ar);
};

struct CNativeSlot {
    int32 m_ID = 0;
    int32 m_GUID = 0;
    bool m_BuildingSet = false;
    CFixedVector3 m_BuildingPosition;
    int64 m_BuildingDirection = 0;
    // HIDs of the objects built for the slot.
    int32 m_BuildingID = 0;
    bool m_GateSet = false;
    CFixedVector3 m_GatePosition;
    int64 m_GateDirection = 0;
    int32 m_GateID = 0;
    std::vector<CFixedVector2> m_StreetPoints;
    // The island file's full slot item.
    bool Serialize(CInOut& ar);
    // Only where the building and its gate stand ("BuildingSet",
    // "BuildingPosition", "BuildingDirection", "GateSet", "GatePosition",
    // "GateDirection"): the light island reader's cache form.
    bool SerializePlacement(CInOut& ar);
};

// One part of a multi object in a build list.
struct CObjectPositionRecord {
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    bool Serialize(CInOut& ar);
};
using CConstructionMultiObject = CObjectPositionRecord;

// One entry of a build list: type 0 a single object, 1 an object row (the
// tiles in m_Positions), 2 a multi object (the parts in m_MultiObject).
struct CBuildListEntry {
    int32 m_Type = 0;
    int32 m_PlayerID = 0;
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    int32 m_GUID = 0;
    int32 m_Variation = 0;
    int32 m_SnapToHID = 0;
    CZQString m_Name;
    std::vector<CFixedVector2> m_Positions;
    std::vector<CObjectPositionRecord> m_MultiObject;
    bool Serialize(CInOut& ar);
};
using CConstructionBuildEntry = CBuildListEntry;

// A named build list the game engine starts by name.
struct CConstructionRecord {
    CZQString m_Name;
    std::vector<CBuildListEntry> m_BuildList;
    // Whether the positions are tested before building.
    bool m_CheckPosition = true;
    int32 m_PlayCounter = 0;
    bool Serialize(CInOut& ar);

    // Append an entry of type 0, 1 or 2; the Insert forms put it before the
    // entry at the index (clamped to the list).
    void AddObject(int32 player, const CFixedVector3& position, int64 direction, int32 guid, int32 variation,
                   int32 snapToHID);
    void AddObjectRow(int32 player, const std::vector<CFixedVector2>& points, int32 guid, int32 variation);
    void AddMultiObject(int32 player, const std::vector<CObjectPositionRecord>& parts);
    void InsertObject(int32 index, int32 player, const CFixedVector3& position, int64 direction, int32 guid,
                      int32 variation, int32 snapToHID);
    void InsertObjectRow(int32 index, int32 player, const std::vector<CFixedVector2>& points, int32 guid,
                         int32 variation);
    void InsertMultiObject(int32 index, int32 player, const std::vector<CObjectPositionRecord>& parts);

    static CBuildListEntry MakeObject(int32 player, const CFixedVector3& position, int64 direction, int32 guid,
                                      int32 variation, int32 snapToHID);
    static CBuildListEntry MakeObjectRow(int32 player, const std::vector<CFixedVector2>& points, int32 guid,
                                         int32 variation);
    static CBuildListEntry MakeMultiObject(int32 player, const std::vector<CObjectPositionRecord>& parts);

private:
    void InsertEntry(int32 index, CBuildListEntry entry);
};
