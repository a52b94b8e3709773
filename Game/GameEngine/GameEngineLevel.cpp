// The level start: the world of a level file, a savegame or a random map,
// then the level-start steps of every subsystem in one fixed order.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/OrderDefinitions.h"
#include "Game/DiplomacyMenuState.h"
#include "Game/IngameListenerSet.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyObjectSpawner.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/ActivationManager.h"
#include "Game/FlagshipVariants.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/files/FileQueries.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/managers/BlinkManager.h"
#include "gui/text/TextEngine.h"
#include "menus/strategymap/StrategyMapWrapper.h"
#include "menus/hud/ActionBar.h"
#include "online/OnlineServices.h"
#include "platform/File.h"
#include "world/RandomMapGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

constexpr int32 kUserMapPreset = 9;
constexpr int32 kUserMapGameType = 6;
constexpr int32 kAutorunPlayer = 15;
constexpr int32 kComputerType = 2;
constexpr int32 kExcludedNation = 5;
constexpr int32 kAIStateDisabled = 1;
// The start ships look for a free water square of six tiles within 40
// tiles of the start, each six tiles from the others.
constexpr int32 kStartShipSearchRadius = 40;
constexpr int32 kStartShipWaterSquare = 3;
constexpr int32 kStartShipSpacing = 6;
constexpr const char* kBlinkSequence = "data/config/gui/sequences/ButtonHighlight.xml";

} // namespace

std::u16string CGameEngine::LowerExtension(const std::u16string& text)
{
    const size_t dot = text.rfind(u'.');
    const size_t bar = text.find_last_of(u"/\\|");
    if (dot == std::u16string::npos || (bar != std::u16string::npos && bar > dot))
        return std::u16string();
    std::u16string extension = text.substr(dot);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return extension;
}

namespace
{

void LogLine(const char* text)
{
    CLogger::GetInstance()->Log("Game", "GameEngine", "InitLevel", text);
}

// Each level brings its own texts in this range; the previous level's go.
constexpr int32 kLevelTextsMin = 100000000;
constexpr int32 kLevelTextsMax = 199999999;

void ExchangeLevelTexts(const CZQStringW& level)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    if (texts == nullptr)
        return;
    std::u16string container(level.GetString());
    const size_t bar = container.find(u'|');
    if (bar != std::u16string::npos)
        container.resize(bar);
    texts->RemoveTextFile(kLevelTextsMin, kLevelTextsMax);
    const std::u16string member = container + u"|txt/usercontent.txt";
    texts->AddTextFile(member.c_str(), u"", kLevelTextsMin, kLevelTextsMax);
}

} // namespace

bool CGameEngine::IsSavegameLevel(const CZQStringW& level)
{
    const std::u16string text(level.GetString());
    const size_t bar = text.find(u'|');
    return bar != std::u16string::npos && LowerExtension(text.substr(0, bar)) == u".sww";
}

void CGameEngine::NotifyLevelStep(const char* step)
{
    if (m_LevelObserver)
        m_LevelObserver->OnLevelStep(step);
}

