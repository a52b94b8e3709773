#pragma once
// A named area of the world (a region a scenario or the world manager refers
// to by name). The world config keeps a list of them; the record is plain
// data with its stored form, so it can be copied into tools and savegames.

#include "engine/base/AreaShape.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"

// TODO: least form for the world config's "m_Areas": the name and the shape
// with their stored form; the world data's own uses of the areas come with
// the world data.
struct AreaRecord {
    CZQString m_Name;
    CAreaShape m_Shape;

    // "m_Name", "m_Shape" inside the current element.
    bool Serialize(CInOut& ar)
    {
        ar.SerializeString("m_Name", m_Name, CInOut::OPTIONAL);
        ar.SerializeNamedMember("m_Shape", m_Shape, CInOut::OPTIONAL);
        return true;
    }
};
