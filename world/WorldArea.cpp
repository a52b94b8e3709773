#include "world/WorldArea.h"

bool CWorldArea::Serialize(CInOut& ar)
{
    ar.SerializeString("m_Name", m_Name, CInOut::OPTIONAL);
    ar.SerializeNamedMember("m_Shape", m_Shape, CInOut::OPTIONAL);
    return true;
}

bool SerializeOptionalArea(CInOut& ar, std::unique_ptr<CWorldArea>& area)
{
    return ar.SerializeOptionalObject(area);
}

bool SerializeAreaList(CInOut& ar, const char* name, std::vector<std::unique_ptr<CWorldArea>>& areas, int32 optional)
{
    // Each item goes through the owned-object form, which is SerializeOptionalArea's.
    return ar.SerializeMemberList(name, areas, optional);
}
