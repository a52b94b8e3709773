/*
 * Reads or writes one island object element by element and maps its GUID to a kind through a small
 * table.
 */
#include "world/IslandObject.h"

#include "engine/base/InOut.h"

#include <iterator>

bool CIslandObject::Serialize(CInOut& ar)
{
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeInt("m_ID", m_ID, optional);
    ar.SerializeInt("m_GUID", m_GUID, optional);
    ar.SerializeInt("m_Variation", m_Variation, optional);
    ar.SerializePosition("m_Position", m_Position, optional);
    ar.SerializeInt64("m_Orientation", m_Orientation, optional);
    ar.SerializeInt("m_PlayerID", m_PlayerID, optional);
    return true;
}

int32 GetIslandObjectKind(const CIslandObject& object)
{
    constexpr int32 kFirstPlaceholder = 600;
    constexpr int32 kKinds[] = {1, 2, 3, 4, 5, 6, 0, 7, 8};
    // GUID 603 gives index 3 and thus kind 4. The default GUID -1 gives -601 and is caught by the
    // lower bound.
    const int32 index = object.m_GUID - kFirstPlaceholder;
    if (index < 0 || index >= static_cast<int32>(std::size(kKinds)))
        return 0;
    return kKinds[index];
}
