#include "Game/GameEngine/WorldManager.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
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
    // A savegame's game-engine members follow; a level's players are set up
    // from its entries now, before its objects are made in their colours.
    if (IsSavegameSettings() && m_GameEngine)
        return m_GameEngine->SerializeSaveMembers(ar);
    if (m_GameEngine)
        m_GameEngine->SetUpPlayersFromParameters();
    return true;
}

bool CWorldManager::WriteWorldSettings(CInOut& ar)
{
    const bool ok = g_GameCreateParameters.Serialize(ar);
    if (IsSavegameSettings() && m_GameEngine)
        return m_GameEngine->SerializeSaveMembers(ar) && ok;
    return ok;
}
