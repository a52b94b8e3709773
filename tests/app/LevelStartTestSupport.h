#pragma once
// The game folder fixture the app tests share (a copy of the game folder,
// the definitions the program's start loads, no watch threads), the command
// tests' game on it, and a main control with a one-slot session with
// the steps a level start takes in the program: the lobby's start command
// (0x10000019), the sync step's second phase, ticks through the network
// engine and the two-phase end. Also the savegame container the tests make
// (the world's "save" entry and "game2.xml") and the state digest: a hash of
// the "save" section written uncompressed, so that every saved member counts.

#include "AppTestSupport.h"
#include "SaveDigest.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameMemPoolManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "app/GameCommands.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "pathplanner/PathplannerEngine.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/SyncTrace.h"
#include "engine/services/Timer.h"
#include "gui/core/GUIElementMap.h"
#include "platform/WideString.h"
#include "platform/Clock.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/al/LayerWithParts.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The current folder a copy of the game folder, the memory log in a
// temporary folder; everything global it changes is given back.
class CGameFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMemoryLog::Instance().SetLogFolder(m_Logs.Path());
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // The definition families the program's start loads.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        g_GameCreateParameters = CGameCreateParameters();
        // No watch thread may outlive the test: a later death test forks.
        m_WatchThreads = CFileChangeManager::IsWatchThreadsEnabled();
        CFileChangeManager::SetWatchThreadsEnabled(false);
    }
    void TearDown() override
    {
        g_GameCreateParameters = CGameCreateParameters();
        std::filesystem::current_path(m_OldFolder);
        CFileChangeManager::ReleaseUnused();
        CFileChangeManager::SetWatchThreadsEnabled(m_WatchThreads);
        CMemoryLog::Instance().SetLogFolder(std::string());
    }

    CAppTempFolder m_Logs;
    std::filesystem::path m_OldFolder;
    bool m_WatchThreads = false;
};

// The first line where the two texts of a run and of a second one part,
// with its neighbours; empty when equal.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return std::string();
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = at > 200 ? at - 200 : 0;
    return "at byte " + std::to_string(at) + "\nran:    " + a.substr(from, 400) + "\nloaded: " + b.substr(from, 400);
}

inline const WCHAR* const kFirstIslesMap = u"data/maps/FirstIsles.www";

// The command tests' game: a main control with a game engine, commands
// posted through its network engine and the ticks that bring them back.
class CCommandGameFixture : public CGameFolderFixture
{
protected:
    // The render layer of the main control and the engine StartEngine
    // makes; none unless a test sets one.
    CALImplementation* m_EngineLayer = nullptr;
    void TearDown() override
    {
        StopGame();
        CGameFolderFixture::TearDown();
    }
    void StopGame()
    {
        // An engine of the test's own is not the main control's to free.
        if (m_Control && m_EngineOfTest)
            m_Control->m_GameEngine = nullptr;
        if (m_EngineOfTest)
            delete m_Engine;
        m_Engine = nullptr;
        m_EngineOfTest = false;
        delete m_Control;
        m_Control = nullptr;
    }
    // A main control and a game engine of the test's own with an empty
    // world; the world takes the pools (when given) for its objects.
    void StartEngine(CGameMemPoolManager* pools = nullptr)
    {
        StopGame();
        m_Control = new CMainControl;
        m_Control->m_AL = m_EngineLayer;
        m_Engine = new CGameEngine(nullptr, m_EngineLayer, m_Control->GetEngineLink());
        m_EngineOfTest = true;
        m_Control->m_GameEngine = m_Engine;
        if (pools)
            World()->SetPoolManager(pools);
    }
    // The engine with the map loaded and a single player session.
    void StartGame(CGameMemPoolManager* pools = nullptr, const WCHAR* map = kFirstIslesMap)
    {
        StartEngine(pools);
        ASSERT_TRUE(World()->LoadWorldFile(map));
        ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
        m_Control->m_NetEngine.PollTransmission();
    }
    // The level as the main control loads it, named in the game-create
    // parameters, in a single player session: the engine is the control's.
    // A start warehouse choice of 0 or more is the set-up's option as a
    // player picks it before the start.
    void LoadLevel(const WCHAR* map = kFirstIslesMap, int32 startWarehouse = -1)
    {
        StopGame();
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(map));
        if (startWarehouse >= 0)
            g_GameCreateParameters.SetStartWithWarehouse(startWarehouse);
        m_Control = new CMainControl;
        ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
        ASSERT_TRUE(m_Control->LoadLevel());
        m_Engine = m_Control->m_GameEngine;
        ASSERT_NE(m_Engine, nullptr);
    }
    // A hosted session of two human slots, 0 and 1, on a free local port.
    void TwoHumanSession()
    {
        CGameCreateParameters params;
        params.m_NetIsHost = 2;
        for (int32 slot : {0, 1}) {
            CPlayerInfo info;
            info.m_PlayerId = slot;
            info.m_Type = 1;
            params.SetPlayerInfo(info);
        }
        m_Control->m_NetEngine.SetHostEndpoint("127.0.0.1", 0);
        ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(params));
        ASSERT_EQ(m_Control->m_NetEngine.CountHumanSlots(), 2);
    }

    CWorldManager* World() const { return m_Engine->GetWorldManager(); }
    CPlayer* Player(int32 id) const { return m_Engine->GetPlayer(id); }
    // The world's first object of the GUID; null when it has none.
    CHandle* FindObject(int32 guid) const
    {
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == guid)
                return dynamic_cast<CHandle*>(object);
        return nullptr;
    }
    void Dispatch(const std::vector<int32>& record, int32 slot = GAMECMD_SENDER_DIRECT)
    {
        CMainControl::DispatchGameCommand(record.data(), m_Control, slot);
    }
    // Network ticks: what was posted comes back and is carried out.
    virtual void RunTicks(int32 count = 3)
    {
        for (int32 i = 0; i < count; ++i) {
            m_Control->m_NetEngine.PollTransmission();
            m_Control->m_NetEngine.RunGameTick();
        }
    }
    // Posts through the network engine and runs ticks until it came back.
    void Post(const std::vector<int32>& record)
    {
        m_Control->PostGameCommand(record);
        RunTicks(3);
    }

    CMainControl* m_Control = nullptr;
    CGameEngine* m_Engine = nullptr;
    bool m_EngineOfTest = false;
};

