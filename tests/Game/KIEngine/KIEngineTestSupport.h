#pragma once
// A working folder with its own "data/ai": the bundled grammar and
// interface description and the scripts a test writes, and a bare game
// engine whose AI control engine loads them.

#include "../GameEngineTestSupport.h"
#include "../UnloadedDefinitions.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Game/ActivationManager.h"
#include "Game/EventManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "csl/CSLModule.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/services/Logger.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KIEngineFixture : public ::testing::Test {
protected:
    // Scripts by module name; written before the engine loads them.
    void Begin(const std::map<std::string, std::string>& scripts)
    {
        namespace fs = std::filesystem;
        m_OldFolder = fs::current_path();
        m_Folder = fs::temp_directory_path() /
                   ("quor_kiengine_" + std::to_string(::getpid()) + "_" + std::to_string(s_Next++));
        // A killed earlier process of the same id may have left the folder.
        std::error_code stale;
        fs::remove_all(m_Folder, stale);
        fs::create_directories(m_Folder / "data/ai");
        const fs::path source = fs::path(QUOR_GAME_DIR) / "data/ai";
        fs::copy_file(source / "csl.cgt", m_Folder / "data/ai/csl.cgt");
        fs::copy_file(source / "cslapi.xml", m_Folder / "data/ai/cslapi.xml");
        for (const auto& [name, text] : scripts)
            std::ofstream(m_Folder / "data/ai" / (name + ".csl")) << text;
        fs::current_path(m_Folder);
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        m_AI = m_Engine->GetKIControlEngine();
        ASSERT_NE(m_AI, nullptr);
    }
    void TearDown() override
    {
        m_Engine.reset();
        if (!m_OldFolder.empty())
            std::filesystem::current_path(m_OldFolder);
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }

    CKIModule* Module(int32 id) const { return m_AI->FindModule(id); }
    CKIAPI* API(int32 player) const
    {
        CKIModuleEngine* engine = m_AI->GetModuleEngine(player == -1 ? CKIControlEngine::kEffectSlot : player);
        return engine ? engine->GetAPI() : nullptr;
    }
    std::vector<int32> List(int32 player, int32 listId) const
    {
        CKIAPI* api = API(player);
        std::vector<int32>* list = api ? api->GetList(listId) : nullptr;
        return list ? *list : std::vector<int32>{-999};
    }
    // One AI tick at the game time: the due module timers fire first.
    void Tick(int32 now)
    {
        m_Engine->GetEventManager()->RunModuleSleepEvents(now);
        m_Engine->GetEventManager()->RunTimeEvents(now);
        m_AI->Tick();
        m_AI->TickEffectEngine();
    }

    static inline int32 s_Next = 0;
    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_Link;
    std::unique_ptr<CGameEngine> m_Engine;
    CKIControlEngine* m_AI = nullptr;
};

// A module variable as the natives see it: its reference, and its value
// read through that reference.
inline int32 VariableReference(CKIModule* module, const char* name)
{
    return module->GetVariableReference(module->GetModule()->GetVariableId(CZQString(name), -1));
}
inline int32 VariableValue(CKIModule* module, const char* name)
{
    int32 value = 0;
    EXPECT_TRUE(module->ReadVariable(VariableReference(module, name), value));
    return value;
}

// The bundled map started through the level start, in a copy of the game folder.
class CBundledMapFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        CActivationManager::GetInstance()->Reset();
        // The variations are cached per program: an earlier test's were read
        // from another folder copy.
        CGUIDManager::GetInstance().Clear();
    }
    void TearDown() override
    {
        m_Engine.reset();
        g_GameCreateParameters = CGameCreateParameters();
        CGUIDManager::GetInstance().Clear();
        // Loaded profiles would give a later test's world parties trading
        // data (and their warehouses goods) that its own start never loads.
        QuorTest::UnloadProfilesAndFeatures();
    }
    CGameEngine* StartBundledMap(IMainControlLink& link)
    {
        m_Engine.reset();
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"data/maps/FirstIsles.www"));
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &link);
        EXPECT_TRUE(m_Engine->InitLevel(CZQStringW(u"data/maps/FirstIsles.www"), false, false));
        return m_Engine.get();
    }

    CTestRootDispatcher m_Root;
    std::unique_ptr<CGameEngine> m_Engine;
};

// The log lines written while it listens.
class CLogLines : public CConsoleTemplate {
public:
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    bool Has(const std::string& part) const
    {
        for (const std::string& line : m_Lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> m_Lines;
};
