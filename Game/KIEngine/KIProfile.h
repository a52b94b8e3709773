#pragma once
// The AI profile record of a computer-controlled player: its profile GUID,
// its player, the relation table towards other profiles and the profile's
// own third party data.

#include "Game/ThirdParty/ThirdPartyData.h"
#include "platform/PlatformTypes.h"

#include <map>

// TODO: least form for the player: the record's refresh and its use by the
// AI control engine come with the AI control engine; the player fills the
// members.
class CKIProfile
{
public:
    ~CKIProfile() { delete m_ThirdPartyData; }

    // The relation towards a profile; 0 without an entry.
    int32 GetRelation(int32 profileGUID) const
    {
        const auto found = m_Relations.find(profileGUID);
        return found == m_Relations.end() ? 0 : found->second;
    }

    int32 m_ProfileGUID = 0;
    int32 m_PlayerID = -1;
    std::map<int32, int32> m_Relations;
    CThirdPartyData* m_ThirdPartyData = nullptr;
};
