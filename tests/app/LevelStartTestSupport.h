#pragma once
// A main control in a copy of the game folder with a one-slot session, and
// the steps a level start takes in the program: the lobby's start command
// (0x10000019), the sync step's second phase, ticks through the network
// engine and the two-phase end. Also the savegame container the tests make
// (the world's "save" entry and "game2.xml") and the state digest: a hash of
// the "save" section written uncompressed, so that every saved member counts.

#include "AppTestSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "app/GameCommands.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"
#include "engine/services/SyncTrace.h"
#include "platform/WideString.h"
#include "platform/Clock.h"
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

class CLevelStartFixture : public ::testing::Test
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
        m_WatchThreads = CFileChangeManager::IsWatchThreadsEnabled();
        CFileChangeManager::SetWatchThreadsEnabled(false);
        m_Control = std::make_unique<CMainControl>();
        ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
        m_Control->m_NetEngine.PollTransmission();
        // The main menu: the lobby step runs.
        m_Control->m_Flags = 0x80;
    }
    void TearDown() override
    {
        m_Control->ShutDownGame();
        m_Control->ShutDown();
        m_Control.reset();
        g_GameCreateParameters = CGameCreateParameters();
        std::filesystem::current_path(m_OldFolder);
        CFileChangeManager::ReleaseUnused();
        CFileChangeManager::SetWatchThreadsEnabled(m_WatchThreads);
        CMemoryLog::Instance().SetLogFolder(std::string());
    }

    // One frame of the frame loop without a window: the queue swap with its
    // sync step (start screen, lobby, messages), then the game job's step
    // with the shown time at the world's: one tick is due.
    void Frame()
    {
        m_Clock.Advance(CMainControl::kTickLength);
        const bool hadGame = m_Control->m_GameEngine != nullptr;
        m_Control->SwapRenderQueues();
        // The frame that loaded the level ends with it: its game starts at
        // the state it was loaded in.
        if (!hadGame && m_Control->m_GameEngine != nullptr)
            return;
        if (CGameEngine* engine = m_Control->m_GameEngine)
            m_Control->m_LayerGameTime = engine->GetGameTime();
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

    // A savegame container of the project's making: the world's "save"
    // section and the game-create parameters.
    bool WriteSavegame(const std::string& file, bool binary)
    {
        CWorldManager* world = World();
        if (!world)
            return false;
        const std::u16string name = Platform::Utf8ToUtf16(file.c_str()) + u"|save.sww";
        if (!world->SaveWorldFile(name.c_str(), true, true, binary, 6, false))
            return false;
        return g_GameCreateParameters.SaveToFile(0, CZQStringW(Platform::Utf8ToUtf16(file.c_str()).c_str()),
                                                 CZQStringW(u"game2.xml"));
    }

    // The digest of the running game: its "save" section as uncompressed
    // text. The level text of the game-create parameters names how the game
    // was started (a level or a savegame), not its state: it is left out.
    size_t Digest()
    {
        CWorldManager* world = World();
        if (!world)
            return 0;
        const std::string file = m_Logs.Path("digest.sww");
        const CGameCreateParameters kept = g_GameCreateParameters;
        g_GameCreateParameters.m_RandomMap = false;
        g_GameCreateParameters.ParseRandomMapString(CZQStringW());
        const std::u16string name = Platform::Utf8ToUtf16(file.c_str());
        const bool written = world->SaveWorldFile(name.c_str(), true, false, false, 0, false);
        g_GameCreateParameters = kept;
        if (!written)
            return 0;
        // One read of the whole file: a character-wise copy of the 2 MB
        // text every tick made the per-tick digests of long runs slow.
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        const std::streamoff size = in.tellg();
        if (size <= 0)
            return 0;
        m_LastDigestText.resize(static_cast<size_t>(size));
        in.seekg(0);
        if (!in.read(m_LastDigestText.data(), size))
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
    CAppTempFolder m_Logs;
    std::filesystem::path m_OldFolder;
    std::unique_ptr<CMainControl> m_Control;
    std::string m_LastDigestText;
    bool m_WatchThreads = false;
};
