#pragma once
// A named area of the world (a region a scenario or the world manager refers
// to by name). The world description and the object manager keep a list of
// them; the record is plain data with its stored form, so it can be copied
// into tools and savegames.

#include "engine/base/AreaShape.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"

#include <memory>
#include <vector>

class CWorldArea {
public:
    // An empty name and an empty shape.
    CWorldArea() = default;
    CWorldArea(const CWorldArea&) = default;
    CWorldArea& operator=(const CWorldArea&) = default;
    virtual ~CWorldArea() = default;

    // "m_Name", "m_Shape" inside the current element; always true.
    bool Serialize(CInOut& ar);

    CZQString m_Name;
    CAreaShape m_Shape;
};

// One optional area inside the current element: "hasValue" and, when set,
// the area. Reading makes a new area when set and empties the pointer when
// "hasValue" is "0" (a missing "hasValue" counts as set).
bool SerializeOptionalArea(CInOut& ar, std::unique_ptr<CWorldArea>& area);

// The list of optional areas as the named element, the one list form of the
// world files:
// - writing: one "i" per entry holding "hasValue" ("1", or "0" for an empty
//   slot) and the area; no "arraysize";
// - reading: the list is emptied, "arraysize" is only a capacity hint, every
//   child whose name begins with "i" is one entry in document order, and an
//   entry whose "hasValue" is "0" stays as an empty slot, which every user
//   skips; a failing entry ends the read with false and keeps what was read.
// A missing element keeps the list and answers true only for optional -1.
bool SerializeAreaList(CInOut& ar, const char* name, std::vector<std::unique_ptr<CWorldArea>>& areas,
                       int32 optional = 0);