bool CGameEngine::InitLevel(const CZQStringW& level, bool randomMap, bool regenerate)
{
    CWorldManager* world = m_WorldManager;
    if (!world || level.GetLength() == 0)
        return false;
    CGameCreateParameters& params = g_GameCreateParameters;
    const bool savegame = IsSavegameLevel(level);
    m_IsSaveGame = savegame;
    CZQStringW path = level;
    const std::u16string text(level.GetString());

    if (!savegame && LowerExtension(text) == u".zqu") {
        // A user map: the endless-game preset, the local player from the
        // profile, and its own map or a random one from its text.
        NotifyLevelStep("UserMap");
        if (g_pBalancing)
            if (const SBalancingEndlessGamePreset* preset = g_pBalancing->GetEndlessGamePreset(kUserMapPreset))
                params.ApplyEndlessGamePreset(*preset);
        params.SetLocalPlayerFromProfile(CPlayerProfiles::GetInstance());
        params.m_GameType = kUserMapGameType;
        CZQStringW inner = level;
        inner += u"|Map.www";
        if (FileExists(inner.GetString(), 0) || FileExists(inner.GetString(), 0x8000000)) {
            randomMap = false;
            params.m_RandomMap = false;
            path = inner;
        } else {
            randomMap = true;
        }
    }

    bool temporaryMap = false;
    if (randomMap) {
        // One generator while the game runs; anew when asked.
        if (!m_RandomMapGenerator || regenerate) {
            delete m_RandomMapGenerator;
            const CZQStringW folder = m_MainControl ? m_MainControl->GetOutputFolder() : CZQStringW();
            m_RandomMapGenerator = new CRandomMapGenerator(folder);
        }
        const bool multiplayer = m_MainControl && m_MainControl->CountHumanSlots() != 1;
        path = m_RandomMapGenerator->GenerateFromName(params.GetRandomMapString(), multiplayer);
        CMemoryLog::Instance().LogFootprint("Created Randommap", false);
        if (path.GetLength() == 0) {
            LogLine("The random map was not generated");
            return false;
        }
        temporaryMap = true;
    }

    // The world set-up fills the layer's terrain part.
    if (m_GameInterface)
        m_GameInterface->CreateTerrain();

    // The world's own quests join the base ones before anything refers to them.
    if (!savegame)
        if (CQuestManager* quests = world->GetQuestManager())
            quests->LoadWorldDefinitions(LowerExtension(text) == u".zqu" ? level.GetString() : path.GetString());

    ExchangeLevelTexts(level);
    NotifyLevelStep("LoadWorld");
    if (m_KIEngine && !savegame)
        m_KIEngine->HoldObjectStarts();
    const bool loaded = world->LoadWorldFile(path.GetString());
    if (temporaryMap)
        Platform::DeleteFile(Platform::ToNativePath(path.GetString()));
    if (!loaded) {
        if (m_KIEngine)
            m_KIEngine->TakeHeldObjectStarts();
        CZQString line;
        line.Format("Level not loaded: %s", Platform::Utf16ToUtf8(path.GetString()).c_str());
        LogLine(line.GetString());
        return false;
    }
    // The level's camera sequences lie beside its world file.
    if (CCameraControl* camera = m_MainControl != nullptr ? m_MainControl->GetCameraControl() : nullptr) {
        std::string sequences = Platform::Utf16ToUtf8(path.GetString());
        const size_t folder = sequences.find_last_of("/\\");
        const size_t dot = sequences.find_last_of('.');
        if (dot != std::string::npos && (folder == std::string::npos || dot > folder))
            sequences.erase(dot);
        camera->LoadSequenceFile((sequences + ".seq").c_str(), false);
    }
    m_IsSaveGame = savegame;
    if (savegame)
        AfterSaveRead();
    world->StartGame(savegame);
    // The orders a right click gives the local player's objects.
    world->GetOrderDefinitions().Load(COrderDefinitions::kFile, m_CurPlayerID);
    if (!savegame) {
        ApplyStartValues();
        world->ReportIslandsSeenWhileMade();
    }
    if (m_GameInterface) {
        // The shown time starts at the world's, a loaded game's included.
        m_GameInterface->SetGameTime(world->GetGameTime());
        m_GameInterface->SetSceneUpdateSuppressed(false);
    }
    RunLevelStartSteps(level, savegame);
    return true;
}

void CGameEngine::SetUpPlayersFromParameters()
{
    NotifyLevelStep("SetUpPlayers");
    const CGameCreateParameters& params = g_GameCreateParameters;
    m_GameType = params.m_GameType;
    m_Difficulty = params.m_Difficulty;
    m_MissionDifficulty = params.m_MissionDifficulty;
    for (const CPlayerInfo& info : params.m_PlayerInfos) {
        CPlayer* player = GetPlayer(info.m_PlayerId);
        if (!player || info.m_Type == 0)
            continue;
        player->SetType(info.m_Type);
        if (info.m_Profile != 0 && info.m_Type != 1)
            player->SetProfile(info.m_Profile);
        if (info.m_Name.GetLength() > 0)
            player->m_Name = info.m_Name;
        player->m_Team = info.m_Team;
        if (info.m_Color != 0)
            player->SetColor(info.m_Color);
        player->m_GameEndStatus = GAMEEND_NONE;
        player->SetActive(true);
    }
    // A level's parties start their treaties as a party that joins later
    // does, once every player of the level is there.
    for (const CPlayerInfo& info : params.m_PlayerInfos) {
        const CPlayer* player = GetPlayer(info.m_PlayerId);
        if (player && info.m_Type != 0 && player->m_Type != PLAYERTYPE_HUMAN && player->m_Type != PLAYERTYPE_COMPUTER)
            SetUpPartyTreaties(info.m_PlayerId);
    }
}

