#include "Game/GameEngine/WorldManager.h"

#include "Game/GameCreateParameters.h"
#include "Game/Player.h"
#include "online/OnlineServices.h"

namespace {

// The parties of slots 15..29 come from the running game, not from a level.
constexpr int32 kFirstResetColorPlayer = 15;
constexpr int32 kLastPlayer = 29;
constexpr uint32 kWhite = 0xFFFFFFFFu;

} // namespace

bool CWorldManager::ReadWorldSettings(CInOut& ar)
{
    for (int32 id = kFirstResetColorPlayer; id <= kLastPlayer; ++id) {
        if (CPlayer* player = FindPlayer(id))
            player->SetColor(kWhite);
    }
    CGameCreateParameters& params = g_GameCreateParameters;
    params.ReadLevelPlayerInfos(ar);
    // The humans of a level are this machine's profile, whatever the map says.
    if (CPlayerProfiles* profiles = CPlayerProfiles::GetInstance()) {
        const std::vector<CPlayerInfo> entries = params.GetPlayerInfos();
        for (const CPlayerInfo& entry : entries) {
            if (entry.m_Type == 1)
                params.SetPlayerInfo(entry.m_PlayerId, 1, profiles->GetCurrentPortraitGUID(),
                                     profiles->GetCurrentProfileName(), entry.m_Team, entry.m_Color,
                                     entry.m_SymbolGUID, entry.m_StartOption);
        }
    }
    return true;
}

bool CWorldManager::WriteWorldSettings(CInOut& ar)
{
    return g_GameCreateParameters.Serialize(ar);
}
