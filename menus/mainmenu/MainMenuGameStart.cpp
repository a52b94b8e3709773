/*
 * Turns a menu action into a filled g_GameCreateParameters, the global record that the start,
 * restart and next-mission handlers share. The usual path is to reset the record, choose a level
 * and game type, set the local player from the profile, apply the network session, and push the
 * render settings last. StartGame decides by the card on top of m_CardHistory, and the free
 * functions above it supply the mission path, the newest usable savegame and the toggled button.
 * An empty m_LevelFilename is how a path says that no level is to start from here.
 */
#include "menus/mainmenu/MainMenuGameStart.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/BuildCosts.h"
#include "engine/base/ZQString.h"
#include "engine/files/FileQueries.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/widgets/GUIWndButton.h"
#include "online/PlayerProfile.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/NetworkGameListener.h"
#include "menus/mainmenu/SavegameListUpdater.h"
#include "online/OnlineServices.h"
#include "platform/WideString.h"

#include <cstdio>

namespace
{
const char* const kCardStart = "MAIN_MENU_CARD_START";
const char* const kCardCampaign = "MAIN_MENU_CARD_CAMPAIGN";
const char* const kCardLoadGame = "MAIN_MENU_CARD_LOAD_GAME";
const char* const kEndlessCards[] = {"MAIN_MENU_CARD_ENDLESS_GAME_PRESETS", "MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM",
                                     "MAIN_MENU_CARD_ENDLESS_GAME_WIZARD"};
constexpr int32 kCampaignMissions = 8;
constexpr int32 kGameTypeEndless = 0;
} // namespace

CZQStringW CampaignMissionLevel(int32 mission)
{
    char level[64];
    // Missions are counted from zero while the file names count from one: mission 0 gives
    // Mission_01 and mission 7 gives Mission_08.
    std::snprintf(level, sizeof(level), "data/Levels/Campaign/Mission_%02d.www", mission + 1);
    return CZQStringW(CZQString(level));
}

void PrepareCampaignMission(int32 mission, int32 difficulty)
{
    CGameCreateParameters& params = g_GameCreateParameters;
    params.m_MissionDifficulty = difficulty;
    params.m_RandomMap = false;
    params.m_GameType = CGameCreateParameters::kGameTypeCampaign;
    params.m_GameTypeVariation = mission;
    params.m_DemolitionReturn = difficulty == 1 ? REFUND_HALF : difficulty == 2 ? REFUND_NONE : REFUND_FULL;
    params.ParseRandomMapString(CampaignMissionLevel(mission));
}

bool IsSavegameUsable(const CZQStringW& path)
{
    // Reads into a local record, so probing a savegame leaves the global create parameters alone.
    CGameCreateParameters params;
    if (!CSavegameListUpdater::ReadParameters(path, params))
        return false;
    // The content check runs for user maps only; every other game type is usable as soon as its
    // parameters read.
    return params.m_GameType != CGameCreateParameters::kGameTypeUserMap || params.CheckContentFiles();
}

CZQStringW FindNewestUsableSavegame(const CZQStringW& folder)
{
    const CSavegameListUpdater list(folder, nullptr);
    int64 best = 0;
    CZQStringW result;
    for (const int32 id : list.GetIDs()) {
        int64 time = 0;
        // The time is compared first, so older entries are dropped before their archive is opened.
        // Only a strictly older time is skipped: with times 50, 70 and 70, the third entry
        // replaces the second if it is usable.
        if (!list.GetFileTime(id, time) || time < best)
            continue;
        CZQStringW path;
        if (list.GetPath(id, path) && IsResourceArchive(path.GetString()) && IsSavegameUsable(path)) {
            result = path;
            // Raised only after all checks passed, so a newer but unusable savegame can not hide
            // an older usable one.
            best = time;
        }
    }
    return result;
}

