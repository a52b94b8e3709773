#pragma once
// One object of an island file as the light island readers keep it: which
// asset, where, turned how, owned by whom. The random-map generator tells the
// placeholder objects (resource slots, rivers and the like) apart by kind.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

class CInOut;

class CIslandObject {
public:
    // "m_ID", "m_GUID", "m_Variation", "m_Position", "m_Orientation",
    // "m_PlayerID" inside the current element; always true.
    bool Serialize(CInOut& ar);

    int32 m_ID = 0;
    int32 m_GUID = -1;
    int32 m_Variation = 0;
    CFixedVector3 m_Position;
    // Degrees, 20.12.
    int64 m_Orientation = 0;
    int32 m_PlayerID = 0;
};

// The kind of the placeholder GUIDs 600 to 608 (606 and every other GUID
// have kind 0). Kind 4 is a river object.
int32 GetIslandObjectKind(const CIslandObject& object);
