/*
 * Reads and writes the records of island files and assembles the build lists of construction
 * records. Each Serialize names its elements one after another, and the two kinds of placed
 * things, build list entries and multi-object parts, share SerializePlacedObject. New entries come
 * from the three Make functions, which set the type and the fields that belong to it; the Add
 * functions append the result and the Insert functions pass it through InsertEntry.
 */
#include "world/IslandRecords.h"

#include "engine/base/InOut.h"

namespace {

constexpr int32 kOptional = CInOut::OPTIONAL;

// The object a construction entry places, and each of its multi-objects.
void SerializePlacedObject(CInOut& ar, CFixedVector3& position, int64& direction, int32& guid, int32& variation)
{
    // Takes single references because the two structs that use it have no common base. A renamed
    // element here changes both forms at once.
    ar.SerializePosition("Position", position, kOptional);
    ar.SerializeInt64("Direction", direction, kOptional);
    ar.SerializeInt("GUID", guid, kOptional);
    ar.SerializeInt("Variation", variation, kOptional);
}

} // namespace

bool CCoastBuildingLine::Serialize(CInOut& ar)
{
    ar.SerializePointList("Points", m_Points, kOptional);
    ar.SerializeInt64List("Directions", m_Directions, kOptional);
    return true;
}

bool CNativeSlot::Serialize(CInOut& ar)
{
    // Passes the optional flag when writing too, unlike SerializePlacement, which passes it just
    // for reading.
    ar.SerializeInt("ID", m_ID, kOptional);
    ar.SerializeInt("GUID", m_GUID, kOptional);
    ar.SerializeBool("BuildingSet", m_BuildingSet, kOptional);
    ar.SerializePosition("BuildingPosition", m_BuildingPosition, kOptional);
    ar.SerializeInt64("BuildingDirection", m_BuildingDirection, kOptional);
    ar.SerializeInt("BuildingID", m_BuildingID, kOptional);
    ar.SerializeBool("GateSet", m_GateSet, kOptional);
    ar.SerializePosition("GatePosition", m_GatePosition, kOptional);
    ar.SerializeInt64("GateDirection", m_GateDirection, kOptional);
    ar.SerializeInt("GateID", m_GateID, kOptional);
    ar.SerializePointList("StreetPoints", m_StreetPoints, kOptional);
    return true;
}

bool CNativeSlot::SerializePlacement(CInOut& ar)
{
    // The element names match those of the full form, but the IDs, GUID and street points are left
    // out, so a slot read this way keeps what it held in those fields.
    const int32 optional = ar.IsReading() ? kOptional : 0;
    ar.SerializeBool("BuildingSet", m_BuildingSet, optional);
    ar.SerializePosition("BuildingPosition", m_BuildingPosition, optional);
    ar.SerializeInt64("BuildingDirection", m_BuildingDirection, optional);
    ar.SerializeBool("GateSet", m_GateSet, optional);
    ar.SerializePosition("GatePosition", m_GatePosition, optional);
    ar.SerializeInt64("GateDirection", m_GateDirection, optional);
    return true;
}

bool CObjectPositionRecord::Serialize(CInOut& ar)
{
    SerializePlacedObject(ar, m_Position, m_Direction, m_GUID, m_Variation);
    return true;
}

bool CBuildListEntry::Serialize(CInOut& ar)
{
    // All fields are handled whatever the type, so the ones a type does not use travel along with
    // their defaults.
    ar.SerializeInt("Type", m_Type, kOptional);
    ar.SerializeInt("PlayerID", m_PlayerID, kOptional);
    SerializePlacedObject(ar, m_Position, m_Direction, m_GUID, m_Variation);
    ar.SerializeInt("SnapToHID", m_SnapToHID, kOptional);
    ar.SerializeString("Name", m_Name, kOptional);
    ar.SerializePointList("Positions", m_Positions, kOptional);
    ar.SerializeMemberList("MultiObject", m_MultiObject, kOptional);
    return true;
}

