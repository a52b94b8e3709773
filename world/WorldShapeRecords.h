#pragma once
// The shape records of world files, island files and savegames (area
// shapes, AI points, surf lines, lakes, rivers, sandbanks, fog banks,
// terrain normal splines, settlement slots, territory records, coast lines,
// construction records) share one list form, so the loaders read and write
// every list the same way:
// - writing: one child "i" per entry in list order, nothing else (an empty
//   list is an empty element);
// - reading: the list is emptied, an "arraysize" child only reserves (never
//   beyond the children really there), every child whose name begins with
//   "i" is one entry, other children are skipped; a missing list element
//   leaves the list as it was;
// - owned optional records (the area list, world/WorldArea.h): each "i"
//   holds "hasValue" and, when set, the record's keys; an empty slot stands
//   for each unset one.
// The records keep their keys in their own Serialize (the island records in
// IslandRecord.h, the territory record in TerritoryRecord.h); older key
// forms ("Points" of surf lines, a single "Width" of spline points) are read
// there and always written in the newer form.

#include "engine/base/InOut.h"

#include <vector>

// One record inside the current element; optional is the archive's marker.
template <class TRecord>
bool SerializeShapeRecord(CInOut& ar, TRecord& record, int32 optional = 0)
{
    if (ar.IsReading() && ar.GetCurrentNode() == nullptr)
        return optional == CInOut::OPTIONAL;
    return record.Serialize(ar);
}

// One record as the named child element.
template <class TRecord>
bool SerializeShapeRecordNamed(CInOut& ar, const char* name, TRecord& record, int32 optional = 0)
{
    return ar.SerializeNamedMember(name, record, optional);
}

// A list of records inside the current element.
template <class TRecord>
bool SerializeShapeList(CInOut& ar, std::vector<TRecord>& records, int32 optional = 0)
{
    if (ar.IsReading() && ar.GetCurrentNode() == nullptr)
        return optional == CInOut::OPTIONAL;
    return ar.SerializeOwnedVector(records);
}

// A list of records as the named child element; an absent element on
// reading is accepted when the marker says it is optional.
template <class TRecord>
bool SerializeShapeListNamed(CInOut& ar, const char* name, std::vector<TRecord>& records, int32 optional = 0)
{
    return ar.SerializeMemberList(name, records, optional);
}
