// The last endless random-map game's set-up in "game_settings.xml". It is a
// user file: whatever it holds, a value is only used once the whole set-up
// passes the start rules.

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "menus/mainmenu/MainMenuListener.h"

#include <initializer_list>
#include <vector>

namespace
{
// A game holds at most this many player records.
constexpr size_t kMaxPlayerInfos = 30;

// Every option index inside its option list and the player records within
// bounds; a file can hold any number, and a value outside would be an index
// past a list when the pages show it.
bool IsSetupInRange(const CGameCreateParameters& p)
{
    const auto inside = [](int32 value, int32 count) { return value >= 0 && value < count; };
    for (const int32 v : {p.m_CorsairStrength, p.m_InitialPeaceTreaty, p.m_StartCredit, p.m_StartHonour, p.m_StartShips,
                          p.m_StartWithWarehouse, p.m_WorldSize}) {
        if (!inside(v, 4))
            return false;
    }
    for (const int32 v : {p.m_DemolitionReturn, p.m_Fertilities, p.m_IslandDifficulty, p.m_IslandSize,
                          p.m_NeutralBuildingAmount, p.m_QuestFrequency, p.m_Resources, p.m_StartItems}) {
        if (!inside(v, 3))
            return false;
    }
    for (int32 c = 0; c < CGameCreateParameters::VC_COUNT; ++c) {
        const bool twoWay = c == CGameCreateParameters::VC_ALL_HONOUR_UNLOCKS ||
                            c == CGameCreateParameters::VC_ALLIANCE_WITH_ALL_CSPS ||
                            c == CGameCreateParameters::VC_SURVIVOR;
        if (!inside(p.m_VictoryConditions[c], twoWay ? 2 : 4))
            return false;
    }
    if (p.m_InitialTreaty.size() != static_cast<size_t>(CGameCreateParameters::kTreatyCount))
        return false;
    for (const int32 treaty : p.m_InitialTreaty) {
        if (!inside(treaty, 4))
            return false;
    }
    if (p.m_PlayerInfos.size() > kMaxPlayerInfos)
        return false;
    for (const CPlayerInfo& info : p.m_PlayerInfos) {
        if (!inside(info.m_PlayerId, static_cast<int32>(kMaxPlayerInfos)))
            return false;
    }
    return true;
}
} // namespace

CZQStringW CMainMenuListener::GetSettingsFilePath() const
{
    if (m_ConfigFolder.IsEmpty())
        return CZQStringW();
    CZQStringW path = m_ConfigFolder;
    path += u"\\game_settings.xml";
    return path;
}

void CMainMenuListener::LoadCustomGameSettings()
{
    const CZQStringW path = GetSettingsFilePath();
    if (path.IsEmpty())
        return;
    CEngineFile file;
    if (!file.Open(path.GetString(), kSettingsReadFlags))
        return;
    CGameCreateParameters read;
    bool ok = false;
    {
        // The archive must be gone before its file closes.
        CInOut archive;
        // A file cut off inside an element is damaged: what follows the cut
        // would take its defaults unnoticed.
        ok = archive.Open(&file, true, true, false) && !archive.EndsInsideElement();
        // Every member is optional to the reader: a file without the set-up's
        // own elements (a foreign or cut file) would read as the defaults.
        for (const char* element : {"GameType", "WorldSize", "StartItems"})
            ok = ok && archive.HasElement(element);
        ok = ok && read.Serialize(archive);
    }
    file.Close();
    if (!ok)
        return;
    // Values outside their lists never reach the pages.
    if (!IsSetupInRange(read)) {
        m_LastGameParametersPresent = false;
        return;
    }
    m_LastGameParameters = read;
    m_LastGameParametersPresent = m_LastGameParameters.CheckSettings();
    m_LastGameParameters.m_RandomMap = true;
    m_LastGameParameters.StoreCurrentBuildCounter();
}

void CMainMenuListener::SaveCustomGameSettings()
{
    if (!m_LastGameParametersPresent)
        return;
    const CZQStringW path = GetSettingsFilePath();
    if (path.IsEmpty())
        return;
    CreateDirectoriesW(m_ConfigFolder.GetString());
    // The whole document is made in memory first; the file layer writes a
    // temporary file beside the old one and renames it over it at Close, so
    // a crash never leaves half a settings file.
    CMemoryStreamFile document;
    {
        CInOut archive;
        if (!archive.Open(&document, false, true, false))
            return;
        m_LastGameParameters.Serialize(archive);
    }
    const std::vector<BYTE>& bytes = document.GetData();
    CEngineFile file;
    if (!file.Open(path.GetString(), kSettingsWriteFlags))
        return;
    file.Write(bytes.data(), static_cast<uint32>(bytes.size()));
    file.Close();
}
