#include "al/MapPlayerInfo.h"

#include "engine/base/InOut.h"

bool MAP_PLAYER_INFO::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_Type", m_Type, CInOut::OPTIONAL);
    ar.SerializeInt("m_Profile", m_Profile, CInOut::OPTIONAL);
    ar.SerializeNamed("m_Color", CInOut::OPTIONAL, [&](CXMLNode* node) { return ar.SerializeColor(node, m_Color); });
    return true;
}

bool SerializePlayerInfos(CInOut& ar, const char* name, std::map<int32, MAP_PLAYER_INFO>& infos, int32 optional)
{
    // The shared keyed form; a fresh value starts opaque white, which is the
    // reset before each "v".
    return ar.SerializeMapMember(name, infos, optional);
}
