#pragma once
// Savegame shapes that the players, their statistics and their diplomacy
// record share: maps whose keys are saved as an enumeration's name inside an
// element of their own, and the walk over an element's children in document
// order. Reading follows the map shape: a "v" goes under the key of the "k"
// read before it (the default key when none was), and a name that is not in
// the table reads as 0.

#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"

#include <map>

namespace SaveShapes
{
// Calls visit(name) with each child of the current element made current, in
// document order; visit answers false to stop the walk.
template <class TVisit>
void ForEachChild(CInOut& ar, TVisit&& visit)
{
    ar.ForEachChild(visit);
}

// The name of an enumeration value as the text of the element keyElement
// inside the current element. Reading a missing or unknown name gives 0;
// false only when the element is missing.
inline bool SerializeEnumName(CInOut& ar, const char* keyElement, const SEnumNameTable& table, int32& value)
{
    CZQString text(ar.IsReading() ? "" : table.ToName(value));
    const bool found = ar.SerializeString(keyElement, text);
    if (ar.IsReading())
        value = found ? table.FromName(text.GetString(), 0) : 0;
    return found;
}

// A map from enumeration values to 32-bit values as the named member: per
// entry a "k" holding the key's name in keyElement, then a "v" with the value.
// Reading merges into the map.
inline bool SerializeNamedKeyMap(CInOut& ar, const char* name, std::map<int32, int32>& map, const char* keyElement,
                                 const SEnumNameTable& table)
{
    if (!ar.IsReading()) {
        if (!ar.BeginElement(name))
            return false;
        for (auto& entry : map) {
            int32 key = entry.first;
            ar.BeginElement("k");
            SerializeEnumName(ar, keyElement, table, key);
            ar.EndElement("k");
            ar.SerializeInt("v", entry.second);
        }
        ar.EndElement(name);
        return true;
    }
    if (!ar.HasElement(name))
        return false;
    ar.BeginElement(name);
    int32 key = 0;
    ForEachChild(ar, [&](const CZQString& child) {
        const char first = child.GetString()[0];
        if (first == 'k') {
            SerializeEnumName(ar, keyElement, table, key);
        } else if (first == 'v') {
            int32 value = 0;
            if (ar.SerializeIntText(ar.GetCurrentNode(), value))
                map[key] = value;
        }
        return true;
    });
    ar.EndElement(name);
    return true;
}
} // namespace SaveShapes
