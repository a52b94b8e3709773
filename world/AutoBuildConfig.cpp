/*
 * Stores and loads an island's preset buildings through one routine for both directions; only
 * writing can be skipped, reading always tries each field.
 */
#include "world/AutoBuildConfig.h"

#include "engine/base/InOut.h"

bool CAutoBuildConfig::Serialize(CInOut& ar)
{
    if (!ar.IsReading() && (m_PlayerID < 0 || m_BuildingList.empty()))
        return true;
    ar.SerializeInt("PlayerID", m_PlayerID, CInOut::OPTIONAL);
    ar.SerializeInt("IslandType", m_IslandType, CInOut::OPTIONAL);
    ar.SerializePairArrayMember("BuildingList", m_BuildingList, CInOut::OPTIONAL);
    return true;
}
