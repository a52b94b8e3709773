#include "csl/CSLApi.h"

bool API::Serialize(CInOut& archive)
{
    archive.SerializeInt("Value", Value, CInOut::OPTIONAL);
    archive.SerializeInt("pathID", pathID, CInOut::OPTIONAL);
    archive.SerializeString("path", path, CInOut::OPTIONAL);
    archive.SerializeInt("id", id, CInOut::OPTIONAL);
    return true;
}