void CGameEngine::ApplyStartValues()
{
    const SBalancingGameCreateParameters* values = g_pBalancing ? g_pBalancing->GetGameCreateParameters() : nullptr;
    if (!values || !m_WorldManager)
        return;
    const CGameCreateParameters& params = g_GameCreateParameters;
    auto choice = [](int32 value, int32 count) { return value >= 0 && value < count ? value : -1; };
    const int32 credit = choice(params.m_StartCredit, kStartCreditCount);
    const int32 honour = choice(params.m_StartHonour, kStartHonourCount);
    // Choice 0 of the warehouse option is "Off": the player starts without its stock.
    const int32 store = choice(params.m_StartWithWarehouse, kStartWithWarehouseCount);
    // Choice 0 of the ships option is "Off": its list is empty.
    const int32 ships = choice(params.m_StartShips, kStartShipsCount);
    for (int32 id = 0; id < kPlayerCount; ++id) {
        CPlayer* player = GetPlayer(id);
        if (!player || !player->IsActive() || player->m_Type != PLAYERTYPE_HUMAN)
            continue;
        if (credit >= 0)
            player->SetResource(0, values->m_StartCredit[credit]);
        if (honour >= 0)
            player->SetResource(1, values->m_StartHonour[honour]);
        if (ships >= 0)
            CreateStartShips(id, values->m_StartShips[ships]);
        CIsland* island = store > 0 ? m_WorldManager->GetIsland(m_WorldManager->GetPlayerMainIsland(id)) : nullptr;
        CWarehouse* warehouse = island ? island->GetWarehouse(id) : nullptr;
        if (!warehouse)
            continue;
        const SBalancingGoodsLoad& load = values->m_StartWithWarehouse[store];
        // The load is in tons, the stock in kilograms.
        for (int32 product = 0; product < kProductCount; ++product)
            if (load.m_Amounts[product] > 0)
                warehouse->ChangeStock(product, load.m_Amounts[product] * 1000);
    }
}

void CGameEngine::CreateStartShips(int32 player, const std::vector<SBalancingStartShipEntry>& entries)
{
    if (entries.empty())
        return;
    // The start lies at the player's Kontor; a player without one (a random
    // map) starts from the middle of the world.
    POINT start {m_WorldManager->GetWorldWidth() / 2, m_WorldManager->GetWorldHeight() / 2};
    if (const CHandle* kontor = GetHandleByHID(m_WorldManager->GetIslandObject(player), m_WorldManager))
        start = POINT {static_cast<LONG>(kontor->m_Position.m_x >> 12), static_cast<LONG>(kontor->m_Position.m_z >> 12)};
    std::vector<POINT> taken;
    for (const SBalancingStartShipEntry& entry : entries) {
        CFixedVector3 place;
        if (!FindStartShipPlace(start, taken, place)) {
            LogLine("A start ship found no free water near the start");
            continue;
        }
        taken.push_back(POINT {static_cast<LONG>(place.m_x >> 12), static_cast<LONG>(place.m_z >> 12)});
        // The local player's flagship is made as the variant its profile chose.
        CBaseObject* made =
            m_WorldManager->CreateObject(player, ApplyFlagshipVariant(entry.m_ShipType, player), 0, &place, 0, 0);
        CHandle* ship = made && !made->IsEngineObject() ? static_cast<CHandle*>(made) : nullptr;
        auto* cargo = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
        if (!ship) {
            LogLine("A start ship could not be made");
            continue;
        }
        // The load is in tons, as the ship's slots count.
        for (int32 product = 0; product < kProductCount && cargo; ++product)
            if (entry.m_ShipLoad.m_Amounts[product] > 0)
                cargo->AddGoods(product, entry.m_ShipLoad.m_Amounts[product], false, 0);
    }
}

bool CGameEngine::FindStartShipPlace(const POINT& start, const std::vector<POINT>& taken, CFixedVector3& place) const
{
    // Ring by ring outward, each ring in one fixed order: the place depends
    // on the map alone and draws nothing from the game's random table.
    for (int32 ring = 1; ring <= kStartShipSearchRadius; ++ring)
        for (int32 dz = -ring; dz <= ring; ++dz)
            for (int32 dx = -ring; dx <= ring; ++dx) {
                if (std::max(std::abs(dx), std::abs(dz)) != ring)
                    continue;
                const POINT tile {start.x + dx, start.y + dz};
                bool apart = true;
                for (const POINT& other : taken)
                    apart = apart && std::max(std::abs(other.x - tile.x), std::abs(other.y - tile.y)) >= kStartShipSpacing;
                const CFixedVector3 candidate((static_cast<int64>(tile.x) << 12) + 2048, 0,
                                              (static_cast<int64>(tile.y) << 12) + 2048);
                if (apart && CPropertyObjectSpawner::IsSpawnPositionFree(candidate, kStartShipWaterSquare)) {
                    place = candidate;
                    return true;
                }
            }
    return false;
}

