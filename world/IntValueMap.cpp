/*
 * Loads, stores and looks up integers by key; the lookup with an out value builds on the one
 * returning a pointer.
 */
#include "world/IntValueMap.h"

#include "engine/base/InOut.h"

bool CIntValueMap::Serialize(CInOut& ar)
{
    if (ar.IsReading() && !empty())
        clear();
    return ar.SerializeKeyValueMap("IntValues", *this);
}

const int32* CIntValueMap::Find(int32 key) const
{
    auto found = find(key);
    return found != end() ? &found->second : nullptr;
}

int32* CIntValueMap::Find(int32 key)
{
    auto found = find(key);
    return found != end() ? &found->second : nullptr;
}

// out keeps its old value when the key is missing, so callers can preset a default.
bool CIntValueMap::Find(int32 key, int32& out) const
{
    const int32* value = Find(key);
    if (value)
        out = *value;
    return value != nullptr;
}
