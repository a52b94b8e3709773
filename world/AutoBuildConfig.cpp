#include "world/AutoBuildConfig.h"

#include "engine/base/InOut.h"

bool CAutoBuildConfig::Serialize(CInOut& ar)
{
    ar.SerializeInt("PlayerID", m_PlayerID, CInOut::OPTIONAL);
    ar.SerializeInt("IslandType", m_IslandType, CInOut::OPTIONAL);
    ar.SerializePairArrayMember("BuildingList", m_BuildingList, CInOut::OPTIONAL);
    return true;
}
