#pragma once
// The AI profile binding of a computer-controlled player: its profile GUID,
// its player, the relation table towards other profiles (kinds 0 "Neutral",
// 1 "War", 2 "Peace", 3 "Trade", 4 "Ally", 5 "AvoidWar") and the profile's
// own third party data.

#include "Game/ThirdParty/ThirdPartyData.h"
#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <map>

class CKIProfile : public CAccess
{
public:
    CKIProfile() = default;
    ~CKIProfile() override { delete m_ThirdPartyData; }
    CKIProfile(const CKIProfile&) = delete;
    CKIProfile& operator=(const CKIProfile&) = delete;

    // Binds the player to the AI profile; false when the GUID names none
    // (the GUID and player are kept, relations and third party data not
    // touched). Unforced, a binding to the same profile and player changes
    // nothing.
    bool SetProfile(int32 player, int32 profileGUID, bool force);
    // The binding again, forced; only for a player 0 to 29.
    void Refresh();
    // The relation towards a profile; 0 ("Neutral") without an entry.
    int32 GetRelation(int32 profileGUID) const
    {
        const auto found = m_Relations.find(profileGUID);
        return found == m_Relations.end() ? 0 : found->second;
    }
    // "ThirdPartyData" when there is some; the binding itself is rebuilt.
    bool Serialize(CInOut& archive) override;

    int32 m_ProfileGUID = -1;
    CThirdPartyData* m_ThirdPartyData = nullptr;
    std::map<int32, int32> m_Relations;
    int32 m_PlayerID = -1;
};
