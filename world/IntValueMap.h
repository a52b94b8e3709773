#pragma once
// The integer value map: the per-object configuration of an island's
// objects in a world description and of the object manager's objects
// (resource type, amount, capacity and the like by key). An ordered map, so
// it is written and walked in ascending key order on every participant.

#include "platform/PlatformTypes.h"

#include <map>

class CInOut;

class CIntValueMap : public std::map<int32, int32> {
public:
    using std::map<int32, int32>::map;

    // The element "IntValues" with "k" / "v" pairs in ascending key order.
    // Reading empties the map first; false when the element is missing or a
    // pair fails to read.
    bool Serialize(CInOut& ar);

    // Bytes as the object manager's memory accounting counts them.
    int32 GetMemoryUsage() const { return 24 + 24 * static_cast<int32>(size()); }

    // The value under key, or null.
    const int32* Find(int32 key) const;
    int32* Find(int32 key);
    // Whether the key is there; its value goes to out.
    bool Find(int32 key, int32& out) const;
    void Set(int32 key, int32 value) { insert_or_assign(key, value); }
    void Erase(int32 key) { erase(key); }
};
