#pragma once
// A named area of the world (a region a scenario, a quest, a trigger or the
// world manager refers to by name). The world description, the object
// manager and the game engine keep lists of them; the record is plain data
// with its stored form, so it can be copied into tools and savegames.

#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"

#include <memory>
#include <vector>

class CNamedAreaShape {
public:
    // An empty name and an empty shape.
    CNamedAreaShape() = default;
    CNamedAreaShape(const CZQString& name, const CAreaShape& shape) : m_Name(name), m_Shape(shape) {}
    CNamedAreaShape(const CNamedAreaShape&) = default;
    CNamedAreaShape& operator=(const CNamedAreaShape&) = default;
    virtual ~CNamedAreaShape() = default;

    // "m_Name", "m_Shape" inside the current element; always true.
    bool Serialize(CInOut& ar);

    // Bytes held by the name and the shape.
    int32 MemoryUsage() const;

    // The mean of the shape's points; (0, 0) for fewer than 3 points.
    static CFixedVector2 GetPointListCentre(const CNamedAreaShape& area);

    CZQString m_Name;
    CAreaShape m_Shape;
};

// The world files' and the object manager's older name for the same record.
using CWorldArea = CNamedAreaShape;

// One optional area inside the current element: "hasValue" and, when set,
// the area. Reading makes a new area when set and empties the pointer when
// "hasValue" is "0" (a missing "hasValue" counts as set).
bool SerializeOptionalArea(CInOut& ar, std::unique_ptr<CNamedAreaShape>& area);

// The list of optional areas as the named element, the one list form of the
// world files and the savegame:
// - writing: one "i" per entry holding "hasValue" ("1", or "0" for an empty
//   slot) and the area; no "arraysize";
// - reading: the list is emptied, "arraysize" is only a capacity hint, every
//   child whose name begins with "i" is one entry in document order (an empty
//   area made before it is read), and an entry whose "hasValue" is "0" stays
//   as an empty slot, which every user skips; a failing entry ends the read
//   with false and keeps what was read.
// A missing element keeps the list and answers true only for optional -1.
bool SerializeAreaList(CInOut& ar, const char* name, std::vector<std::unique_ptr<CNamedAreaShape>>& areas,
                       int32 optional = 0);