// One tick of a run: the digest after it and what it added to the checksum.
struct STickRecord
{
    size_t m_Digest = 0;
    int32 m_ChecksumIncrement = 0;
    bool operator==(const STickRecord& other) const
    {
        return m_Digest == other.m_Digest && m_ChecksumIncrement == other.m_ChecksumIncrement;
    }
};

class CLevelStartFixture : public CGameFolderFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameFolderFixture::SetUp());
        // These tests run the level start without a GUI core; a core of an
        // earlier test in the same process destroyed the widget dummies.
        ReviveGUIDummies();
        StartControl();
    }
    // A fresh main control at the main menu, as the program's start leaves it.
    void StartControl()
    {
        m_Control = std::make_unique<CMainControl>();
        // The layer the application gives the main control, without a
        // render engine: its game time is the shown time.
        m_Control->m_AL = &m_Layer;
        ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
        m_Control->m_NetEngine.PollTransmission();
        // The main menu: the lobby step runs.
        m_Control->m_Flags = 0x80;
    }
    void TearDown() override
    {
        EndControl();
        CGameFolderFixture::TearDown();
    }
    void EndControl()
    {
        if (m_Control) {
            m_Control->ShutDownGame();
            m_Control->ShutDown();
            m_Control.reset();
        }
    }

    // One frame of the frame loop without a window: the queue swap with its
    // sync step (start screen, lobby, messages), then the game job's step
    // with the shown time at the world's: one tick is due.
    void Frame()
    {
        m_Clock.Advance(CMainControl::kTickLength);
        const bool hadGame = m_Control->m_GameEngine != nullptr;
        m_Control->SwapRenderQueues();
        m_Layer.ApplyFrame();
        // The frame that loaded the level ends with it: its game starts at
        // the state it was loaded in.
        if (!hadGame && m_Control->m_GameEngine != nullptr)
            return;
        if (CGameEngine* engine = m_Control->m_GameEngine)
            m_Layer.SetGameTime(engine->GetGameTime());
        m_Control->ProcessGame();
    }
    // One frame that runs ticks ticks: the frame loop catches up all but the last.
    void FrameOf(int32 ticks)
    {
        m_Clock.Advance(ticks * CMainControl::kTickLength);
        m_Control->SwapRenderQueues();
        if (CGameEngine* engine = m_Control->m_GameEngine)
            m_Layer.SetGameTime(engine->GetGameTime() + (ticks - 1) * CMainControl::kTickLength);
        m_Control->ProcessGame();
    }
    // The level as the program starts it: named as the start map, the host's
    // lobby step sends 0x10000019, the sync step loads it. Whether it runs.
    bool Start(const std::u16string& level)
    {
        CMainControl::SetStartMap(CZQStringW(level.c_str()));
        m_Control->m_StartFailed = 0;
        for (int32 frame = 0; frame < 20 && m_Control->m_GameEngine == nullptr && !m_Control->m_StartFailed; ++frame)
            Frame();
        return m_Control->m_GameEngine != nullptr;
    }
    // The two-phase end back to the main menu.
    void End()
    {
        m_Control->RequestGameEnd();
        m_Control->UpdateStartScreen();
    }
    // Frames until the file exists; the frame that saved ticks no game time.
    bool FramesUntilSaved(const std::string& path)
    {
        for (int32 frame = 0; frame < 40; ++frame) {
            m_Clock.Advance(CMainControl::kTickLength);
            m_Control->SwapRenderQueues();
            if (std::filesystem::exists(path)) {
                m_Control->m_LastFrameTime = CTimer::Instance().GetTime();
                return true;
            }
            if (CGameEngine* engine = m_Control->m_GameEngine)
                m_Layer.SetGameTime(engine->GetGameTime());
            m_Control->ProcessGame();
        }
        return false;
    }
    // The savegame through the lobby step as LoadSavegameFile's message starts it.
    bool FramesUntilLoaded()
    {
        for (int32 frame = 0; frame < 40 && m_Control->m_GameEngine == nullptr; ++frame)
            Frame();
        return m_Control->m_GameEngine != nullptr;
    }

    // One tick through the network engine and the game job's step.
    bool Tick()
    {
        CGameEngine* engine = m_Control->m_GameEngine;
        if (engine == nullptr)
            return false;
        const int32 before = engine->GetGameTime();
        for (int32 frame = 0; frame < 20 && engine->GetGameTime() == before; ++frame)
            Frame();
        return engine->GetGameTime() == before + CMainControl::kTickLength;
    }
    CWorldManager* World() const
    {
        return m_Control->m_GameEngine ? m_Control->m_GameEngine->GetWorldManager() : nullptr;
    }
    // The first spot of a two-tile grid whose disc of that radius is open water
    // for ships (layer 1); false when the map has none.
    bool FindOpenWater(int64 radius, CFixedVector2& at) const
    {
        CWorldManager* world = World();
        for (int32 y = 2; y < 2 * world->GetHeight(); y += 4)
            for (int32 x = 2; x < 2 * world->GetWidth(); x += 4) {
                at = CFixedVector2(x * 2048 + 1024, y * 2048 + 1024);
                if (world->GetPathplanner().IsDiscFree(at, radius, 1))
                    return true;
            }
        return false;
    }
    // The records of the next ticks of the running game; texts (when given)
    // takes each tick's digest text.
    std::vector<STickRecord> RecordTicks(int32 ticks, std::vector<std::string>* texts = nullptr)
    {
        std::vector<STickRecord> series;
        for (int32 i = 0; i < ticks; ++i) {
            const int32 before = m_Control->m_GameEngine->GetCheckSumCounter().GetValue();
            EXPECT_TRUE(Tick()) << i;
            STickRecord record;
            record.m_ChecksumIncrement = m_Control->m_GameEngine->GetCheckSumCounter().GetValue() - before;
            record.m_Digest = Digest();
            if (texts)
                texts->push_back(m_LastDigestText);
            series.push_back(record);
        }
        return series;
    }

    // A savegame container of the project's making: the world's "save"
    // section and the game-create parameters.
    bool WriteSavegame(const std::string& file, bool binary)
    {
        CWorldManager* world = World();
        if (!world)
            return false;
        // The program saves at a sync point, after the trigger steps of the
        // ticks it saves (the frame's sync step carries out a save).
        m_Control->RunPendingTriggerSteps();
        const std::u16string name = Platform::Utf8ToUtf16(file.c_str()) + u"|save.sww";
        if (!world->SaveWorldFile(name.c_str(), true, true, binary, 6, false))
            return false;
        return g_GameCreateParameters.SaveToFile(0, CZQStringW(Platform::Utf8ToUtf16(file.c_str()).c_str()),
                                                 CZQStringW(u"game2.xml"));
    }

    // The digest of the running game (QuorTest::ReadSaveSection).
    size_t Digest()
    {
        CWorldManager* world = World();
        // As a save at the sync point sees it: after the counted trigger steps.
        if (world)
            m_Control->RunPendingTriggerSteps();
        if (!world || !QuorTest::ReadSaveSection(*world, m_Logs.Path("digest.sww"), m_LastDigestText))
            return 0;
        return std::hash<std::string>()(m_LastDigestText);
    }

    // Two runs' digests agree tick by tick; texts holds the digest texts of
    // the first run, then those of the second. At the first tick that
    // differs, the texts around their first difference are shown.
    static void ExpectSameTicks(const std::vector<size_t>& first, const std::vector<size_t>& second,
                                const std::vector<std::string>& texts)
    {
        ASSERT_EQ(second.size(), first.size());
        ASSERT_EQ(texts.size(), 2 * first.size());
        for (size_t i = 0; i < first.size(); ++i)
            if (second[i] != first[i]) {
                const std::string& a = texts[i];
                const std::string& b = texts[i + first.size()];
                size_t at = 0;
                while (at < a.size() && at < b.size() && a[at] == b[at])
                    ++at;
                FAIL() << "tick " << i << "\n" << a.substr(at > 200 ? at - 200 : 0, 400) << "\n----\n"
                       << b.substr(at > 200 ? at - 200 : 0, 400);
            }
    }

    // The memory log's lines (their texts without the figures).
    std::vector<std::string> MemoryLogTexts() const
    {
        std::ifstream in(CMemoryLog::Instance().GetLogFilePath());
        std::vector<std::string> texts;
        std::string line;
        while (std::getline(in, line))
            texts.push_back(line.substr(0, line.find('\t')));
        return texts;
    }
    // Whether the texts appear in this order (others between them allowed).
    static bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
    {
        size_t next = 0;
        for (const std::string& line : lines)
            if (next < wanted.size() && line == wanted[next])
                ++next;
        return next == wanted.size();
    }

    CManualClock m_Clock {5000000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    QuorTest::CLayerWithParts m_Layer;
    std::unique_ptr<CMainControl> m_Control;
    std::string m_LastDigestText;
};