int32 GetToggledButtonIndex(const GUIPointerArray<CGUIWndButton>& buttons)
{
    for (size_t i = 0; i < buttons.GetCount(); ++i) {
        // An empty slot is skipped but still counts, so the result stays the button's position in
        // the array.
        if (CGUIWndButton* button = buttons[i]; button != nullptr && button->IsToggled())
            return static_cast<int32>(i);
    }
    return -1;
}

// --- The listener's part -------------------------------------------------------------------

int32 CMainMenuListener::GetSelectedCampaignDifficulty()
{
    if (CGUIWndButton* medium = m_MainMenuCampaignMedium.Get(); medium != nullptr && medium->IsToggled())
        return 1;
    if (CGUIWndButton* hard = m_MainMenuCampaignHard.Get(); hard != nullptr && hard->IsToggled())
        return 2;
    // Easy is the fallback and its button is not asked, so a card with nothing toggled also gives
    // 0.
    return 0;
}

bool CMainMenuListener::IsCurrentProfileReady() const
{
    if (m_Profiles == nullptr)
        return false;
    // A profile with an account is ready once its online copy was taken
    // over since the program started.
    const CPlayerProfile* profile = m_Profiles->GetCurrentProfile();
    // Having no current profile counts as ready, as does a profile without an online account; a
    // missing profile list was already refused above.
    return profile == nullptr || profile->m_OnlineAccountUsername.IsEmpty() || profile->m_Synchronized;
}

CZQStringW CMainMenuListener::GetSavegamesFolder() const
{
    return m_Host != nullptr ? m_Host->GetSavegamesFolder() : CZQStringW();
}

bool CMainMenuListener::IsCurrentCard(const char* name) const
{
    return !m_CardHistory.empty() && m_CardHistory.back() == CZQString(name);
}

// Expects the caller to have checked the network client and the profile, as OnStartGame does. One
// card branch fills the parameters, then the shared tail runs for all of them.
void CMainMenuListener::StartGame()
{
    CGameCreateParameters& params = g_GameCreateParameters;
    params.Reset();
    bool endless = false;
    for (const char* card : kEndlessCards)
        endless = endless || IsCurrentCard(card);
    if (IsCurrentCard(kCardStart)) {
        // The start card continues the newest usable savegame; without one it begins the first
        // mission on easy.
        const CZQStringW path = FindNewestUsableSavegame(GetSavegamesFolder());
        if (path.IsEmpty()) {
            PrepareCampaignMission(0, 0);
        } else {
            params.m_RandomMap = false;
            params.ParseRandomMapString(path);
        }
        params.SetLocalPlayerFromProfile(m_Profiles);
    } else if (endless) {
        // This assignment replaces the whole record, so the local player has to be set after it.
        params = m_CustomGameParameters;
        params.SetLocalPlayerFromProfile(m_Profiles);
    } else if (IsCurrentCard(kCardCampaign)) {
        const int32 difficulty = GetSelectedCampaignDifficulty();
        const int32 mission = GetToggledButtonIndex(m_MainMenuCampaignMissionButtons);
        if (mission >= 0) {
            PrepareCampaignMission(mission, difficulty);
            params.SetLocalPlayerFromProfile(m_Profiles);
        } else {
            // No mission toggled: there is no "Mission_00", so nothing starts.
            params.m_LevelFilename = CZQStringW();
        }
    } else if (IsCurrentCard(kCardLoadGame)) {
        params.m_RandomMap = false;
        // The savegame's level comes with its load message, not from here.
        params.m_LevelFilename = CZQStringW();
        LoadSelectedSavegame();
    } else {
        // Reset keeps the level text: a stale one must not start.
        params.m_LevelFilename = CZQStringW();
    }
    ApplyNetworkSessionToStart(params);
    ApplyRenderSettings();
    // Remembers a random endless game for the quick start. The copy is taken after the network
    // session was applied, and the build counter is stored in the copy, not in the parameters
    // being started.
    if (params.m_RandomMap && params.m_GameType == kGameTypeEndless) {
        m_LastGameParametersPresent = true;
        m_LastGameParameters = params;
        m_LastGameParameters.StoreCurrentBuildCounter();
        if (CGUIWndButton* last = m_MainMenuEndlessGameQuickStartButtons[3]) {
            last->SetEnabled(true);
            last->SetToggled(true, false);
        }
        SaveCustomGameSettings();
    }
}