void CGameEngine::RunLevelStartSteps(const CZQStringW& level, bool savegame)
{
    const std::u16string text(level.GetString());
    // The in-game listeners of the level, the placement input among them.
    if (!m_ListenerSet)
        m_ListenerSet = new CInGameListenerSet();
    // A new game's bar starts with its presets, a loaded one's with the
    // entries read; the bar takes them when it is made.
    if (!savegame)
        m_GUIState.m_LoadedActionBar.reset();
    m_ListenerSet->Create(this);
    m_GUIState.m_LoadedActionBar.reset();
    // The level's objects became active before the object list was made:
    // they enter it now, in the order they were registered.
    if (CGOPManager* objects = CGOPManager::GetInstance())
        if (CBaseObjectManager* handles = objects->GetRegistry(CGOPManager::REGISTRY_HANDLE))
            for (CBaseObject* object : handles->GetObjectList())
                if (!object->IsEngineObject())
                    static_cast<CHandle*>(object)->TellObjectList(true);
    // The build menu's creator hands it the blink sequence; the action bar
    // takes drops from here on.
    if (CActionBarListener* bar = GetActionBar())
        bar->RegisterDropInterface();
    if (IDiplomacyMenuState* diplomacy = m_ListenerSet->GetDiplomacyMenuState())
        diplomacy->UpdateLayout();
    // TODO: the level's own texts (the range 100000000 to 199999999 from the level's
    // "txt/usercontent.txt", addressed "%s|%s/%s") need the container and
    // folder of a level, which no rule names for the bundled levels
    // (searched: "usercontent", "RemoveTextFile", "AddTextFile").
    NotifyLevelStep("BlinkManager");
    CBlinkManager* blink = CBlinkManager::GetInstance();
    // A loaded game's first blinks were read with it and stay as saved.
    if (!savegame) {
        blink->Reset();
        CMemoryLog::Instance().LogFootprint("Cleared Blinkmanager", false);
    }
    blink->SetBlinkSequence(kBlinkSequence);

    NotifyLevelStep("StrategyMap");
    if (m_StrategyMap)
        m_StrategyMap->OnLevelStarted();

    NotifyLevelStep("ActivationManager");
    CActivationManager::GetInstance()->InitBuildingLists();

    NotifyLevelStep("SpeechTable");
    if (m_MessageQueue)
        m_MessageQueue->BuildSpeechTable();

    // A savegame brings its own trigger engine.
    if (!savegame) {
        NotifyLevelStep("TriggerEngine");
        // The level's name: its file without the extension.
        const size_t nameLength = text.size() - LowerExtension(text).size();
        CZQStringW triggers = CZQStringW(text.substr(0, nameLength).c_str());
        triggers += u".abl";
        if (!LoadTriggerEngine(triggers))
            LogLine("The level starts without triggers");
    }

    NotifyLevelStep("Undiscovered");
    if (m_WorldManager && m_CurPlayerID >= 0 && m_CurPlayerID < kPlayerCount)
        m_WorldManager->InitializeUndiscovered(m_CurPlayerID, !g_GameCreateParameters.m_DiscoveredMap);
    UpdateSeasonalFlag(true);

    NotifyLevelStep("AI");
    if (m_KIEngine) {
        if (!savegame) {
            for (int32 player = 0; player < kPlayerCount; ++player)
                m_KIEngine->StartKIControl(player);
            // The objects made before the engines, in their creation order.
            for (const auto& [hid, mode] : m_KIEngine->TakeHeldObjectStarts())
                if (CHandle* handle = GetHandleByHID(hid, m_WorldManager))
                    handle->StartKIModules(mode);
            m_KIEngine->StartKIModuleFromString(kAutorunPlayer, "Autorun()", -1);
        }
        const bool enabled = !m_MainControl || m_MainControl->IsAIEnabled();
        m_KIEngine->SetPauseState(enabled ? PAUSE_RUNNING : kAIStateDisabled);
        if (!savegame) {
            for (int32 id = 0; id < kPlayerCount; ++id) {
                const CPlayer* player = GetPlayer(id);
                if (player && player->m_IsPlayerActive && player->m_Type == kComputerType &&
                    player->m_NationID != kExcludedNation)
                    m_KIEngine->StartKIModuleFromString(id, "AIMain()", -1);
            }
        }
    }
}

bool CGameEngine::LoadTriggerEngine(const CZQStringW& file)
{
    CTriggerEngine* engine = m_MainControl ? m_MainControl->InstallNewTriggerEngine() : nullptr;
    m_TriggerEngine = engine;
    if (!engine)
        return false;
    engine->SetGameEngine(this);
    if (engine->LoadFromFile(file)) {
        engine->SetPaused(false);
        return true;
    }
    m_TriggerEngine = m_MainControl->InstallNewTriggerEngine();
    if (m_TriggerEngine)
        m_TriggerEngine->SetGameEngine(this);
    return false;
}