bool CConstructionRecord::Serialize(CInOut& ar)
{
    ar.SerializeString("Name", m_Name, kOptional);
    ar.SerializeMemberList("BuildList", m_BuildList, kOptional);
    ar.SerializeBool("CheckPosition", m_CheckPosition, kOptional);
    ar.SerializeInt("PlayCounter", m_PlayCounter, kOptional);
    return true;
}

CBuildListEntry CConstructionRecord::MakeObject(int32 player, const CFixedVector3& position, int64 direction,
                                                int32 guid, int32 variation, int32 snapToHID)
{
    CBuildListEntry entry;
    // The type tells a reader which fields count, so it has to agree with what is filled in below.
    entry.m_Type = 0;
    entry.m_PlayerID = player;
    entry.m_Position = position;
    entry.m_Direction = direction;
    entry.m_GUID = guid;
    entry.m_Variation = variation;
    entry.m_SnapToHID = snapToHID;
    return entry;
}

CBuildListEntry CConstructionRecord::MakeObjectRow(int32 player, const std::vector<CFixedVector2>& points,
                                                   int32 guid, int32 variation)
{
    // The entry's own position and direction stay at their defaults; the places are the points,
    // and one GUID and variation hold for the whole row.
    CBuildListEntry entry;
    entry.m_Type = 1;
    entry.m_PlayerID = player;
    entry.m_GUID = guid;
    entry.m_Variation = variation;
    entry.m_Positions = points;
    return entry;
}

CBuildListEntry CConstructionRecord::MakeMultiObject(int32 player, const std::vector<CObjectPositionRecord>& parts)
{
    // GUID, variation and place stay at their defaults in the entry itself, since each part brings
    // its own.
    CBuildListEntry entry;
    entry.m_Type = 2;
    entry.m_PlayerID = player;
    entry.m_MultiObject = parts;
    return entry;
}

void CConstructionRecord::InsertEntry(int32 index, CBuildListEntry entry)
{
    const int32 size = static_cast<int32>(m_BuildList.size());
    // An iterator outside the list would be undefined behaviour, so the index is clamped first.
    // With three entries, -2 inserts at the front, 1 before the second entry, and 7 becomes 3,
    // which appends.
    const int32 at = index < 0 ? 0 : (index > size ? size : index);
    m_BuildList.insert(m_BuildList.begin() + at, std::move(entry));
}

void CConstructionRecord::AddObject(int32 player, const CFixedVector3& position, int64 direction, int32 guid,
                                    int32 variation, int32 snapToHID)
{
    // Appending and inserting build the entry with the same Make function, so a field added there
    // reaches both.
    m_BuildList.push_back(MakeObject(player, position, direction, guid, variation, snapToHID));
}

void CConstructionRecord::AddObjectRow(int32 player, const std::vector<CFixedVector2>& points, int32 guid,
                                       int32 variation)
{
    m_BuildList.push_back(MakeObjectRow(player, points, guid, variation));
}

void CConstructionRecord::AddMultiObject(int32 player, const std::vector<CObjectPositionRecord>& parts)
{
    m_BuildList.push_back(MakeMultiObject(player, parts));
}

void CConstructionRecord::InsertObject(int32 index, int32 player, const CFixedVector3& position, int64 direction,
                                       int32 guid, int32 variation, int32 snapToHID)
{
    // Entries from the index onwards move back by one, so indices a caller noted earlier for them
    // no longer fit.
    InsertEntry(index, MakeObject(player, position, direction, guid, variation, snapToHID));
}

void CConstructionRecord::InsertObjectRow(int32 index, int32 player, const std::vector<CFixedVector2>& points,
                                          int32 guid, int32 variation)
{
    InsertEntry(index, MakeObjectRow(player, points, guid, variation));
}

void CConstructionRecord::InsertMultiObject(int32 index, int32 player, const std::vector<CObjectPositionRecord>& parts)
{
    InsertEntry(index, MakeMultiObject(player, parts));
}
