/*
 * Binds a player to an AI profile: looks the GUID up in the profile definitions, rebuilds the
 * relation table from the profile's lists and initialises the third party data. Serialize handles
 * just that data, so a binding has to exist before a savegame is read into it.
 */
#include "Game/KIEngine/KIProfile.h"

#include "data/ProfileDataContainer.h"
#include "data/ProfileDataGroups.h"
#include "data/ProfileDataRelations.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/InOut.h"

bool CKIProfile::SetProfile(int32 player, int32 profileGUID, bool force)
{
    CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* profile = definitions ? definitions->FindByGUID(profileGUID) : nullptr;
    if (profileGUID == m_ProfileGUID && player == m_PlayerID && !force)
        return true;
    m_ProfileGUID = profileGUID;
    m_PlayerID = player;
    if (!profile)
        return false;
    // Entries of the former profile would otherwise survive.
    m_Relations.clear();
    // A GUID in several lists keeps the last kind.
    if (const CProfileDataRelationships* relations = profile->GetRelationships())
        for (int32 kind = 0; kind < kRelationshipCount; ++kind)
            for (int32 guid : relations->GetRelation(kind))
                m_Relations[guid] = kind;
    if (!m_ThirdPartyData)
        m_ThirdPartyData = new CThirdPartyData();
    m_ThirdPartyData->Init(player, profileGUID);
    return true;
}

void CKIProfile::Refresh()
{
    // Forced, because an equal GUID and player would otherwise return early without rebuilding
    // anything.
    if (m_PlayerID >= 0 && m_PlayerID < 30)
        SetProfile(m_PlayerID, m_ProfileGUID, true);
}

bool CKIProfile::Serialize(CInOut& archive)
{
    if (m_ThirdPartyData && archive.BeginElement("ThirdPartyData", 1)) {
        m_ThirdPartyData->Serialize(archive);
        archive.EndElement("ThirdPartyData");
    }
    return true;
}
