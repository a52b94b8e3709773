// The savegame writer: one container with the game's start parameters, a
// summary of the statistics, the world with every member of the game and,
// once the state is written, the request for its preview picture.

#include "Game/GameEngine/GameEngine.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/LooseData.h"
#include "engine/services/Logger.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <string>

namespace
{

constexpr uint32 kSummaryWriteFlags = ENGINEFILE_WRITE;
constexpr int32 kResourceGold = 0;

CZQStringW Entry(const CZQStringW& container, const char16_t* entry)
{
    CZQStringW name = container;
    name += u"|";
    name += entry;
    return name;
}

} // namespace

bool CGameEngine::WriteSavegame(const CZQStringW& path, bool binary, int32 compressLevel, bool sign)
{
    CWorldManager* world = GetWorldManager();
    if (world == nullptr || path.IsEmpty())
        return false;
    // 1. A container is written fresh: an old one at this path goes first.
    const std::string native = Platform::ToNativePath(path.GetString());
    if (Platform::FileExists(native.c_str()) && !Platform::DeleteFileA(native.c_str()))
        return false;
    // 2. The user maps are read now, in the state the game is saved with.
    CGameCreateParameters& params = g_GameCreateParameters;
    params.m_ZQUFiles.Refresh();
    // 3. The start parameters; signed unless the data is loose. Every entry
    // keeps the container signed, so the next one's check passes.
    const uint32 signFlag = sign ? ENGINEFILE_SIGN : 0;
    if (!params.SaveToFile(signFlag, path, CZQStringW(u"game2.xml"))) {
        CLogger::GetInstance()->Log("Game", "GameEngine", "Save", "game2.xml not written");
        return false;
    }
    // 4. The summary the savegame lists read without loading the game.
    {
        CEngineFile file;
        if (!file.Open(Entry(path, u"stats.xml").GetString(), kSummaryWriteFlags | signFlag))
            return false;
        {
            CInOut ar;
            if (!ar.Open(&file, false, true, false))
                return false;
            ar.BeginElement("GameStats");
            CZQStringW version = m_MainControl ? m_MainControl->GetVersionText() : CZQStringW();
            int64 playingTime = GetGameTime();
            int32 gameType = params.m_GameType;
            const CPlayer* local = GetPlayer(m_CurPlayerID);
            int32 inhabitants = local ? local->GetPlayerCounter(PLAYERCOUNTER_RESIDENTS) : 0;
            int32 gold = local ? static_cast<int32>(local->GetResource(kResourceGold)) : 0;
            ar.SerializeStringW("Version", version);
            ar.SerializeInt64("PlayingTimeMilliSec", playingTime);
            ar.SerializeInt("GameType", gameType);
            ar.SerializeInt("Inhabitants", inhabitants);
            ar.SerializeInt("GoldAmount", gold);
            ar.EndElement("GameStats");
        }
        if (!file.Close())
            return false;
    }
    // 5. The world with the engine's members.
    if (!world->SaveWorldFile(Entry(path, u"save.sww").GetString(), true, true, binary, compressLevel, sign)) {
        CLogger::GetInstance()->Log("Game", "GameEngine", "Save", "save.sww not written");
        return false;
    }
    // 6. The picture follows with the next frame.
    if (m_MainControl)
        m_MainControl->RequestPreviewImage(Entry(path, u"Preview.jpg"));
    return true;
}