void CMainMenuListener::LoadSelectedSavegame()
{
    // A negative index means that no savegame is selected.
    if (m_SelectedSavegame <= -1 || NetworkClientRefusesStart())
        return;
    if (IsCurrentProfileReady()) {
        if (m_SavegameList != nullptr)
            m_SavegameList->LoadSavegame(m_SelectedSavegame);
    } else {
        EnsureCurrentProfileSynchronized(true);
    }
}

int32 CMainMenuListener::OnStartGame(const CGUIEventContext& /*context*/)
{
    if (NetworkClientRefusesStart())
        return 1;
    if (m_Profiles != nullptr && IsCurrentProfileReady())
        StartGame();
    else
        EnsureCurrentProfileSynchronized(true);
    return 1;
}

int32 CMainMenuListener::OnStartWorld(const CZQString& level, const CGUIEventContext& /*context*/)
{
    if (NetworkClientRefusesStart())
        return 1;
    CGameCreateParameters& params = g_GameCreateParameters;
    params.Reset();
    // Reset keeps the level text, so it is cleared before the new name is parsed.
    params.m_LevelFilename = CZQStringW();
    params.ParseRandomMapString(CZQStringW(Platform::Utf8ToUtf16(level.GetString()).c_str()));
    params.SetLocalPlayerFromProfile(m_Profiles);
    ApplyNetworkSessionToStart(params);
    ApplyRenderSettings();
    return 1;
}

int32 CMainMenuListener::OnStartNextCampaignMission(const CGUIEventContext& /*context*/)
{
    CGameCreateParameters& params = g_GameCreateParameters;
    // Read before Reset below, as is the difficulty. Mission index 7 is the last: next becomes 8
    // and the handler leaves with the running game untouched.
    const int32 next = params.m_GameTypeVariation + 1;
    if (next >= kCampaignMissions)
        return 1;
    const int32 difficulty =
        params.m_GameType == CGameCreateParameters::kGameTypeCampaign ? params.m_MissionDifficulty : params.m_Difficulty;
    if (m_Host != nullptr)
        m_Host->RequestGameShutdown();
    params.Reset();
    PrepareCampaignMission(next, difficulty);
    params.SetLocalPlayerFromProfile(m_Profiles);
    ApplyRenderSettings();
    return 1;
}

int32 CMainMenuListener::OnRestartLevel(const CGUIEventContext& context)
{
    if (NetworkClientRefusesStart())
        return 1;
    if (ShowSafetyCheckDialog(&context, this, 0))
        return 1;
    CGameCreateParameters& params = g_GameCreateParameters;
    const bool campaign = params.m_GameType == CGameCreateParameters::kGameTypeCampaign;
    const bool content = params.m_GameType == CGameCreateParameters::kGameTypeUserMap;
    // The parameters and the world's file name are taken before the shutdown request and put back
    // after it, so the restart does not depend on what the shutdown leaves in the global record or
    // the engine.
    const CGameCreateParameters copy = params;
    CZQStringW world;
    if (g_GameEngine != nullptr && g_GameEngine->GetWorldManager() != nullptr)
        world = g_GameEngine->GetWorldManager()->GetWorldFileName();
    if (m_Host != nullptr)
        m_Host->RequestGameShutdown();
    params = copy;
    // The level is named anew by game type: a campaign from its mission index, a user map from the
    // world that was loaded, and the rest by marking the map as random.
    if (campaign)
        params.ParseRandomMapString(CampaignMissionLevel(params.m_GameTypeVariation));
    else if (content)
        params.ParseRandomMapString(world);
    else
        params.m_RandomMap = true;
    ApplyNetworkSessionToStart(params);
    ApplyRenderSettings();
    return 1;
}

int32 CMainMenuListener::OnTestNextLevel(const CGUIEventContext& /*context*/)
{
    return 1;
}
