#pragma once
// CAccess is the base of every class whose state goes into a savegame or
// another archive. It holds nothing but one virtual operation that moves the
// object's members into or out of a CInOut, member by member under the
// member's name, with one body for both directions; savegames of an older
// layout still load because a missing member simply keeps its default.

#include "engine/base/InOut.h"

class CAccess {
public:
    CAccess() = default;
    CAccess(const CAccess&) = default;
    CAccess& operator=(const CAccess&) = default;
    virtual ~CAccess() = default;

    // Reads or writes every member; true unless an inner object could not be
    // created while reading.
    virtual bool Serialize(CInOut& archive) = 0;
};

template <class T>
bool CInOut::SerializeObjectVector(const char* name, std::vector<T>& items, int32 optional)
{
    static_assert(std::is_base_of_v<CAccess, T>, "items must be serialisable objects");
    return SerializeNamedMember(name, items, optional);
}
